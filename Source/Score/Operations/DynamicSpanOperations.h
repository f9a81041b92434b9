// Undoable changes of dynamic spans: both loudness values of a span at
// once.  The atom addresses the span by its staff path and finds it in the
// staff's list on every execution; a span that is gone fails the atom.
#pragma once

#include "Score/Operations/BeginEndValuesAtom.h"

namespace qn {

class CRelativeDynamicChunkData;

// The begin and end per mille of a dynamic span.
class COpDynamicsBeginEndPermill
    : public CBeginEndValuesAtom<COpDynamicsBeginEndPermill, CRelativeDynamicChunkData>
{
public:
    using CBeginEndValuesAtom::CBeginEndValuesAtom;

    // Begin first, then end.
    static bool DoIt(CRelativeDynamicChunkData* data, int begin, int end);
    static int GetBegin(const CRelativeDynamicChunkData& data);
    static int GetEnd(const CRelativeDynamicChunkData& data);
    static CRelativeDynamicChunkData* FromData(CLongChunkData* data);
};

} // namespace qn
