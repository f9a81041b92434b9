// The editing context's keyboard and selection services as the view calls
// them (the mouse is ScoreContextMouse.cpp).  Each records its call with
// its arguments (qn::RecordStandInCall); the keys are not built yet and
// answer what m_standIn says.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Drawing/ScoreDC.h"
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

bool CScoreContext::ProcessKey(unsigned int key, unsigned int flags)
{
    Record("ProcessKey(" + std::to_string(key) + ", " + std::to_string(flags) + ")");
    return m_standIn.takesKey;
}

bool CScoreContext::ProcessChar(unsigned int character, unsigned int flags)
{
    Record("ProcessChar(" + std::to_string(character) + ", " + std::to_string(flags) + ")");
    return m_standIn.takesChar;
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
    Record("CopySelection");
}

void CScoreContext::Cut()
{
    Record("Cut");
}

void CScoreContext::DeleteSelected()
{
    Record("DeleteSelected");
}

void CScoreContext::PasteText()
{
    Record("PasteText");
}

} // namespace qn
