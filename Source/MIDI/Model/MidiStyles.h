// Playback styles: how every note of a track is played whatever the score
// marks.  Swing plays pairs of beamed eighths long-short (2:1); the random
// style moves each note's start and velocity by a small random amount.  A
// style is shared, by reference count, by the styles groups of the model,
// its parts and their tracks; the last group to let go deletes it.  Styles
// act when a measure is recalculated, before its note groups, starting from
// the notes as the score gives them; they hold no notes and add no events.
#pragma once

#include "MIDI/Twin/MidiNoteGroup.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qn {

class CDurationChunk;
class CMidiNote;
class CMidiTrack;

class CMidiStyle : public CMidiNoteGroup
{
public:
    explicit CMidiStyle(MidiGroupType type) : CMidiNoteGroup(0, type) {}

    // The number of styles groups that hold the style.
    int GetRefCount() const { return m_nRefCount; }
    void AddRef() { ++m_nRefCount; }
    // One reference less; the style is deleted when it held one or none.
    void Release();

    void RecalculateGroup(CMidiMeasure*) override {}
    virtual void RecalculateFirst(CMidiMeasure*) {}
    virtual void RecalculateLast(CMidiMeasure*) {}
    // Whether a measure's recalculation also needs its neighbours in the
    // track recalculated (a style that pairs notes across the barline).
    virtual bool ReachesNeighbours() const { return false; }

private:
    int m_nRefCount = 0;
};

// Pairs of beamed eighths (value 5, dotted ones too, never in a tuplet or
// tied) in one voice: the first takes 4/3 of its length, the second starts
// that much later and keeps 2/3 of its own.
class CStyleSwing : public CMidiStyle
{
public:
    CStyleSwing() : CMidiStyle(kMidiGroupSwing) {}
    void RecalculateFirst(CMidiMeasure* measure) override;
    // A pair that crosses the barline changes the measure before the one
    // recalculated, so both are recalculated together.
    bool ReachesNeighbours() const override { return true; }

private:
    // The first of the pair takes 4/3 of its length (the pieces the track
    // makes of it past the barline are the style's), the second starts the
    // difference later with 2/3 of its own.
    void SwingPair(CDurationChunk* first, CDurationChunk* second);
};

// Start times and velocities moved by random amounts: per note two draws
// x then y in [-1, 1); the time moves by range × x² (the sign of x), the
// velocity by 1.27 × range × y² (the sign of y).
class CMidiRandomStyle : public CMidiStyle
{
public:
    // Uniform integers 0 to 2^31 - 1.
    using Generator = std::function<uint32_t()>;

    // Without a generator, one seeded from the clock.
    CMidiRandomStyle(unsigned int timeRange, unsigned int velocityRange, Generator generator = {});

    unsigned int GetTimeRange() const { return m_nTimeRange; }
    unsigned int GetVelocityRange() const { return m_nVelocityRange; }
    void SetRanges(unsigned int timeRange, unsigned int velocityRange)
    {
        m_nTimeRange = timeRange;
        m_nVelocityRange = velocityRange;
    }
    void SetGenerator(Generator generator);

    void RecalculateFirst(CMidiMeasure* measure) override;
    // Draws the note's deviations and moves it (ties kept) and its velocity.
    void ModifyNote(CMidiTrack& track, CMidiNote& note);
    // The rest of the note's tie chain follows it without gaps, at its velocity.
    static void ModifyTiedNotes(CMidiTrack& track, CMidiNote& note);
    // The deviations of two draws (the truncations of range × ±v²).
    static long TimeDeviation(unsigned int range, uint32_t draw);
    static int VelocityDeviation(unsigned int range, uint32_t draw);

private:
    unsigned int m_nTimeRange;
    unsigned int m_nVelocityRange;
    Generator m_generator;
};

// The styles of a model, part or track, in the order they act: random
// styles last, the others first.  Holds one reference of each.
class CMidiStylesGroup : public CMidiNoteGroup
{
public:
    CMidiStylesGroup() : CMidiNoteGroup(0, kMidiGroupStyles) {}
    ~CMidiStylesGroup() override;
    // Holds every style of the other group, in its order, after letting go
    // of its own.
    CMidiStylesGroup& operator=(const CMidiStylesGroup& other);

    void AddStyle(CMidiStyle* style);
    // The first style of the type leaves and is released.
    void RemoveStyle(MidiGroupType type);
    CMidiStyle* GetStyle(MidiGroupType type) const;
    void RemoveAllStyles();
    const std::vector<CMidiStyle*>& GetStyles() const { return m_styles; }
    bool IsEmpty() const { return m_styles.empty(); }
    bool ReachesNeighbours() const;

    void RecalculateGroup(CMidiMeasure* measure) override;
    void RecalculateFirst(CMidiMeasure* measure);
    void RecalculateLast(CMidiMeasure* measure);

private:
    std::vector<CMidiStyle*> m_styles;  // shared
};

} // namespace qn
