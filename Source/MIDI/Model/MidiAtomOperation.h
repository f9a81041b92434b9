// The base of every atomic change of the MIDI twin: an identifier path (part,
// system, track, measure, event) resolved on every execution.
#pragma once

#include "Score/Operations/Operation.h"

#include <array>
#include <cstdint>

namespace qn {

class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

struct MidiPathPointers
{
    CMidiPart* pPart = nullptr;
    CMidiSystem* pSystem = nullptr;
    CMidiTrack* pTrack = nullptr;
    CMidiMeasure* pMeasure = nullptr;
    CMidiTrackEvent* pEvent = nullptr;
};

class CMidiAtomOperation : public CAtomOperation
{
public:
    enum Level { kPart = 0, kSystem = 1, kTrack = 2, kMeasure = 3, kEvent = 4 };
    static constexpr int kLevels = 5;
    using IdPath = std::array<uint32_t, kLevels>;

    using CAtomOperation::CAtomOperation;

    // The atom runs against the document's MIDI twin.
    void SetDocument(CQuillatone4Doc* document) override;
    // Same nonzero join kind, a MIDI atom too, and the same identifier path.
    bool IsTheSameKind(CAtomOperation* other) override;
    JoinKey GetJoinKey() const override { return MakeJoinKey(kJoinFamily, m_nIDs); }

    // Fill identifiers only; the pointers are left as they are.
    void SetPart(CMidiPart* part, IdPath& ids, MidiPathPointers& pointers);
    void SetSystem(CMidiSystem* system, IdPath& ids, MidiPathPointers& pointers, bool withPart);
    void SetTrack(CMidiTrack* track, IdPath& ids, MidiPathPointers& pointers);
    void SetMeasure(CMidiMeasure* measure, IdPath& ids, MidiPathPointers& pointers);

    bool FindPointers(CMidi* midi, const IdPath& ids, MidiPathPointers& pointers) const;
    void RemovePointers() { m_pointers = MidiPathPointers(); }

    CMidi* GetMidi() const { return m_pMidi; }
    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    const IdPath& GetIDs() const { return m_nIDs; }
    const MidiPathPointers& GetPointers() const { return m_pointers; }

protected:
    static constexpr uint32_t kJoinFamily = 2;

    IdPath m_nIDs{};
    MidiPathPointers m_pointers;
    CMidi* m_pMidi = nullptr;
    int m_nDepth = 4;  // resolve down to the event
};

} // namespace qn
