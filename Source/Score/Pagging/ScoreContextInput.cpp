// The editing context's input and selection services as the view calls
// them.  Not built yet: each records its call with its arguments
// (qn::RecordStandInCall) and answers what m_standIn says.  Also the
// selection's marking of its chunks.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

namespace {

std::string Point(const CPoint& q)
{
    return std::to_string(q.x) + ", " + std::to_string(q.y);
}

void Record(const std::string& call)
{
    RecordStandInCall("CScoreContext::" + call);
}

} // namespace

bool CScoreContext::MouseMove(const CPoint& q, unsigned int flags)
{
    Record("MouseMove(" + Point(q) + ", " + std::to_string(flags) + ")");
    return m_standIn.mouseMoveChanges;
}

bool CScoreContext::LButtonClick(const CPoint& q, unsigned int flags)
{
    Record("LButtonClick(" + Point(q) + ", " + std::to_string(flags) + ")");
    return m_standIn.clickChanges;
}

void CScoreContext::LButtonUp(const CPoint& q)
{
    Record("LButtonUp(" + Point(q) + ")");
}

void CScoreContext::RButtonClick(const CPoint& q, unsigned int flags)
{
    Record("RButtonClick(" + Point(q) + ", " + std::to_string(flags) + ")");
}

void CScoreContext::RButtonUp(const CPoint& q)
{
    Record("RButtonUp(" + Point(q) + ")");
}

void CScoreContext::MouseLeave()
{
    Record("MouseLeave");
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

CPoint CScoreContext::GetPosForZoomWnd(const CPoint& q, int& index)
{
    Record("GetPosForZoomWnd(" + Point(q) + ")");
    index = m_standIn.zoomImageIndex;
    return m_standIn.zoomImagePos;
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
