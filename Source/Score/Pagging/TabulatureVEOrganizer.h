// Chooses strings and frets for the notes of a tablature vertical event.
//
// The notes, lowest sounding first, are tried on every choice of strictly
// rising strings (string 0 is the lowest-sounding, the bottom line); each
// choice costs, per note at fret f: 10000 when f < 0 (below the open
// string), 1000 at or above the string's comfortable limit (13 on strings 0
// and 1, 15 on string 2, 25 above), the distance from the hand position
// (the base fret of the event before) and f itself; then, over the fretted
// notes (f != 0), 100 per fret of a stretch of 4 frets or more plus the
// lowest fret, or the one fret they all share.  The cheapest choice, the
// first generated on a tie, is written back through the score operator
// (fret, then string line; undoable).  An event with more notes than the
// staff has strings first loses the notes sorted last: unplayable ones
// (outside the open pitch of the lowest string to fret 24 of the highest),
// then the highest (of two equal pitches, the lower voice's).
//
// Bounded: a staff counts at most kMaxStrings strings, so the choices
// (strings over notes) stay few; a choice that would need a fret outside
// 0 to 99, which a note cannot hold, is never written.
//
// A short-lived object: made for one event; it owns its possibilities and
// never a score object.
//
// Run by CVerticalEventChunk::ManageTabulaturePositions after a tablature
// note's sounding pitch changed, on the event's notes
// (Tabulature_GetAllNotes); the hand position is the previous event's
// Tabulature_GetBaseFret, and the cheapest choice is written with SetParam.
// Notes beyond the string count are deleted undoably.
#pragma once

#include <list>
#include <vector>

namespace qn {

class CMeasure;
class CScoreOperator;
class CTabulatureNoteChunk;
class CVerticalEventChunk;

class CTabulatureVEOrganizer
{
public:
    // The most strings a staff is organized with.
    static constexpr int kMaxStrings = 16;
    // Above it the event before gives no hand position.
    static constexpr int kMaxBaseFret = 24;

    struct Possibility
    {
        std::vector<CTabulatureNoteChunk*> notes;  // per string, null where none
        std::vector<int> frets;                     // per string, -1 where none
        int value = 0;
    };

    CTabulatureVEOrganizer() = default;
    CTabulatureVEOrganizer(const CTabulatureVEOrganizer&) = delete;
    CTabulatureVEOrganizer& operator=(const CTabulatureVEOrganizer&) = delete;

    // Re-chooses the strings and frets of the event's notes; `baseFret` -1
    // takes the hand position from the previous event along the staff.
    void Organize(CScoreOperator* op, CVerticalEventChunk* event, int baseFret);
    void CleanUp();
    // Every choice of rising strings for the sorted notes, in lexicographic
    // order of their strings.
    void GeneratePossibilities();
    void CalculatePossibilitiesValues(int baseFret);
    // Writes the cheapest possibility (the first on a tie) back.
    void ApplyBest(CScoreOperator* op);

    // The comfortable fret limit of a string.
    static int ComfortLimit(int string);
    const std::list<CTabulatureNoteChunk*>& GetNotes() const { return m_notes; }
    const std::vector<Possibility>& GetPossibilities() const { return m_possibilities; }

private:
    void SubGeneratePossibilities(std::list<CTabulatureNoteChunk*>::const_iterator note, int string, int remaining,
                                  Possibility& work);
    int StringCount() const;
    int OpenPitch(int string) const;

    std::list<CTabulatureNoteChunk*> m_notes;  // not owned
    CMeasure* m_pMeasure = nullptr;             // not owned
    std::vector<Possibility> m_possibilities;
};

} // namespace qn
