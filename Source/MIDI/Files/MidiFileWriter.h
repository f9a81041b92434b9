// The writer of Standard MIDI Files from a MIDI model: format 1 (one track
// chunk per track, the first part's tempo track first) or format 0 (every
// track merged into one chunk), each chunk ending in one end of track, in
// playing order: the iterators unroll
// each part's playback order, and where the order jumps the notes still
// sounding are ended.  The whole file is built in memory and saved in one
// piece beside the old one, which it replaces only when all went well.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qn {

class CMidiFileHelper;
class CMidiLocation;
class CMidiNote;
class CMidiTrackIterator;

// qn::CMidiFileWriter and the iterators (MIDI/Files/MidiFileWriter.h, MIDI/Model/MidiIterators.h): a
// part follows its score part's playback order (qn::CMidiPart::GetPlaybackOrder, qn::PlaybackOrderOf)
// only when every score system in it has its MIDI twin in the part; until the score is converted into
// its MIDI twin, parts are written and walked in model order. The writer always writes the whole order
// (a selection of systems is what plays, not what is saved).
class CMidiFileWriter
{
public:
    explicit CMidiFileWriter(CMidi* midi);
    ~CMidiFileWriter();
    CMidiFileWriter(const CMidiFileWriter&) = delete;
    CMidiFileWriter& operator=(const CMidiFileWriter&) = delete;

    // Writes the model in its format (CMidi::m_bFormat1) with play times
    // (0, everything the note groups add) or display times (1, notated
    // times without the added events).  False when a step failed; the file
    // at the path is then as it was.
    bool WriteToMIDIFile(int timeType, const char* path);
    // The same into memory: the file's bytes, empty on failure.
    std::vector<unsigned char> WriteToMemory(int timeType);

private:
    struct TrackRecord
    {
        int64_t chunkOffset = 0;
        long lastTime = 0;
        int64_t length = 0;
        // The last event written, with its time: a channel prefix there makes
        // an instrument name's own prefix needless.
        const CMidiTrackEvent* lastEvent = nullptr;
    };
    // The first notes of the tie chains still sounding, in the order they
    // began; a note is found among them at once, however many sound.
    class PendingChains
    {
    public:
        void Add(CMidiNote* first);
        void Remove(CMidiNote* first);
        void Clear();
        std::list<CMidiNote*>::const_iterator begin() const { return m_order.begin(); }
        std::list<CMidiNote*>::const_iterator end() const { return m_order.end(); }

    private:
        std::list<CMidiNote*> m_order;
        std::unordered_map<const CMidiNote*, std::list<CMidiNote*>::iterator> m_places;
    };

    bool WriteMidi();
    // The tracks in file order: the first part's tempo track, then every
    // other part's tracks, a later part's tempo track where it holds events
    // of its own.
    std::vector<CMidiTrack*> TracksToWrite() const;
    // The chunk's one end of track, at the time or its last event's.
    bool WriteEndOfTrack(int index, long time);
    bool WriteMidiHeader();
    bool WriteTrackHeaders();
    bool WriteTrack(int index, CMidiTrack* track);
    bool WriteMidi0();
    bool WriteTrackEvent(int index, CMidiTrackEvent* event, long time);
    // One position of a walk: false when a write failed.
    bool WritePosition(int index, const CMidiTrackIterator& iterator, const CMidiLocation& location,
                       PendingChains& pending);
    bool EndPendingChains(int index, PendingChains& pending, long time);
    void StartChunk(int index);

    CMidi* m_pMidi;
    std::unique_ptr<CMidiFileHelper> m_pFile;
    MidiTimeType m_nTimeType = kMidiPlayTime;
    int64_t m_nTotalTrackBytes = 0;
    std::vector<TrackRecord> m_records;
};

} // namespace qn
