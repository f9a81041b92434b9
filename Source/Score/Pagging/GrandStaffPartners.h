// The copies of a dynamic mark, crescendo or hairpin that the other staff
// of a grand staff keeps (the insertion makes them in both staves): the
// deletion removes them and the property commands change them with the
// symbol.
#pragma once

namespace qn {

class CChunk;
class CDynaSymbolChunk;
class CDynamicCommonChunk;

// The copy of a crescendo or hairpin piece: a piece of another span of the
// same line that agrees in sub-type, height, voice and both loudness
// values; null when there is none or the piece is not a loudness span.
CChunk* FindRelatedDynamicChunkInGrandStaff(CDynamicCommonChunk* piece);
// The copy of a dynamic mark: another mark at the same place, of the same
// kind, height and volume; null when there is none.
CChunk* FindRelatedDynaSymbolChunkInGrandStaff(CDynaSymbolChunk* mark);

} // namespace qn
