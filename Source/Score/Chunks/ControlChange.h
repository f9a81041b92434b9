// What every score object that drives MIDI controllers offers (controller
// events, pedal marks and pedal steps): its controller events by index,
// their values and times, and the list of its MIDI twins.  The interface
// is never deleted through; its destructor unlinks every twin.
#pragma once

#include <vector>

namespace qn {

class CMidiControlEvent;
class CScoreOperator;

// The MIDI system a MIDI edit gives a score object that stays in its
// measure's system.
constexpr int kOwnMidiSystem = -1;

class IControlChange
{
public:
    IControlChange() = default;
    IControlChange(const IControlChange&) = delete;
    IControlChange& operator=(const IControlChange&) = delete;

    virtual int GetEventCount() = 0;
    virtual int GetControllerVoice(int index) = 0;
    virtual int GetControllerNumber(int index) = 0;
    virtual int GetValue(int index) = 0;
    virtual void OpSetValue(CScoreOperator* op, int index, int value) = 0;
    virtual unsigned GetMidiTimePos(int index) = 0;
    // Undoable move of the event to the time in the score system of the
    // MIDI system (by its index among its part's systems; kOwnMidiSystem
    // keeps the measure): a MIDI edit moved its twin.
    virtual void OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time) = 0;

    // Appends the twin and links it back with the index; null when added,
    // the twin's place in the list (non-null) when it was there already.
    const CMidiControlEvent* const* AddCorrespondingMidiControl(CMidiControlEvent* event, int index);
    // Takes out the first occurrence and unlinks it (index -1).
    void RemoveCorrespondingMidiControl(CMidiControlEvent* event);
    const std::vector<CMidiControlEvent*>& GetCorrespondingMidiControls() const { return m_midiControls; }

protected:
    ~IControlChange();

private:
    std::vector<CMidiControlEvent*> m_midiControls;
};

} // namespace qn
