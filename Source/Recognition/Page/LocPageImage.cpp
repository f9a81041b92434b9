// Erasing what the page's passes recognized from the page bitmap, so that
// the passes after them see only what is still unexplained.
#include "Recognition/Page/LocPage.h"

#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "vireo/Image.h"

namespace qn {

void CLocPage::RemoveStemsFromImage(CLocRemover& remover, int mode) const
{
    for (int s = 0; s < kMaxLocStaves && m_apStaves[s] != nullptr; ++s) {
        const CLocStave& stave = *m_apStaves[s];
        for (int i = 0; i < stave.GetStemCount(); ++i)
            stave.GetLocStem(i).RemoveFromImage(remover, mode, stave.GetParams());
    }
}

void CLocPage::RemoveFromImage(RECOGNIZED_PAGE_INFO* info, PageDescr* pageDescr, std::unique_ptr<vireo::Image>* cleaned)
{
    // A copy left from an earlier erasing gives the page its pixels back.
    ClearStoredBmp();
    m_remover.Init(info, pageDescr, 3);
    StoreBmp(m_remover.CloneBitmap());
    m_remover.RemoveStaves(true);

    RemoveStemsFromImage(m_remover, 0);
    m_mgrTrash.RemoveFromImage(m_remover);
    m_mgrGuitar.RemoveFromImage(m_remover);
    m_mgrText.RemoveFromImage(m_remover);
    m_mgrBeam.RemoveFromImage(m_remover);
    m_mgrClef.RemoveFromImage(m_remover);
    m_mgrKeySign.RemoveFromImage(m_remover);
    m_mgrTimeSign.RemoveFromImage(m_remover);
    m_mgrBarline.RemoveFromImage(m_remover);
    m_mgrRest.RemoveFromImage(m_remover);
    m_mgrGraceNotes.RemoveFromImage(m_remover);
    m_mgrMultiMeasureRests.RemoveFromImage(m_remover);
    m_mgrTrill.RemoveFromImage(m_remover);
    m_pedalPed.RemoveFromImage(m_remover);
    m_pedalStar.RemoveFromImage(m_remover);
    // The four extreme marks are never found.
    for (CLocMgr* d : std::initializer_list<CLocMgr*>{&m_dynPP, &m_dynP, &m_dynMP, &m_dynFP, &m_dynMF, &m_dynF,
                                                       &m_dynFF, &m_dynSF, &m_dynSFZ})
        d->RemoveFromImage(m_remover);

    // What is left, without staff lines, for the neural recognizers.
    if (cleaned != nullptr)
        *cleaned = info != nullptr ? RecogImg::toVireoImage(info->bitonalDib) : nullptr;

    // The staff lines through what was erased come back as they were.
    m_remover.RedrawLines(m_pStoredBmp);
    m_remover.GenerateRLE();

    // Accidentals looked for again on the cleaned page go too.
    if (ReRecognizeAccidentals() > 0) {
        CorrectCollisionsAccAcc();
        RemoveStemsFromImage(m_remover, 1);
        m_remover.RedrawLines(m_pStoredBmp);
        m_remover.GenerateRLE();
    }
}

} // namespace qn
