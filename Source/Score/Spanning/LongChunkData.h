// The data of a symbol that spans stems or measures (slur, tie, hairpin,
// trill, beam, tuplet, ...): one object per symbol, kept in the list of
// spanning symbols of its staff, saved as a record of its own after the
// staff's record.  Its two markers (CLongChunkEnd, codes 'xxx[' and 'xxx]')
// are invisible measure chunks that fix where the symbol begins and ends;
// its pieces (CLongChunk, code 'xxx~') are measure chunks, one per measure
// it covers, rebuilt from the markers by CheckMeasures and never saved.
//
// Type codes: a three-letter stem names the kind, the fourth character the
// object: '-' data, '~' piece, '[' begin marker, ']' end marker.
//
// A symbol that spans stems or measures is one data object (code 'xxx-') in
// its staff's list of spanning symbols (Score/Structure/StaffLongSymbols.cpp),
// which owns it: two invisible markers (qn::CLongChunkEnd, 'xxx[' and 'xxx]')
// in measures that fix its ends; and one piece (qn::CLongChunk, 'xxx~') per
// covered measure that draws and hit-tests its share. Pieces are derived
// state: CheckMeasures rebuilds them from the ends (reusing those already in a
// measure, with their identifiers), RecalculateSelf sets their extents, and
// neither files nor measure records hold them. The staff finds its symbols by
// an index of identifiers. The data record follows the staff's record (the
// staff lists the identifiers); markers are saved with their measures. Loading
// links a marker and its data only when both records name each other and the
// kinds agree; a data not useful after loading, and a marker left without
// owner, remove themselves.
//
// Record payload of the data (big-endian), written first by every kind:
//   staff id (u32), begin marker id (u32, 0 none), end marker id (u32, 0
//   none), hidden (u8); each kind appends its own fields (SaveContents).
//
// What a kind provides (override): CreatePiece (its piece class), Load and
// SaveContents for its own fields after the base's, CopyParametersFrom,
// RecordDefaults (the atoms that reset its values before a deletion), its
// getters and direct setters (voice, base pitch, main value, ...), and
// where it has them the association hooks (AssociateDirect,
// DeassociateDirect, ReassociateStems) and the kind-value hooks that its
// atoms reach (GetKindValue/SetKindValueDirect, GetArcPoint/
// SetArcPointDirect).  Kinds whose ends are not markers (ties, beams, ...)
// answer false to HasMarkers and override CheckMeasures, RecalculateSelf
// and IsUsefull, using RebuildPieces and RecalculateExtents.
//
// Kinds are made by type code through the table of SpanningKinds.h.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/ScoreObject.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qn {

class CENFSaver;
class CLongChunk;
class CLongChunkEnd;
class CMeasure;
class CPasteAssociationsMap;
class CScoreOperator;
class CStaff;
class CStaffRect;
class CChunk;

// The sub-kind given at creation: crescendo or decrescendo for hairpins and
// worded crescendos, 0 otherwise.
using LongChunkSubType = int;
constexpr LongChunkSubType kLongChunkNoSubType = 0;
constexpr LongChunkSubType kLongChunkCrescendo = 1;
constexpr LongChunkSubType kLongChunkDecrescendo = 2;

// The generic property of a spanning symbol.
enum LongChunkProperty : int
{
    kLongChunkMainValue = 0,     // the hairpin's opening, the long pedal's value
    kLongChunkTieDirection = 1,  // the tie's direction
    kLongChunkTremoloValue = 2,  // the two-note tremolo's strokes
};

// Values of particular kinds that their atoms change.
enum class LongChunkValue : int
{
    kTrillValue = 0,       // the trill's speed
    kTrillAccidental = 1,  // the trill's accidental byte
    kSlurExtension = 2,    // the slur's extension word: value, bit 7 set when the option is off
    kSlurExtraFlag = 3,    // the slur's extra flag byte
};

// Type-code helpers.
constexpr uint32_t kLongChunkDataMark = '-';
constexpr uint32_t kLongChunkPieceMark = '~';
constexpr uint32_t kLongChunkBeginMark = '[';
constexpr uint32_t kLongChunkEndMark = ']';
// The code of the same kind with another object character.
constexpr uint32_t LongChunkCode(uint32_t code, uint32_t mark)
{
    return (code & 0xFFFFFF00u) | (mark & 0xFFu);
}
constexpr bool IsSameLongChunkKind(uint32_t a, uint32_t b)
{
    return (a & 0xFFFFFF00u) == (b & 0xFFFFFF00u);
}
constexpr uint32_t LongChunkMark(uint32_t code)
{
    return code & 0xFFu;
}

// Where a copied marker lands in a paste: the target measure (null when
// it cannot be placed) and its position there.
CMeasure* LongChunkPasteTarget(const CLongChunkEnd* marker, CPasteAssociationsMap* map, int offset,
                               int& position);

// The thirteen data codes a staff keeps, and the stems that have markers.
extern const uint32_t kLongChunkDataCodes[13];
extern const uint32_t kLongChunkMarkerStems[8];
bool IsLongChunkDataCode(uint32_t code);
// A begin or end code of a kind with markers.
bool IsLongChunkMarkerCode(uint32_t code);

class CLongChunkData : public CScoreObject
{
public:
    // Captions of the undoable steps (string identifiers).
    static constexpr unsigned kCaptionVisibility = 44115;   // "Change chunk visibility"
    static constexpr unsigned kCaptionDeleteSymbol = 44040;  // "Delete symbol"

    CLongChunkData(uint32_t type, uint32_t id);
    // Unlinks both markers (they stay in their measures), destroys every
    // piece and leaves the staff's list.  A kind's own destructor first
    // de-associates its chunks.
    ~CLongChunkData() override;
    CLongChunkData(const CLongChunkData&) = delete;
    CLongChunkData& operator=(const CLongChunkData&) = delete;

    // --- Score-object overrides.
    // Sets the flag and marks both markers.
    void ToCopy(bool toCopy) override;
    // Wanted when a marker's measure is selected as a whole, a marker is
    // marked, or the data is selected; then both markers are marked.
    bool SelectedToCopy() override;
    // The base fields; a kind reads its own after calling this.
    void Load(CENFLoader& loader) override;
    // The staff of row 0; a marker of the own kind whose id is on row 1 and
    // which names this data as its owner.
    void ConnectSelfTo(CScoreObject* object) override;
    // After loading: a symbol that is not useful removes itself.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;

    // --- Virtual operations of the symbol.
    virtual bool IsHidden() const { return m_bHidden; }
    virtual void SetHiddenDirect(bool hidden) { m_bHidden = hidden; }
    // Rebuilds the pieces (base: from the markers).
    virtual void CheckMeasures();
    // Recomputes the pieces' extents (base: from the markers' positions).
    virtual void RecalculateSelf();
    // Whether the symbol is complete enough to keep (base: both markers).
    virtual bool IsUsefull() const;
    // Links a marker of the own kind ('slu[' or 'slu]' for 'slu-') as begin
    // or end, both sides; false (nothing linked) for any other chunk.
    virtual bool SetEnd(CLongChunkEnd* marker);
    // Unlinks the marker when it is the begin or end, both sides.
    virtual void RemoveEnd(CLongChunkEnd* marker);
    virtual LongChunkSubType GetSubType() const { return kLongChunkNoSubType; }
    virtual int GetAccidental() const { return 0; }
    // Undoable deletion of the whole symbol, in one step captioned by
    // GetRemoveCaption: RecordDefaults, the markers, the data.
    virtual bool Remove(CScoreOperator* op, CStaffRect* rect);
    // Appends every piece to the list.
    virtual void AddAllTemporaryChunks(CScoreObjectList* list);
    virtual CLongChunk* GetFirstMeasureAssociation() const;
    virtual CLongChunk* GetLastMeasureAssociation() const;
    // For a symbol held by stems rather than by markers or pieces: the
    // measure of its first (or last) stem; null for the others.
    virtual const CMeasure* GetStemMeasure(bool /*last*/) const { return nullptr; }
    // A piece that goes leaves the list.
    virtual void RemoveMeasureAssociation(CLongChunk* piece);
    // Rows: exactly three; row 0 one entry, row 1 two.
    virtual void PrepareLoadData();
    // The record: StartObject, SaveContents, FinishObject.
    virtual void Save(CENFSaver& saver) const;
    // The payload (a kind writes the base's first, then its own).
    virtual void SaveContents(CENFSaver& saver, bool copyMode) const;
    // Called after a marker moved.
    virtual void ValidateEnsPositions(CScoreOperator*) {}
    virtual bool HasBasePitch() const { return false; }
    virtual int GetBasePitchEx() const { return 0; }
    virtual void SetBasePitchExDirect(int) {}
    virtual void SetBasePitchExOp(CScoreOperator* op, int pitchEx);
    // Property 0 the main value; other properties 0 and nothing.
    virtual int GetProperty(LongChunkProperty property) const;
    virtual void SetPropertyDirect(LongChunkProperty property, int value);
    virtual bool HasOpening() const { return false; }
    virtual int GetMainValue() const { return 0; }
    virtual void SetMainValueDirect(int) {}
    virtual void SetMainValue(CScoreOperator* op, int value);
    // -1 for all voices, else the voice slot 0 to 3.
    virtual int GetVoice() const { return -1; }
    virtual void SetVoiceDirect(int) {}
    // How far the drawn begin (end) lies from its marker.
    virtual int GetBegOffset(int /*lineDistance*/) const { return 0; }
    virtual int GetEndOffset(int /*lineDistance*/) const { return 0; }
    virtual void ChangeVoice(CScoreOperator* op, int voice);
    // Marks the symbol when its voice is -1 or one of the voices.
    virtual void ToCopyVoices(const int* voices, int count, bool);
    // Pastes the symbol onto the staff (base: for kinds with markers, the
    // markers' measures from the map, then data, markers and parameters).
    virtual void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                                 int offset);
    // Copies the kind's values from another symbol of the kind, undoably.
    virtual void CopyParametersFrom(CScoreOperator*, CLongChunkData*) {}
    virtual void ReassociateStems() {}
    // Its ends, pieces or stems may have moved (to another measure, or the
    // measure to another system): the staff's index by system files it
    // again.
    void NoteSpanChanged();
    virtual void ReassociateMidi() {}
    // Recreates the symbol on the staff its markers lie on, or deletes it
    // when they lie on two staves.
    virtual void CorrectStaffAttachment(CScoreOperator* op);
    virtual void HighlightAssociated(bool) {}
    virtual void SetUncommonNameDirect(const CString&) {}
    virtual CString GetUncommonName() const { return CString(); }
    virtual void SetUncommonName(CScoreOperator* op, const CString& name);
    bool HasUncommonName() const;
    // False for a symbol that lacks members it needs (a beam of one stem).
    virtual bool IsComplete() const { return true; }
    // The number of stems a symbol that lies over a run of stems (a slur, a
    // dynamic span, a trill or octave line) covers now; -1 for the kinds
    // that lie over no stems.
    virtual int GetNumSpannedStems() const { return -1; }

    // --- Hooks of the kinds.
    // A new piece of the kind for this data (not yet in a measure).
    virtual CLongChunk* CreatePiece(uint32_t id) = 0;
    // Kinds whose ends are markers.
    virtual bool HasMarkers() const { return true; }
    // The caption of the kind's deletion.
    virtual unsigned GetRemoveCaption() const { return kCaptionDeleteSymbol; }
    // Before an undoable deletion: atoms that set the settable values back
    // to their construction defaults (base: voice -1, not hidden).  A kind
    // adds its own values after calling the base.
    virtual void RecordDefaults(CScoreOperator* op);
    // Attaching a chunk (a note for ties and glissandi, a stem for beams and
    // tremolos, a step for long pedals); false when the kind has none.
    virtual bool AssociateDirect(CChunk*) { return false; }
    virtual bool DeassociateDirect(CChunk*) { return false; }
    // Kinds whose members sit on sides (0 the beginning, 1 the end) or in
    // an order of their own: the side or place that holds the chunk, -1
    // when it has none; the association onto a given side or place, so that
    // undoing a deassociation puts the chunk back where it was.  Others have
    // no sides and take the chunk anywhere.
    virtual int GetAssociationSide(const CChunk*) const { return -1; }
    virtual bool AssociateDirect(CChunk* chunk, int) { return AssociateDirect(chunk); }
    // Values of particular kinds (LongChunkValue); false when the kind has
    // no such value.
    virtual bool GetKindValue(LongChunkValue, int&) const { return false; }
    virtual bool SetKindValueDirect(LongChunkValue, int) { return false; }
    // The control points 0 to 3 of arcs (slurs and ties).
    virtual bool GetArcPoint(int /*index*/, CPoint&) const { return false; }
    virtual bool SetArcPointDirect(int /*index*/, const CPoint&) { return false; }
    // Staff-wide changes of one kind (the staff's ChangeAll rows).
    virtual void ChangeBeginEndPermill(CScoreOperator*, int /*begin*/, int /*end*/) {}
    virtual void ChangeExtendDurationValue(CScoreOperator*, int /*value*/, bool /*on*/) {}
    virtual void ChangeValue(CScoreOperator*, int /*value*/) {}
    // After recognition (trills and tuplets place themselves).
    virtual void PostRecogSetup() {}

    // --- Not virtual.
    // Puts the data into the staff's list (true when it is there).
    bool InsertSelf(CStaff* staff);
    // The direct deletion: the pieces, then the data go to the list when
    // one is given; the data leaves its staff and is destroyed.
    void RemoveDirect(CScoreObjectList* removed);
    void Remove(CScoreObjectList* removed) { RemoveDirect(removed); }
    void SetHidden(CScoreOperator* op, bool hidden);
    void SetProperty(CScoreOperator* op, LongChunkProperty property, int value);
    // The staff's MIDI track recalculates (when there is one).
    void RecalculateAllMidi();
    // Load-time rows for importers.
    void SetStaffID(uint32_t id);
    void SetEndsIDs(uint32_t begin, uint32_t end);
    void AddAssociatedID(uint32_t id);
    int GetNumAssociatedIDs() const;
    // The staff id read from the record, 0 when none.
    uint32_t GetStaffID_Load() const;
    // The begin (end) marker id read from the record, 0 when none.
    uint32_t GetEndID_Load(bool begin) const;

    CLongChunkEnd* GetBeginChunk() const { return m_pBegin; }
    CLongChunkEnd* GetEndChunk() const { return m_pEnd; }
    CStaff* GetStaff() const { return m_pStaff; }
    // Only for the staff's own bookkeeping.
    void SetStaffDirect(CStaff* staff) { m_pStaff = staff; }
    const std::vector<CLongChunk*>& GetPieces() const { return m_pieces; }
    int GetNumPieces() const { return static_cast<int>(m_pieces.size()); }
    // The sum of the pieces' lengths (at least 1 once recalculated).
    int GetTotalLength() const { return m_nTotalLength; }
    uint32_t GetDataCode() const { return LongChunkCode(GetType(), kLongChunkDataMark); }
    uint32_t GetPieceCode() const { return LongChunkCode(GetType(), kLongChunkPieceMark); }
    uint32_t GetBeginCode() const { return LongChunkCode(GetType(), kLongChunkBeginMark); }
    uint32_t GetEndCode() const { return LongChunkCode(GetType(), kLongChunkEndMark); }

    // Creates a symbol with markers on the staff of measure1 inside an open
    // operation: data, begin marker, end marker (ids from the operator).
    // Null when the kind is unknown or a step failed (nothing is left).
    static CLongChunkData* CreateWithMarkers(CScoreOperator* op, uint32_t dataCode, LongChunkSubType subType,
                                             CMeasure* measure1, int position1, CMeasure* measure2, int position2);

protected:
    // The shared piece upkeep: one piece per measure from `first` to `last`
    // (walking GetNextMeasure), reusing the pieces already there; pieces
    // left over are destroyed.  Null ends: no pieces.
    void RebuildPieces(CMeasure* first, CMeasure* last);
    // Extents of the pieces: each spans its measure's width, the first from
    // `beginX`, the last to `endX`; previous and next lengths; total.
    void RecalculateExtents(int beginX, int endX);
    // Kinds whose ends are their members (ties, glissandi, tremolos): with
    // both members' staves given, the symbol moves to that staff when the
    // two are one (recorded when the operator records), and is removed
    // when they differ.
    void AttachToStaffOf(CScoreOperator* op, CStaff* first, CStaff* second);
    // Paste of such kinds in one step: on a staff that is not tablature, a
    // new data of the own code and sub-type (an id of the operator, else of
    // the staff's generator), the listed properties copied, then each
    // member the map gives (a chunk of the member type) associated in order.
    void PasteWithMembers(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map,
                          std::initializer_list<const CChunk*> members, uint32_t memberType,
                          std::initializer_list<LongChunkProperty> copied = {});

private:
    // Takes both links of the marker as begin (true) or end.
    void LinkEnd(CLongChunkEnd* marker, bool begin);
    void DestroyPieces();

    CLongChunkEnd* m_pBegin = nullptr;
    CLongChunkEnd* m_pEnd = nullptr;
    CStaff* m_pStaff = nullptr;
    bool m_bHidden = false;
    std::vector<CLongChunk*> m_pieces;  // first measure first; not owned (their measures own them)
    int m_nTotalLength = 0;
};

} // namespace qn
