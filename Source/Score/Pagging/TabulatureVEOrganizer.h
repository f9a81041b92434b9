// Chooses strings and frets for the notes of a tablature vertical event.
// So far the least of it: every note keeps the string and fret it has.
#pragma once

namespace qn {

class CScoreOperator;
class CVerticalEventChunk;

class CTabulatureVEOrganizer
{
public:
    // `maxFret` -1: no limit beyond the frets a note can take.
    static void Organize(CScoreOperator*, CVerticalEventChunk*, int /*maxFret*/) {}
};

} // namespace qn
