#include "Score/Structure/AssociatedImage.h"

#include "IO/ENFNumbers.h"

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
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_pages.size()));
    for (const auto& entry : m_pages) {
        saver.AddString(entry ? entry->GetPath() : std::string(), CEncodingConversion::UTF_8);
        PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(entry ? entry->GetPage() : 0));
    }
}

void CAssociatedImage::Load(CENFLoader& loader)
{
    const uint16_t count = GetENFNumber<uint16_t>(loader);
    CAssociatedImage loaded;
    for (int index = 0; index < count; ++index) {
        const std::string path = loader.GetString(CEncodingConversion::UTF_8);
        const uint16_t page = GetENFNumber<uint16_t>(loader);
        if (!path.empty())
            loaded.SetAssociation(index, path, page);
    }
    m_pages = std::move(loaded.m_pages);
}

} // namespace qn
