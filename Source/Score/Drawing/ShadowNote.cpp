#include "Score/Drawing/ShadowNote.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Structure/Measure.h"

namespace qn {

void CShadowNote::Erase(int left, CENFStaff* staff, bool tablature)
{
    Paint(m_lastDevice, m_lastLogical, left, staff, tablature, m_nEraseSkip, false);
}

void CShadowNote::Draw(int left, CENFStaff* staff, bool tablature)
{
    Paint(m_curDevice, m_curLogical, left, staff, tablature, m_nDrawSkip, true);
}

void CShadowNote::EraseFromLastPos(CDC* dc, int left, CENFStaff* staff, bool tablature)
{
    if (m_pDC == nullptr)
        return;
    m_pDC->BeginPainting(dc, false, false);
    Erase(left, staff, tablature);
    m_pDC->EndPainting();
}

void CShadowNote::DrawOnCurrPos(CDC* dc, int left, CENFStaff* staff, bool tablature)
{
    if (m_pDC == nullptr)
        return;
    m_pDC->BeginPainting(dc, false, false);
    Draw(left, staff, tablature);
    m_pDC->EndPainting();
}

void CShadowNote::EraseAndDraw(CDC* dc, int left, CENFStaff* staff, bool tablature)
{
    DrawOnCurrPos(dc, left, staff, tablature);
}

void CShadowNote::Paint(const CPoint& device, const CPoint& logical, int left, CENFStaff* staff, bool tablature,
                        int& skip, bool storePitch)
{
    if (!m_bVisible || m_pDC == nullptr || staff == nullptr)
        return;
    m_pDC->SetCurrentStaff(staff);
    m_pDC->SetupDrawingPositionForStaff(staff);
    const int pitch = tablature ? m_pDC->GetTabulaturePitchNumber(device.y)
                                : m_pDC->GetStaffPitchNumber(device.y, false, CScoreDC::kSelectorOwn);
    if (storePitch)
        m_nLastPitch = pitch;

    const int margin = tablature ? 0 : kPitchMargin;
    const int low = (staff->m_nBottomPitch | CScoreDC::kSelectorOwn) - margin;
    const int high = (staff->m_nTopPitch | CScoreDC::kSelectorOwn) + margin;
    if (skip > 0 || pitch < low || pitch > high) {
        if (skip > 0)
            --skip;
        return;
    }

    m_pDC->SetROP2(kXorPen);
    m_pDC->SetBrush(kColour);
    m_pDC->SetPen(kColour, 0, 0);
    const int x = logical.x - left;
    if (!tablature) {
        CMeasure* measure = nullptr;
        int local = 0;
        int bottom = 0x8000;
        int top = 0x8000;
        if (staff->FindMeasureForScreenX(logical.x, measure, local, true) && measure != nullptr) {
            bottom = measure->GetBottomLinePitch();
            top = bottom + 2 * measure->GetNumStaffLines() - 2;
        }
        // The ledger lines take the staff step; the selector only places
        // the head.
        const int step = pitch & 0xFFFF;
        m_pDC->DrawLedgerLines(x, step, step, bottom, bottom, 0, bottom, top);
    }
    m_pDC->DrawSimpleNotehead(x, pitch);
    m_pDC->RestorePen(1);
    m_pDC->RestoreBrush(1);
    m_pDC->RestoreROP2(1);
}

} // namespace qn
