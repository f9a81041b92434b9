// A document's score of one part for the layout benchmarks: `staves`
// staves and `systems` systems of one width, on the default pages; and a
// piano part of quarter-note chords with its MIDI twin for the MIDI ones.
#pragma once

#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <memory>

namespace qn::bench {

inline CPart* BuildPartScore(CQuillatone4Doc& doc, int staves, int systems, int width)
{
    doc.SetScore(new CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    CPart* part = doc.GetScore()->InsertPart(nullptr, 0);
    CSystemManager& manager = *part->GetSystemManager();
    for (int staff = 1; staff < staves; ++staff) {
        manager.InsertNewStaff(0u, kStaffNormal, static_cast<unsigned long>(staff));
        manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(staff), nullptr, nullptr);
    }
    manager.GetFirstSystem()->SetFavouriteWidth(width);
    const auto present = static_cast<int>(manager.GetNumOfSystems());
    if (systems > present)
        manager.InsertNewSystems(manager.GetNumOfSystems(), systems - present, width, kBarlineSingle);
    return part;
}

// A piano part of `measures` measures (two staves), four quarter-note
// chords a measure of `upper` and `lower` notes, with its MIDI twin.
inline std::unique_ptr<CQuillatone4Doc> BuildChordPiece(int measures, int upper = 2, int lower = 1)
{
    auto doc = std::make_unique<CQuillatone4Doc>();
    CPart* part = BuildPartScore(*doc, 2, measures, CSystem::kDefaultWidth);
    CSystemManager& manager = *part->GetSystemManager();
    CScoreIdGenerator& ids = doc->GetIdGenerator();
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i) {
        CSystem* system = manager.GetSystemRef(i);
        for (int staff = 0; staff < 2; ++staff) {
            for (int beat = 0; beat < 4; ++beat) {
                auto* event = new CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(2000 + beat * 7500);
                event->InsertSelfToMeasure(system->GetMeasure(staff));
                auto* stem = new CStemChunk(ids.GetNewID(), kQuarter, 0);
                stem->InsertSelfToVE(event);
                for (int n = 0; n < (staff == 0 ? upper : lower); ++n)
                    (new CNoteChunk(ids.GetNewID(), kPitchOwnStaff | (32766 + beat + 2 * n - 7 * staff), 0))
                        ->InsertSelf(stem);
            }
        }
        system->SetupTimePositions();
    }
    doc->GetScore()->SetupClefsAndSignatures();
    auto* midi = new CMidi;
    midi->CreateMidi(doc.get());
    midi->SetNewCorrespondingScore(doc->GetScore());
    doc->SetMidi(midi);
    return doc;
}

} // namespace qn::bench
