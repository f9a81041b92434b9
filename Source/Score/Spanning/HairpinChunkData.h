// A hairpin: the wedge-shaped crescendo (sub-type 1: the lines meet at the
// start) or decrescendo (2: they meet at the end) over a stretch of a
// staff, codes 'dyn-' (data), 'dyn~' (piece, CHarpinChunk), 'dyn[' and
// 'dyn]' (markers).  Its base pitch is the height of the closed point; its
// opening is half the height of the open end.  Height and opening only
// change the drawing, never playback.
//
// A hairpin (qn::CHairpinChunkData, 'dyn-', pieces qn::CHarpinChunk) and a
// trill line (qn::CTrillChunkData, 'tri-', pieces qn::CTrillChunk) are
// spanning symbols with markers. The hairpin sits on the dynamic-span bases
// that the worded crescendo shares: qn::CDynamicCommonChunkData (the kind's
// four codes through its ChunkTypes, sub-type, voice, height, the stems under
// it, its crescendo twin), qn::CRelativeDynamicChunkData (begin and end
// loudness in per mille of the first note's base velocity, turned into
// velocities; older files hold a velocity byte) and the piece base
// qn::CDynamicCommonChunk. Both kinds keep the stems they cover in a
// qn::CSpanStems (in staff order, with the MIDI group, qn::CMidiSpanGroup,
// that holds their notes' twins): each stem keeps its side
// (CStemChunk::AssociateTrill, AssociateDynamics) and releases both when it
// goes. New spans read their defaults from the spanning settings (1023, 1024,
// 1028, 1029; hidden 1030), with defaults when there is no settings owner,
// from any thread. qn::COpDynamicsBeginEndPermill
// (Score/Operations/DynamicSpanOperations.h) changes both loudness values in
// one atom.
//
// Record payload after the relative dynamic span's: the opening (s32), in
// every file version.
#pragma once

#include "Score/Spanning/RelativeDynamicChunkData.h"

namespace qn {

class CHairpinChunkData : public CRelativeDynamicChunkData
{
public:
    static constexpr uint32_t kType = 0x64796E2D;       // 'dyn-'
    static constexpr uint32_t kPieceType = 0x64796E7E;  // 'dyn~'
    static constexpr uint32_t kBeginType = 0x64796E5B;  // 'dyn['
    static constexpr uint32_t kEndType = 0x64796E5D;    // 'dyn]'
    static constexpr int kDefaultBasePitch = 0x08801300;
    // Below the staff: three spaces under its bottom line.
    static constexpr int kBelowBasePitch = 0x087FFA00;
    static constexpr int kDefaultOpening = 512;
    static constexpr int kMinimumDraggedOpening = 128;
    static constexpr unsigned kCaptionDeleteCrescendo = 44063;    // "Delete crescendo"
    static constexpr unsigned kCaptionDeleteDecrescendo = 44065;  // "Delete decrescendo"

    CHairpinChunkData(uint32_t id, LongChunkSubType subType);
    // The kinds table's creator.
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType);

    // The hairpin's type codes, made once.
    static const ChunkTypes& GetHairpinTypes();
    // Creates a hairpin with its markers inside an open operation.
    static CHairpinChunkData* Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                     int position2, LongChunkSubType subType);

    bool HasOpening() const override { return true; }
    int GetMainValue() const override { return m_nOpening; }
    void SetMainValueDirect(int opening) override { m_nOpening = opening; }
    int GetOpening() const { return m_nOpening; }

    // Heights, opening, voice and loudness of the other hairpin; the
    // sub-type stays.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override;
    void RecordDefaults(CScoreOperator* op) override;

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

private:
    int m_nOpening = kDefaultOpening;
};

} // namespace qn
