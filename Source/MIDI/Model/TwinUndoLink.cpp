#include "MIDI/Model/TwinUndoLink.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/MeasureSetupDeferral.h"
#include "Undo/UndoDocumentLink.h"

namespace qn {

namespace {

const UndoDocumentLink kTwinUndoLink = {
    // Only a document with a score keeps crash-recovery copies.
    [](CQuillatone4Doc* document) {
        if (GetDocumentScore(document))
            CountDocumentAction(document);
    },
    [](CQuillatone4Doc* document) { SetDocumentModified(document); },
    [](CQuillatone4Doc* document) {
        if (CMidi* midi = GetDocumentMidi(document))
            midi->RecalculateAllParts(false);
    },
    // The notation's atoms each ask for their MIDI measures again, and for
    // the clef and accidental walks of their measures; each measure walks
    // once after them (or before an atom that needs it), then the MIDI
    // measures are set up together.
    [](CQuillatone4Doc* document, const std::function<void()>& step) {
        const CMidiRecalculator::Deferral deferral(GetDocumentMidi(document));
        const CMeasureSetupDeferral setups(GetDocumentScore(document));
        step();
    },
};

} // namespace

void InstallTwinUndoLink() { SetUndoDocumentLink(&kTwinUndoLink); }

} // namespace qn
