// The shared data of a dynamic span: a crescendo or decrescendo that runs
// from its begin marker to its end marker, over one or many measures (the
// hairpin wedge and the worded crescendo line build on it).  Besides the
// spanning-symbol data it keeps the kind's four type codes, the sub-type
// (1 growing, 2 shrinking), the voice whose stems it covers (-1 all), its
// height (base pitch, an extended pitch) and the stems under it, which its
// MIDI twin, a crescendo note group, plays.
//
// Record payload after the spanning-symbol data's fields (big-endian):
//   voice (s8, -1 as 0xFF; only in files from version 524 on), sub-type
//   (u32), base pitch (u32).
#pragma once

#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/SpanStems.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMeasure;
class CScoreOperator;
class CStemChunk;
class CVerticalEventChunk;

class CDynamicCommonChunkData : public CLongChunkData
{
public:
    // The four type codes of one kind; each kind holds one instance for the
    // life of the program.
    class ChunkTypes
    {
    public:
        virtual ~ChunkTypes() = default;
        virtual uint32_t GetPieceType() const = 0;
        virtual uint32_t GetDataType() const = 0;
        virtual uint32_t GetBeginType() const = 0;
        virtual uint32_t GetEndType() const = 0;
    };

    static constexpr int kDefaultBasePitch = 0x08801000;
    // Files before this version hold no voice byte.
    static constexpr unsigned short kVoiceVersion = 524;

    CDynamicCommonChunkData(uint32_t id, const ChunkTypes& types, LongChunkSubType subType);
    // Releases its stems and its MIDI twin.
    ~CDynamicCommonChunkData() override;

    // Creates a span of the kind with its markers inside an open operation
    // (data, begin marker, end marker); null when a step failed.
    static CDynamicCommonChunkData* Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                           CMeasure* endMeasure, int endPos, const ChunkTypes& types,
                                           LongChunkSubType subType);

    const ChunkTypes& GetChunkTypes() const { return *m_pTypes; }
    LongChunkSubType GetSubType() const override { return m_nSubType; }
    bool IsUsefull() const override { return true; }
    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePitch; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePitch = pitchEx; }
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override { m_nVoice = voice; }
    // 9/8 of the line distance: the drawn end lies that far past the end
    // marker.
    int GetEndOffset(int lineDistance) const override;
    static int EndOffset(int lineDistance) { return lineDistance * 9 / 8; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

    // Stems: the stem side (CStemChunk::AssociateDynamics) calls these.
    void AssociateStem(CStemChunk* stem);
    void DeassociateStem(CStemChunk* stem);
    void DeassociateAllStems();
    // The stems of the voice from the begin marker up to the end marker.
    void ReassociateStems() override;
    std::vector<CStemChunk*> GetStems() const { return m_stems.GetList(); }
    int GetNumSpannedStems() const override { return static_cast<int>(m_stems.GetList().size()); }
    bool IsFirst(const CVerticalEventChunk* event) const { return m_stems.IsFirstEvent(event); }
    bool IsLast(const CVerticalEventChunk* event) const { return m_stems.IsLastEvent(event); }
    void HighlightAssociated(bool on) override { m_stems.Highlight(on); }
    void ReassociateMidi() override;

    // Playback velocities at the ends of the span.
    virtual int GetBeginVelocity() const = 0;
    virtual int GetEndVelocity() const = 0;

private:
    const ChunkTypes* m_pTypes;  // not owned: the kind's lasting instance
    LongChunkSubType m_nSubType;
    CSpanStems m_stems;
    int m_nVoice = -1;
    int m_nBasePitch = kDefaultBasePitch;
};

} // namespace qn
