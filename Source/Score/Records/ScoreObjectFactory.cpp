#include "Score/Records/ScoreObjectFactory.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SpanningKinds.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <iterator>

namespace qn {

namespace {

template <typename T>
std::unique_ptr<CScoreObject> Make(uint32_t id)
{
    return std::make_unique<T>(id);
}

std::unique_ptr<CScoreObject> MakeSystem(uint32_t id)
{
    return std::make_unique<CSystem>(id, 0, nullptr, -1);
}

std::unique_ptr<CScoreObject> MakeStem(uint32_t id)
{
    return std::make_unique<CStemChunk>(id, kQuarter, 0);
}

// Meta events and system messages take their subtype from the record.
template <typename T>
std::unique_ptr<CScoreObject> MakeWithSubType(uint32_t id)
{
    return std::make_unique<T>(id, 0);
}

std::unique_ptr<CScoreObject> MakeDynamicMark(uint32_t id)
{
    return std::make_unique<CDynaSymbolChunk>(id, 0);
}

std::unique_ptr<CScoreObject> MakeTempoWord(uint32_t id)
{
    return std::make_unique<CTempoSymbolChunk>(id, CTempoSymbolChunk::kFirstKind);
}

std::unique_ptr<CScoreObject> MakeRest(uint32_t id)
{
    return std::make_unique<CRestChunk>(id, kQuarter, 0);
}

std::unique_ptr<CScoreObject> MakeTabulatureStem(uint32_t id)
{
    return std::make_unique<CTabulatureStemChunk>(id, kQuarter, 0);
}

std::unique_ptr<CScoreObject> MakeNote(uint32_t id)
{
    return std::make_unique<CNoteChunk>(id, 0, kAccidentalNone);
}

// Spanning data of a kind that exists (null otherwise: the record is
// skipped), and the markers of the kinds with markers.
template <uint32_t Code>
std::unique_ptr<CScoreObject> MakeLongChunkData(uint32_t id)
{
    return std::unique_ptr<CScoreObject>(CreateLongChunkData(Code, id, kLongChunkNoSubType));
}

template <uint32_t Code>
std::unique_ptr<CScoreObject> MakeLongChunkEnd(uint32_t id)
{
    return std::make_unique<CLongChunkEnd>(id, Code);
}

// Grows with every class that reads its own record.
constexpr CScoreObjectFactoryRow kRows[] = {
    {CPart::kType, &Make<CPart>},
    {CStaff::kType, &Make<CStaff>},
    {CSystem::kType, &MakeSystem},
    {CMeasure::kType, &Make<CMeasure>},
    {CBarlineChunk::kType, &Make<CBarlineChunk>},
    {CVerticalEventChunk::kType, &Make<CVerticalEventChunk>},
    {CStemChunk::kType, &MakeStem},
    {CNoteChunk::kType, &MakeNote},
    {CClefChunk::kType, &Make<CClefChunk>},
    {CChanPressureChunk::kType, &Make<CChanPressureChunk>},
    {CKeyPressureChunk::kType, &Make<CKeyPressureChunk>},
    {CControlEvChunk::kType, &Make<CControlEvChunk>},
    {CPitchBendChunk::kType, &Make<CPitchBendChunk>},
    {CProgramChangeChunk::kType, &Make<CProgramChangeChunk>},
    {CMetaEvChunk::kType, &MakeWithSubType<CMetaEvChunk>},
    {CSysExEvChunk::kType, &MakeWithSubType<CSysExEvChunk>},
    {CDynaSymbolChunk::kType, &MakeDynamicMark},
    {CExpressionChunk::kType, &Make<CExpressionChunk>},
    {CBreathChunk::kType, &Make<CBreathChunk>},
    {CGuitarChordChunk::kType, &Make<CGuitarChordChunk>},
    {CRestChunk::kType, &MakeRest},
    {CTabulatureStemChunk::kType, &MakeTabulatureStem},
    {CTabulatureNoteChunk::kType, &Make<CTabulatureNoteChunk>},
    {CTempoMarkChunk::kType, &Make<CTempoMarkChunk>},
    {CTempoSymbolChunk::kType, &MakeTempoWord},
    {CTempoRubatoChunk::kType, &Make<CTempoRubatoChunk>},
    {ChunkCode("acc-"), &MakeLongChunkData<ChunkCode("acc-")>},
    {ChunkCode("al8-"), &MakeLongChunkData<ChunkCode("al8-")>},
    {ChunkCode("bea-"), &MakeLongChunkData<ChunkCode("bea-")>},
    {ChunkCode("cre-"), &MakeLongChunkData<ChunkCode("cre-")>},
    {ChunkCode("dyn-"), &MakeLongChunkData<ChunkCode("dyn-")>},
    {ChunkCode("gli-"), &MakeLongChunkData<ChunkCode("gli-")>},
    {ChunkCode("oss-"), &MakeLongChunkData<ChunkCode("oss-")>},
    {ChunkCode("ped-"), &MakeLongChunkData<ChunkCode("ped-")>},
    {ChunkCode("slu-"), &MakeLongChunkData<ChunkCode("slu-")>},
    {ChunkCode("tie-"), &MakeLongChunkData<ChunkCode("tie-")>},
    {ChunkCode("tre-"), &MakeLongChunkData<ChunkCode("tre-")>},
    {ChunkCode("tri-"), &MakeLongChunkData<ChunkCode("tri-")>},
    {ChunkCode("tup-"), &MakeLongChunkData<ChunkCode("tup-")>},
    {ChunkCode("acc["), &MakeLongChunkEnd<ChunkCode("acc[")>},
    {ChunkCode("acc]"), &MakeLongChunkEnd<ChunkCode("acc]")>},
    {ChunkCode("al8["), &MakeLongChunkEnd<ChunkCode("al8[")>},
    {ChunkCode("al8]"), &MakeLongChunkEnd<ChunkCode("al8]")>},
    {ChunkCode("cre["), &MakeLongChunkEnd<ChunkCode("cre[")>},
    {ChunkCode("cre]"), &MakeLongChunkEnd<ChunkCode("cre]")>},
    {ChunkCode("dyn["), &MakeLongChunkEnd<ChunkCode("dyn[")>},
    {ChunkCode("dyn]"), &MakeLongChunkEnd<ChunkCode("dyn]")>},
    {ChunkCode("oss["), &MakeLongChunkEnd<ChunkCode("oss[")>},
    {ChunkCode("oss]"), &MakeLongChunkEnd<ChunkCode("oss]")>},
    {ChunkCode("slu["), &MakeLongChunkEnd<ChunkCode("slu[")>},
    {ChunkCode("slu]"), &MakeLongChunkEnd<ChunkCode("slu]")>},
    {ChunkCode("tri["), &MakeLongChunkEnd<ChunkCode("tri[")>},
    {ChunkCode("tri]"), &MakeLongChunkEnd<ChunkCode("tri]")>},
    {ChunkCode("tup["), &MakeLongChunkEnd<ChunkCode("tup[")>},
    {ChunkCode("tup]"), &MakeLongChunkEnd<ChunkCode("tup]")>},
    {CKeySignatureChunk::kType, &Make<CKeySignatureChunk>},
    {CTimeSignatureChunk::kType, &Make<CTimeSignatureChunk>},
    {CArpeggioChunk::kType, &Make<CArpeggioChunk>},
    {CLongPedalChunkData::kStepType, &Make<CLongPedalStepChunk>},
    {CPedalChunk::kType, &MakeWithSubType<CPedalChunk>},
    {CTextChunk::kType, &Make<CTextChunk>},
    {CRehearsalChunk::kType, &Make<CRehearsalChunk>},
    {CJumpChunk::kType, &Make<CJumpChunk>},
};

} // namespace

std::unique_ptr<CScoreObject> CreateScoreObject(uint32_t code, uint32_t id)
{
    for (const CScoreObjectFactoryRow& row : kRows)
        if (row.code == code)
            return row.create(id);
    return nullptr;
}

const CScoreObjectFactoryRow* ScoreObjectFactoryBegin()
{
    return std::begin(kRows);
}

const CScoreObjectFactoryRow* ScoreObjectFactoryEnd()
{
    return std::end(kRows);
}

} // namespace qn
