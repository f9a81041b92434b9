#include "IO/ScoreObjectFactory.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Part.h"

#include <iterator>

namespace qn {

namespace {

template <typename T>
std::unique_ptr<CScoreObject> Make(uint32_t id)
{
    return std::make_unique<T>(id);
}

std::unique_ptr<CScoreObject> MakeStem(uint32_t id)
{
    return std::make_unique<CStemChunk>(id, kQuarter, 0);
}

std::unique_ptr<CScoreObject> MakeNote(uint32_t id)
{
    return std::make_unique<CNoteChunk>(id, 0, kAccidentalNone);
}

// Grows with every class that reads its own record.
constexpr CScoreObjectFactoryRow kRows[] = {
    {CPart::kType, &Make<CPart>},
    {CVerticalEventChunk::kType, &Make<CVerticalEventChunk>},
    {CStemChunk::kType, &MakeStem},
    {CNoteChunk::kType, &MakeNote},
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
