#include "IO/MusicXML_Import/ScoreFromMusicXML.h"

#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/FreeMemory.h"
#include "Score/Structure/Part.h"
#include "Undo/ScoreIdGenerator.h"
#include "Undo/ScoreOperator.h"

namespace qn {

namespace {

constexpr unsigned int kStringLoadingFile = 262;

bool ImportInto(CScore* score, CProgressInterface* progress, const CString& path, CScore::SImportFailure* failure)
{
    CScoreOperator op(score->GetDocument(), nullptr, &score->GetIDGenerator());
    // The new score is not the document's yet: the import's changes go to it.
    op.m_pOverrideScore = score;
    CMusicXMLImport importer(score, progress);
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
    for (int i = 0; i < score->GetPartCount(); ++i)
        score->GetPart(i)->UpdateStaffNameChunks();
    return true;
}

} // namespace

bool CreateScoreFromMusicXML(CScore* score, CQuillatone4Doc* document, const CString& path,
                             CScore::SImportFailure* failure)
{
    score->SetDocument(document);
    const uint32_t counter = score->GetIDGenerator().m_nLastID;
    CProgressInterface progress(
        [score, &path, failure](CProgressInterface* p) { return ImportInto(score, p, path, failure); }, 0);
    CString message;
    message.Format(kStringLoadingFile, path.GetString());
    progress.SetMessage(message);
    if (progress.Run() == 0)
        return false;
    // What the reading let go of on its worker's arena goes back before the
    // pages are laid out here.
    ReturnFreeMemoryToSystem();
    // Texts are measured on the document's view before the pages are laid
    // out (nothing without a view).
    score->RearrangeTexts();
    for (int pass = 0; pass < 2; ++pass)
        score->RearrangePages(nullptr);
    // Saved, loaded and saved again, the score writes the same bytes.
    score->RenumberInFileOrder(counter);
    return true;
}

} // namespace qn
