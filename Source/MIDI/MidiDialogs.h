// The dialogs the MIDI views open: one event's values, the file-wide
// settings, pasting, selection by time and tracks, a system's signatures
// and tempo, and the scaling of velocities and durations.  So far the
// least of them: no form; each records its run and is answered through
// the modal seam (ModalRequest::Kind::Dialog, caption and text the class
// name, detail a QVariantMap of the values it opens with, named as below).
// The answer is the end code, or a QVariantMap with "result" (the end
// code) and the values it ends with; without an answer the dialog says on
// screen that it is not built yet and ends IDCANCEL.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <QtCore/QVariantMap>

namespace qn {

class CMidi;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;

// One event's values; ends IDOK, IDCANCEL or kDeleteButton (2016), offered
// only when `showDelete` ("showDelete").
class CMidiEventDialog : public CDialog
{
public:
    static constexpr int kDeleteButton = 2016;
    CMidiEventDialog(CMidiTrackEvent* event, CWnd* parent, bool showDelete)
        : CDialog(parent), m_pEvent(event), m_bShowDelete(showDelete)
    {
    }
    int DoModal() override;
    CMidiTrackEvent* GetEvent() const { return m_pEvent; }
    bool IsDeleteShown() const { return m_bShowDelete; }

private:
    CMidiTrackEvent* m_pEvent;
    bool m_bShowDelete;
};

// A system's time and key signatures and tempo (beats a minute), named
// "numerator", "denominator", "key", "minor", "tempo" through the seam.
struct CMidiSignatureValues
{
    int GetTimeSignatureNum() const { return m_nNumerator; }
    int GetTimeSignatureDen() const { return m_nDenominator; }
    int GetKeySignature() const { return m_nKey; }
    bool IsMinor() const { return m_bMinor; }
    long GetTempo() const { return m_nTempo; }
    // The values of the system (C major and 120 without a key or a tempo).
    void ReadSystem(const CMidiSystem* system);
    void Put(QVariantMap& values) const;
    void Take(const QVariantMap& values);

    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nKey = 0;
    bool m_bMinor = false;
    long m_nTempo = 120;
};

// The values the file starts with (the part's first system's), its
// division ("division") and the score's default voice ("voice").
class CMidiFileDialog : public CDialog, public CMidiSignatureValues
{
public:
    CMidiFileDialog(CMidiPart* part, CWnd* parent);
    int DoModal() override;
    long GetDivision() const { return m_nDivision; }
    int GetVoice() const { return m_nVoice; }

    long m_nDivision = 120;
    int m_nVoice = 0;
};

// Where and how to paste ("start", "track", "allToTrack", "choice" 0 new
// track, 1 add, 2 replace, 3 make room, "repetitions").
class CMidiPasteDialog : public CDialog
{
public:
    CMidiPasteDialog(CMidiPart* part, CWnd* parent) : CDialog(parent), m_pPart(part) {}
    int DoModal() override;

    CMidiPart* m_pPart;
    long m_nStart = 0;
    CMidiTrack* m_pTrack = nullptr;
    bool m_bAllToTrack = false;
    int m_nChoice = 1;
    int m_nRepetitions = 1;
};

// Selects events by time range and tracks ("start", "end").
class CMidiSelectionDialog : public CDialog
{
public:
    CMidiSelectionDialog(CMidi* midi, CWnd* parent) : CDialog(parent), m_pMidi(midi) {}
    int DoModal() override;

    CMidi* m_pMidi;
    long m_nStart = 0;
    long m_nEnd = 0;
};

// A system's values, opened with its own.
class CMidiSystemDialog : public CDialog, public CMidiSignatureValues
{
public:
    CMidiSystemDialog(CMidiSystem* system, CWnd* parent);
    int DoModal() override;
};

// Percentages for the selected notes' velocities and durations
// ("velocity", "duration"; 100 leaves them).
class CMidiVelocityDurationDialog : public CDialog
{
public:
    explicit CMidiVelocityDurationDialog(CWnd* parent) : CDialog(parent) {}
    int DoModal() override;

    int m_nVelocity = 100;
    int m_nDuration = 100;

    // Scales the selected notes (each tie chain once): velocities rounded
    // and held to 0..127, whole durations rounded and at least 1 tick.
    // Both factors 1, or a track that is not editable, change nothing;
    // true unless there is no operator.
    static bool ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocityFactor, double durationFactor);
    static bool ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocityFactor, double durationFactor);
};

// The kind of event to insert: set the offered kinds (the event list's kind
// bits), the status to preselect and the two flags before DoModal; after
// OK the chosen status (0: none) and controller number or meta type.
// Answered through the seam ("allowedTypes", "eventType", "eventSubtype",
// "hasScore", "tempoTrack").
class CNewEventDialog : public CDialog
{
public:
    explicit CNewEventDialog(CWnd* parent) : CDialog(parent) {}
    int DoModal() override;

    unsigned short m_nAllowedTypes = 0x7FFF;
    int m_nEventType = 0;
    int m_nEventSubtype = 0;
    bool m_bHasScore = false;
    bool m_bTempoTrack = false;
};

} // namespace qn
