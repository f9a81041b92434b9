// The editable values of a MIDI event, one object per value: it holds the
// value, turns it into text and back, tells which characters may be typed
// and which kind of control edits it, and writes a changed value back into
// its event as an undoable change.
//
// Users construct a parameter, choose its time type, call UpdateFromEvent()
// and then read GetString() or make its control (the dialogs' control maker,
// Dialogs/ParamControls/MidiParamControls.h); after editing they call
// UpdateFromControl() and UpdateInEvent().  A parameter does not follow
// later changes of its event by itself, but lets go of the event when it
// goes: a change written back may make the event anew (a key signature of
// a system the score holds is written into the notation, whose conversion
// replaces it), and the parameter then reads and writes nothing.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMidiNote;
class CScoreOperator;
class CWnd;

// The control that edits a value: none, an edit field, a drop-down list of
// the value's rows, or a drop-down list of coloured rows.
enum class MidiParamControl { None, Edit, List, ColourList };

class CMidiParam : private IMidiViewRect
{
public:
    CMidiParam(CMidiTrackEvent* event, int index, const CString& name);
    // The name from the string table.
    CMidiParam(CMidiTrackEvent* event, int index, unsigned nameId);
    virtual ~CMidiParam();
    CMidiParam(const CMidiParam&) = delete;
    CMidiParam& operator=(const CMidiParam&) = delete;

    int GetIndex() const { return m_nIndex; }
    const CString& GetName() const { return m_strName; }
    MidiTimeType GetTimeType() const { return m_timeType; }
    void SetTimeType(MidiTimeType type) { m_timeType = type; }

    virtual CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    // The characters a control accepts from the keyboard; empty: any.
    virtual CString GetAllowedChars() const { return CString(); }
    virtual CString GetString() const { return CString(); }
    // Whether Set would take the text.
    virtual bool IsValid(const CString& text) const = 0;
    // Parses the text into the value; false, the value unchanged, when it
    // cannot.
    virtual bool Set(const CString& text) = 0;
    // Whether the value differs from the one last read from the event.
    virtual bool HasChanged() const { return true; }
    // The kind of control that edits the value.
    virtual MidiParamControl GetControlKind() const { return MidiParamControl::None; }
    // Takes the value from the control: a drop-down list's selection or an
    // edit control's text; false for any other control or a text Set refuses.
    virtual bool UpdateFromControl(CWnd* control);
    // When the value changed, lets the event apply it (undoably), reads it
    // back and returns the event's answer; false otherwise.
    virtual bool UpdateInEvent(CScoreOperator* op);
    // Reads the value from the event and makes it the reference.
    virtual void UpdateFromEvent() {}

protected:
    // The event's text for this parameter (empty without an event).
    CString EventText() const;

private:
    void OnEventGone() override { m_pEvent = nullptr; }

    int m_nIndex;
    CString m_strName;
    CMidiTrackEvent* m_pEvent;  // null once the event went
    MidiTimeType m_timeType = kMidiDisplayTime;
};

// A whole number.
class CMidiNumericParam : public CMidiParam
{
public:
    CMidiNumericParam(CMidiTrackEvent* event, int index, const CString& name, long value = 0, int radix = 10);
    CMidiNumericParam(CMidiTrackEvent* event, int index, unsigned nameId, long value = 0, int radix = 10);

    CString GetAllowedChars() const override;
    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    bool HasChanged() const override { return m_nValue != m_nReference; }
    // A drop-down list where the value has rows, else an edit field.
    MidiParamControl GetControlKind() const override;
    bool UpdateFromControl(CWnd* control) override;
    void UpdateFromEvent() override;

    virtual long GetValue() const { return m_nValue; }
    virtual bool IsInRange(long) const { return true; }
    virtual void SetValue(long value) { m_nValue = value; }
    long GetReference() const { return m_nReference; }
    int GetRadix() const { return m_nRadix; }
    // The value a drop-down list's row stands for, and the row of the value.
    virtual void SetFromSelection(int row) { SetValue(row); }
    virtual int GetSelection() const { return static_cast<int>(m_nValue); }
    // The rows of the drop-down list; none: an edit control edits the value.
    virtual std::vector<CString> GetRows() const { return {}; }

    // A whole number in the radix after blanks (saturating at the ends of
    // the range): false when no digit follows.  `end` is where reading
    // stopped.
    static bool ReadNumber(const char* text, int radix, long& value, const char*& end);

protected:
    // The number the text holds, as Set of a plain number takes it.
    bool ParsePlain(const CString& text, long& value) const;
    void MakeReference() { m_nReference = m_nValue; }

private:
    long m_nValue;
    long m_nReference;
    int m_nRadix;
};

// A whole number within bounds, shown either as itself or, while the named
// hidden setting is 0, as a percentage of its range.
class CMidiNumericBoundParam : public CMidiNumericParam
{
public:
    CMidiNumericBoundParam(CMidiTrackEvent* event, int index, const CString& name, long value, long minimum,
                           long maximum, unsigned displaySetting = 0);
    CMidiNumericBoundParam(CMidiTrackEvent* event, int index, unsigned nameId, long value, long minimum,
                           long maximum, unsigned displaySetting = 0);

    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    bool IsInRange(long value) const override { return value >= m_nMinimum && value <= m_nMaximum; }
    void SetValue(long value) override;
    void SetFromSelection(int row) override { SetValue(m_nMinimum + row); }
    int GetSelection() const override { return static_cast<int>(GetValue() - m_nMinimum); }
    long GetMinimum() const { return m_nMinimum; }
    long GetMaximum() const { return m_nMaximum; }
    // True while the value is shown as a percentage.
    bool ShowsPercent() const;

private:
    long m_nMinimum;
    long m_nMaximum;
    unsigned m_nDisplaySetting;
};

// An absolute time in ticks: "measure:beat:tick" or plain ticks, as the
// hidden setting 1282 chooses (1: ticks).
class CMidiTimeParam : public CMidiNumericParam
{
public:
    CMidiTimeParam(CMidiTrackEvent* event, int index, const CString& name);

    CString GetAllowedChars() const override;
    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    void UpdateFromEvent() override;
    // Negative times are 0.
    void SetValue(long value) override { CMidiNumericParam::SetValue(value < 0 ? 0 : value); }

    static bool ShowsTicks();

protected:
    // The value the event holds for the time type.
    virtual long ValueOfEvent() const;
    // The three numbers of a "m:b:t" text, missing ones taken from the
    // defaults; false when the text is not of that form.
    static bool ReadMeasureBeatTick(const CString& text, int defaults[3], long parts[3]);
};

// The length of a note's whole tie chain.
class CMidiDurationParam : public CMidiTimeParam
{
public:
    CMidiDurationParam(CMidiTrackEvent* event, int index, const CString& name);

    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;

protected:
    long ValueOfEvent() const override;

private:
    CMidiNote* Note() const;
    // The note's time in its system for the time type.
    long NoteTime() const;
};

class CMidiPitchParam : public CMidiNumericBoundParam
{
public:
    CMidiPitchParam(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    void UpdateFromEvent() override;
    // The list runs from pitch 127 down to 0.
    void SetFromSelection(int row) override { SetValue(127 - row); }
    int GetSelection() const override { return static_cast<int>(127 - GetValue()); }
    std::vector<CString> GetRows() const override;
};

// A channel 0..15, or a voice 0..3 when the event's track has a staff.
class CMidiChannelParam : public CMidiNumericBoundParam
{
public:
    CMidiChannelParam(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    void UpdateFromEvent() override;
    bool IsVoice() const { return m_bVoice; }
    std::vector<CString> GetRows() const override;
    // The colour of each row: the voice's or the channel's.
    std::vector<unsigned> GetRowColors() const;
    MidiParamControl GetControlKind() const override { return MidiParamControl::ColourList; }

private:
    bool m_bVoice;
};

class CMidiInstrumentParam : public CMidiNumericBoundParam
{
public:
    CMidiInstrumentParam(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    void UpdateFromEvent() override;
    std::vector<CString> GetRows() const override;
};

// Sharps positive, flats negative: "3 b", "C", "2 #".
class CMidiKeySignatureParam : public CMidiNumericBoundParam
{
public:
    CMidiKeySignatureParam(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    void UpdateFromEvent() override;
    std::vector<CString> GetRows() const override;
    static CString TextOf(long key);

private:
    bool Parse(const CString& text, long& key) const;
};

// 0 major, 1 minor.
class CMidiTonalityParam : public CMidiNumericBoundParam
{
public:
    CMidiTonalityParam(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    void UpdateFromEvent() override;
    std::vector<CString> GetRows() const override;

private:
    bool Parse(const CString& text, long& value) const;
};

class CMidiMetrumNumerator : public CMidiNumericBoundParam
{
public:
    CMidiMetrumNumerator(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    void UpdateFromEvent() override;
    std::vector<CString> GetRows() const override;
};

// A power of two from 1 to 64.
class CMidiMetrumDenominator : public CMidiNumericBoundParam
{
public:
    CMidiMetrumDenominator(CMidiTrackEvent* event, int index, const CString& name);
    CString GetAllowedChars() const override { return CString(); }
    CString GetString() const override;
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    void UpdateFromEvent() override;
    std::vector<CString> GetRows() const override;
    void SetFromSelection(int row) override;
    int GetSelection() const override;
};

// A text, cut to the maximum length (negative: any length).
class CMidiStringParam : public CMidiParam
{
public:
    CMidiStringParam(CMidiTrackEvent* event, int index, const CString& name, const CString& text,
                     int maxLength = -1);

    CString GetString() const override { return m_strText; }
    bool IsValid(const CString&) const override { return true; }
    bool Set(const CString& text) override;
    bool HasChanged() const override;
    MidiParamControl GetControlKind() const override { return MidiParamControl::Edit; }
    void UpdateFromEvent() override;
    int GetMaxLength() const { return m_nMaxLength; }

private:
    CString m_strText;
    CString m_strReference;
    int m_nMaxLength;
};

// Bytes, shown as upper-case hexadecimal pairs each followed by a blank.
class CMidiHexDataParam : public CMidiParam
{
public:
    CMidiHexDataParam(CMidiTrackEvent* event, int index, const CString& name);

    CString GetAllowedChars() const override { return CString("0123456789ABCDEF "); }
    CString GetString() const override;
    // Only allowed characters, and no group of more than two digits.
    bool IsValid(const CString& text) const override;
    bool Set(const CString& text) override;
    bool HasChanged() const override { return m_bytes != m_reference; }
    MidiParamControl GetControlKind() const override { return MidiParamControl::Edit; }
    void UpdateFromEvent() override;
    void SetValue(int length, const unsigned char* data);
    const std::vector<unsigned char>& GetBytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    std::vector<unsigned char> m_reference;
};

} // namespace qn
