#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

void CScoreContext::RecordCommand(const std::string& name)
{
    RecordStandInCall("CScoreContext::" + name);
}

void CScoreContext::InsertSystemBelow()
{
    RecordCommand("InsertSystemBelow");
}

void CScoreContext::InsertSystemAbove()
{
    RecordCommand("InsertSystemAbove");
}

void CScoreContext::RemoveSystem()
{
    RecordCommand("RemoveSystem");
}

void CScoreContext::InsertStaffAbove()
{
    RecordCommand("InsertStaffAbove");
}

void CScoreContext::InsertStaffBelow()
{
    RecordCommand("InsertStaffBelow");
}

void CScoreContext::RemoveStaff()
{
    RecordCommand("RemoveStaff");
}

bool CScoreContext::CanRemoveStaff()
{
    return m_standInAnswers[static_cast<int>(StandInQuery::CanRemoveStaff)];
}

bool CScoreContext::CanStaffInsertAbove()
{
    return m_standInAnswers[static_cast<int>(StandInQuery::CanStaffInsertAbove)];
}

bool CScoreContext::CanStaffInsertBelow()
{
    return m_standInAnswers[static_cast<int>(StandInQuery::CanStaffInsertBelow)];
}

void CScoreContext::InsertPartAbove()
{
    RecordCommand("InsertPartAbove");
}

void CScoreContext::InsertPartBelow()
{
    RecordCommand("InsertPartBelow");
}

bool CScoreContext::CanDeletePart() const
{
    return m_pScore != nullptr && m_pScore->GetPartCount() > 1;
}

void CScoreContext::DeletePart()
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (!CanDeletePart() || part == nullptr || m_pOperator == nullptr)
        return;
    const int index = m_pScore->GetPartNum(part);
    m_pScore->DeletePart(part, m_pOperator);
    // The part before the removed one, or the first, becomes current.
    const int current = index > 0 ? index - 1 : 0;
    SetCurrentPageIndexInScore(GetFirstPageIndexOfPart(current));
}

void CScoreContext::InsertOssia(const CPoint& point, bool above)
{
    RecordCommand("InsertOssia(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " +
                  (above ? "true" : "false") + ")");
}

void CScoreContext::RemoveOssia(const CPoint& point)
{
    RecordCommand("RemoveOssia(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")");
}

bool CScoreContext::CanRemoveOssia()
{
    return m_standInAnswers[static_cast<int>(StandInQuery::CanRemoveOssia)];
}

void CScoreContext::EditBracketing_PS(unsigned int id)
{
    RecordCommand("EditBracketing_PS(" + std::to_string(id) + ")");
}

bool CScoreContext::HasBracket_PS(unsigned int id)
{
    switch (id) {
    case 32951:
        return m_standInAnswers[static_cast<int>(StandInQuery::BracketNone)];
    case 32952:
        return m_standInAnswers[static_cast<int>(StandInQuery::BracketBrace)];
    case 32953:
        return m_standInAnswers[static_cast<int>(StandInQuery::BracketGrandStaff)];
    default:
        return false;
    }
}

void CScoreContext::BeamNotes()
{
    RecordCommand("BeamNotes");
}

bool CScoreContext::FlipStems()
{
    RecordCommand("FlipStems");
    return m_standInAnswers[static_cast<int>(StandInQuery::FlipStems)];
}

void CScoreContext::SplitVoices()
{
    RecordCommand("SplitVoices");
}

void CScoreContext::VerticalAlignment()
{
    RecordCommand("VerticalAlignment");
}

void CScoreContext::SwapStems()
{
    RecordCommand("SwapStems");
}

void CScoreContext::HalfBeamDirection()
{
    RecordCommand("HalfBeamDirection");
}

void CScoreContext::DeleteSelectedArticulations()
{
    RecordCommand("DeleteSelectedArticulations");
}

void CScoreContext::GrCtSetMode(unsigned char mode)
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const unsigned char low = mode & 0x0F;
    if (low >= 2) {
        palettes->StoreState();
        palettes->Flags(CEMFPalettes::kEditModeMask, 0);
        palettes->UncheckAll(1);
    } else {
        palettes->RestoreState();
    }
    m_nGrCtState = static_cast<unsigned char>((m_nGrCtState & 0xF0) | low);
    palettes->RedrawCursor(IsGrCtVisible(), ShouldShowGrCtCursor(), false);
}

bool CScoreContext::NormalizeVelocity(double factor)
{
    return m_pScore != nullptr && m_pScore->NormalizeVelocity(m_pOperator, factor);
}

bool CScoreContext::NormalizeTempo(double factor)
{
    return m_pScore != nullptr && m_pScore->NormalizeTempo(m_pOperator, factor);
}

bool CScoreContext::ClearVelocity()
{
    return m_pScore != nullptr && m_pScore->ClearVelocity(m_pOperator);
}

bool CScoreContext::ClearTempo()
{
    return m_pScore != nullptr && m_pScore->ClearTempo(m_pOperator);
}

void CScoreContext::StaffProperties(const tagPOINT& point, bool tablature)
{
    RecordCommand("StaffProperties(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " +
                  (tablature ? "true" : "false") + ")");
}

void CScoreContext::GoTo()
{
    RecordCommand("GoTo");
}

void CScoreContext::EditScoreHeader()
{
    RecordCommand("EditScoreHeader");
}

void CScoreContext::EditAutomaticDrumTrack()
{
    RecordCommand("EditAutomaticDrumTrack");
}

void CScoreContext::MasterPercussionMap()
{
    RecordCommand("MasterPercussionMap");
}

void CScoreContext::AddEmptyPages()
{
    RecordCommand("AddEmptyPages");
}

void CScoreContext::UnifyScore()
{
    RecordCommand("UnifyScore");
}

void CScoreContext::FormatScore(bool automatic)
{
    RecordCommand(std::string("FormatScore(") + (automatic ? "true" : "false") + ")");
}

bool CScoreContext::PageSettings(bool automatic)
{
    RecordCommand(std::string("PageSettings(") + (automatic ? "true" : "false") + ")");
    return true;
}

void CScoreContext::RearrangePages()
{
    if (m_pScore == nullptr)
        return;
    ValidateIfNeeded();
    if (CPart* part = GetCurrentPart())
        m_pScore->RearrangePages(part);
}

bool CScoreContext::GetCurrentPageImage(CString& path, int& image) const
{
    const CPart* part = GetCurrentPart();
    if (part == nullptr || m_pScore == nullptr)
        return false;
    int page = 0;
    if (!part->GetImageData(GetCurrentPageIndexInPart(), path, page))
        return false;
    image = page + 1;
    return true;
}

bool CScoreContext::HasCurrentPageImage() const
{
    CString path;
    int image = 0;
    return GetCurrentPageImage(path, image);
}

} // namespace qn
