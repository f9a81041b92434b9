// Questions about a run of duration chunks (stems and rests in score order)
// and their beams, asked when a rhythmic group is put over a selection.  A
// run is the indexes first <= i < end of the vector; the indexes are not
// checked against the vector.  A rest never has a beam.
#pragma once

#include <vector>

namespace qn {

class CBeamChunkData;
class CDurationChunk;
class CTupletChunkData;

// True when a chunk of the run has a beam.
bool AnyHasBeam(const std::vector<CDurationChunk*>& chunks, int first, int end);
// The beam every chunk of the run shares; null for a run of fewer than two
// chunks, two neighbours with different beams, or no beam.
CBeamChunkData* GetSameBeam(const std::vector<CDurationChunk*>& chunks, int first, int end);
// True when the run is exactly one whole beam: two chunks or more sharing a
// beam whose first stem is the run's first chunk and last stem its last.
bool IsSingleBeam(const std::vector<CDurationChunk*>& chunks, int first, int end);
// The tuplet's stems and rests in order (empty for a tuplet without any).
std::vector<CDurationChunk*> GetDurationChunks(const CTupletChunkData* tuplet);

} // namespace qn
