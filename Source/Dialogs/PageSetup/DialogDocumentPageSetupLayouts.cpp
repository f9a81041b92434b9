// The user's library of page layouts and its file "Pages/pages.qnp".
#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/DataFile.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {

namespace {

constexpr int kDefaultPageLayouts = 24;
// The file's strings carry their encoding byte, and its page records all
// four fit-to-page deltas, as in score files of this version.
constexpr unsigned short kPageLayoutsFileVersion = 586;
// The smallest page record: six lengths, paper and orientation, an empty
// description (encoding byte and length), the kind and four deltas.
constexpr long long kSmallestPageRecord = 46;

} // namespace

bool CDialogDocumentPageSetup::ReadPageLayouts(const QByteArray& bytes, std::vector<CPageInfo>& layouts)
{
    CENFLoader loader(std::vector<char>(bytes.begin(), bytes.end()), nullptr);
    loader.m_version = kPageLayoutsFileVersion;
    try {
        if (loader.GetString(CEncodingConversion::UTF_8) != CDialogDocumentPageSetup::kPageLayoutsVersion)
            return false;
        const int count = GetENFNumber<uint8_t>(loader);
        if (count * kSmallestPageRecord > loader.GetReadEnd() - loader.m_cursor)
            return false;
        std::vector<CPageInfo> read(static_cast<std::size_t>(count));
        for (CPageInfo& layout : read)
            layout.Load(loader, false);
        layouts = std::move(read);
        return true;
    } catch (CENFException* damage) {
        damage->Delete();
        return false;
    }
}

CString CDialogDocumentPageSetup::CreateFullFileName(bool create)
{
    const CString folder = GetDefaultUserDir(CString("Pages"));
    if (create)
        CreateDirectoryRecursively(folder.GetString());
    return folder + CString("/pages.qnp");
}

void CDialogDocumentPageSetup::CreateDefaultPageLayouts()
{
    m_PageLayouts.clear();
    for (int row = 0; row < kDefaultPageLayouts; ++row) {
        CPageInfo layout;
        layout.LoadFromResources(row);
        m_PageLayouts.push_back(layout);
    }
}

void CDialogDocumentPageSetup::Load()
{
    const CString path = CreateFullFileName(true);
    QByteArray bytes;
    const DataFileRead read = ReadDataFile(path.GetString(), bytes);
    if (read == DataFileRead::kRead && ReadPageLayouts(bytes, m_PageLayouts))
        return;
    if (read != DataFileRead::kMissing) {
        qWarning().noquote() << "Page layouts not read, the defaults are used and the file is kept for a backup:"
                             << QString::fromUtf8(path.GetString());
        m_bKeepOldLayouts = true;
    }
    CreateDefaultPageLayouts();
}

void CDialogDocumentPageSetup::Save()
{
    const CString path = CreateFullFileName(true);
    if (m_bKeepOldLayouts && KeepAsBackup(path.GetString()))
        m_bKeepOldLayouts = false;
    CENFSaver saver(path);
    saver.AddStringMFC(CString(kPageLayoutsVersion), CEncodingConversion::UTF_8);
    const int count = std::min<int>(static_cast<int>(m_PageLayouts.size()), kMaxPageLayouts);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i)
        m_PageLayouts[static_cast<std::size_t>(i)].Save(saver, false);
    saver.SaveToDisk();
}

} // namespace qn
