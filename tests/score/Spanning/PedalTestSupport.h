// Scores for the pedal tests: one part with two staves (a grand staff on
// request) through several systems, long pedals and pedal marks made as
// edits, and the events a controller chunk answers.
#pragma once

#include "DynamicSpanTestSupport.h"
#include "SpanningTestSupport.h"

#include "Score/Chunks/PedalChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"

#include <string>
#include <vector>

namespace qn::test {

constexpr uint32_t kGrandFirst = 0x301;
constexpr uint32_t kGrandLast = 0x501;

class PedalScore : public DynamicSpanScore
{
public:
    // `staves` staves, the first two a grand staff when asked.
    explicit PedalScore(int systems = 2, int staves = 2, bool grand = true) : DynamicSpanScore(systems)
    {
        for (int i = 1; i < staves; ++i)
            AddStaff();
        if (grand && staves >= 2) {
            staff(0)->SetBracketingDirect(kGrandFirst);
            staff(1)->SetBracketingDirect(kGrandLast);
        }
        for (int j = 0; j < staves; ++j) {
            int x = 0;
            for (int i = 0; i < systems; ++i) {
                measureOf(j, i)->SetXOffset(x);
                x += measureOf(j, i)->GetCurrentWidth();
            }
        }
    }

    // A long pedal made as an edit, with its pieces built.
    CLongPedalChunkData* AddPedal(LongChunkSubType kind, CMeasure* m1, int p1, CMeasure* m2, int p2)
    {
        CLongPedalChunkData* data = nullptr;
        op().BeginOperation(CLongPedalChunkData::kCaptionInsert);
        data = CLongPedalChunkData::CreateLongPedal(&op(), kind, m1, p1, m2, p2);
        op().FinishOperation();
        return data;
    }
    CLongPedalStepChunk* AddStep(CLongPedalChunkData* data, CMeasure* measure, int position)
    {
        CLongPedalStepChunk* step = nullptr;
        InOperation([&] { step = CLongPedalStepChunk::Create(&op(), measure, position, data); });
        return step;
    }
    CPedalChunk* AddMark(CMeasure* measure, int kind, int position)
    {
        CPedalChunk* mark = nullptr;
        InOperation([&] { mark = CPedalChunk::Create(&op(), measure, kind, position); });
        return mark;
    }
};

// The chunks of a type in a measure.
template <typename T>
std::vector<T*> ChunksOf(const CMeasure* measure, uint32_t type)
{
    std::vector<T*> found;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == type)
            found.push_back(dynamic_cast<T*>(chunk));
    return found;
}

// Every event as "voice:controller:value", in index order.
inline std::vector<std::string> Events(IControlChange& control)
{
    std::vector<std::string> events;
    for (int i = 0; i < control.GetEventCount(); ++i)
        events.push_back(std::to_string(control.GetControllerVoice(i)) + ":" +
                         std::to_string(control.GetControllerNumber(i)) + ":" + std::to_string(control.GetValue(i)));
    return events;
}

} // namespace qn::test
