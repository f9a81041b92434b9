#include "Score/Chunks/ExpressionChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/StaffRect.h"

#include <algorithm>

namespace qn {

namespace {

constexpr int kDefaultBasePitch = 0x8800C00;

} // namespace

int TextWidthInCharacters(const CString& text)
{
    const char* bytes = text.GetString();
    return static_cast<int>(
        std::count_if(bytes, bytes + text.GetLength(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// ---------------------------------------------------------------------------

CExpressionChunk::CExpressionChunk(uint32_t id) : CSimpleMeasureChunk(id, kType, kDefaultBasePitch)
{
    CheckLen();
}

CExpressionChunk* CExpressionChunk::Create(CScoreOperator* op, CMeasure* measure, int position)
{
    return dynamic_cast<CExpressionChunk*>(CSimpleMeasureChunk::Create(op, measure, kType, 0, position));
}

void CExpressionChunk::Load(CENFLoader& loader)
{
    CSimpleMeasureChunk::Load(loader);
    SetUncommonNameDirect(loader.GetStringMFC(CEncodingConversion::UTF_8));
}

void CExpressionChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CSimpleMeasureChunk::SaveContents(saver, copyMode);
    saver.AddStringMFC(m_text, CEncodingConversion::UTF_8);
}

void CExpressionChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    DrawAtSingleRect(dc, flags, [&](int x) { dc->DrawExpressionSymbol(x, GetDrawnPitchEx(), m_text); });
}

bool CExpressionChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CSimpleMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionDelete);
    SetUncommonName(op, CString());
    CheckLen();
    CSimpleMeasureChunk::Remove(op, rect);
    op->FinishOperation();
    return true;
}

bool CExpressionChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    return AcceptsOwnTool(mode, command, flags, kCommand);
}

void CExpressionChunk::SetUncommonNameDirect(const CString& text)
{
    m_text = text;
    CheckLen();
}

CMeasureChunk* CExpressionChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                                 CPasteAssociationsMap* associations, const ClipboardData*,
                                                 int offset)
{
    if (op == nullptr)
        return nullptr;
    // One identifier goes unused: copies are numbered as the editor's own
    // insertion numbers them.
    op->GetNewID();
    CExpressionChunk* copy = Create(op, measure, offset + GetLogicalPos());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    copy->SetBasePitchEx(op, GetBasePitchEx());
    copy->SetUncommonName(op, m_text);
    copy->CheckLen();
    return copy;
}

void CExpressionChunk::CheckLen()
{
    SetWidth(TextWidthInCharacters(m_text));
}

// ---------------------------------------------------------------------------

CBreathChunk::CBreathChunk(uint32_t id) : CSimpleMeasureChunk(id, kType, kDefaultBasePitch)
{
    SetWidth(1);
}

void CBreathChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    DrawAtSingleRect(dc, flags, [&](int x) { dc->DrawBreathSymbol(x, GetBasePitchEx()); });
}

bool CBreathChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAny) != 0 || (mode & kModeSelect) != 0)
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || command == kCommand))
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

} // namespace qn
