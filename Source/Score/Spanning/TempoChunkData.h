// The shared data of a tempo line: a spanning symbol along which the tempo
// changes gradually from a begin value to an end value (the accelerando
// and ritardando line is its kind).  Besides the spanning-symbol data it
// keeps the vertical events under the line, the line's height (base-pitch
// form) and the two values, and owns its MIDI twin, an accelerando group
// that plays the notes of those events.
//
// The events are linked from their side (CVerticalEventChunk::
// AssociateTempoSymbol), which calls AssociateVE; the list is not saved:
// ReassociateVEs rebuilds it from the markers.
//
// Tempo lines (qn::CTempoChunkData, TempoChunkData.h) keep the vertical events
// between their markers instead of stems (each event lists its tempo lines,
// CVerticalEventChunk::AssociateTempoSymbol, and lets them go when it is
// destroyed), their height and a begin and end value, and own a
// qn::CMidiAccelerando. A line plays from its first event to the end of its
// last, which may be a rest in a measure that holds none of its notes: a
// re-timing of that measure, or a new value of the event, marks the twin
// (CMeasure::MarkTempoLineEndsForRecalculation,
// CTempoChunkData::MarkCorrespondingMidi). The accelerando line
// (qn::CAccelerandoChunkData, 'acc-', pieces qn::CAccelerandoChunk) is their
// kind: sub-types 3 accelerando, 4 decelerando, 9 ritardando with their hidden
// settings (1047 to 1052) and tools in one table: qn::COpAccelBeginEndValues
// (Score/Operations/TempoLineOperations.h) changes both values in one atom; it
// and qn::COpDynamicsBeginEndPermill share one shape
// (Score/Operations/BeginEndValuesAtom.h). The pieces of dynamic spans and
// accelerando lines stand on qn::CWholeSpanChunk (WholeSpanChunk.h): the
// line's hit box and where a worded line is drawn, on qn::CWholeLongChunk
// (LongChunk.h), the piece selected with its whole symbol, which trill and
// ossia pieces use too. Both kinds are made through the spanning kinds table
// and paste by the spanning rule (both markers decided first); the staff and
// the score change all lines of a kind (ChangeAllCrescendos,
// ChangeAllAccelDescelValues).
//
// Record payload after the spanning-symbol data's fields (big-endian): the
// height (s32); the kind appends its own fields.
#pragma once

#include "Score/Spanning/LongChunkData.h"

#include <cstdint>
#include <vector>

namespace qn {

class CVerticalEventChunk;

class CTempoChunkData : public CLongChunkData
{
public:
    CTempoChunkData(uint32_t id, uint32_t type);
    // Lets every event go, then deletes the MIDI twin.
    ~CTempoChunkData() override;

    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePitch; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePitch = pitchEx; }
    // The line has no voice.
    int GetVoice() const override { return -1; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

    // The event side (CVerticalEventChunk) calls these after updating its
    // own list.
    void AssociateVE(CVerticalEventChunk* event);
    // Removes every entry of the event.
    void DeassociateVE(CVerticalEventChunk* event);
    // Every event lets the line go.
    void DeassociateAllVEs();
    // The events from the begin marker up to, not including, the end
    // marker, walking on into the next measures of the staff; none without
    // a begin marker.
    void ReassociateVEs();
    // The events under the line are its stems.
    void ReassociateStems() override { ReassociateVEs(); }
    const std::vector<CVerticalEventChunk*>& GetVerticalEvents() const { return m_events; }
    CVerticalEventChunk* GetFirstVerticalEvent() const;
    CVerticalEventChunk* GetLastVerticalEvent() const;
    bool IsVerticalEventListEmpty() const { return m_events.empty(); }

    int GetBeginValue() const { return m_nBeginValue; }
    int GetEndValue() const { return m_nEndValue; }
    // Store the value and let playback follow.
    void SetBeginValue(int value);
    void SetEndValue(int value);

    // The twin's steps are made again at the next recalculation (one of the
    // line's ends moved or changed its length).
    void MarkCorrespondingMidi();

    void ReassociateMidi() override;
    void HighlightAssociated(bool on) override;

protected:
    // The values as the kind's constructor and reader set them.
    void SetValuesDirect(int begin, int end)
    {
        m_nBeginValue = begin;
        m_nEndValue = end;
    }

private:
    void RecalculateCorrespondingMidi();

    std::vector<CVerticalEventChunk*> m_events;  // not owned
    int m_nBasePitch = 0;
    int m_nBeginValue = 0;
    int m_nEndValue = 0;
};

} // namespace qn
