#include "Score/Structure/AssociatedImage.h"

#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"

#include <cstdint>

namespace qn {

void CAssociatedImage::SetAssociation(int index, const std::string& path, int page)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= m_pages.size())
        m_pages.resize(static_cast<std::size_t>(index) + 1);
    m_pages[static_cast<std::size_t>(index)] =
        path.empty() ? nullptr : std::make_unique<CAssociatedImagePage>(path, page);
}

bool CAssociatedImage::GetImageData(int index, CString& path, int& page) const
{
    if (index < 0 || index >= GetCount() || !m_pages[static_cast<std::size_t>(index)])
        return false;
    const CAssociatedImagePage& entry = *m_pages[static_cast<std::size_t>(index)];
    path = CString(entry.GetPath());
    page = entry.GetPage();
    return true;
}

void CAssociatedImage::Save(CENFSaver& saver) const
{
    uint16_t count = static_cast<uint16_t>(m_pages.size());
    saver.AddNumber(reinterpret_cast<char*>(&count), 2);
    for (const auto& entry : m_pages) {
        saver.AddString(entry ? entry->GetPath() : std::string(), CEncodingConversion::UTF_8);
        uint16_t page = static_cast<uint16_t>(entry ? entry->GetPage() : 0);
        saver.AddNumber(reinterpret_cast<char*>(&page), 2);
    }
}

void CAssociatedImage::Load(CENFLoader& loader)
{
    uint16_t count = 0;
    loader.GetNumber(reinterpret_cast<char*>(&count), 2);
    CAssociatedImage loaded;
    for (int index = 0; index < count; ++index) {
        const std::string path = loader.GetString(CEncodingConversion::UTF_8);
        uint16_t page = 0;
        loader.GetNumber(reinterpret_cast<char*>(&page), 2);
        if (!path.empty())
            loaded.SetAssociation(index, path, page);
    }
    m_pages = std::move(loaded.m_pages);
}

} // namespace qn
