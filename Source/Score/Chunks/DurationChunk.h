// The chunks that carry a note value and stand in a voice slot of a
// vertical event: stems, tablature stems and rests.  A duration chunk holds
// its note value with dots, its voice, its tuplets, its fermata and its
// recognition area, and computes its length in the measure's time units.
//
// Time units: a whole note lasts 172032 (a quarter 43008, a 128th 1344).
// A chunk's logical duration is its value with dots, scaled by each of its
// tuplets (normal / actual), halved in a two-note tremolo, two fifths of it
// for an acciaccatura, and, unless the whole length is asked for, less the
// event's appoggiatura shift and the chunk's grace share.
//
// A note value outside 1 to 9 or more than 6 dots (as a damaged or foreign
// file may hold) is kept as it is and saved back, but every length, flag
// count and MusicXML duration uses it limited to 1 to 9 and 0 to 6.  A
// tuplet with a count of 0 or less counts as 1:1.
//
// Record payload (after the chunk's empty one): vertical event id (4),
// voice (1, signed), permanent voice (1, signed), note value (2), dots (1),
// draw priority (1), fermata (1, signed), fermata value (1, signed), hidden
// flag (1), recognition area.
#pragma once

#include "Mac/MacMFC/Core/CompactList.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Structure/RecogRect.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CBeamChunk;
class CBeamChunkData;
class CDynaSymbolChunk;
class CLongTremoloChunkData;
class CMeasure;
class CMeasureChunk;
class CNoteBaseChunk;
class CTupletChunkData;
class CVerticalEventChunk;
class IPropertiesOwner;

// The parameters of stems and rests that the undoable changes name.
enum StemParamType : int
{
    kStemParamDots = 0,
    kStemParamDrawPriority = 1,
    kStemParamDuration = 2,
    kStemParamFermata = 3,
    kStemParamFermataValue = 4,
    kStemParamPartialBeam = 5,
    kStemParamStaccatoPercent = 6,
    kStemParamTenutoPercent = 7,
    kStemParamAccentPercent = 8
};

// What the MIDI twin keeps for a duration chunk besides its notes' twins
// (the groups that perform its fermata, the velocity of its notes and its
// articulation marks): owned by the chunk, opaque to it and made by the
// twin.  Destroying it lets go of all it holds.
class CDurationChunkTwins
{
public:
    CDurationChunkTwins() = default;
    virtual ~CDurationChunkTwins() = default;
    CDurationChunkTwins(const CDurationChunkTwins&) = delete;
    CDurationChunkTwins& operator=(const CDurationChunkTwins&) = delete;
};

class CDurationChunk : public CChunk
{
public:
    static constexpr int kMaxDots = 6;
    static constexpr unsigned kCaptionChangeDots = 44085;  // "Change number of dots"

    // The fermata value starts at application setting 1066 (default 50).
    CDurationChunk(uint32_t type, uint32_t id, ENF_DURATION value, int dots);
    // Leaves its tuplets and its event's slot and frees its MIDI groups.
    ~CDurationChunk() override;

    // The length of a note value with dots: each dot n adds length >> n.
    // 0 for a value outside 1 to 9; dots are limited to 0 to 6.
    static int GetLogTimeDur(ENF_DURATION value, int dots);
    // The value and dots (at most two) of one note or rest lasting `time`;
    // false when no single one does.
    static bool ValueFor(long long time, ENF_DURATION& value, int& dots);
    // The chunk's logical duration (see above).
    int GetLogTimeDur(bool whole) const;
    // The divisions per quarter that MusicXML needs for this chunk, and its
    // duration in such divisions.
    int CalculateOptimalDurationDivision() const;
    int CalculateMusicXMLDuration(int divisions) const;
    // The time modification of its tuplets (and tremolo); false without.
    bool GetTimeModification(int& actual, int& normal, ENF_DURATION& type) const;
    // The value and dots as used for lengths: limited to 1 to 9 and 0 to 6.
    ENF_DURATION GetUsableDuration() const;
    int GetUsableDots() const;

    ENF_DURATION GetDuration() const { return static_cast<ENF_DURATION>(m_nDuration); }
    int GetNumDots() const { return m_nDots; }
    int GetDrawPriority() const { return m_nDrawPriority; }
    int GetFermata() const { return m_nFermata; }
    int GetFermataValue() const { return m_nFermataValue; }
    int GetPartialBeamDirection() const { return m_nPartialBeamDirection; }
    int GetShift() const { return m_nShift; }
    void SetShift(int shift) { m_nShift = shift; }
    int GetGraceShare() const { return m_nGraceShare; }
    void SetGraceShare(int share) { m_nGraceShare = share; }

    // Direct changes (the undoable ones below record them).
    void SetDurationDirect(ENF_DURATION value);
    void SetNumDotsDirect(int dots);
    void SetFermataDirect(signed char kind);
    void SetFermataValueDirect(signed char value);
    void SetDrawPriorityDirect(int priority);
    // Undoable changes.
    void SetDuration(CScoreOperator* op, ENF_DURATION value);
    // Adds n to the dots when relative; the count is limited to 0 to 6.
    void ChangeDots(CScoreOperator* op, int n, bool relative);
    void SetDrawPriority(CScoreOperator* op, int priority);
    void SetFermata(CScoreOperator* op, signed char kind);
    void SetProperty(CScoreOperator* op, StemParamType param, int value);

    // Slots of the duration chunks.
    int GetVoice() const override { return m_nVoice; }
    // Stores the voice; a draw priority still 0 becomes voice + 1.
    virtual void SetVoice(int voice);
    virtual int GetPermanentVoice() const { return m_nPermanentVoice; }
    virtual void SetPermanentVoice(int voice) { m_nPermanentVoice = voice; }
    virtual void SetPermanentVoice(CScoreOperator* op, int voice);
    virtual void UnhighlightAll() = 0;
    virtual bool InsertNote(CNoteBaseChunk* note) = 0;
    virtual bool RemoveNote(CNoteBaseChunk* note) = 0;
    virtual bool CanHaveVelocityMod() const = 0;
    virtual CVerticalEventChunk* GetVe() const { return m_pVe; }
    // The event's logical position, 0 without an event.
    virtual int GetLogicalPos() const;
    virtual CRecogRect GetRecogRectUnion() const { return m_recogRect.Get(); }
    virtual int GetRecogPosLeft() const { return GetRecogRectUnion().m_rect.left; }
    virtual int GetRecogPosRight() const { return GetRecogRectUnion().m_rect.right; }
    virtual int GetRecogPosTop() const { return GetRecogRectUnion().m_rect.top; }
    virtual int GetRecogPosBottom() const { return GetRecogRectUnion().m_rect.bottom; }
    virtual void GetStoredMidiPitches(std::vector<int>&) const {}
    // Tells every articulation group and the fermata that they are this
    // chunk's again.
    virtual void ReassociateArticulationGroups();
    virtual int CalculateLeftSize() const = 0;
    virtual int CalculateRightSize() const = 0;
    virtual CNoteBaseChunk* GetFirstNote() const { return nullptr; }
    virtual CNoteBaseChunk* GetLastNote() const { return nullptr; }
    virtual CNoteBaseChunk* GetNextNote(const CNoteBaseChunk*) const { return nullptr; }
    virtual void DrawLedgerLines(CScoreDC*, int) {}
    // The chunk's rectangles for its event drawn at x; the rectangle at
    // `eventRect` (the event's) grows to hold them.
    virtual void CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                          std::vector<int>& list) = 0;
    virtual CLongTremoloChunkData* GetLongTremolo() const = 0;
    virtual bool IsFirstInTremolo() const = 0;
    virtual CNoteBaseChunk* CreateNote(uint32_t id) = 0;
    // The event's x on the page (the argument is the stems' line distance).
    virtual int GetCurrentPos(int lineDistance) const;
    // The stem tied to this one before (0) or after (1) as a whole chord.
    virtual CDurationChunk* GetProperlyTiedStem(int side) const = 0;
    virtual void OnPositionChange() {}
    virtual int GetParam(StemParamType param) const;
    virtual void SetParamDirect(StemParamType param, int value);
    virtual int GetUpEnd(bool raw) const = 0;
    virtual int GetDownEnd(bool raw) const = 0;
    virtual int GetHiPitch() const = 0;
    virtual int GetLoPitch() const = 0;
    virtual int GetGraceType() const { return kGraceNone; }
    // Drops a fixed voice.
    virtual void DefaultVoice(CScoreOperator* op);
    virtual void MassPitchChange(CScoreOperator* op, int delta, int staffChange) = 0;
    virtual void SetHidden(CScoreOperator* op, bool hidden);
    virtual void PostRecogRecalculation() {}
    virtual bool IsInLongTremolo() const { return false; }
    virtual CDurationChunk* GetTremoloPair() const { return nullptr; }
    // Move the end (begin) markers of the tuplets that end (begin) at the
    // chunk's event to the position.
    virtual void MoveAllLongSymbolEndsTo(CScoreOperator* op, int position, bool force, bool keepLater);
    virtual void MoveAllLongSymbolBegsTo(CScoreOperator* op, int position, bool force, bool keepEarlier);
    virtual void StoreMidiPitches() {}
    virtual bool IsVisitingUp() const = 0;
    virtual bool IsVisitingDown() const = 0;
    virtual bool IsNotVisiting() const = 0;
    virtual int GetEndPitchExNormal() const { return 0; }
    virtual bool IsStemDown() const { return false; }
    virtual int GetStemHeight() const { return 0; }
    virtual void Flip(CScoreOperator*, bool) {}
    virtual int GetTopNotePitch() const { return 0; }
    virtual int GetBottomNotePitch() const { return 0; }
    virtual void SetBeamPos(int) {}
    virtual bool HasBeam() const { return m_pBeamData != nullptr; }
    virtual CBeamChunkData* GetBeam() const { return m_pBeamData; }
    virtual bool IsFirstInBeam() const;
    // Stores the beam and joins its stem list (a chunk that cannot be
    // beamed, a rest, refuses); true when the beam changed.
    virtual bool SetBeam(CBeamChunkData* beam);
    // The piece that draws the chunk's beam in its measure (kept by it).
    CBeamChunk* GetBeamPiece() const { return m_pBeamPiece; }
    void SetBeamPieceDirect(CBeamChunk* piece) { m_pBeamPiece = piece; }
    // While loading: whether the chunk's own record names the spanning
    // symbol of the identifier.
    virtual bool NamesLongChunk(uint32_t) const { return false; }
    // The beam lines joining the previous (left) and next (right) stem of
    // the beam, with partial beams unless `noPartial`.
    void GetLeftRightBeams(int& left, int& right, bool noPartial) const;

    // The event's slot.  InsertSelfToVE is true when the chunk is in the
    // event (already or now); false, with no event, when the event refuses.
    bool InsertSelfToVE(CVerticalEventChunk* event);
    // Out of the event's slot (voice -1), and destroyed with `destroy`.
    void RemoveSelf(bool destroy);
    // Undoable move into another event, into its lowest free voice; nothing
    // when it has none.
    void ChangeVe(CScoreOperator* op, CVerticalEventChunk* event);
    // Undoable change of the voice slot, fixing the voice too; the chunk's
    // tuplets and the stems tied to it as a whole follow.
    void ChangeVoice(CScoreOperator* op, int voice) override;

    // Tuplets, in the order they were associated.
    void AssociateTuplet(CTupletChunkData* tuplet);
    void DeassociateTuplet(CTupletChunkData* tuplet);
    CTupletChunkData* GetTuplet(int n) const;
    int GetTupletCount() const { return static_cast<int>(m_tuplets.size()); }

    CMeasure* GetParentMeasure() const;
    // Its event or its event's measure changed: the beam, tuplets and
    // tremolo it is in tell their staves' indexes by system.
    void NoteSpansChanged() const;
    int GetTimePos() const;
    // The time position less the event's appoggiatura shift.
    int GetTimePosNoGrace() const;
    CDynaSymbolChunk* GetDynamics() const;
    IPropertiesOwner* GetDocProperties() const;
    bool IsHighlighted() const override;

    // MIDI twins and groups: what the twin keeps for the chunk (null until
    // it keeps something), which the chunk owns.
    CDurationChunkTwins* GetTwins() const { return m_pTwins.get(); }
    void SetTwins(std::unique_ptr<CDurationChunkTwins> twins) { m_pTwins = std::move(twins); }
    // Creates or drops the velocity-modulation twin by setting 1825.
    void RecalcMidiVelocityAsMod();
    // With a fermata and a MIDI twin of the measure: the fermata's group
    // made or linked again, and its measures marked for recalculation.
    void RecalcMidiFermata();
    // The articulation groups go (deleted); the twin of the measure is
    // marked for its groups' recalculation.
    void RemoveAllArticulationGroups();
    void RecalculateArticulationGroups();

    const CRecogRect& GetRecogRect() const { return m_recogRect.Get(); }
    void SetRecogRect(const CRecogRect& rect) { m_recogRect.Set(rect); }

    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // The event id while loading.
    void SetVEID(uint32_t id);
    uint32_t GetVEID_Load() const;

protected:
    // Marks, for its lifetime on this thread, the chunk whose values are set
    // back and whose notes are deleted one by one before the chunk itself
    // goes (nullptr: none): its own layout waits for its deletion.
    class LeavingWhole
    {
    public:
        explicit LeavingWhole(const CDurationChunk* chunk);
        ~LeavingWhole();
        LeavingWhole(const LeavingWhole&) = delete;
        LeavingWhole& operator=(const LeavingWhole&) = delete;
        static bool Holds(const CDurationChunk* chunk);

    private:
        const CDurationChunk* m_pOuter;
    };

    // For the event: forgets the slot link without touching the event.
    friend class CVerticalEventChunk;
    void SetVeDirect(CVerticalEventChunk* event)
    {
        m_pVe = event;
        NoteSpansChanged();
    }
    void SetVoiceDirect(int voice) { m_nVoice = voice; }
    void SetPartialBeamDirectionDirect(int direction) { m_nPartialBeamDirection = direction; }

    // The line distance of the rectangle's staff line, else the measure's.
    int LineDistanceFor(const CStaffRect* rect) const;

    CBeamChunkData* m_pBeamData = nullptr;
    CBeamChunk* m_pBeamPiece = nullptr;

private:
    CVerticalEventChunk* m_pVe = nullptr;
    int m_nDuration;
    int m_nPartialBeamDirection = 1;
    int m_nVoice = -1;
    int m_nPermanentVoice = -1;
    int m_nGraceShare = 0;
    int m_nDots;
    int m_nShift = 0;
    unsigned char m_nDrawPriority = 0;
    signed char m_nFermata = 0;
    signed char m_nFermataValue;
    CCompactList<CTupletChunkData*> m_tuplets;  // not owned
    std::unique_ptr<CDurationChunkTwins> m_pTwins;
    CRareRecogRect m_recogRect;
};

} // namespace qn
