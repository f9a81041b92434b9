#include "UI/Console/Controls/MCResManager.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <cstdint>
#include <memory>

namespace qn {

CMCResManager::~CMCResManager()
{
    Clear();
}

CBitmap* CMCResManager::GetBitmap(unsigned int id, CSize* size)
{
    auto found = m_bitmaps.find(id);
    if (found == m_bitmaps.end()) {
        auto bitmap = std::make_unique<CBitmap>();
        tagBITMAP info{};
        if (!bitmap->LoadBitmapA(id, CBitmap::kBitmapResource) || !bitmap->GetBitmap(&info))
            return nullptr;
        auto* record = new CMCBitmap;
        record->bitmap = bitmap.release();
        record->size = CSize(info.bmWidth, info.bmHeight);
        found = m_bitmaps.emplace(id, record).first;
    }
    if (size != nullptr)
        *size = found->second->size;
    return found->second->bitmap;
}

void* CMCResManager::GetCursor(unsigned int id)
{
    const auto found = m_cursors.find(id);
    if (found != m_cursors.end())
        return found->second;
    void* cursor = LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)));
    if (cursor != nullptr)
        m_cursors.emplace(id, cursor);
    return cursor;
}

void CMCResManager::Clear()
{
    for (auto& entry : m_bitmaps) {
        entry.second->bitmap->DeleteObject();
        delete entry.second->bitmap;
        delete entry.second;
    }
    m_bitmaps.clear();
    m_cursors.clear();
}

} // namespace qn
