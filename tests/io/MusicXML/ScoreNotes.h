// The notes of a score as plain values: where each sits (staff, measure,
// time from the measure's and from the score's start), how long it is, its
// written pitch as the model resolves it, whether it is a grace note and
// whether its tie goes on.  Tests compare two scores' notes through these,
// with one readable line per difference.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qn {

class CScore;

namespace test {

// A time in quarter notes as a reduced fraction (den > 0).
struct QuarterTime
{
    long long num = 0;
    long long den = 1;

    // The reduced fraction num / den (den 0 gives 0).
    static QuarterTime Of(long long num, long long den);
    // The time of a count of the model's time units.
    static QuarterTime OfTicks(long long ticks);
    std::string ToString() const;  // "3/2", "1", "0"
};

bool operator==(const QuarterTime& a, const QuarterTime& b);
bool operator!=(const QuarterTime& a, const QuarterTime& b);
bool operator<(const QuarterTime& a, const QuarterTime& b);
QuarterTime operator+(const QuarterTime& a, const QuarterTime& b);
std::ostream& operator<<(std::ostream& out, const QuarterTime& time);

struct ScoreNote
{
    int staff = 0;         // the staff the note is drawn on: all parts' staves top to bottom
    int measure = 0;       // the system index
    QuarterTime onset;     // from the measure's start
    QuarterTime start;     // from the score's start (time signatures, no repeats)
    QuarterTime duration;  // note value, dots and tuplets applied
    int pitch = 0;         // written pitch as a MIDI key number
    bool grace = false;
    bool tiedToNext = false;

    std::string ToString() const;
};

bool operator==(const ScoreNote& a, const ScoreNote& b);
std::ostream& operator<<(std::ostream& out, const ScoreNote& note);

// Every note of the score, sorted by staff, measure, onset and pitch (then
// duration, grace and tie, so that the order is total).
std::vector<ScoreNote> NotesOf(const CScore& score);

// The fields a comparison looks at.
enum NoteField : unsigned
{
    kNoteStaff = 1u << 0,
    kNoteMeasure = 1u << 1,
    kNoteOnset = 1u << 2,
    kNoteStart = 1u << 3,
    kNoteDuration = 1u << 4,
    kNotePitch = 1u << 5,
    kNoteGrace = 1u << 6,
    kNoteTied = 1u << 7,
    kNoteAllFields = (1u << 8) - 1
};

// One line per difference between the expected notes `a` and the actual
// `b` in the chosen fields: a note only in `a` ("missing"), only in `b`
// ("extra"), or at the same place with other values ("changed").  The
// place is made of the chosen place fields (staff, measure, onset, start);
// empty when the notes agree.
std::vector<std::string> CompareNotes(const std::vector<ScoreNote>& a, const std::vector<ScoreNote>& b,
                                      unsigned what);

} // namespace test
} // namespace qn
