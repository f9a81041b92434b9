// Undoable changes of tempo lines: both values of an accelerando or
// ritardando line at once.  The atom addresses the line by its staff path
// and finds it in the staff's list on every execution; a line that is gone
// fails the atom.
#pragma once

#include "Score/Operations/BeginEndValuesAtom.h"

namespace qn {

class CTempoChunkData;

// The begin and end values (percent) of a tempo line.
class COpAccelBeginEndValues : public CBeginEndValuesAtom<COpAccelBeginEndValues, CTempoChunkData>
{
public:
    using CBeginEndValuesAtom::CBeginEndValuesAtom;

    // Begin first, then end.
    static bool DoIt(CTempoChunkData* data, int begin, int end);
    static int GetBegin(const CTempoChunkData& data);
    static int GetEnd(const CTempoChunkData& data);
    static CTempoChunkData* FromData(CLongChunkData* data);
};

} // namespace qn
