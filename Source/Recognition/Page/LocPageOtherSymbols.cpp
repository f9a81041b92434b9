// The second look at what the page's passes left: the lost-symbol
// localizer over every area (rests and the neural passes), whose survivors
// go to the neural bridge, then the page-wide corrections.
#include "Recognition/Page/LocPage.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Symbols/LocLostLocalizer.h"

namespace qn {

void CLocPage::RecognizeOtherSymbols(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr,
                                     std::vector<vireo::Rect>* candidates, CProgressInterface* progress)
{
    CEmfWholeNote wholeNotes(m_pStaffCuts, this);
    if (progress != nullptr)
        progress->BeginSubproces(2);
    if (m_pRLE != nullptr) {
        CLocLostLocalizer lost(*m_pRLE, m_pStaffCuts, page, pageDescr, this, &wholeNotes);
        lost.ClearMaskBits(0x60);
        lost.StartRecognition(progress);
        if (candidates != nullptr)
            lost.FillWithFoundRects(*candidates);
    }
    if (progress != nullptr)
        progress->Step(1);
    wholeNotes.InsertStems();
    m_mgrRest.Sort();
    m_mgrKeySign.Sort();
    m_mgrClef.Sort();
    CorrectCollisionsRestDot();
    CorrectCollisionsStaccatoDot();
    CorrectCollisionsAccidentalDot();
    CorrectCollisionsSharedDot();
    m_mgrKeySign.RemoveKeySignStems();
    CorrectCollisionsKeySignAccidental();
    CorrectArticulation();
    CorrectArticulationBetweenStaves();
    if (progress != nullptr) {
        progress->Step(1);
        progress->EndSubproces();
    }
}

} // namespace qn
