// A score for the tests of spanning symbols: one part with one staff (more
// on request) and the test kind registered.
#pragma once

#include "../Chunks/ChunkTestSupport.h"
#include "TestSpanKind.h"

#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Staff.h"

#include <cstring>
#include <vector>

namespace qn::test {

class SpanScore : public ChunkScore
{
public:
    explicit SpanScore(int systems = 1, int staves = 1) : ChunkScore(systems)
    {
        for (int i = 1; i < staves; ++i) {
            manager().InsertNewStaff(NewID(), kStaffNormal, static_cast<unsigned long>(i));
            manager().InsertNewMeasuresToStaff(static_cast<unsigned long>(i), nullptr, &doc.GetIdGenerator());
        }
        // One line of music: each measure starts where the one before ends.
        for (int j = 0; j < staves; ++j) {
            int x = 0;
            for (int i = 0; i < systems; ++i) {
                cell(i, j)->SetXOffset(x);
                x += cell(i, j)->GetCurrentWidth();
            }
        }
    }

    CStaff* staff(int index = 0) { return manager().GetStaffRef(index); }
    CMeasure* cell(int system, int staffIndex)
    {
        return manager().GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(staffIndex);
    }

    // A symbol of the test kind, created as an edit (or directly without
    // `recorded`), with its pieces built.
    CTestSpanData* Create(CMeasure* m1, int p1, CMeasure* m2, int p2, bool recorded = false)
    {
        CScoreOperator* used = recorded ? &op() : nullptr;
        if (used != nullptr)
            used->BeginOperation(44000);
        CLongChunkData* data = CLongChunkData::CreateWithMarkers(used, kTestSpanType, 0, m1, p1, m2, p2);
        if (used != nullptr)
            used->FinishOperation();
        if (data != nullptr && data->GetStaff() != nullptr)
            data->GetStaff()->CheckLongSymbols();
        return static_cast<CTestSpanData*>(data);
    }

    // A symbol of the test kind on a staff with markers in any measures,
    // made directly with the identifiers id, id + 1 and id + 2.
    CLongChunkData* Place(CStaff* on, uint32_t id, CMeasure* m1, int p1, CMeasure* m2, int p2)
    {
        if (!COpLongChunkCreate::DoIt(on, kTestSpanType, id, 0))
            return nullptr;
        CLongChunkData* data = on->FindLongChunkByID(id);
        COpLongChunkEndCreate::DoIt(data, m1, ChunkCode("al8["), id + 1, p1);
        COpLongChunkEndCreate::DoIt(data, m2, ChunkCode("al8]"), id + 2, p2);
        return data;
    }

    ScopedSpanKind kind;
};

// The offset of a record (type code and identifier) in file bytes, or -1.
inline long FindRecord(const std::vector<char>& bytes, uint32_t type, uint32_t id)
{
    const std::vector<char> code = U32(type);
    const std::vector<char> ident = U32(id);
    for (std::size_t i = 0; i + 10 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], code.data(), 4) == 0 && std::memcmp(&bytes[i + 6], ident.data(), 4) == 0)
            return static_cast<long>(i);
    return -1;
}

// Writes a 32-bit field at an offset of the payload of a record.
inline bool PatchRecordU32(std::vector<char>& bytes, uint32_t type, uint32_t id, std::size_t payloadOffset,
                           uint32_t value)
{
    const long at = FindRecord(bytes, type, id);
    if (at < 0)
        return false;
    const std::vector<char> field = U32(value);
    std::memcpy(&bytes[static_cast<std::size_t>(at) + 10 + payloadOffset], field.data(), 4);
    return true;
}

// How many times the type code occurs in the bytes.
inline int CountCode(const std::vector<char>& bytes, uint32_t type)
{
    const std::vector<char> code = U32(type);
    int count = 0;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], code.data(), 4) == 0)
            ++count;
    return count;
}

} // namespace qn::test
