#include "Score/Chunks/TextChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TextOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

namespace {

// Files up to this version had no rehearsal-mark style at index 5.
constexpr unsigned short kLastVersionWithoutRehearsalStyle = 585;
constexpr int kLastStyleBeforeRehearsal = 4;
constexpr unsigned short kFirstVersionWithRehearsalText = 586;
constexpr int kFirstRehearsalCharacter = '1';
constexpr int kLastPrintableCharacter = '~';

// Any chunk option, selection, deletion with no command or the own one,
// insertion of the own one.
bool AcceptsTextTool(unsigned mode, unsigned command, unsigned flags, unsigned own)
{
    if ((flags & CChunk::kOptionAny) != 0 || (mode & CChunk::kModeSelect) != 0)
        return true;
    if ((mode & CChunk::kModeInsert) != 0 && command == own)
        return true;
    return (mode & CChunk::kModeDelete) != 0 && (command == 0 || command == own);
}

} // namespace

// ---------------------------------------------------------------------------
// CTextChunk

CTextChunk::CTextChunk(uint32_t id, uint32_t type) : CMeasureSimplePosChunk(id, type, kDefaultBasePitch) {}

CTextChunk* CTextChunk::Create(CScoreOperator* op, CMeasure* measure, int position)
{
    return CreateOfType(op, measure, kType, position);
}

CTextChunk* CTextChunk::CreateOfType(CScoreOperator* op, CMeasure* measure, uint32_t type, int position)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureChunkIns(measure, type, position, id, 0));
    else
        COpMeasureChunkIns::DoIt(type, id, measure, position, 0);
    return dynamic_cast<CTextChunk*>(measure->FindChunkByID(id));
}

void CTextChunk::SetData(CScoreOperator* op, const CTextData& data)
{
    if (!OperatorRecords(op)) {
        COpTextChangeData::DoIt(this, data);
        return;
    }
    op->BeginOperation(kCaptionChange);
    op->ExecuteAtom(new COpTextChangeData(this, data));
    op->FinishOperation();
}

void CTextChunk::SetDataDirect(const CTextData& data)
{
    m_data = data;
}

void CTextChunk::SetTextStyle(CScoreOperator* op, int style)
{
    if (m_data.GetStyle() == style)
        return;
    CTextData data = m_data;
    data.SetStyle(style);
    SetData(op, data);
}

void CTextChunk::RemoveTextStyle(CScoreOperator* op, int style)
{
    if (m_data.GetStyle() != style)
        return;
    CTextData data = m_data;
    data.SetStyle(0);
    SetData(op, data);
}

const CETextStyleMgr* CTextChunk::GetTextStyles() const
{
    const CMeasure* measure = GetMeasure();
    const CScore* score = measure != nullptr ? measure->GetScore() : nullptr;
    return score != nullptr ? &score->GetTextStyles() : nullptr;
}

void CTextChunk::RecalculateSize(CDC* dc)
{
    const CTextDataDrawer drawer(dc, &m_data, GetTextStyles(), 100.0, false);
    m_nHeight = drawer.GetTextHeight();
    m_nWidth = drawer.GetTextWidthFast();
}

void CTextChunk::Load(CENFLoader& loader)
{
    CMeasureSimplePosChunk::Load(loader);
    m_data.LoadSelf(loader);
    if (loader.m_version <= kLastVersionWithoutRehearsalStyle && m_data.GetStyle() > kLastStyleBeforeRehearsal)
        m_data.SetStyle(m_data.GetStyle() + 1);
}

void CTextChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureSimplePosChunk::SaveContents(saver, copyMode);
    m_data.SaveSelf(saver);
}

void CTextChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (m_bEditing || dc == nullptr)
        return;
    if (rect == nullptr)
        rect = GetSingleStaffRect();
    if (rect == nullptr)
        return;
    const CETextStyleMgr* styles = GetTextStyles();
    // GetAt answers style 0 for an index outside the table.
    const int colour = styles != nullptr ? static_cast<int>(styles->GetAt(m_data.GetStyle()).colour) : 0;
    dc->SetDefaultColor(flags | kStyleColour, -1, colour);
    dc->DrawTextData(rect->m_nLeft, GetBasePitchEx(), &m_data);
    dc->RestoreColor(1);
}

bool CTextChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CMeasureSimplePosChunk::Remove(op, rect);
    op->BeginOperation(kCaptionDelete);
    SetData(op, m_data);
    // The base pitch is recorded too: a text re-created by undo starts at
    // the default one.
    CMeasureSimplePosChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

bool CTextChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    // The arrow tool takes a plain text for its style.
    if (GetType() == kType && (mode & kModeSelectAll) != 0)
        return true;
    return AcceptsTextTool(mode, command, flags, kCommand);
}

void CTextChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance,
                                          std::vector<int>& list, unsigned)
{
    if (pool == nullptr)
        return;
    const int left = xOffset + GetCurrentPos();
    const int top = GetBasePitchEx();
    // A line without line distance gives the text no height.
    const int bottom = lineDistance > 0 ? top - m_nHeight * 512 / lineDistance : top;
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, left, top, left + m_nWidth, bottom, left);
    AddRect(pool, index);
    list.push_back(index);
}

CMeasureChunk* CTextChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                           CPasteAssociationsMap* associations, const ClipboardData* clipboard,
                                           int offset)
{
    CTextChunk* copy = CreateOfType(op, measure, GetType(), offset + GetLogicalPos());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    CTextData data = m_data;
    if (clipboard != nullptr && clipboard->m_pTextStyleMap != nullptr) {
        const auto found = clipboard->m_pTextStyleMap->find(data.GetStyle());
        if (found != clipboard->m_pTextStyleMap->end())
            data.SetStyle(found->second);
    }
    // The copy is empty: its text is given in any case.
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpTextChangeData(copy, data));
    else
        COpTextChangeData::DoIt(copy, data);
    if (clipboard != nullptr && clipboard->m_pUsedTextStyles != nullptr &&
        clipboard->m_pUsedTextStyles->find(data.GetStyle()) == clipboard->m_pUsedTextStyles->end())
        clipboard->m_pUsedTextStyles->insert({data.GetStyle(), 1});
    copy->SetBasePitchEx(op, GetBasePitchEx());
    return copy;
}

// ---------------------------------------------------------------------------
// CRehearsalChunk

CRehearsalChunk::CRehearsalChunk(uint32_t id) : CTextChunk(id, kType)
{
    Data().SetStyle(kStyle);
}

CRehearsalChunk::CRehearsalChunk(uint32_t id, int n) : CTextChunk(id, kType)
{
    Data() = CTextData(NumberText(n), kStyle);
}

CRehearsalChunk* CRehearsalChunk::Create(CScoreOperator* op, CMeasure* measure, int position)
{
    return dynamic_cast<CRehearsalChunk*>(CreateOfType(op, measure, kType, position));
}

CString CRehearsalChunk::NumberText(int n)
{
    if (n >= 0 && kFirstRehearsalCharacter + n <= kLastPrintableCharacter)
        return CString(static_cast<char>(kFirstRehearsalCharacter + n));
    return CString(std::to_string(static_cast<long long>(n) + 1));
}

void CRehearsalChunk::SetDataDirect(const CTextData& data)
{
    CTextData forced = data;
    forced.SetStyle(kStyle);
    CTextChunk::SetDataDirect(forced);
}

void CRehearsalChunk::Load(CENFLoader& loader)
{
    if (loader.m_version >= kFirstVersionWithRehearsalText) {
        CTextChunk::Load(loader);
        Data().SetStyle(kStyle);
    } else {
        CMeasureSimplePosChunk::Load(loader);
        const int n = GetENFNumber<uint16_t>(loader);
        Data() = CTextData(NumberText(n), kStyle);
    }
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CRehearsalChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CTextChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

bool CRehearsalChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    return AcceptsTextTool(mode, command, flags, kCommand);
}

} // namespace qn
