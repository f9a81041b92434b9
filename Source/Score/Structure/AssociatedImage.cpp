#include "Score/Structure/AssociatedImage.h"

#include "Score/Records/ENFNumbers.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Score/Structure/ImgList.h"

#include <cstdint>

namespace qn {

CAssociatedImagePage* CAssociatedImage::NameEntry(int index, const std::string& path, int page)
{
    if (static_cast<std::size_t>(index) >= m_pages.size())
        m_pages.resize(static_cast<std::size_t>(index) + 1);
    std::unique_ptr<CAssociatedImagePage>& entry = m_pages[static_cast<std::size_t>(index)];
    entry.reset();
    if (path.empty())
        return nullptr;
    entry = std::make_unique<CAssociatedImagePage>(path, page);
    return entry.get();
}

bool CAssociatedImage::SetAssociation(int index, const std::string& path, int page, const CString& folder,
                                      const CString& scorePath)
{
    if (index < 0)
        return false;
    CAssociatedImagePage* entry = NameEntry(index, path, page);
    return entry == nullptr || entry->Load(folder, scorePath);
}

bool CAssociatedImage::SetAssociation(int index, const std::string& path, int page, const CScanAsRead& scan)
{
    if (index < 0)
        return false;
    CAssociatedImagePage* entry = NameEntry(index, path, page);
    return entry == nullptr || entry->TakeScan(scan) || entry->Load(CString(), CString());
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

CAssociatedImage::Entries CAssociatedImage::GetEntries() const
{
    Entries entries;
    entries.reserve(m_pages.size());
    for (const auto& entry : m_pages)
        entries.emplace_back(entry ? entry->GetPath() : std::string(), entry ? entry->GetPage() : 0);
    return entries;
}

void CAssociatedImage::SetEntries(const Entries& entries)
{
    m_pages.clear();
    m_pages.resize(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (!entries[index].first.empty())
            SetAssociation(static_cast<int>(index), entries[index].first, entries[index].second, CString(), CString());
}

void CAssociatedImage::Save(CENFSaver& saver) const
{
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_pages.size()));
    for (const auto& entry : m_pages) {
        saver.AddString(entry ? entry->GetPath() : std::string(), CEncodingConversion::UTF_8);
        PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(entry ? entry->GetPage() : 0));
    }
}

void CAssociatedImage::Load(CENFLoader& loader)
{
    const uint16_t count = GetENFNumber<uint16_t>(loader);
    const CString scorePath = loader.m_path;
    const CString folder = scorePath.IsEmpty() ? CString() : FileFolder(scorePath, 1);
    CAssociatedImage loaded;
    for (int index = 0; index < count; ++index) {
        const std::string path = loader.GetString(CEncodingConversion::UTF_8);
        const uint16_t page = GetENFNumber<uint16_t>(loader);
        if (path.empty())
            continue;
        if (loader.m_readScans) {
            loaded.SetAssociation(index, path, page, folder, scorePath);
        } else {
            loaded.m_pages.resize(static_cast<std::size_t>(index) + 1);
            loaded.m_pages[static_cast<std::size_t>(index)] = std::make_unique<CAssociatedImagePage>(path, page);
        }
    }
    m_pages = std::move(loaded.m_pages);
}

CAssociatedImagePage* CAssociatedImage::EntryWithoutScan(int index)
{
    std::unique_ptr<CAssociatedImagePage>& entry = m_pages[static_cast<std::size_t>(index)];
    return entry && !entry->IsLoaded() ? entry.get() : nullptr;
}

bool CAssociatedImage::HoldsScanFor(const CAssociatedImagePage* from, const CAssociatedImagePage& entry)
{
    return from != nullptr && from->IsLoaded() && from->GetPath() == entry.GetPath() &&
           from->GetPage() == entry.GetPage();
}

void CAssociatedImage::CopyScansFrom(const CAssociatedImage& source)
{
    for (int index = 0; index < GetCount(); ++index) {
        CAssociatedImagePage* entry = EntryWithoutScan(index);
        if (entry == nullptr)
            continue;
        const CAssociatedImagePage* from = source.GetEntry(index);
        if (HoldsScanFor(from, *entry))
            *entry = *from;
        else
            entry->Load(CString(), CString());
    }
}

void CAssociatedImage::TakeScansFrom(CAssociatedImage& source)
{
    for (int index = 0; index < GetCount(); ++index) {
        CAssociatedImagePage* entry = EntryWithoutScan(index);
        if (entry == nullptr)
            continue;
        if (HoldsScanFor(source.GetEntry(index), *entry))
            // The source's entry, read, for this one, named alike but not read.
            m_pages[static_cast<std::size_t>(index)].swap(source.m_pages[static_cast<std::size_t>(index)]);
        else
            entry->Load(CString(), CString());
    }
}

bool CAssociatedImage::ValidateImages() const
{
    for (const auto& entry : m_pages) {
        if (entry && !entry->IsLoaded())
            return false;
    }
    return true;
}

bool CAssociatedImage::HasAnyValidImage() const
{
    for (const auto& entry : m_pages) {
        if (entry && entry->IsLoaded())
            return true;
    }
    return false;
}

CBitmap* CAssociatedImage::CreateZoomed(int index, double zoom, int pageWidth, int pageHeight, CString& message) const
{
    const CAssociatedImagePage* entry = GetEntry(index);
    return entry != nullptr ? entry->GetZoomed(zoom, pageWidth, pageHeight, message) : nullptr;
}

void CAssociatedImage::CreateEmptyZoomed(std::vector<CBitmap*>& cache) const
{
    for (std::size_t slot = m_pages.size(); slot < cache.size(); ++slot)
        delete cache[slot];
    cache.resize(m_pages.size(), nullptr);
    for (std::size_t slot = 0; slot < m_pages.size(); ++slot) {
        if (m_pages[slot]) {
            delete cache[slot];
            cache[slot] = nullptr;
        }
    }
}

void CAssociatedImage::EnumerateImageFiles(CImgList* list, int partNumber) const
{
    if (list == nullptr)
        return;
    for (int index = 0; index < GetCount(); ++index) {
        const CAssociatedImagePage* entry = m_pages[static_cast<std::size_t>(index)].get();
        if (entry != nullptr)
            list->AddItem(entry->GetPath().c_str(), entry->GetPage() + 1, entry->GetPageCount(), partNumber, index);
        else
            list->AddItem("", 0, 0, partNumber, index);
    }
}

void CAssociatedImage::AddDataFrom(CAssociatedImage* other)
{
    if (other == nullptr || other == this)
        return;
    for (auto& entry : other->m_pages)
        m_pages.push_back(std::move(entry));
}

} // namespace qn
