// The note groups that perform a stem's articulation marks: accents,
// staccato and tenuto, mordents, the single-note tremolo and the turn.  The
// stem makes them from its articulation set and owns them; each holds the
// MIDI notes of its stem's notes, in the stem's order (lowest first), and
// stays registered in its stem's MIDI measure.
#pragma once

#include "MIDI/Twin/MidiNoteGroup.h"

#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CDurationChunk;
class CStemArticulation;

class CMidiArticulationGroup : public CMidiNoteGroup
{
public:
    using CMidiNoteGroup::CMidiNoteGroup;
    ~CMidiArticulationGroup() override;

    CDurationChunk* GetCorrespondingScoreStem() const { return m_pStem; }
    // Links the group to its stem or rest (null unlinks) and takes the MIDI
    // notes of the stem's notes again.
    virtual void SetCorrespondingScoreStem(CDurationChunk* stem);

    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void Reassociate() override;
    bool InsertNote(CMidiNote* note) override;
    bool RemoveNote(CMidiNote* note) override;
    // The stem's notes go in its order again: a pitch given to a note since
    // it joined (a new head is made at the lowest pitch, then given its
    // own) may have moved it among the stem's notes.
    void RestoreNoteOrder() override;
    long GetAbsStartTime() const override;

protected:
    bool SortsNotes() const override { return false; }
    // The MIDI measure of the stem's measure, or null.
    CMidiMeasure* StemMeasure() const;
    // The stem's articulation byte (0 without a notation stem).
    int ArticulationByte(int field) const;
    // The MIDI pitch one staff step above (+1) or below (-1) the note's,
    // with the accidental; the note's own pitch when it cannot be told.
    static int NeighbourPitch(const CMidiNote* note, int steps, int accidental);
    // The stem's highest note's MIDI note when it lies in the measure and
    // the group may act on it.
    CMidiNote* TopNoteIn(const CMidiMeasure* measure) const;

private:
    CDurationChunk* m_pStem = nullptr;  // not owned
};

// The ornaments that play a figure on the stem's highest note: the main
// note (its tie cut and saved) gets the first length, the figure's notes
// follow it (reused from the last recalculation in order, made when there
// are too few), and the saved tie goes on from the last note.  A new stem
// drops the notes made for the old one.
class CMidiFigureGroup : public CMidiArticulationGroup
{
public:
    using CMidiArticulationGroup::CMidiArticulationGroup;
    void SetCorrespondingScoreStem(CDurationChunk* stem) override;
    void RecalculateGroup(CMidiMeasure* measure) override;

protected:
    struct FigureNote
    {
        long offset;  // from the main note's start
        long length;
        int pitch;
    };
    // The figure for the note: false when the note is too short for it.
    virtual bool MakeFigure(const CMidiNote* main, long division, long& mainLength,
                            std::vector<FigureNote>& figure) const = 0;
};

// Sforzato (type 4), sforzando (5), soft accent (6) or accent (7): the
// score velocity raised by the percentage.
class CMidiAccent : public CMidiArticulationGroup
{
public:
    CMidiAccent(uint32_t id, MidiGroupType type) : CMidiArticulationGroup(id, type) {}
    void RecalculateGroup(CMidiMeasure* measure) override;
    // The percentage the accent adds; -1 when it is switched off.
    int GetPercent() const;
};

// Staccato (type 8) or tenuto (type 9): the sounding length shortened or
// lengthened by the percentage.
class CMidiStaccatoTenuto : public CMidiArticulationGroup
{
public:
    CMidiStaccatoTenuto(uint32_t id, bool staccato)
        : CMidiArticulationGroup(id, staccato ? kMidiGroupStaccato : kMidiGroupTenuto)
    {
    }
    bool IsStaccato() const { return GetType() == kMidiGroupStaccato; }
    void RecalculateGroup(CMidiMeasure* measure) override;
    // The percentage; -1 when it is switched off.
    int GetPercent() const;
};

// Mordent (type 14) or inverted mordent (type 15): main, auxiliary, main
// in eighths of the note, the last taking the rest.
class CMidiMordent : public CMidiFigureGroup
{
public:
    CMidiMordent(uint32_t id, bool inverted)
        : CMidiFigureGroup(id, inverted ? kMidiGroupInvertedMordent : kMidiGroupMordent)
    {
    }
    bool IsInverted() const { return GetType() == kMidiGroupInvertedMordent; }

protected:
    bool MakeFigure(const CMidiNote* main, long division, long& mainLength,
                    std::vector<FigureNote>& figure) const override;
};

// The single-note tremolo: the note repeated in values of division / 2^k.
class CMidiTremolo : public CMidiFigureGroup
{
public:
    explicit CMidiTremolo(uint32_t id) : CMidiFigureGroup(id, kMidiGroupTremolo) {}
    // The repetitions for a note at 0 of length `length` with `strokes`
    // strokes at the division: (time, length) pairs after the main note's,
    // and the main note's own length (0: not performed).
    static std::vector<std::pair<long, long>> Figure(long length, int strokes, long division, long& mainLength);

protected:
    bool MakeFigure(const CMidiNote* main, long division, long& mainLength,
                    std::vector<FigureNote>& figure) const override;
};

// The turn: upper, main, lower, main... in fifths of the note.
class CMidiTurn : public CMidiFigureGroup
{
public:
    explicit CMidiTurn(uint32_t id) : CMidiFigureGroup(id, kMidiGroupTurn) {}

protected:
    bool MakeFigure(const CMidiNote* main, long division, long& mainLength,
                    std::vector<FigureNote>& figure) const override;
};

// The groups that perform the marks of the set, in the order the stem adds
// them: accent, soft accent, sforzato or sforzando, staccato, tenuto,
// mordent, inverted mordent, tremolo, turn; identifiers 0xFFFFFFFF.
std::vector<std::unique_ptr<CMidiArticulationGroup>> MakeArticulationGroups(const CStemArticulation& set);

} // namespace qn
