// What every score object that drives MIDI controllers offers (controller
// events, pedal marks and pedal steps): its controller events by index,
// their values and times, and the list of its MIDI twins.  The interface
// is never deleted through; its destructor unlinks every twin.
//
// A twin is known here only as a qn::CControlTwin: the side of the link
// that every controller event of the MIDI twin has, which names the score
// object driving it and which of that object's controller events it is.
// Linking either side links the other.
#pragma once

#include <vector>

namespace qn {

class CScoreOperator;
class IControlChange;

// The MIDI system a MIDI edit gives a score object that stays in its
// measure's system.
constexpr int kOwnMidiSystem = -1;

class CControlTwin
{
public:
    CControlTwin() = default;
    // Leaves the list of the score object that drives it.
    virtual ~CControlTwin();
    CControlTwin(const CControlTwin&) = delete;
    CControlTwin& operator=(const CControlTwin&) = delete;

    // The score object that drives the twin, and as which of its events
    // (-1 when none).  A new object takes the twin out of the old one's
    // list and into its own; null unlinks.
    void SetCorrespondingScoreControl(IControlChange* control, int index);
    IControlChange* GetCorrespondingScoreControl() const { return m_pScoreControl; }
    int GetScoreControlIndex() const { return m_nScoreControlIndex; }

private:
    IControlChange* m_pScoreControl = nullptr;
    int m_nScoreControlIndex = -1;
};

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
    const CControlTwin* const* AddCorrespondingMidiControl(CControlTwin* twin, int index);
    // Takes out the first occurrence and unlinks it (index -1).
    void RemoveCorrespondingMidiControl(CControlTwin* twin);
    const std::vector<CControlTwin*>& GetCorrespondingMidiControls() const { return m_midiControls; }

protected:
    ~IControlChange();

private:
    std::vector<CControlTwin*> m_midiControls;
};

} // namespace qn
