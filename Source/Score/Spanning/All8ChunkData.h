// An octave line: the notes from its begin marker to its end marker sound
// an octave higher ("8va", ottava alta, sub-type 5) or lower ("8vb",
// ottava bassa, sub-type 6; any sub-type but 5 acts as bassa).  Codes
// 'al8-' (data), 'al8~' (piece, CAll8Chunk), 'al8[' and 'al8]' (markers).
// The stems it covers (its voice's, or every voice's for -1) are linked
// both ways; each stem sums its lines into its octave shift, which the
// notes' MIDI pitches include.  It has no MIDI twin of its own.
//
// An octave line ('al8-') has markers, a sub-type (5 alta, any other acts as
// bassa; positions, tools and captions in the table qn::kOctaveLineKinds), a
// voice and a height: it takes the stems of its voice from its begin marker to
// its end marker (each stem lists its lines, CStemChunk::AssociateAll8), and a
// stem's GetOctavaModifier (+1 per alta, -1 per other line) goes into its
// notes' MIDI pitches. It pastes by the markers' rule of the base (both
// markers placed before the data is made) and keeps its sub-type's position.
//
// Record payload after the spanning-symbol data's fields (big-endian, in
// every file version): sub-type (u16), voice (s8, -1 as 0xFF), base pitch
// (u32).
#pragma once

#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/SpanStems.h"

#include <cstdint>
#include <vector>

namespace qn {

class CAll8Chunk;
class CStemChunk;
class CVerticalEventChunk;

// What each sub-type draws and answers; a sub-type without a row takes the
// bassa row for drawing and commands and the alta row's position.
struct OctaveLineKind
{
    LongChunkSubType subType;
    const char* symbol;
    int defaultBasePitch;
    unsigned command;        // its palette tool
    unsigned deleteCaption;  // its deletion's undo caption
};
inline constexpr OctaveLineKind kOctaveLineKinds[] = {
    {5, "8va", 0x08801000, 16546, 44073},  // "Ottava alto", "Delete ottava alto"
    {6, "8vb", 0x087FFA00, 16547, 44075},  // "Ottava basso", "Delete ottava baso"
};

class CAll8ChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x616C382D;       // 'al8-'
    static constexpr uint32_t kPieceType = 0x616C387E;  // 'al8~'
    static constexpr uint32_t kBeginType = 0x616C385B;  // 'al8['
    static constexpr uint32_t kEndType = 0x616C385D;    // 'al8]'
    static constexpr LongChunkSubType kAlta = 5;
    static constexpr LongChunkSubType kBassa = 6;

    CAll8ChunkData(uint32_t id, LongChunkSubType subType);
    // Releases its stems.
    ~CAll8ChunkData() override;
    // The kinds table's creator.
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType) { return new CAll8ChunkData(id, subType); }
    // Creates a line with its markers inside an open operation.
    static CAll8ChunkData* Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos, CMeasure* endMeasure,
                                  int endPos, LongChunkSubType subType);

    // The position a line of the sub-type starts at.
    static int DefaultBasePitch(LongChunkSubType subType);
    // The row that draws and answers for the sub-type (bassa for strangers).
    static const OctaveLineKind& KindOf(LongChunkSubType subType);
    bool IsAlta() const { return m_nSubType == kAlta; }

    LongChunkSubType GetSubType() const override { return m_nSubType; }
    void SetSubTypeDirect(LongChunkSubType subType) { m_nSubType = subType; }
    bool IsUsefull() const override { return true; }
    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePitch; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePitch = pitchEx; }
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override { m_nVoice = voice; }
    int GetEndOffset(int lineDistance) const override { return lineDistance * 9 / 8; }

    // Stems: the stem side (CStemChunk::AssociateAll8) calls these.
    void AssociateStem(CStemChunk* stem);
    void DeassociateStem(CStemChunk* stem);
    void DeassociateAllStems();
    // The stems of the voice from the begin marker up to the end marker
    // (to the end of the staff without one); none without a begin marker.
    void ReassociateStems() override;
    // Whether the line covers the stem as ReassociateStems would take it,
    // from the markers' places as they are now.
    bool Covers(const CStemChunk* stem) const;
    const std::vector<CStemChunk*>& GetStems() const { return m_stems.GetList(); }
    int GetNumSpannedStems() const override { return static_cast<int>(m_stems.GetList().size()); }
    bool IsFirst(const CVerticalEventChunk* event) const { return m_stems.IsFirstEvent(event); }
    bool IsLast(const CVerticalEventChunk* event) const { return m_stems.IsLastEvent(event); }
    void HighlightAssociated(bool on) override { m_stems.Highlight(on); }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;
    // Only the voice: a pasted line keeps its sub-type's position.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override { return KindOf(m_nSubType).deleteCaption; }
    // Voice -1, not hidden and the alta position, so that undoing a
    // deletion restores them.
    void RecordDefaults(CScoreOperator* op) override;

private:
    LongChunkSubType m_nSubType;
    CSpanStems m_stems;
    int m_nVoice = -1;
    int m_nBasePitch;
};

class CAll8Chunk : public CLongChunk
{
public:
    CAll8Chunk(uint32_t id, CAll8ChunkData* data);

    CAll8ChunkData* GetAll8Data() const;
    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    // One step above and below the line's height over the piece's extent
    // (on the last piece also the end offset).
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
};

} // namespace qn
