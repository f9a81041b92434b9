// Helpers of the MusicXML export's direction, barline and layout tests: a
// one-part score with spans (the score tests' helpers), an exporter on it,
// and symbols placed directly into measures.
#pragma once

#include "MusicXmlExportTestSupport.h"

#include "../../score/Spanning/DynamicSpanTestSupport.h"

#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "IO/XML/XMLCreator.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Structure/Measure.h"

#include <functional>
#include <string>

namespace qn::test {

// A score of a few systems and an exporter on it.
class DirectionScore : public DynamicSpanScore
{
public:
    explicit DirectionScore(int systems = 2) : DynamicSpanScore(systems) {}

    // What the steps write, compacted.
    std::string Written(const std::function<void(CXMLCreator&)>& steps)
    {
        return test::Written(steps);
    }

    // The symbol at the position of the measure and at the vertical
    // position, put there directly.
    template <typename Chunk>
    Chunk* Place(Chunk* chunk, CMeasure* in, int position, int basePitch)
    {
        chunk->SetBasePitchExDirect(basePitch);
        chunk->SetLogicalPos(position);
        chunk->InsertSelfToMeasure(in);
        return chunk;
    }

    CENFtoMusicXML exporter{&score(), CString("unused.xml")};
};

} // namespace qn::test
