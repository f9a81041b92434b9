// Edit > Convert MIDI to ENF: a new score document written from a MIDI
// document's model.  Each part of the model that holds notes becomes a part
// with one staff per track with notes (per channel of a track, when asked),
// the drums of channel 10 on a percussion staff of their own, and one
// measure per MIDI measure in its time signature and key; each staff takes
// the clef of its notes' range and plays the program of its first note.  A
// keyboard track (piano, organ, accordion, harp) whose notes no single clef
// holds within two ledger lines and which often sounds further apart than
// one hand reaches is written on a grand staff when it is the part's only
// keyboard staff (a part with a track per hand keeps them), split at
// middle C: the notes from middle C up in the treble staff, the rest in the
// bass staff.  The notes, their starts and ends (or durations) moved onto
// the chosen grids and spread over the staff's voices, are written into the new score's MIDI twin and from there into
// notation by the reconversion the MIDI views use.  The MIDI document stays
// open and unchanged.  The part remembers whether its notes were divided
// at beats, so that the MIDI views' later rewrites of its measures divide
// them too.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace qn {

class CMidi;
class CMidi2ScoreDialog;
class CMidiPart;
class CMidiTrack;
class CQuillatone4Doc;

class CMidiScoreConversion
{
public:
    // How the second grid rounds the note ends or durations.
    enum Rounding
    {
        kShorten = 0,
        kLengthen = 1,
        kJustify = 2  // the nearest grid point
    };

    struct Options
    {
        long startGrid = 1;     // ticks; 1 leaves the starts as played
        long endGrid = 1;       // ticks of the note ends or of the durations
        bool durations = false; // the second grid rounds durations, not ends
        Rounding rounding = kJustify;
        // Triplet grids: the plain grid of the same note value counts too,
        // so that triplets and plain notes both keep their places.
        bool tuplets = false;
        int maxVoices = 1;          // 1 to 4 voices a staff
        bool byChannel = false;     // a staff for every channel of a track
        // A free voice is chosen by the nearest pitch, and the notes that
        // start together in a voice end together.
        bool smoothVoices = false;
        bool divideByBeats = false; // notes off the beat are tied at the beat
        int measuresPerSystem = 0;  // 0: the layout's own
        int systemsPerPage = 0;     // 0: as many as fit
    };

    // The numbers the dialog offers for systems per page after "Auto".
    static constexpr int kSystemsPerPageChoices = 12;
    // The channel of drums (channel 10, counted from 0).
    static constexpr int kDrumChannel = 9;

    // The options chosen in the "MIDI To ENF" dialog (after IDOK).
    static Options OptionsOf(const CMidi2ScoreDialog& dialog);

    CMidiScoreConversion(const CMidi* source, const Options& options);
    ~CMidiScoreConversion();
    CMidiScoreConversion(const CMidiScoreConversion&) = delete;
    CMidiScoreConversion& operator=(const CMidiScoreConversion&) = delete;

    // The conversion a new document's creation step fills itself from;
    // null when none runs.
    static CMidiScoreConversion* Current() { return m_pThis; }

    // Runs the application's new-file command, whose document fills itself
    // through Fill; the new document, or null when none was made.
    CQuillatone4Doc* Run();
    // What makes the new document; the application's File > New by default.
    void SetNewFileCommand(std::function<void()> command) { m_newFile = std::move(command); }

    // Gives the document's empty score the parts, staves and measures of the
    // source; false when the source holds no notes.
    bool BuildStructure(CQuillatone4Doc* doc);
    // Writes the source's notes through the document's MIDI twin into the
    // staves BuildStructure made; false when the notation refused a staff's
    // notes.
    bool WriteNotes(CQuillatone4Doc* doc);

    // A time in ticks of `from` a quarter counted in ticks of `to` a
    // quarter, the nearest (halves away from 0); unchanged when either is
    // not positive.
    static long Rescale(long ticks, long from, long to);
    // The grid point nearest to the time (halves go up); a grid below 2
    // leaves it.
    static long Snap(long time, long grid);
    // The grid point the rounding gives; with `tuplets` also the points of
    // the plain grid of the same value (3/2 of the triplet grid), the nearer
    // one winning and the plain one on a tie.
    static long Round(long time, long grid, Rounding rounding, bool tuplets);
    // The tracks of the part that hold notes, in order.
    static std::vector<CMidiTrack*> TracksWithNotes(const CMidi* midi, int part);

    // Where a played note goes: its start and end on the grids.
    struct Span
    {
        long start;
        long end;
    };
    Span Place(long played, long length) const;

    // A note as it is written: placed, with its voice (0 to 3).
    struct Note
    {
        long start;
        long end;
        int pitch;
        int velocity;
        int voice;
    };
    // Which hand of a grand staff a staff holds.
    enum Hand
    {
        kOneStaff = 0,  // no grand staff
        kRightHand = 1, // the treble staff
        kLeftHand = 2   // the bass staff right below it
    };
    // The notes of one staff of the new score.
    struct StaffNotes
    {
        const CMidiTrack* track;
        int channel;  // -1: every channel not told apart
        bool drums;
        std::vector<Note> notes;  // by start, then from the highest pitch
        int program = 0;          // of the staff's first note (0 to 127)
        Hand hand = kOneStaff;
    };
    // The lowest pitch of a grand staff's treble staff (middle C).
    static constexpr int kSplitPitch = 60;
    // The widest a hand reaches, in semitones (a tenth).
    static constexpr int kHandSpan = 16;
    // A keyboard track's notes shared between the hands of a grand staff,
    // the notes that start together at a time: each hand follows where it
    // has been playing, takes notes within its reach only and keeps to its
    // side of middle C where it can; the notes are divided at a wide
    // interval, so that a chord keeps its tones together under or over the
    // other hand's notes.  Notes no two hands reach are divided at middle C.
    static void SplitBetweenHands(std::vector<Note> notes, std::vector<Note>& right, std::vector<Note>& left);
    // Whether the program is played from a grand staff and the notes need
    // one: some below the G under the treble staff's second ledger line,
    // some above the F over the bass staff's, and at a quarter of the note
    // starts or more the notes sounding then lie further apart than a hand
    // reaches (a tenth).
    static bool WantsGrandStaff(int program, const std::vector<Note>& notes);
    // The staves the part's notes make, in order: for each track with notes
    // its pitched notes (one staff per channel with byChannel, two for a
    // grand staff), then its drums.  Empty without notes.
    std::vector<StaffNotes> StavesOf(int part) const;
    // Where the notation refused notes, which were left out while the rest
    // was written: part and staff in it (from 1) and measure (from 1).
    struct LeftOut
    {
        int part;
        int staff;
        int measure;
    };
    const std::vector<LeftOut>& LeftOutNotes() const { return m_leftOut; }
    // The sentence that tells the user where notes were left out (empty
    // when none was).
    static QString LeftOutMessage(const std::vector<LeftOut>& leftOut);

    // The measures the staves' notes take once placed (at least 1).
    static int MeasuresNeeded(const CMidiPart* part, const std::vector<StaffNotes>& staves);

private:
    bool WriteStaves(CQuillatone4Doc* doc);

    static CMidiScoreConversion* m_pThis;
    const CMidi* m_pSource;
    Options m_options;
    std::function<void()> m_newFile;
    CQuillatone4Doc* m_pTarget = nullptr;
    std::vector<LeftOut> m_leftOut;
};

} // namespace qn
