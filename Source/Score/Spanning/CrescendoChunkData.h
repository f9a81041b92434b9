// A crescendo text line: the word "crescendo" (sub-type 1) or
// "decrescendo" (2), or a text of the user's own, at its beginning, with an
// optional dashed extension to its end; codes 'cre-' (data), 'cre~'
// (piece, CCrescendoChunk), 'cre[' and 'cre]' (markers).  It is the worded
// form of the dynamic span and plays as one.
//
// The crescendo text line (qn::CCrescendoChunkData, 'cre-', pieces
// qn::CCrescendoChunk) is the worded dynamic span: the word or the user's text
// (saved from file version 577 on) on the piece where the line starts, dashes
// to its end. Its deletion records its loudness with the other values (as the
// hairpin's does), so that undo gives the line back as it was.
//
// Record payload after the relative dynamic span's: the user text (string,
// UTF-8), only in files from version 577 on.
#pragma once

#include "Score/Spanning/RelativeDynamicChunkData.h"

namespace qn {

class CCrescendoChunkData : public CRelativeDynamicChunkData
{
public:
    static constexpr uint32_t kType = 0x6372652D;       // 'cre-'
    static constexpr uint32_t kPieceType = 0x6372657E;  // 'cre~'
    static constexpr uint32_t kBeginType = 0x6372655B;  // 'cre['
    static constexpr uint32_t kEndType = 0x6372655D;    // 'cre]'
    static constexpr unsigned kCaptionDeleteCrescendo = 44063;    // "Delete crescendo"
    static constexpr unsigned kCaptionDeleteDecrescendo = 44065;  // "Delete decrescendo"
    // Files before this version hold no user text.
    static constexpr unsigned short kTextVersion = 577;

    CCrescendoChunkData(uint32_t id, LongChunkSubType subType);
    // The kinds table's creator.
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType);

    // The crescendo line's type codes, made once.
    static const ChunkTypes& GetCrescendoTypes();
    // Creates a crescendo line with its markers inside an open operation.
    static CCrescendoChunkData* Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                       CMeasure* endMeasure, int endPos, LongChunkSubType subType);

    void SetUncommonNameDirect(const CString& text) override { m_strText = text; }
    CString GetUncommonName() const override { return m_strText; }

    // Height, voice, text and loudness of the other line; the sub-type
    // stays.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override;
    void RecordDefaults(CScoreOperator* op) override;

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

private:
    CString m_strText;
};

} // namespace qn
