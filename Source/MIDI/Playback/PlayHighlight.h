// The update hints of playback.  qn::CHint is the base of the objects that
// travel with a document update; qn::CPlayHighlight (hint 1) names the
// location that was played, its main event, the score note that sounds or
// stops, and qn::CPlayTimeHint (hint 2) carries the play and score times of
// a running (or just stopped) playback to the MIDI views and consoles.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "MIDI/Model/MidiIterators.h"

#include <cstdint>
#include <vector>

namespace qn {

class CChunk;
class CMidi;
class CMidiPart;

class CHint : public CObject
{
public:
    explicit CHint(unsigned code = 0) : m_nHintCode(code) {}
    ~CHint() override = default;
    // The update's hint number, the one passed with the update.
    unsigned GetHintCode() const { return m_nHintCode; }
    void SetHintCode(unsigned code) { m_nHintCode = code; }

private:
    unsigned m_nHintCode;
};

class CPlayHighlight : public CHint
{
public:
    // The location played; on: the note starts sounding, off: it stops.
    CPlayHighlight(const CMidiLocation& location, bool on);
    // A highlight of a score chunk alone (no played location).
    CPlayHighlight(CChunk* chunk, bool on) : CHint(1), m_pChunk(chunk), m_bOn(on) {}

    const CMidiLocation& GetLocation() const { return m_Location; }
    // The location's event, or for a note's end the note it ends.
    CMidiTrackEvent* GetMainEvent() const { return m_pMainEvent; }
    // The score note to highlight; null when the played event is no note.
    CChunk* GetChunk() const { return m_pChunk; }
    // True when the note starts sounding, false when it stops.
    bool IsOn() const { return m_bOn; }

private:
    CMidiLocation m_Location;
    CMidiTrackEvent* m_pMainEvent = nullptr;
    CChunk* m_pChunk = nullptr;
    bool m_bOn;
};

class CPlayTimeHint : public CHint
{
public:
    // Per part: the score time, -1 without one yet, -2 when it finished.
    CPlayTimeHint(CMidi* midi, std::vector<std::int64_t> partTimes, std::int64_t playTime, bool playing)
        : CHint(2), m_pMidi(midi), m_partTimes(std::move(partTimes)), m_nPlayTime(playTime), m_bPlaying(playing)
    {
    }

    CMidi* GetMidi() const { return m_pMidi; }
    // The part's score time; -1 for a null part or one outside the list.
    std::int64_t GetScoreTime(const CMidiPart* part) const;
    std::int64_t GetScoreTime(int partIndex) const;
    std::int64_t GetPlayTime() const { return m_nPlayTime; }
    bool IsPlaying() const { return m_bPlaying; }
    // Ticks left of a take's count-in (0 outside one): the times above are
    // then the take's start, where it will record.
    std::int64_t GetCountInLeft() const { return m_nCountInLeft; }
    bool m_bShuttle = false;
    bool m_bForward = true;
    std::int64_t m_nCountInLeft = 0;

private:
    CMidi* m_pMidi;
    std::vector<std::int64_t> m_partTimes;
    std::int64_t m_nPlayTime;
    bool m_bPlaying;
};

} // namespace qn
