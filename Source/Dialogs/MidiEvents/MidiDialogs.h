// The dialogs the MIDI views open, each in its own header, and the values
// of a system (signatures and tempo) that several of them open with.
#pragma once

#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "Dialogs/MidiEvents/MidiSystemDialog.h"
#include "Dialogs/MidiEvents/MidiTrackDialog.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "Mac/MacMFC/Controls/Dialog.h"

#include <QtCore/QVariantMap>

namespace qn {

class CMidi;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;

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

} // namespace qn
