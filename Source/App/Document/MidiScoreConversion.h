// Edit > Convert MIDI to ENF: a new score document written from a MIDI
// document's model.  Each part of the model that holds notes becomes a part
// with one staff per track with notes and one measure per MIDI measure in
// its time signature; the notes, their starts and ends (or durations)
// moved onto the chosen grids, are written into the new score's MIDI twin
// and from there into notation by the reconversion the MIDI views use.
// The MIDI document stays open and unchanged.
#pragma once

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
    struct Options
    {
        long startGrid = 1;     // ticks; 1 leaves the starts as played
        long endGrid = 1;       // ticks of the note ends or of the durations
        bool durations = false; // the second grid rounds durations, not ends
        int measuresPerSystem = 0;  // 0: the layout's own
    };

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
    // staves BuildStructure made.
    bool WriteNotes(CQuillatone4Doc* doc);

    // The grid point nearest to the time (halves go up); a grid below 2
    // leaves it.
    static long Snap(long time, long grid);
    // The tracks of the part that hold notes, in order.
    static std::vector<CMidiTrack*> TracksWithNotes(const CMidi* midi, int part);

    // Where a played note goes: its start and end on the grids.
    struct Span
    {
        long start;
        long end;
    };
    Span Place(long played, long length) const;
    // The measures the part's notes take once placed (at least 1).
    int MeasuresNeeded(const CMidiPart* part, const std::vector<CMidiTrack*>& tracks) const;

private:
    static CMidiScoreConversion* m_pThis;
    const CMidi* m_pSource;
    Options m_options;
    std::function<void()> m_newFile;
    CQuillatone4Doc* m_pTarget = nullptr;
};

} // namespace qn
