// A clef in a measure: the staff's pitch reference from its place on, until
// the next clef.  So far the least of it: its type, the conversions between
// staff pitches and letter pitches, and the list of the vertical events it
// governs (each event keeps its side of the link, and a clef that goes
// clears the events' links).
//
// Letter pitches count diatonic steps, 7 per octave, with middle C (MIDI 60,
// C of octave 5) at 35.
#pragma once

#include "Score/Chunks/MeasureChunk.h"

#include <cstdint>
#include <vector>

namespace qn {

class CVeBaseChunk;

enum ClefType : int
{
    kClefTreble = 1,
    kClefBass = 2,
    kClefMezzoSoprano = 3,
    kClefAlto = 4,
    kClefTenor = 5,
    kClefTrebleOttavaAlta = 6,
    kClefTrebleOttavaBassa = 7,
    kClefBassOttavaAlta = 8,
    kClefBassOttavaBassa = 9,
    kClefPercussion = 10,
    kClefTablature = 11
};

class CClefChunk : public CMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x636C6566;  // 'clef'

    explicit CClefChunk(uint32_t id, ClefType type = kClefTreble);
    // Clears the clef of every vertical event it governs.
    ~CClefChunk() override;

    ClefType GetClefType() const { return m_nClefType; }
    void SetClefTypeDirect(ClefType type) { m_nClefType = type; }

    // The staff pitch of middle C for the clef type (0 for percussion,
    // tablature and unknown types).
    static int GetC5Pitch(int type);
    // letter = staff pitch - middle-C pitch + 35, and back.
    int GetLetterPitchForStaffPitch(int staffPitch) const;
    int GetStaffPitchForLetterPitch(int letter, int octave) const;

    // The vertical events whose clef this is (kept by CVeBaseChunk::SetClef).
    void AddVerticalEvent(CVeBaseChunk* event) { m_events.push_back(event); }
    void RemoveVerticalEvent(CVeBaseChunk* event);
    const std::vector<CVeBaseChunk*>& GetVerticalEvents() const { return m_events; }

    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override;
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}

private:
    ClefType m_nClefType;
    std::vector<CVeBaseChunk*> m_events;  // not owned
};

} // namespace qn
