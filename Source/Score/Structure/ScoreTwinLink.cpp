#include "Score/Structure/ScoreTwinLink.h"

#include <atomic>

namespace qn {

namespace {

// The score without a twin: nothing to convert, and the notes count as followed.
class CNoTwinLink final : public IScoreTwinLink
{
public:
    bool FollowsNotes() const override { return true; }
    void ConvertPart(CScore*, CPart*) override {}
    void ConvertStaff(CPart*, CStaff*) override {}
    void ConvertSystem(CPart*, CSystem*) override {}
    void ConvertMeasure(CMeasure*, CSystem*) override {}
    void ConvertDrumTrack(CScore*) override {}
    void MarkTempoFollowers(CSystem*) override {}
    void RemoveSystem(CSystem*) override {}
    void ConvertExchangedMeasures(CMeasure*, CMeasure*) override {}
    void ConvertSystemSignatures(const std::vector<CSystem*>&) override {}
    void ConvertKeySignature(CMeasure*) override {}
    void ConvertCreatedNote(CDurationChunk*, CNoteBaseChunk*) override {}
    void ConvertNoteLeftStem(CDurationChunk*) override {}
    void ReassociateArpeggio(const CDurationChunk*) override {}
    void ReassociateArpeggio(const CVerticalEventChunk*) override {}
    void ReassociateSpanningSymbols(const CMeasure*) override {}
    void ConvertEventNotes(CVerticalEventChunk*, CMeasure*) override {}
    void RemoveEventNotes(CVerticalEventChunk*) override {}
    void ConvertTie(CNoteChunk*, CNoteChunk*) override {}
    void RemoveTie(CNoteChunk*) override {}
    void ChunkEnteredMeasure(CMeasureChunk*, CMeasure*) override {}
    void ChunkLeavesMeasure(CMeasureChunk*, CMeasure*, bool) override {}
    void ConvertMidiChunk(CChunk*, CMeasure*) override {}
    void ConvertTempo(CMeasureChunk*) override {}
    bool ConvertLyric(CVerticalEventChunk*, CMeasure*) override { return false; }
    void RemoveControllers(CChunk*, bool) override {}
    void ConvertController(IControlChange*, CMeasure*) override {}
    bool MarkMeasure(const CMeasure*, bool) override { return false; }
    void RecalculateMeasure(const CMeasure*, bool) override {}
    void RecalculateStaff(const CStaff*) override {}
    void RecalculateNoteGroups(const CNoteBaseChunk*) override {}
    void RecalculateMarkedMeasures(const CStaff*) override {}
    void RunWithMarksHeld(CScore*, const std::function<void()>& step) override { step(); }
    void HoldMarks(CScore*) override {}
    void ReleaseMarks() override {}
    void SetRepeatLastMeasure(const CMeasure*, bool) override {}
    void RemoveMeasureEvents(const CMeasure*, CScoreOperator*) override {}
    void SetLockToTimeSignature(const CSystem*, bool) override {}
    void MarkSystemTempo(const CSystem*) override {}
    bool MarkGroup(const CScoreObject*) override { return false; }
    void SetMultiRest(CSystem*, int) override {}
    void RemoveTempoTrackOwnEvents(const CSystem*, CScoreOperator*) override {}
    void RemoveStaffTrack(const CStaff*) override {}
    int TwinPitch(const CNoteBaseChunk*) const override { return -1; }
    void RestoreTwinPitch(CNoteBaseChunk*, int) override {}
    void PlayNote(const CNoteBaseChunk*) override {}
    bool IsPlaying(CQuillatone4Doc*) const override { return false; }

    // ---- The note groups of the score's symbols ----
    void MakeGroup(CScoreObject*, GroupKind) override {}
    void GroupTakesStem(const CScoreObject*, const CStemChunk*, bool) override {}
    void GroupTakesEvent(const CScoreObject*, const CVerticalEventChunk*, bool) override {}
    void GroupInsertNote(const CScoreObject*, const CNoteBaseChunk*) override {}
    void GroupRemoveNote(const CScoreObject*, const CNoteBaseChunk*) override {}
    void GroupRemoveAllNotes(const CScoreObject*) override {}
    void MarkGroupMeasure(const CScoreObject*, const CMeasure*) override {}
    void ReassociateGroup(const CScoreObject*) override {}
    void MakeArticulationGroups(CStemChunk*) override {}
    // Where the twins stand.
    TwinSystemSpan SystemSpanOfTwin(const CMeasure*) const override { return {}; }
    int TwinSystemIndex(const CMeasure*) const override { return kNoTwin; }
    long TwinSystemDuration(const CSystem*) const override { return 0; }
    std::vector<uint32_t> TwinPlaces(const CMidiChunk*) const override { return {}; }
    void RestoreTwinPlaces(CMidiChunk*, const std::vector<uint32_t>&) override {}
    void UnlinkScoreTwins(const CScore*) override {}
    void RemovePartTwin(CPart*) override {}
    void DefaultTempoChanged(const CScore*) override {}
    bool TwinVolumes(const CScore*, int, int&, int&) const override { return false; }
    void TwinDrumMix(const CPart*, uint32_t&, uint32_t&) const override {}
    // The staves' instruments: none.
    bool MakeVoiceInstrument(CStaff*, int) override { return false; }
    bool HasVoiceInstrument(const CStaff*, int) const override { return false; }
    CStaffInstrument VoiceInstrumentRecord(CStaff*, int) override { return {}; }
    CStaffInstrument HeldInstrumentRecord(const CStaff*, int) const override { return {}; }
    void VoiceInstrumentChanged(CStaff*, int, const CStaffInstrument&) override {}
    void VoiceProgramChanged(CStaff*, int, int) override {}
    void VoiceInstrumentLoaded(CStaff*, int, const CStaffInstrument&, bool) override {}
    void AddVoiceInstrumentsToList(CStaff*) override {}
    void StaffLeaves(const CStaff*) override {}
    void StaffGone(const CStaff*) override {}
    CString ProgramName(int, int) const override { return {}; }
    bool StaffHasTrack(const CStaff*) const override { return false; }

    // ---- The twins of duration chunks, notes, measures and MIDI chunks ----
    void ConvertFermata(CDurationChunk*) override {}
    bool RemoveFermata(CDurationChunk*) override { return false; }
    bool MarkFermata(CDurationChunk*) override { return false; }
    void ConvertVelocityAsMod(CDurationChunk*, bool) override {}
    void ReassociateDurationTwins(CDurationChunk*) override {}
    void RemoveArticulationGroups(CDurationChunk*) override {}
    bool NoteHasTwin(const CNoteBaseChunk*) const override { return false; }
    void UnlinkNoteTwin(CNoteBaseChunk*) override {}
    void RemoveNoteTwin(CNoteBaseChunk*, const CMeasure*) override {}
    void SetTwinPitch(CNoteBaseChunk*, int, bool) override {}
    void SetTwinVelocity(CNoteBaseChunk*) override {}
    void RecalculateNoteTwin(CNoteBaseChunk*) override {}
    void MarkNoteTwinGroups(CNoteBaseChunk*) override {}
    bool MeasureHasTwin(const CMeasure*) const override { return false; }
    void RemoveMeasureTwin(CMeasure*) override {}
    void DeleteUnplacedTwin(CMidiChunk*) override {}
    void TakeVoiceInstrument(CMidiChunk*) override {}
    CMidiTrackEvent* EventTwin(const CMidiChunk*) const override { return nullptr; }
};

// Never destroyed: a score object that goes after the statics at exit
// still finds a link.
CNoTwinLink& NoTwin()
{
    static auto* none = new CNoTwinLink();
    return *none;
}
std::atomic<IScoreTwinLink*> g_twinLink{nullptr};

} // namespace

void SetScoreTwinLink(IScoreTwinLink* link) { g_twinLink.store(link); }

IScoreTwinLink& ScoreTwin()
{
    IScoreTwinLink* link = g_twinLink.load();
    return link != nullptr ? *link : NoTwin();
}

} // namespace qn
