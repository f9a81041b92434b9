// The clipboard of the MIDI views: copies of the marked events of a MIDI
// part or track, kept with their notated times (a tied chain as one note of
// its whole written length) and clones of the instruments they play on, so
// that a paste works after the source document has gone.  One belongs to
// the application.
//
// Pastes and deletions are undoable through the operator the view passes
// (its document's).  After one, the measures whose content changed are in
// GetTouchedMeasures(), in system order, for the view to write back into
// the notation (CMidi2Score::ReconvertMeasures) in the same action.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CMidiInstrument;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;

// How a paste meets what is already in the target.
enum MidiPasteMode : int
{
    kMidiPasteMix = 0,      // added to what is there
    kMidiPasteReplace = 1,  // the pasted range is cleared first
    kMidiPasteInsert = 2,   // what lies from the paste time on moves later
};

class CMidiClipboard
{
public:
    CMidiClipboard();
    ~CMidiClipboard();
    CMidiClipboard(const CMidiClipboard&) = delete;
    CMidiClipboard& operator=(const CMidiClipboard&) = delete;

    // True when there is nothing to paste.
    bool IsEmpty() const;
    // Lets the content go: nothing to paste.
    void Clear();

    // The marked events of the part (of the tracks from the lowest to the
    // highest one holding any) or of one track.  False, the earlier content
    // kept, when nothing is marked.
    bool CopyPart(CMidiPart* part);
    bool CopyTrack(CMidiTrack* track);

    // Pastes the content `count` times one clipboard length apart, the
    // first copy at the absolute time, the first copied track into target
    // track `track` (every copied track into that one with `oneTrack`; into
    // new tracks appended to the part with `newTracks`).  False, nothing
    // changed, for an empty clipboard, a null part or operator, a count
    // below 1, or when the systems the paste needs cannot be made (the
    // open action is then cancelled, a caller's enclosing one with it).
    bool Paste(CScoreOperator* op, CMidiPart* target, int count, long time, int track, MidiPasteMode mode,
               bool oneTrack, bool newTracks);

    // Removes the marked events of the part or track undoably (end of track
    // and default program changes stay); true.
    bool DeleteFromPart(CScoreOperator* op, CMidiPart* part);
    bool DeleteFromTrack(CScoreOperator* op, CMidiTrack* track);
    // Copy, then delete when the copy succeeded.
    bool CutPart(CScoreOperator* op, CMidiPart* part);
    bool CutTrack(CScoreOperator* op, CMidiTrack* track);

    // What the last copy, paste or deletion left for the views.
    const std::vector<CMidiMeasure*>& GetTouchedMeasures() const { return m_touched; }
    int GetFirstTrackIndex() const { return m_nFirstTrack; }
    long GetStartTime() const { return m_nStartTime; }
    long GetLength() const { return m_nLength; }
    // The copied tracks, the tempo track's copy first.
    int GetNumTracks() const { return static_cast<int>(m_content.tracks.size()); }
    // The events copied into a track (0 the tempo track's).
    int GetNumEvents(int track) const;

private:
    // One copied event: a free-standing clone at its absolute notated time;
    // a note with its chain's notated length and the clone of its instrument.
    struct Item
    {
        long time = 0;
        long length = 0;
        std::unique_ptr<CMidiTrackEvent> event;
        CMidiInstrument* instrument = nullptr;  // owned by m_instruments
    };
    struct Track
    {
        bool tempo = false;
        std::vector<Item> items;
    };
    struct Content
    {
        std::vector<Track> tracks;
        std::vector<std::unique_ptr<CMidiInstrument>> instruments;
        std::map<const CMidiInstrument*, CMidiInstrument*> clones;  // source -> clone
        int firstTrack = 0;
        long division = 0;  // the ticks of a quarter the times count in
    };

    // The clone of the source instrument, made on first use.
    static CMidiInstrument* CloneInstrument(Content& content, const CMidiInstrument* source);
    // Copies the marked events of the track into the clipboard track;
    // true when one was copied.
    static bool CopyTrackEvents(Content& content, const CMidiTrack* source, Track& into);
    void Take(Content&& content);
    void UpdateClipboardTimes();

    // Pasting.
    bool PrepareTracks(CScoreOperator* op, CMidiPart* target, int track, bool oneTrack, bool newTracks,
                       std::vector<CMidiTrack*>& targets) const;
    bool PrepareMeasures(CScoreOperator* op, CMidiPart* target, const std::vector<CMidiTrack*>& targets,
                         int count, long time, MidiPasteMode mode);
    CMidiInstrument* TargetInstrument(CScoreOperator* op, const CMidiInstrument* clone, CMidiTrack* target);
    void PasteTrack(CScoreOperator* op, long time, const Track& from, CMidiTrack* target);
    CMidiTrackEvent* PasteEvent(CScoreOperator* op, const Item& item, CMidiMeasure* measure, long offset,
                                CMidiInstrument* instrument);

    // Deleting and moving.
    bool DeleteFromTracks(CScoreOperator* op, const std::vector<CMidiTrack*>& tracks);
    void DeleteMarkedInMeasure(CScoreOperator* op, CMidiMeasure* measure);
    void CutRange(CScoreOperator* op, long time, long length, CMidiTrack* track);
    void MoveTrack(CScoreOperator* op, long time, long length, CMidiTrack* track);
    // Adds the measure (or every measure of the note's chain) to the
    // touched ones; SortTouched puts them in order without duplicates.
    void Touch(CMidiMeasure* measure);
    void Touch(CMidiNote* note);
    void SortTouched();

    Content m_content;
    bool m_bHasContent = false;
    long m_nStartTime = 0;
    long m_nLength = 0;
    int m_nFirstTrack = 0;
    std::vector<CMidiMeasure*> m_touched;
    // While pasting: (clone, target track) -> target instrument.
    std::map<std::pair<const CMidiInstrument*, const CMidiTrack*>, CMidiInstrument*> m_instrumentMap;
};

} // namespace qn
