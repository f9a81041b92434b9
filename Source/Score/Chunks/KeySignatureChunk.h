// A key change on one staff.  It is not placed in a measure: it is shared by
// the run of consecutive measures of the staff it governs, from the measure
// where it is written to the measure before the next key change; each of
// them points to it, and it keeps the list of them sorted by the position
// of their systems.  It knows the key changes before and after it on the
// staff (set by the staff's key check), so that it can cancel the previous
// key with naturals.  It deletes itself when its last measure leaves.
//
// Record 'kysg' (numbers big-endian): kind, count, show change, hidden (1
// byte each).  The first measure of the run names it in its own record and
// writes its record after the measure's chunks.  A count above 7 reads as
// 7 (a key has seven degrees).
#pragma once

#include "Score/Chunks/Chunk.h"
#include "Score/Structure/AccidentalModifiers.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qn {

class CClefChunk;
class CMeasure;
class CScoreObjectList;
class CPasteAssociationsMap;
struct ClipboardData;

class CKeySignatureChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x6B797367;  // 'kysg'
    // Kinds of the accidentals.
    static constexpr unsigned char kSharps = 0x80;
    static constexpr unsigned char kFlats = 0x20;
    static constexpr int kMaxCount = 7;
    static constexpr unsigned kCaptionChangeKeySignature = 44069;  // "Change key signature"
    // The staff degrees (0 C .. 6 B) of the accidentals in written order:
    // sharps F C G D A E B, flats B E A D G C F.
    static constexpr int kSharpSteps[kMaxCount] = {3, 0, 4, 1, 5, 2, 6};
    static constexpr int kFlatSteps[kMaxCount] = {6, 2, 5, 1, 4, 0, 3};

    // Kind 0, count 0, not shown at a change, no measures, no neighbours.
    explicit CKeySignatureChunk(uint32_t id);
    // A key that belongs to no score (no identifier, no measures).
    CKeySignatureChunk(int count, unsigned char kind);
    // Unlinks its neighbours and lets its measures go.
    ~CKeySignatureChunk() override;

    int GetAccidentalCount() const { return m_nCount; }
    unsigned char GetAccidentalKind() const { return m_nKind; }
    bool GetShowChange() const { return m_bShowChange; }
    // +count for sharps, -count for flats, 0 otherwise (the MIDI key).
    int GetMidiKey() const;

    // Enters the key's accidentals into the table (+1 in every octave for
    // the sharps of kind 128, -1 for the flats of any other kind); other
    // entries stay as they are.
    void SetupAccidentalModifiers(CAccidentalModifiers& modifiers) const;

    // Naturals that cancel the previous key: none without one; its count
    // when it has another kind; the accidentals it has beyond this count
    // when it has the same kind.
    int GetNumNaturals() const;
    // The staff pitches of those naturals under a clef type (at most seven
    // are written to `pitches`); answers their number.
    int GetNaturalPitches(int clefType, int* pitches) const;
    // unit x (naturals + count) + unit / 2; 0 when naturals are asked for
    // and the previous key is the same.
    int GetWidth(int unit, bool withNaturals) const;

    // Stores the three values (the count limited to 0 to 7).
    void Set(int count, unsigned char kind, bool showChange);
    // Undoable change, which also re-runs the staff's key check.
    void Set(CScoreOperator* op, int count, unsigned char kind, bool showChange);
    // Inserts a new key with the identifier at the measure; answers the
    // measure's key afterwards.
    static CKeySignatureChunk* InsertKeySignature(CScoreOperator* op, uint32_t id, CMeasure* measure);
    void SetHidden(CScoreOperator* op, bool hide);
    // Deletes the key as one edit (its values and visibility recorded first
    // so that undo restores them); the measures fall to the previous key.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

    // The measures.
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
    // Makes this the measure's key (it leaves the one it had), appends the
    // measure and sorts the list.
    void AssociateToMeasure(CMeasure* measure);
    // The same for several measures in turn, the list sorted once.
    void AssociateToMeasures(const std::vector<CMeasure*>& measures);
    // Makes this the measure's key and appends it without sorting (loading).
    void AddMeasure(CMeasure* measure);
    // Clears the measure's key and takes it out; with `deleteWhenEmpty`
    // the key is listed in `removed` (when given) and deleted once no
    // measure is left (not while a file is being connected).
    void DeassociateFromMeasure(CMeasure* measure, bool deleteWhenEmpty, CScoreObjectList* removed);
    // The same for many measures at once (a grid that goes), in one walk
    // of the list; the key is deleted once no measure is left.
    void DeassociateFromMeasures(const std::unordered_set<CMeasure*>& measures);
    // Takes out measures that only followed the key (never its first, which
    // stays first): a list an exchange of measures left out of order is not
    // sorted, so a follower in an earlier system does not begin the key.
    void ReleaseFollowers(const std::unordered_set<CMeasure*>& measures);
    // Forgets every measure, clearing their links to this key.
    void ReleaseMeasures();
    void SortMeasures();
    bool IsFirst(const CMeasure* measure) const { return !m_measures.empty() && m_measures.front() == measure; }
    CMeasure* GetFirstMeasure() const { return m_measures.empty() ? nullptr : m_measures.front(); }
    CMeasure* GetLastMeasure() const { return m_measures.empty() ? nullptr : m_measures.back(); }

    CKeySignatureChunk* GetPrevKeySignature() const { return m_pPrev; }
    CKeySignatureChunk* GetNextKeySignature() const { return m_pNext; }
    void SetPrevKeySignature(CKeySignatureChunk* key) { m_pPrev = key; }
    void SetNextKeySignature(CKeySignatureChunk* key) { m_pNext = key; }

    // Takes a rectangle as wide as the key (with its naturals unless bit 0
    // of `flags` says the key is repeated at the start of a line); none when
    // nothing would be written.  The rectangle keeps the clef in effect
    // there, which places the accidentals when it is drawn.
    void CalculateChunkRectangles(CStaffRectPool* pool, int x, int unit, std::vector<int>& list, unsigned flags,
                                  CClefChunk* clef = nullptr);
    // Draws the naturals and the key from x under the clef type; nothing
    // under a percussion or tablature clef.
    void DrawAt(CScoreDC* dc, int x, int clefType, unsigned rectFlags, unsigned drawFlags);
    // Draws at the rectangle's left edge under the rectangle's clef
    // (treble without one).
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    bool HasSelected(int) const { return IsSelected(); }
    // Pastes this key into the target measure: a key is inserted there
    // unless one begins there, the map records it against this key's
    // identifier, and it takes this key's values (all recorded).
    CKeySignatureChunk* PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                        const ClipboardData* options, int offset);

    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject*) override {}
    // Sorts the measures and lets the key delete itself again when its last
    // measure leaves.
    void OnFinishLoading() override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

private:
    // Makes this the measure's key, taking it from the key it had.
    void TakeMeasure(CMeasure* measure);

    std::vector<CMeasure*> m_measures;  // not owned
    unsigned char m_nKind = 0;
    unsigned char m_nCount = 0;
    bool m_bShowChange = false;
    CKeySignatureChunk* m_pNext = nullptr;
    CKeySignatureChunk* m_pPrev = nullptr;
    bool m_bDeleteWhenEmpty = true;
};

} // namespace qn
