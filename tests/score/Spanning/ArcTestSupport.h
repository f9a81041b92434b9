// Scores with slurs and ties for the arc tests: a one-staff score of a few
// systems with quarter-note stems, and the records of the staff's spanning
// symbols.
#pragma once

#include "../Chunks/ChunkTestSupport.h"

#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Staff.h"

#include <string>
#include <vector>

namespace qn::test {

constexpr int kOwnBand = 0x80000;  // the own staff's band of a pitch word

class ArcScore : public ChunkScore
{
public:
    explicit ArcScore(int systems = 3) : ChunkScore(systems) {}

    CStaff* staff() { return manager().GetStaffRef(0); }
    // A quarter stem with one note at the place of the system's measure.
    CNoteChunk* Note(int system, int position, int staffPitch = 32772, int voice = 0)
    {
        CVerticalEventChunk* event = AddEvent(measure(system), position);
        return AddNote(AddStem(event, voice), kOwnBand | staffPitch);
    }
    CStemChunk* Stem(CNoteChunk* note) { return note->GetStem(); }

    // The staff's spanning data of a kind, in list order.
    template <typename Data>
    std::vector<Data*> All()
    {
        std::vector<Data*> found;
        for (CLongChunkData* data : staff()->GetLongChunks())
            if (data->GetType() == Data::kType)
                found.push_back(static_cast<Data*>(data));
        return found;
    }
    // The pieces of a kind in a measure, in list order.
    std::vector<CMeasureChunk*> Pieces(CMeasure* in, uint32_t pieceType)
    {
        std::vector<CMeasureChunk*> found;
        for (CMeasureChunk* chunk : in->GetChunks())
            if (chunk->GetType() == pieceType)
                found.push_back(chunk);
        return found;
    }

    // A slur made through the operator in an action of its own, with its
    // pieces and stems, and its end fitted to the stems as the editor does.
    CSlurChunkData* Slur(CMeasure* first, int position1, CMeasure* last, int position2)
    {
        op().BeginOperation(44000);
        CSlurChunkData* slur = CSlurChunkData::Create(&op(), first, position1, last, position2);
        staff()->CheckLongSymbols();
        if (slur != nullptr)
            slur->FitEndToStems(&op());
        op().FinishOperation();
        staff()->CheckLongSymbols();
        return slur;
    }
};

// Whether the four characters of a type code stand anywhere in the bytes
// (enough to show that no record of a piece code was written).
inline bool HoldsCode(const std::vector<char>& bytes, const char (&code)[5])
{
    const std::string text(bytes.begin(), bytes.end());
    return text.find(std::string(code, 4)) != std::string::npos;
}

} // namespace qn::test
