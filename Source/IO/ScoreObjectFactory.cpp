#include "IO/ScoreObjectFactory.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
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

std::unique_ptr<CScoreObject> MakeRest(uint32_t id)
{
    return std::make_unique<CRestChunk>(id, kQuarter, 0);
}

std::unique_ptr<CScoreObject> MakeNote(uint32_t id)
{
    return std::make_unique<CNoteChunk>(id, 0, kAccidentalNone);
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
    {CRestChunk::kType, &MakeRest},
    {CArpeggioChunk::kType, &Make<CArpeggioChunk>},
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
