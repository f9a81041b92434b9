// The reader of Standard MIDI Files (formats 0, 1 and 2, plain or inside a
// RIFF "RMID" wrapper) into a MIDI model: parts, tracks, systems and
// measures made from the time signatures met, notes paired from their
// note-on and note-off, one instrument per channel (a further one at each
// change of program).
//
// All track chunks are read in one pass in time order, so that events of
// different tracks on one channel meet in the right order.  Nothing is read
// past the file: every number, chunk and event length is checked against
// the bytes there are, and a chunk's end is held to the file's.  A file the
// reader refuses leaves an error text and the byte position where reading
// stopped; a track whose times run too far is dropped and the rest read
// (GetWarningText tells the user).
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/String.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qn {

class CMidiControlEvent;
class CMidiFileHelper;
class CMidiInstrument;
class CMidiNote;

// Standard MIDI Files (MIDI/Files/MidiFileReader.h: qn::CMidiFileReader, formats 0 to 2 plain or in a RIFF
// "RMID" wrapper, every length checked against the file, at most 1,024 track chunks, a track whose
// times run past CMidi::kMaxSystems systems dropped and the user told; MIDI/Files/MidiFileWriter.h:
// qn::CMidiFileWriter, format 0 or 1 in playing order, every chunk ending in one end of track, of
// several tempi at one moment of a measure only the last (the one that holds), a later part's tempo
// track written as a track when it holds more than tempi and signatures (the tracks of a format-2
// file, read into parts of their own, all come back as format 1), a controller's fine half read as its
// own message written back as one, saved whole beside the old file; a format-0 file's single track
// handed out to tracks by channel, SplitMidi0)
class CMidiFileReader
{
public:
    // More track chunks than this are refused.
    static constexpr int kMaxTrackChunks = 1024;
    // The most measures (systems times tracks) a part read may have: a
    // track whose times need more is dropped.
    static constexpr long kMaxMeasures = 2000000;

    explicit CMidiFileReader(const CString& path);
    ~CMidiFileReader();
    CMidiFileReader(const CMidiFileReader&) = delete;
    CMidiFileReader& operator=(const CMidiFileReader&) = delete;

    // Reads the file into the model (emptied first); false with the error
    // text (empty when there are no words for it) and the position set.  A
    // file that cannot be loaded leaves the model untouched; any later
    // failure leaves it empty.
    bool ReadFromDisk(CMidi* midi);
    // The same over bytes already in memory.
    bool ReadFromMemory(CMidi* midi, const unsigned char* data, int64_t size);

    const CString& GetErrorText() const { return m_strError; }
    // Where reading stopped: the byte offset from the start of the file.
    long GetPosition() const { return m_nPosition; }
    // After a read that succeeded: why a track was dropped, else empty.
    const CString& GetWarningText() const { return m_strWarning; }

    // Format, announced track count and the division the model took.
    int GetFormat() const { return m_nFormat; }
    int GetTrackCount() const { return m_nTracks; }
    long GetDivision() const { return m_nDivision; }

    struct TrackReadState
    {
        CMidiTrack* track = nullptr;
        CMidiSystem* system = nullptr;      // last system used to place an event
        std::unique_ptr<CMidiFileHelper> data;  // the chunk's bytes
        int64_t base = 0;                   // file offset of the chunk's first data byte
        unsigned char runningStatus = 0;
        unsigned char lastChannel = 0xFF;
        bool ended = false;                 // end of track met
        bool overflow = false;              // the next time ran past what a part can hold
        long time = 0;                      // time of the event at the read position
        long lastEventTime = 0;             // time of the last event read
    };

private:
    enum class Step { kOk, kFailed, kDropTrack };
    struct ChannelState
    {
        CMidiInstrument* instrument = nullptr;
        std::array<std::vector<CMidiNote*>, 128> open;  // notes waiting for their note-off
        std::array<CMidiControlEvent*, 32> coarse{};    // controllers 0..31 waiting for their fine half
    };

    bool Fail(unsigned stringId, const TrackReadState* state);
    bool Fail(const CString& text, const TrackReadState* state);
    bool ReadMidiData(CMidi* midi, CMidiFileHelper& file);
    bool MakeTracks(int format, int count);
    bool ReadTrackHeaders(CMidiFileHelper& file);
    bool ReadTracks();
    Step ReadTrackEvent(TrackReadState& state);
    Step ReadVoiceEvent(TrackReadState& state, unsigned char status);
    Step ReadMetaEvent(TrackReadState& state, unsigned char type);
    Step ReadSysExEvent(TrackReadState& state, unsigned char status);
    // The measure of the track at the time, systems appended up to it; null
    // when the part would grow past CMidi::kMaxSystems or kMaxMeasures.
    CMidiMeasure* GetMeasureForTime(long time, TrackReadState& state);
    // The signature of a measure `ticks` long in the beat of `in` or a
    // shorter one; false when no signature a file holds lasts so long.
    bool SignatureOfLength(long ticks, const CMidiTimeSignatureData& in, CMidiTimeSignatureData& out) const;
    bool AddEventLogic(long time, TrackReadState& state, CMidiTrackEvent* event);
    CMidiInstrument* GetInstrument(int channel);
    // Ends the track's open notes at the time (off velocity their own).
    void EndOpenNotes(TrackReadState& state, long time);
    void DropTrack(TrackReadState& state);
    // The event's length from the chunk: false (error 312) past its end.
    bool ReadLength(TrackReadState& state, uint32_t& length);
    static bool TRSComparer(const TrackReadState* a, const TrackReadState* b) { return a->time < b->time; }

    CString m_strPath;
    CString m_strError;
    CString m_strWarning;
    long m_nPosition = 0;
    int m_nFormat = 0;
    int m_nTracks = 0;
    long m_nDivision = 0;
    bool m_bSMPTE = false;  // a time-code division: the file's tempi are dropped
    CMidi* m_pMidi = nullptr;
    std::array<ChannelState, 16> m_channels;
    std::vector<CMidiTrack*> m_tracks;
    std::vector<std::unique_ptr<TrackReadState>> m_states;
    std::map<const CMidiTrack*, TrackReadState*> m_stateOfTrack;
};

} // namespace qn
