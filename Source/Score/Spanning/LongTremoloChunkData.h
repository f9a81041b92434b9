// A two-note tremolo: strokes between a pair of stems, the two chords
// alternating for the written length of one of them.  It has no markers:
// its data ('tre-') holds the two stems, each of which links back to it
// (CStemChunk::GetLongTremolo); a stem belongs to one tremolo at a time
// and a tremolo takes two different stems.  One piece ('tre~',
// CLongTremoloChunk) per measure from the first stem's to the second's
// draws the strokes.  While the pair is whole each stem counts half its
// written length, so the pair fills the time of one of them.  Its MIDI
// twin, an alternating-tremolo group, holds the last note of each stem.
//
// Like a glissando it has no markers: its ends are two stems that name it
// back, linked from a file only when the stem's own record names the tremolo,
// each stem owned once (a tremolo refuses one stem twice and a stem another
// tremolo holds); a tremolo that lost a stem saves 0 for it and is dropped on
// load. Each stem of a whole tremolo pair counts half its value
// (IsInLongTremolo); the strokes (CScoreDC::DrawLongTremolo) turn over when
// the first stem points down. CLongTremoloChunkData::CreateTremolo makes one
// in one undoable step; its deletion records the members' release and the
// stroke count so that undo restores them.
//
// Record payload after the spanning-symbol data's fields (big-endian, in
// every file version): first stem id (u32), second stem id (u32), stroke
// count (u8).  A stem the tremolo lost is written as 0; loading removes a
// tremolo that lacks a stem.
#pragma once

#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"

#include <cstdint>

namespace qn {

class CStemChunk;

class CLongTremoloChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x7472652D;       // 'tre-'
    static constexpr uint32_t kPieceType = 0x7472657E;  // 'tre~'
    static constexpr unsigned kCaptionInsert = 44192;   // "Insert tremolo"

    explicit CLongTremoloChunkData(uint32_t id);
    // Releases both stems (second first) and deletes its MIDI twin.
    ~CLongTremoloChunkData() override;
    // The kinds table's creator (a tremolo keeps no sub-type).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType) { return new CLongTremoloChunkData(id); }
    // A tremolo over the two stems (on the first stem's staff) inside an
    // open operation; null when it could not take both.
    static CLongTremoloChunkData* CreateTremolo(CScoreOperator* op, CStemChunk* first, CStemChunk* second);

    CStemChunk* GetFirstStem() const { return m_pFirst; }
    CStemChunk* GetLastStem() const { return m_pSecond; }
    // The other stem of the pair (null when the stem is not in it).
    CStemChunk* GetPair(const CStemChunk* stem) const;
    // Whether the strokes turn over: the first stem (else the second)
    // points down.
    bool IsInverted() const;
    int GetNum() const { return m_nStrokes; }
    void SetNumDirect(int strokes);
    int GetFirstEnd() const { return m_nFirstEnd; }
    int GetSecondEnd() const { return m_nSecondEnd; }
    // Whether a stem is missing or hidden (the pieces then draw nothing).
    bool IsHiddenByStems() const;

    // A stem takes the first free place; refused (false) for a chunk that is
    // not a stem, a stem already in this tremolo or held by another one, and
    // when both places are taken.
    bool AssociateDirect(CChunk* chunk) override;
    bool DeassociateDirect(CChunk* chunk) override;
    void AssociateStem(CScoreOperator* op, CStemChunk* stem);
    void DeassociateStem(CScoreOperator* op, CStemChunk* stem);

    // --- Spanning-symbol overrides.
    const CMeasure* GetStemMeasure(bool last) const override;
    bool IsToCopy() const override;
    void Load(CENFLoader& loader) override;
    // A stem whose id is on the record and whose own record names this
    // tremolo joins it, once, when no other tremolo holds it.
    void ConnectSelfTo(CScoreObject* object) override;
    void CheckMeasures() override;
    void RecalculateSelf() override;
    bool IsUsefull() const override { return m_pFirst != nullptr && m_pSecond != nullptr; }
    bool SetEnd(CLongChunkEnd*) override { return false; }
    void RemoveEnd(CLongChunkEnd*) override {}
    void PrepareLoadData() override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;
    int GetProperty(LongChunkProperty property) const override;
    void SetPropertyDirect(LongChunkProperty property, int value) override;
    // The first stem's voice, else the second's, else -1.
    int GetVoice() const override;
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                         int offset) override;
    void ReassociateMidi() override;
    void CorrectStaffAttachment(CScoreOperator* op) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    bool HasMarkers() const override { return false; }
    // Stroke count 1, then the stems (second first), before the deletion.
    void RecordDefaults(CScoreOperator* op) override;

private:
    static constexpr std::size_t kStemRow = 2;

    // The stem takes the first (second) place when it is free and the stem
    // is in no tremolo yet.
    bool Place(CStemChunk* stem, bool second);

    CStemChunk* m_pFirst = nullptr;   // not owned
    CStemChunk* m_pSecond = nullptr;  // not owned
    int m_nStrokes = 1;
    int m_nFirstEnd = 0;
    int m_nSecondEnd = 0;
};

class CLongTremoloChunk : public CLongChunk
{
public:
    CLongTremoloChunk(uint32_t id, CLongTremoloChunkData* data);

    CLongTremoloChunkData* GetTremolo() const;
    bool IsHidden() const override;
    // A tremolo has no handles.
    void RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) override {}
    void CreateEditShapePoints(CEditShapePointPool*, std::vector<int>&, CStaffRect*) override {}
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    int GetBasePitchEx() const override { return 0; }
};

} // namespace qn
