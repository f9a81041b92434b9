#include "Score/Chunks/TempoSymbolChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TempoOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace qn {

const TempoWordRow kTempoWords[kTempoWordCount] = {
    {1, 16518, "Lento", 5, 1053, 60},      {2, 16519, "Largo", 5, 1054, 70},
    {3, 16520, "Adagio", 6, 1055, 80},     {4, 16521, "Andante", 7, 1056, 90},
    {5, 16522, "Allegro", 6, 1057, 120},   {6, 16523, "Allegretto", 8, 1058, 110},
    {7, 16524, "Presto", 5, 1059, 180},    {8, 16525, "Prestissimo", 10, 1060, 210},
    {9, 16562, "a tempo", 6, 1067, 0},
};

const TempoWordRow* CTempoSymbolChunk::FindKind(int kind)
{
    return kind >= kFirstKind && kind <= kLastKind ? &kTempoWords[kind - kFirstKind] : nullptr;
}

int CTempoSymbolChunk::FindKindByWord(const std::string& text)
{
    for (const TempoWordRow& row : kTempoWords) {
        const std::string word = row.word;
        if (word.size() == text.size() &&
            std::equal(word.begin(), word.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return row.kind;
    }
    return 0;
}

int CTempoSymbolChunk::GetUserTempo(int kind)
{
    const TempoWordRow& row = kTempoWords[std::clamp(kind, kFirstKind, kLastKind) - kFirstKind];
    return CGProperties::GetHiddenInt(row.setting, row.defaultTempo);
}

CTempoSymbolChunk::CTempoSymbolChunk(uint32_t id, int kind) : CSimpleMeasureChunk(id, kType, kDefaultBasePitch)
{
    SetKindDirect(std::clamp(kind, kFirstKind, kLastKind));
    m_nValue = GetUserTempo(GetKind());
    CheckLen();
}

CTempoSymbolChunk* CTempoSymbolChunk::Create(CScoreOperator* op, CMeasure* measure, int kind, int position,
                                             uint32_t id)
{
    if (measure == nullptr)
        return nullptr;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpSimpleMeasureChunkIns(measure, kType, kind, id, position));
    else
        COpSimpleMeasureChunkIns::DoIt(measure, kType, kind, id, position);
    return dynamic_cast<CTempoSymbolChunk*>(measure->FindChunkByID(id));
}

void CTempoSymbolChunk::SetValue(int value)
{
    m_nValue = value;
    UpdateMidiTempoTwin(this);
}

void CTempoSymbolChunk::ChangeValue(CScoreOperator* op, int value)
{
    if (!OperatorRecords(op)) {
        SetValue(value);
        return;
    }
    op->BeginOperation(kCaptionProperties);
    op->ExecuteAtom(new COpChangeTempo(this, value));
    op->FinishOperation();
}

int CTempoSymbolChunk::GetBPM() const
{
    if (m_nValue != 0)
        return m_nValue;
    const CScore* score = GetMeasure() != nullptr ? GetMeasure()->GetScore() : nullptr;
    return score != nullptr ? score->GetDefaultTempoBPM() : CSystem::kDefaultTempo;
}

void CTempoSymbolChunk::OpSetBPM(CScoreOperator* op, long bpm)
{
    ChangeValue(op, static_cast<int>(std::clamp<long>(bpm, 0, 0xFFFF)));
}

int CTempoSymbolChunk::GetMidiTimePos() const
{
    return GetTimePosFromPosition();
}

void CTempoSymbolChunk::OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos)
{
    MoveTempoChangeToMidiTime(this, op, midiSystem, timePos);
}

void CTempoSymbolChunk::Load(CENFLoader& loader)
{
    CSimpleMeasureChunk::Load(loader);
    m_nValue = GetENFNumber<uint16_t>(loader);
    SetUncommonNameDirect(loader.GetStringMFC(CEncodingConversion::UTF_8));
    // Older files keep the hidden flag only here.
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
}

void CTempoSymbolChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CSimpleMeasureChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nValue));
    saver.AddStringMFC(m_uncommonName, CEncodingConversion::UTF_8);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
}

void CTempoSymbolChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    DrawAtSingleRect(dc, flags, [&](int x) {
        if (!m_uncommonName.IsEmpty())
            dc->DrawTempoSymbolUncommon(x, GetDrawnPitchEx(), m_uncommonName);
        else
            dc->DrawTempoSymbol(x, GetDrawnPitchEx(), GetKind());
    });
}

bool CTempoSymbolChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op))
        return CSimpleMeasureChunk::Remove(op, rect);
    op->BeginOperation(kCaptionDeleteSymbol);
    op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, GetBasePitchEx()));
    op->ExecuteAtom(new COpChangeTempo(this, m_nValue));
    SetUncommonName(op, CString());
    SetHidden(op, false);
    op->ExecuteAtom(new COpSimpleMeasureChunkDel(this));
    op->FinishOperation();
    return true;
}

bool CTempoSymbolChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    // The tools of the words up to Prestissimo.
    return TempoToolAccepts(mode, command, flags, kTempoWords[7].command);
}

unsigned CTempoSymbolChunk::GetMainCommand(CStaffRect*)
{
    const TempoWordRow* row = FindKind(GetKind());
    return row != nullptr ? row->command : kDefaultCommand;
}

void CTempoSymbolChunk::SetUncommonNameDirect(const CString& name)
{
    m_uncommonName = name;
    CheckLen();
}

CMeasureChunk* CTempoSymbolChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                                  CPasteAssociationsMap* associations, const ClipboardData*,
                                                  int offset)
{
    if (op == nullptr)
        return nullptr;
    CTempoSymbolChunk* copy = Create(op, measure, GetKind(), offset + GetLogicalPos(), op->GetNewID());
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    copy->SetBasePitchEx(op, GetBasePitchEx());
    copy->SetUncommonName(op, m_uncommonName);
    copy->ChangeValue(op, m_nValue);
    return copy;
}

void CTempoSymbolChunk::CheckLen()
{
    if (!m_uncommonName.IsEmpty())
        SetWidth(m_uncommonName.GetLength());
    else if (const TempoWordRow* row = FindKind(GetKind()))
        SetWidth(row->length);
}

} // namespace qn
