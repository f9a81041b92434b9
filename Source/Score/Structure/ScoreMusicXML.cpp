#include "Score/Structure/Score.h"

#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Part.h"

namespace qn {

namespace {

constexpr unsigned int kStringLoadingFile = 262;

} // namespace

bool CScore::CreateScoreFromMusicXML(CQuillatone4Doc* document, const CString& path, SImportFailure* failure)
{
    m_pDocument = document;
    const uint32_t counter = GetIDGenerator().m_nLastID;
    CProgressInterface progress(
        [this, &path, failure](CProgressInterface* p) { return CreateScoreFromMusicXMLProc(p, path, failure); }, 0);
    CString message;
    message.Format(kStringLoadingFile, path.GetString());
    progress.SetMessage(message);
    if (progress.Run() == 0)
        return false;
    // Texts are measured on the document's view before the pages are laid
    // out (nothing without a view).
    RearrangeTexts();
    for (int pass = 0; pass < 2; ++pass)
        RearrangePages(nullptr);
    // Saved, loaded and saved again, the score writes the same bytes.
    RenumberInFileOrder(counter);
    return true;
}

bool CScore::CreateScoreFromMusicXMLProc(CProgressInterface* progress, const CString& path,
                                         SImportFailure* failure)
{
    CScoreOperator op(m_pDocument, nullptr, &GetIDGenerator());
    // The new score is not the document's yet: the import's changes go to it.
    op.m_pOverrideScore = this;
    CMusicXMLImport importer(this, progress);
    if (!importer.Import(&op, path)) {
        if (failure != nullptr) {
            failure->m_bCancelled = importer.WasCancelled();
            failure->m_strMessage = importer.GetFailureMessage();
        }
        return false;
    }
    if (failure != nullptr)
        for (const CString& notice : importer.GetNotices()) {
            if (!failure->m_strNotices.IsEmpty())
                failure->m_strNotices += "\n";
            failure->m_strNotices += notice;
        }
    // Every staff carries its name as a loaded score's staves do.
    for (const auto& part : m_parts)
        part->UpdateStaffNameChunks();
    return true;
}

} // namespace qn
