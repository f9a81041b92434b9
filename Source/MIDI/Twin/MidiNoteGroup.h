// A note group performs one score marking on the MIDI notes it covers:
// whenever a measure it is registered in is recalculated, it changes those
// notes (times, lengths, velocities) or adds notes of its own (ornaments),
// starting from the notes as the conversion left them.  Membership is
// mutual (a note lists its groups, a group its notes), and so is the
// registration of a group in the measures of its notes.
#pragma once

#include "Mac/MacMFC/Core/CompactList.h"
#include "Score/Structure/TwinObject.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;

enum MidiGroupType : int
{
    kMidiGroupVelocityAsMod = 0,
    kMidiGroupAccelerando = 1,
    kMidiGroupFermata = 2,
    kMidiGroupCrescendo = 3,
    kMidiGroupSforzato = 4,
    kMidiGroupSforzando = 5,
    kMidiGroupSoftAccent = 6,
    kMidiGroupAccent = 7,
    kMidiGroupStaccato = 8,
    kMidiGroupTenuto = 9,
    kMidiGroupSlur = 10,
    kMidiGroupArpeggio = 11,
    kMidiGroupGlissando = 12,
    kMidiGroupTrill = 13,
    kMidiGroupMordent = 14,
    kMidiGroupInvertedMordent = 15,
    kMidiGroupTremolo = 16,
    kMidiGroupAltTremolo = 17,
    kMidiGroupTurn = 18,
    kMidiGroupStyles = 19,
    kMidiGroupSwing = 20,
    kMidiGroupRandomStyle = 21
};

class CMidiNoteGroup : public CTwinObject
{
public:
    CMidiNoteGroup(uint32_t id, MidiGroupType type) : m_nID(id), m_nType(type) {}
    // Lets go of its notes and measures and removes what it added.
    ~CMidiNoteGroup() override;
    CMidiNoteGroup(const CMidiNoteGroup&) = delete;
    CMidiNoteGroup& operator=(const CMidiNoteGroup&) = delete;

    uint32_t GetID() const { return m_nID; }
    MidiGroupType GetType() const { return m_nType; }
    // 0 for types below 3, 1 below 8, 2 up to 10, 3 for 11, 4 for 12 to 19,
    // 5 from 20 on.
    int GetMetaType() const;

    // Notes.  InsertNote: true when the note was not a member yet.
    virtual bool InsertNote(CMidiNote* note);
    virtual bool RemoveNote(CMidiNote* note);
    void RemoveAllNotes();
    const std::vector<CMidiNote*>& GetNotes() const { return m_notes; }
    // A group in playing order sorts its notes again: a note moved since it
    // joined, so the first and last notes (the group's reach) are stale.
    virtual void RestoreNoteOrder();
    bool HasNotesOnMeasure(const CMidiMeasure* measure) const;
    // The measures of the notes in list order, each run once.
    virtual void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const;
    // Registers the group where its notes lie, and nowhere else.
    virtual void Reassociate();

    // Measures the group is registered in (mutual with the measure's list).
    bool AddMeasureAssociation(CMidiMeasure* measure);
    bool RemoveMeasureAssociation(CMidiMeasure* measure);
    void RemoveUnusedAssociations();
    void RemoveAllAssociations();
    const std::vector<CMidiMeasure*>& GetMeasures() const { return m_measures; }

    // Recalculation.
    virtual void RecalculateGroup(CMidiMeasure*) {}
    // The measure of each note (each run once), without its groups.
    virtual void MarkAllForRecalculation();
    virtual void MarkMeasureForRecalculation(CMidiMeasure* measure);
    // The absolute time of the first note, 0 without notes.
    virtual long GetAbsStartTime() const;
    // The id of the score symbol the group performs (its twin, or the
    // chunk it belongs to), 0 without one.
    virtual uint32_t GetScoreSymbolID() const;
    // Whether the group may act on a note whose groups are `list`: only
    // the note's first ornament in MidiGroupPrecedence acts (a glissando
    // passes over the others), and none after a style.
    static bool ApplyGroup(const CCompactList<CMidiNoteGroup*>& list, const CMidiNoteGroup* group);

    // Items the group added: notes (with the tie chains the track made
    // of them) and events.  An item destroyed from outside tells the group.
    virtual void RemoveAutomaticEvent(CMidiTrackEvent* event);
    const std::vector<CMidiTrackEvent*>& GetAddedEvents() const { return m_added; }
    // Removes (and deletes) every added item, or those of one measure, or
    // those of measures the group no longer uses.
    void RemoveAddedEvents();
    void RemoveAddedEvents(const CMidiMeasure* measure);
    void RemoveEventsFromUnusedMeasures();

protected:
    // RemoveNote that also takes the items the group added in the note's
    // measure (the notes left there are performed again).
    bool RemoveNoteAndAddedEvents(CMidiNote* note);
    // Plain groups keep their notes in playing order; articulation groups
    // in the order the stem gives.
    virtual bool SortsNotes() const { return true; }
    // The notes back in playing order (one moved since it joined, and
    // moved back by an undo).
    void SortNotes();
    // Added-item helpers of the groups that make notes: the items of the
    // measure in list order, an item listed as added by this group, and
    // the removal of the items from `keep` on among `items`.
    std::vector<CMidiTrackEvent*> AddedIn(const CMidiMeasure* measure) const;
    void ListAdded(CMidiTrackEvent* event);
    void RemoveAdded(const std::vector<CMidiTrackEvent*>& items, std::size_t keep);
    // A copy of the main note at the measure time with the length (reused
    // from `reuse[index]` when there is one there); marked as added.
    CMidiNote* MakeFigureNote(CMidiNote* main, const std::vector<CMidiTrackEvent*>& reuse, std::size_t& index,
                              long time, long length, int pitch);
    // The same at an absolute time: a note that does not fit in the main
    // note's measure is laid out on the track from there, and the tied
    // continuations the track makes are listed as added too.
    CMidiNote* MakeFigureNoteAt(CMidiNote* main, const std::vector<CMidiTrackEvent*>& reuse, std::size_t& index,
                                long absTime, long length, int pitch);
    // The continuations a track made of added notes are removed (the
    // figure's own notes stay to be reused).
    void RemoveAddedContinuations();
    // Tied continuations of the note without a score note are listed as
    // added by the group.
    void ListContinuations(CMidiNote* note);
    // A figure's last note takes the tie its main note had: tied on when
    // it sounds the saved note's pitch right up to it, else chained as the
    // next added note.
    static void ContinueSavedTie(CMidiNote* last, CMidiNote* saved);
    // Membership alone, for groups whose registrations follow their score
    // object rather than their notes: true when the note's call made it
    // (InsertNote's answer), and the note out of both lists.
    bool InsertNoteOnly(CMidiNote* note);
    void RemoveNoteOnly(CMidiNote* note);
    // The note's play length set on its track (a length past the barline
    // continues in tied notes), its display duration kept.
    static void SetPlayLength(CMidiNote* note, long length);
    // The group's notes that lie in the measure and that it may act on.
    std::vector<CMidiNote*> NotesToPerform(const CMidiMeasure* measure) const;
    std::vector<CMidiNote*> m_notes;  // not owned

private:
    void EraseNote(CMidiNote* note);

    uint32_t m_nID;
    MidiGroupType m_nType;
    std::vector<CMidiMeasure*> m_measures;  // not owned, sorted
    std::vector<CMidiTrackEvent*> m_added;  // owned by their measures
    bool m_bRemoving = false;
};

// The order in which a chunk keeps its groups: by meta type.
struct MidiGroupComparer
{
    bool operator()(const CMidiNoteGroup* a, const CMidiNoteGroup* b) const
    {
        return a->GetMetaType() < b->GetMetaType();
    }
};

// The order in which a measure performs its groups: type, then start, then
// the further-reaching first, then the ids of their symbols.
bool MidiGroupRecalculationOrder(const CMidiNoteGroup* a, const CMidiNoteGroup* b);

// Which of a note's groups comes first where only one may act on it: the
// one that starts first, then as above.  It never hangs on the order the
// note joined them, so a score opened, edited and undone plays alike.
bool MidiGroupPrecedence(const CMidiNoteGroup* a, const CMidiNoteGroup* b);

} // namespace qn
