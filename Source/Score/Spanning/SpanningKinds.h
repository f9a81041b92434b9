// The kinds of spanning symbols, made by data type code: the factory of the
// score file and the creation atom ask here.  Each kind adds one row to the
// table in SpanningKinds.cpp (its code and its creator); tests and late
// kinds may also register a creator at run time, which wins over the table.
//
// Kinds are made by data code through the table of SpanningKinds.cpp (one row
// per kind; tests register kinds of their own at run time), which the file
// factory and qn::COpLongChunkCreate use. A kind overrides the hooks listed at
// the top of LongChunkData.h (its piece, its record fields, its values and
// their reset before a deletion, attachments, kind values and arc points
// reached by the atoms). The atoms are in
// Score/Operations/SpanningOperations.h; most find the data by the staff path
// and its identifier on every execution. New symbols take their defaults from
// SpanningSettings.h (settings 1023, 1024, 1027 to 1030; defaults without an
// owner, readable from worker threads).
#pragma once

#include "Score/Spanning/LongChunkData.h"

#include <cstdint>

namespace qn {

// Makes the kind's data with the identifier (the sub-type for the kinds
// that keep one).
using LongChunkDataCreator = CLongChunkData* (*)(uint32_t id, LongChunkSubType subType);

struct LongChunkKindRow
{
    uint32_t code;                // the data code ('slu-')
    LongChunkDataCreator create;
};

// The kind's data, or null for a code no kind answers.
CLongChunkData* CreateLongChunkData(uint32_t code, uint32_t id, LongChunkSubType subType);
bool IsKnownLongChunkKind(uint32_t code);
// Registers (or with null removes) a creator for the code; answers the one
// it replaces.  Safe from any thread.
LongChunkDataCreator RegisterLongChunkKind(uint32_t code, LongChunkDataCreator create);

// The table's rows.
const LongChunkKindRow* LongChunkKindsBegin();
const LongChunkKindRow* LongChunkKindsEnd();

} // namespace qn
