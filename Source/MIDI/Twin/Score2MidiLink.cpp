#include "MIDI/Twin/Score2MidiLink.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "MIDI/Twin/MidiArticulationGroups.h"
#include "MIDI/Twin/MidiFermata.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MIDI/Twin/SymbolGroups.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/ScoreObject.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/System.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qn {

namespace {

CMidiMeasure* TwinOf(const CMeasure* measure)
{
    return MeasureTwinOf(measure);
}

CMidiPart* TwinOf(const CPart* part)
{
    return part != nullptr ? dynamic_cast<CMidiPart*>(part->GetCorrespondingMidiObject()) : nullptr;
}

CMidiSystem* TwinOf(const CSystem* system)
{
    return system != nullptr ? dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject()) : nullptr;
}

CMidi* TwinOf(const CScore* score)
{
    return score != nullptr ? dynamic_cast<CMidi*>(score->GetCorrespondingMidiObject()) : nullptr;
}

// The holds of the twins' performance opened by recorded atoms on this
// thread (IScoreTwinLink::HoldMarks), innermost last.
std::vector<std::unique_ptr<CMidiRecalculator::Deferral>>& HeldMarks()
{
    static thread_local std::vector<std::unique_ptr<CMidiRecalculator::Deferral>> held;
    return held;
}

// The MIDI twins of a MIDI message chunk (a controller has one for each
// time it plays).
std::vector<CMidiTrackEvent*> TwinsOfMidiChunk(const CMidiChunk* chunk)
{
    std::vector<CMidiTrackEvent*> twins;
    if (const auto* control = dynamic_cast<const IControlChange*>(chunk)) {
        for (CMidiControlEvent* twin : ControlTwinsOf(control))
            twins.push_back(twin);
    } else if (CMidiTrackEvent* twin = EventTwinOf(chunk)) {
        twins.push_back(twin);
    }
    return twins;
}

class CScore2MidiLink final : public IScoreTwinLink
{
public:
    bool FollowsNotes() const override { return CScore2Midi::IsOn(); }

    void ConvertPart(CScore* score, CPart* part) override
    {
        if (CMidi* twin = TwinOf(score))
            CScore2Midi::ConvertPart(part, twin);
    }

    void ConvertStaff(CPart* part, CStaff* staff) override
    {
        if (CMidiPart* twin = TwinOf(part))
            CScore2Midi::ConvertStaff(staff, twin);
    }

    void ConvertSystem(CPart* part, CSystem* system) override
    {
        if (CMidiPart* twin = TwinOf(part))
            CScore2Midi::ConvertSystem(system, twin);
    }

    void ConvertMeasure(CMeasure* measure, CSystem* system) override
    {
        if (CMidiSystem* twin = TwinOf(system))
            CScore2Midi::ConvertMeasure(measure, twin);
    }

    void ConvertDrumTrack(CScore* score) override
    {
        if (CMidi* twin = TwinOf(score))
            CScore2Midi::ConvertDrumTrack(score, twin);
    }

    void MarkTempoFollowers(CSystem* system) override
    {
        if (const CMidiSystem* twin = TwinOf(system))
            if (const CMidiPart* part = twin->GetPart())
                CScore2Midi::MarkTempoFollowers(part->GetMidi(), twin->GetStartTime());
    }

    void RemoveSystem(CSystem* system) override
    {
        CMidiSystem* twin = TwinOf(system);
        if (twin == nullptr)
            return;
        system->SetCorrespondingMidiObject(nullptr);
        CMidiPart* part = twin->GetPart();
        const long start = twin->GetStartTime();
        if (part != nullptr)
            part->RemoveSystem(twin, true);
        delete twin;
        // The rubato marks after the system were set up while its measures
        // went one by one, with some staff's run of measures broken off
        // here: now that it is gone they bend the tempo in force again.
        if (part != nullptr)
            CScore2Midi::MarkTempoFollowers(part->GetMidi(), start);
    }

    void ConvertExchangedMeasures(CMeasure* first, CMeasure* second) override
    {
        CScore2Midi::ConvertExchangedMeasures(first, second);
    }

    void ConvertSystemSignatures(const std::vector<CSystem*>& systems) override
    {
        CScore2Midi::ConvertSystemSignatures(systems);
    }

    void ConvertKeySignature(CMeasure* measure) override
    {
        if (CMidiMeasure* twin = TwinOf(measure))
            CScore2Midi::ConvertKeySignature(measure, twin);
    }

    void ConvertCreatedNote(CDurationChunk* stem, CNoteBaseChunk* note) override
    {
        CScore2Midi::ConvertCreatedNote(stem, note);
    }

    void ConvertNoteLeftStem(CDurationChunk* stem) override { CScore2Midi::ConvertNoteLeftStem(stem); }
    void ReassociateArpeggio(const CDurationChunk* stem) override { CScore2Midi::ReassociateArpeggio(stem); }
    void ReassociateArpeggio(const CVerticalEventChunk* event) override { CScore2Midi::ReassociateArpeggio(event); }

    void ReassociateSpanningSymbols(const CMeasure* measure) override
    {
        CScore2Midi::ReassociateSpanningSymbols(measure);
    }

    void ConvertEventNotes(CVerticalEventChunk* event, CMeasure* measure) override
    {
        CScore2Midi::ConvertEventNotes(event, TwinOf(measure));
    }

    void RemoveEventNotes(CVerticalEventChunk* event) override { CScore2Midi::RemoveEventNotes(event); }
    void ConvertTie(CNoteChunk* first, CNoteChunk* second) override { CScore2Midi::ConvertTie(first, second); }
    void RemoveTie(CNoteChunk* note) override { CScore2Midi::RemoveTie(note); }

    void ChunkEnteredMeasure(CMeasureChunk* chunk, CMeasure* measure) override
    {
        CMidiMeasure* midi = TwinOf(measure);
        if (midi == nullptr)
            return;
        if (auto* event = dynamic_cast<CMidiTrackEvent*>(chunk->GetCorrespondingMidiObject()))
            event->InsertSelfToMeasure(midi);
        else if (chunk->GetCorrespondingMidiObject() == nullptr)
            CScore2Midi::ConvertScoreChunk(chunk, midi, nullptr);
    }

    void ChunkLeavesMeasure(CMeasureChunk* chunk, CMeasure* measure, bool destroy) override
    {
        CMidiMeasure* midi = TwinOf(measure);
        if (midi == nullptr)
            return;
        if (auto* event = dynamic_cast<CMidiTrackEvent*>(chunk->GetCorrespondingMidiObject())) {
            // A tempo that goes changes the tempo in force after it.
            CMidi* model = dynamic_cast<CMidiTempo*>(event) != nullptr ? event->GetMidi() : nullptr;
            const long time = model != nullptr ? event->GetAbsTime() : 0;
            event->RemoveSelfFromMeasure(midi, destroy);
            if (model != nullptr)
                CScore2Midi::MarkTempoFollowers(model, time);
        } else if (chunk->GetCorrespondingMidiObject() == nullptr)
            CScore2Midi::RemoveScoreChunk(chunk, destroy);
    }

    void ConvertMidiChunk(CChunk* chunk, CMeasure* measure) override
    {
        CMidiMeasure* midi = TwinOf(measure);
        if (midi == nullptr)
            return;
        if (auto* control = dynamic_cast<IControlChange*>(chunk))
            CScore2Midi::ConvertController(control, midi, nullptr);
        else if (auto* event = dynamic_cast<CMidiTrackEvent*>(chunk->GetCorrespondingMidiObject()))
            CScore2Midi::ConvertScoreChunk(event);
    }

    void ConvertTempo(CMeasureChunk* chunk) override
    {
        if (CMidiTempo* twin = GetMidiTempoTwin(chunk))
            CScore2Midi::ConvertTempo(twin);
    }

    bool ConvertLyric(CVerticalEventChunk* event, CMeasure* measure) override
    {
        CMidiMeasure* midi = TwinOf(measure);
        if (midi == nullptr)
            return false;
        CScore2Midi::ConvertLyric(event, 0, midi, LyricTwinOf(event));
        return true;
    }

    void RemoveControllers(CChunk* chunk, bool destroy) override { CScore2Midi::RemoveScoreChunk(chunk, destroy); }

    void ConvertController(IControlChange* change, CMeasure* measure) override
    {
        if (CMidiMeasure* midi = TwinOf(measure))
            CScore2Midi::ConvertController(change, midi, nullptr);
    }

    bool MarkMeasure(const CMeasure* measure, bool withGroups) override
    {
        CMidiMeasure* midi = TwinOf(measure);
        if (midi == nullptr)
            return false;
        midi->MarkForRecalculation(withGroups);
        return true;
    }

    void RecalculateMeasure(const CMeasure* measure, bool voicesChanged) override
    {
        if (CMidiMeasure* midi = TwinOf(measure)) {
            if (voicesChanged)
                midi->RecalculateAll(true);
            else
                midi->RecalculateMarked(true);
        }
    }

    void RecalculateStaff(const CStaff* staff) override
    {
        if (CMidiTrack* track = staff != nullptr ? StaffTrackOf(staff) : nullptr)
            track->RecalculateAll(true);
    }

    void RecalculateNoteGroups(const CNoteBaseChunk* note) override
    {
        if (CMidiNote* twin = NoteTwinOf(note)) {
            twin->MarkAllGroupsForRecalculation();
            twin->RecalculateAll();
        }
    }

    void RecalculateMarkedMeasures(const CStaff* staff) override
    {
        if (CMidiTrack* track = staff != nullptr ? StaffTrackOf(staff) : nullptr)
            if (CMidiPart* part = track->GetPart())
                if (CMidiRecalculator* recalculator = part->GetRecalculator())
                    recalculator->RecalculateDirtyMeasures(true);
    }

    void RunWithMarksHeld(CScore* score, const std::function<void()>& step) override
    {
        const CMidiRecalculator::Deferral deferral(TwinOf(score));
        step();
    }

    void HoldMarks(CScore* score) override
    {
        HeldMarks().push_back(std::make_unique<CMidiRecalculator::Deferral>(TwinOf(score)));
    }

    void ReleaseMarks() override
    {
        // The innermost hold ends (and performs what it held, unless an
        // outer one still holds).
        if (!HeldMarks().empty())
            HeldMarks().pop_back();
    }

    void SetRepeatLastMeasure(const CMeasure* measure, bool repeat) override
    {
        if (CMidiMeasure* twin = TwinOf(measure))
            twin->SetRepeatLastMeasureDirect(repeat);
    }

    void RemoveMeasureEvents(const CMeasure* measure, CScoreOperator* op) override
    {
        if (CMidiMeasure* twin = TwinOf(measure))
            twin->OpRemoveAllEvents(op);
    }

    void SetLockToTimeSignature(const CSystem* system, bool lock) override
    {
        if (CMidiSystem* twin = TwinOf(system))
            twin->SetLockToTimeSignature(lock);
    }

    void MarkSystemTempo(const CSystem* system) override
    {
        if (CMidiSystem* twin = TwinOf(system))
            if (CMidiMeasure* tempo = twin->GetTempoMeasure())
                tempo->MarkForRecalculation(false);
    }

    bool MarkGroup(const CScoreObject* symbol) override
    {
        auto* twin = symbol != nullptr ? dynamic_cast<CMidiNoteGroup*>(symbol->GetCorrespondingMidiObject()) : nullptr;
        if (twin == nullptr)
            return false;
        twin->MarkAllForRecalculation();
        return true;
    }

    void SetMultiRest(CSystem* system, int count) override
    {
        if (CMidiSystem* twin = TwinOf(system)) {
            system->SetupTimePositions();
            twin->SetMultiRest(count);
        }
    }

    void RemoveTempoTrackOwnEvents(const CSystem* system, CScoreOperator* op) override
    {
        if (CMidiSystem* twin = TwinOf(system))
            twin->OpRemoveTempoTrackOwnEvents(op);
    }

    void RemoveStaffTrack(const CStaff* staff) override
    {
        if (CMidiTrack* track = staff != nullptr ? StaffTrackOf(staff) : nullptr)
            if (CMidiPart* part = track->GetPart())
                part->RemoveTrack(track, true);
    }

    int TwinPitch(const CNoteBaseChunk* note) const override
    {
        const CMidiNote* twin = NoteTwinOf(note);
        return twin != nullptr ? twin->GetPitch() : -1;
    }

    void RestoreTwinPitch(CNoteBaseChunk* note, int pitch) override
    {
        if (CMidiNote* twin = NoteTwinOf(note)) {
            twin->SetPitch(pitch);
            note->StoreMidiPitch();
            if (CMidiMeasure* measure = twin->GetMeasure())
                measure->MarkForRecalculation(true);
        }
    }

    void PlayNote(const CNoteBaseChunk* note) override
    {
        if (const CMidiNote* twin = NoteTwinOf(note))
            CMidiNotePlayer::PlayNote(twin->GetPitch(), static_cast<int>(twin->GetDuration() / 2), 0, false);
    }

    bool IsPlaying(CQuillatone4Doc* document) const override
    {
        CMidi* midi = GetDocumentMidi(document);
        return midi != nullptr && midi->IsPlaying();
    }

    // ---- The note groups of the score's symbols ----
    void MakeGroup(CScoreObject* symbol, GroupKind kind) override
    {
        if (symbol != nullptr)
            symbol->SetCorrespondingMidiObject(MakeSymbolGroup(kind));
    }

    void GroupTakesStem(const CScoreObject* symbol, const CStemChunk* stem, bool joins) override
    {
        qn::GroupTakesStem(GroupOf(symbol), stem, joins);
    }

    void GroupTakesEvent(const CScoreObject* symbol, const CVerticalEventChunk* event, bool joins) override
    {
        qn::GroupTakesEvent(GroupOf(symbol), event, joins);
    }

    void GroupInsertNote(const CScoreObject* symbol, const CNoteBaseChunk* note) override
    {
        if (CMidiNoteGroup* group = GroupOf(symbol))
            group->InsertNote(NoteTwinOf(note));
    }

    void GroupRemoveNote(const CScoreObject* symbol, const CNoteBaseChunk* note) override
    {
        if (CMidiNoteGroup* group = GroupOf(symbol))
            group->RemoveNote(NoteTwinOf(note));
    }

    void GroupRemoveAllNotes(const CScoreObject* symbol) override
    {
        if (CMidiNoteGroup* group = GroupOf(symbol))
            group->RemoveAllNotes();
    }

    void MarkGroupMeasure(const CScoreObject* symbol, const CMeasure* measure) override
    {
        if (CMidiNoteGroup* group = GroupOf(symbol))
            group->MarkMeasureForRecalculation(TwinOf(measure));
    }

    void ReassociateGroup(const CScoreObject* symbol) override
    {
        if (CMidiNoteGroup* group = GroupOf(symbol))
            group->Reassociate();
    }

    void MakeArticulationGroups(CStemChunk* stem) override
    {
        if (stem == nullptr)
            return;
        stem->RemoveAllArticulationGroups();
        for (std::unique_ptr<CMidiArticulationGroup>& group : qn::MakeArticulationGroups(stem->GetArticulation()))
            AddArticulationGroup(stem, group.release());
        if (CMidiMeasure* midi = TwinOf(stem->GetParentMeasure())) {
            midi->MarkForRecalculation(false);
            midi->RecalculateAll(true);
        }
    }

    // --- Where the twins stand, in score terms.

    TwinSystemSpan SystemSpanOfTwin(const CMeasure* measure) const override
    {
        TwinSystemSpan span;
        const CMidiMeasure* twin = MeasureTwinOf(measure);
        span.twin = twin != nullptr;
        if (const CMidiSystem* system = twin != nullptr ? twin->GetSystem() : nullptr) {
            span.inSystem = true;
            span.start = system->GetStartTime();
            span.length = system->GetMeasureBaseDuration();
        }
        return span;
    }

    int TwinSystemIndex(const CMeasure* measure) const override
    {
        const CMidiMeasure* twin = MeasureTwinOf(measure);
        if (twin == nullptr)
            return kNoTwin;
        const CMidiSystem* system = twin->GetSystem();
        const CMidiPart* part = system != nullptr ? system->GetPart() : nullptr;
        return part != nullptr ? part->FindSystem(system) : -1;
    }

    long TwinSystemDuration(const CSystem* system) const override
    {
        const CMidiSystem* twin = TwinOf(system);
        return twin != nullptr ? twin->GetMeasureDuration() : 0;
    }

    std::vector<uint32_t> TwinPlaces(const CMidiChunk* chunk) const override
    {
        std::vector<uint32_t> places;
        for (const CMidiTrackEvent* twin : TwinsOfMidiChunk(chunk)) {
            const CMidiMeasure* measure = twin->GetMeasure();
            places.push_back(measure != nullptr ? measure->GetPrevEventID(twin) : 0);
        }
        return places;
    }

    void RestoreTwinPlaces(CMidiChunk* chunk, const std::vector<uint32_t>& places) override
    {
        const std::vector<CMidiTrackEvent*> twins = TwinsOfMidiChunk(chunk);
        for (std::size_t i = 0; i < twins.size() && i < places.size(); ++i)
            if (CMidiMeasure* measure = twins[i]->GetMeasure())
                measure->PlaceAfter(twins[i], places[i]);
    }

    // --- The score's own twin.

    void UnlinkScoreTwins(const CScore* score) override
    {
        if (score == nullptr)
            return;
        std::set<CMidi*> twins;
        if (CMidi* twin = TwinOf(score))
            twins.insert(twin);
        for (int i = 0; i < score->GetPartCount(); ++i)
            if (CMidiPart* twin = TwinOf(score->GetPart(i)))
                if (CMidi* midi = twin->GetMidi())
                    twins.insert(midi);
        for (CMidi* twin : twins)
            twin->UnlinkScore();
    }

    void RemovePartTwin(CPart* part) override
    {
        CMidiPart* twin = TwinOf(part);
        if (twin == nullptr)
            return;
        part->SetCorrespondingMidiObject(nullptr);
        if (CMidi* midi = twin->GetMidi()) {
            // The default tempo stays with the model: it moves to the part that is first now.
            if (CMidiTempo* tempo = midi->GetDefaultTempoEvent();
                tempo != nullptr && tempo->GetMeasure() != nullptr && tempo->GetMeasure()->GetTrack() != nullptr &&
                tempo->GetMeasure()->GetTrack()->GetPart() == twin)
                tempo->RemoveSelfFromMeasure(tempo->GetMeasure(), false);
            midi->RemovePart(twin, true);
            midi->UpdateDefaultTempoEvent();
        }
    }

    void DefaultTempoChanged(const CScore* score) override
    {
        if (CMidi* twin = TwinOf(score)) {
            if (CMidiTempo* tempo = twin->GetDefaultTempoEvent())
                tempo->SetBPM(score->GetDefaultTempoBPM());
            twin->MarkAllForRecalculation();
        }
    }

    bool TwinVolumes(const CScore* score, int slot, int& left, int& right) const override
    {
        const CMidi* twin = TwinOf(score);
        if (twin == nullptr)
            return false;
        left = twin->GetLVol(slot);
        right = twin->GetRVol(slot);
        return true;
    }

    void TwinDrumMix(const CPart* drumPart, uint32_t& pan, uint32_t& volume) const override
    {
        constexpr int kPanController = 10;
        constexpr int kVolumeController = 7;
        const CMidiPart* part = TwinOf(drumPart);
        const CMidiTrack* track = part != nullptr ? part->GetAutoDrumTrack() : nullptr;
        bool panFound = false;
        bool volumeFound = false;
        for (const CMidiTrackEvent* event = track != nullptr ? track->GetNextEvent(nullptr) : nullptr;
             event != nullptr && !(panFound && volumeFound); event = track->GetNextEvent(event)) {
            const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
            if (control == nullptr)
                continue;
            const auto value = static_cast<uint32_t>((control->GetValue() >> 7) & 0x7F);
            if (control->GetControllerNumber() == kPanController && !panFound) {
                pan = value;
                panFound = true;
            } else if (control->GetControllerNumber() == kVolumeController && !volumeFound) {
                volume = value;
                volumeFound = true;
            }
        }
    }

    // The staves' instruments.
    bool MakeVoiceInstrument(CStaff* staff, int voice) override { return StaffInstrument(staff, voice) != nullptr; }

    bool HasVoiceInstrument(const CStaff* staff, int voice) const override
    {
        return HeldStaffInstrument(staff, voice) != nullptr;
    }

    CStaffInstrument VoiceInstrumentRecord(CStaff* staff, int voice) override
    {
        return RecordOf(StaffInstrument(staff, voice));
    }

    CStaffInstrument HeldInstrumentRecord(const CStaff* staff, int voice) const override
    {
        return RecordOf(HeldStaffInstrument(staff, voice));
    }

    static CStaffInstrument RecordOf(const CMidiInstrument* instrument)
    {
        return instrument != nullptr ? instrument->GetStaffRecord() : CStaffInstrument();
    }

    void VoiceInstrumentChanged(CStaff* staff, int voice, const CStaffInstrument& values) override
    {
        if (CMidiInstrument* instrument = StaffInstrument(staff, voice))
            instrument->TakeStaffValues(staff, voice, values);
    }

    void VoiceProgramChanged(CStaff* staff, int voice, int program) override
    {
        if (CMidiInstrument* instrument = StaffInstrument(staff, voice))
            instrument->SetBasicInstrument(program);
    }

    void VoiceInstrumentLoaded(CStaff* staff, int voice, const CStaffInstrument& loaded, bool withMix) override
    {
        if (CMidiInstrument* instrument = StaffInstrument(staff, voice))
            instrument->LoadStaffRecord(loaded, withMix);
    }

    void AddVoiceInstrumentsToList(CStaff* staff) override { AddStaffInstrumentsToList(staff); }
    void StaffLeaves(const CStaff* staff) override { StaffInstrumentsLeave(staff); }
    void StaffGone(const CStaff* staff) override { DropStaffInstruments(staff); }

    CString ProgramName(int program, int set) const override
    {
        return CMidiInstruments::GetInstrName(program, static_cast<INSTR_IDENT>(set));
    }

    bool StaffHasTrack(const CStaff* staff) const override { return StaffTrackOf(staff) != nullptr; }

    // ---- The twins of duration chunks, notes, measures and MIDI chunks ----
    void ConvertFermata(CDurationChunk* chunk) override
    {
        if (chunk == nullptr || chunk->GetFermata() == 0 || TwinOf(chunk->GetParentMeasure()) == nullptr)
            return;
        // A new group links itself to the chunk.
        CMidiFermata* fermata = FermataOf(chunk);
        if (fermata == nullptr)
            (new CMidiFermata(CMidiObject::kNoID))->SetCorrespondingScoreDurationChunk(chunk);
        else
            fermata->SetCorrespondingScoreDurationChunk(chunk);
        FermataOf(chunk)->MarkAllForRecalculation();
    }

    bool RemoveFermata(CDurationChunk* chunk) override
    {
        CMidiFermata* fermata = FermataOf(chunk);
        if (fermata == nullptr)
            return false;
        // The tempos it made go, and the measures it touched are marked.
        fermata->MarkAllForRecalculation();
        fermata->SetCorrespondingScoreDurationChunk(nullptr);
        SetFermataTwin(chunk, nullptr);
        delete fermata;
        return true;
    }

    bool MarkFermata(CDurationChunk* chunk) override
    {
        CMidiFermata* fermata = FermataOf(chunk);
        if (fermata == nullptr)
            return false;
        fermata->MarkAllForRecalculation();
        return true;
    }

    void ConvertVelocityAsMod(CDurationChunk* chunk, bool on) override
    {
        if (chunk == nullptr)
            return;
        CMidiVelocityAsMod* group = VelocityAsModOf(chunk);
        if (on) {
            if (group == nullptr)
                (new CMidiVelocityAsMod(CMidiObject::kNoID))->SetCorrespondingScoreDurationChunk(chunk);
            else
                group->SetCorrespondingScoreDurationChunk(chunk);
            VelocityAsModOf(chunk)->MarkAllForRecalculation();
            return;
        }
        if (group == nullptr)
            return;
        group->MarkAllForRecalculation();
        group->SetCorrespondingScoreDurationChunk(nullptr);
        SetVelocityAsModTwin(chunk, nullptr);
        delete group;
    }

    void ReassociateDurationTwins(CDurationChunk* chunk) override
    {
        for (CMidiArticulationGroup* group : ArticulationGroupsOf(chunk))
            group->SetCorrespondingScoreStem(chunk);
        if (CMidiFermata* fermata = FermataOf(chunk))
            fermata->SetCorrespondingScoreDurationChunk(chunk);
    }

    void RemoveArticulationGroups(CDurationChunk* chunk) override { RemoveAllArticulationGroups(chunk); }

    bool NoteHasTwin(const CNoteBaseChunk* note) const override { return NoteTwinOf(note) != nullptr; }

    void UnlinkNoteTwin(CNoteBaseChunk* note) override
    {
        if (CMidiNote* twin = NoteTwinOf(note)) {
            note->SetCorrespondingMidiObject(nullptr);
            if (twin->GetMeasure() != nullptr)
                RemoveTwinFrom(twin, twin->GetMeasure());
        }
    }

    void RemoveNoteTwin(CNoteBaseChunk* note, const CMeasure* measure) override
    {
        if (CMidiNote* twin = NoteTwinOf(note))
            RemoveTwinFrom(twin, TwinOf(measure));
    }

    void SetTwinPitch(CNoteBaseChunk* note, int pitch, bool mark) override
    {
        CMidiNote* twin = NoteTwinOf(note);
        if (twin == nullptr)
            return;
        twin->SetPitch(pitch);
        if (CMidiMeasure* measure = mark ? twin->GetMeasure() : nullptr)
            measure->MarkForRecalculation(true);
    }

    void SetTwinVelocity(CNoteBaseChunk* note) override
    {
        if (CMidiNote* twin = NoteTwinOf(note)) {
            const int played = note->GetVelocity();
            twin->SetVelocities(played, played, false);
            twin->SetOffVelocities(played, played, false);
            twin->MarkAllGroupsForRecalculation();
        }
    }

    void RecalculateNoteTwin(CNoteBaseChunk* note) override
    {
        if (CMidiNote* twin = NoteTwinOf(note))
            twin->RecalculateAll();
    }

    void MarkNoteTwinGroups(CNoteBaseChunk* note) override
    {
        if (CMidiNote* twin = NoteTwinOf(note); twin != nullptr && twin->HasNoteGroups())
            twin->MarkAllGroupsForRecalculation();
    }

    bool MeasureHasTwin(const CMeasure* measure) const override { return TwinOf(measure) != nullptr; }

    void RemoveMeasureTwin(CMeasure* measure) override
    {
        if (CMidiMeasure* twin = TwinOf(measure)) {
            measure->SetCorrespondingMidiObject(nullptr);
            if (CMidiTrack* track = twin->GetTrack())
                track->RemoveMeasure(twin, false, true);
        }
    }

    void DeleteUnplacedTwin(CMidiChunk* chunk) override
    {
        if (auto* event = EventTwinOf(chunk); event != nullptr && event->GetMeasure() == nullptr) {
            chunk->DetachCorrespondingMidiObject();
            delete event;
        }
    }

    void TakeVoiceInstrument(CMidiChunk* chunk) override
    {
        CStaff* staff = chunk != nullptr ? chunk->GetStaff() : nullptr;
        if (auto* event = chunk != nullptr ? dynamic_cast<CMidiEvent*>(chunk->GetCorrespondingMidiObject()) : nullptr;
            event != nullptr && staff != nullptr)
            event->SetInstrument(StaffInstrument(staff, chunk->GetVoice()));
    }

    CMidiTrackEvent* EventTwin(const CMidiChunk* chunk) const override { return EventTwinOf(chunk); }

private:
    // Deletes the twin out of the measure with the notes tied on from it
    // that no written note stands for; false (nothing done) when the twin
    // is not in that measure.
    static bool RemoveTwinFrom(CMidiNote* twin, CMidiMeasure* measure)
    {
        // What sounds on after the twin in later measures only through it
        // (the pieces of a note longer than the room its measure leaves,
        // what a group laid out after it) would sound on alone.
        const std::vector<CMidiNote*> followers = twin->GetUnwrittenFollowers();
        if (measure == nullptr || twin->GetMeasure() != measure)
            return false;
        // The groups the twin leaves play the measure again without it (a
        // tenuto holds on a note that was tied to it): the twin, once out of
        // its measure, can no longer tell them where it was.
        measure->MarkForRecalculation(true);
        if (!twin->RemoveSelfFromMeasure(measure, true))
            return false;
        for (CMidiNote* piece : followers) {
            if (piece->GetMeasure() != nullptr)
                piece->RemoveSelfFromMeasure(piece->GetMeasure(), true);
            else
                delete piece;
        }
        return true;
    }
};

} // namespace

void InstallScore2MidiLink()
{
    // Never destroyed: score objects that go after the statics at exit
    // still reach it.
    static auto* link = new CScore2MidiLink();
    SetScoreTwinLink(link);
}

} // namespace qn
