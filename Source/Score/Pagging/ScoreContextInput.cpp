// The editing context's selection and editing services as the view calls
// them (the mouse is ScoreContextMouse.cpp, the keys ScoreContextKeys.cpp).
// Those not built yet record their call with its arguments
// (qn::RecordStandInCall).
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/TextEditor.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"

#include <string>

namespace qn {

namespace {

void Record(const std::string& call)
{
    RecordStandInCall("CScoreContext::" + call);
}

} // namespace

CRect CScoreContext::GetDeviceRect(const CStaffRect* rect)
{
    if (rect == nullptr || rect->m_pStaff == nullptr)
        return CRect(0, 0, 0, 0);
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(rect->m_pStaff);
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    const int origin = rect->m_pStaff->GetOriginX();
    // The edges are pitches of the rectangle's own staff.
    const auto y = [&dc](int pitchEx) { return dc.GetScaledPosForPitch((pitchEx / 256) | CScoreDC::kSelectorOwn); };
    CRect device(static_cast<int>((origin + rect->m_nLeft) * zoom / 100.0), y(rect->m_nTop),
                 static_cast<int>((origin + rect->m_nRight) * zoom / 100.0), y(rect->m_nBottom));
    device.NormalizeRect();
    return device;
}

void CScoreContext::MassPitchChange(int steps, int mode)
{
    Record("MassPitchChange(" + std::to_string(steps) + ", " + std::to_string(mode) + ")");
}

void CScoreContext::OnRulerChange(int marker, int position)
{
    Record("OnRulerChange(" + std::to_string(marker) + ", " + std::to_string(position) + ")");
}

void CScoreContext::ApplyAutoBeamsToSelectedMeasures()
{
    Record("ApplyAutoBeamsToSelectedMeasures");
}

void CScoreContext::ApplyAutoSpaceToSelectedMeasures()
{
    Record("ApplyAutoSpaceToSelectedMeasures");
}

void CScoreContext::CopySelection()
{
    // While a text is edited only its selected text is copied.
    if (m_pTextEditor != nullptr) {
        m_pTextEditor->Copy();
        return;
    }
    Record("CopySelection");
}

void CScoreContext::Cut()
{
    // While a text is edited only its selected text is cut.
    if (m_pTextEditor != nullptr) {
        m_pTextEditor->Cut();
        return;
    }
    Record("Cut");
}

void CScoreContext::DeleteSelected()
{
    Record("DeleteSelected");
}

void CScoreContext::PasteText()
{
    // The score's own paste is the paste tool's (the view's command).
    if (m_pTextEditor != nullptr)
        m_pTextEditor->Paste();
}

} // namespace qn
