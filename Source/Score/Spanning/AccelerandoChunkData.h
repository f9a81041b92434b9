// An accelerando or ritardando line: the tempo runs gradually from its
// begin value to its end value (percent of the tempo in force where it
// begins) between its markers; drawn as "accel.", "decel." or "rit." (or a
// text of the user's own) with an optional dashed extension.  Codes 'acc-'
// (data), 'acc~' (piece, CAccelerandoChunk), 'acc[' and 'acc]' (markers).
//
// Record payload after the tempo line's (spanning-symbol fields, height):
// sub-type (u16), begin value (u16), end value (u16), then the user text
// (string, UTF-8) only in files from version 577 on.
#pragma once

#include "Score/Spanning/TempoChunkData.h"

namespace qn {

// One sub-type of the line: its defaults (hidden settings) and its tool.
struct AccelerandoKindRow
{
    int subType;
    unsigned beginSetting;
    unsigned endSetting;
    int beginDefault;
    int endDefault;
    unsigned command;
};

class CAccelerandoChunkData : public CTempoChunkData
{
public:
    static constexpr uint32_t kType = 0x6163632D;       // 'acc-'
    static constexpr uint32_t kPieceType = 0x6163637E;  // 'acc~'
    static constexpr uint32_t kBeginType = 0x6163635B;  // 'acc['
    static constexpr uint32_t kEndType = 0x6163635D;    // 'acc]'
    static constexpr LongChunkSubType kAccelerando = 3;
    static constexpr LongChunkSubType kDecelerando = 4;
    static constexpr LongChunkSubType kRitardando = 9;
    static constexpr int kDefaultBasePitch = 0x08801000;
    static constexpr unsigned kCaptionDeleteAccelerando = 44059;  // "Delete accelerando"
    static constexpr unsigned kCaptionDeleteDecelerando = 44061;  // "Delete descelerando"
    static constexpr unsigned kCaptionProperties = 44108;         // "Accelerando/descelerando properties"
    // Files before this version hold no user text.
    static constexpr unsigned short kTextVersion = 577;
    // The sub-types, as data.
    static const AccelerandoKindRow kKinds[3];

    // Any sub-type but 3, 4 and 9 becomes 3 with 100 and 150 (the reader
    // then reads the true values).
    CAccelerandoChunkData(uint32_t id, LongChunkSubType subType);
    // The kinds table's creator.
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType);
    // The row of the sub-type, or null.
    static const AccelerandoKindRow* FindKind(int subType);

    // Creates a line with its markers inside an open operation.
    static CAccelerandoChunkData* Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                         CMeasure* endMeasure, int endPos, LongChunkSubType subType);

    LongChunkSubType GetSubType() const override { return m_nSubType; }
    // The pieces from the begin marker's measure to the end marker's, the
    // vertical events between the markers (none when one is missing), then
    // the extents.
    void CheckMeasures() override;
    // 9/8 of the line distance.
    int GetEndOffset(int lineDistance) const override { return lineDistance * 9 / 8; }
    void SetUncommonNameDirect(const CString& text) override { m_strText = text; }
    CString GetUncommonName() const override { return m_strText; }

    // Undoable change of both values in one step.
    void ChangeBeginEndValues(CScoreOperator* op, int begin, int end);
    // Height, values and text of the other line; the sub-type stays.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override;
    void RecordDefaults(CScoreOperator* op) override;

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

private:
    LongChunkSubType m_nSubType = kAccelerando;
    CString m_strText;
};

} // namespace qn
