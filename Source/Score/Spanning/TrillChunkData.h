// A trill line: the trill sign, with an optional accidental, and a wavy line
// over the stems of one voice (voice 0 unless changed), codes 'tri-'
// (data), 'tri~' (piece, CTrillChunk), 'tri[' and 'tri]' (markers).  It is
// drawn at its own height (base pitch).  Its value is the speed of the
// trill in notes per quarter (bits 0 to 5; higher bits are kept but not
// read).  Its MIDI twin, a trill note group, plays the stems under it.
//
// A trill line keeps the stems it covers in a qn::CSpanStems, as a hairpin
// does (CStemChunk::AssociateTrill). Its speed and accidental go through the
// spanning kind-value atoms. A trill's stored speed keeps every bit (undo
// gives it back whole); only its low six bits are read.
//
// Record payload after the spanning-symbol data's fields (big-endian):
//   voice (s8; files from version 529 on), value (u16, the low 16 bits),
//   accidental (u8; files from version 520 on), base pitch (s32; files from
//   version 529 on).  A field a file does not hold keeps its default.
#pragma once

#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/SpanStems.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMeasure;
class CStemChunk;
class CVerticalEventChunk;

class CTrillChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x7472692D;       // 'tri-'
    static constexpr uint32_t kPieceType = 0x7472697E;  // 'tri~'
    static constexpr uint32_t kBeginType = 0x7472695B;  // 'tri['
    static constexpr uint32_t kEndType = 0x7472695D;    // 'tri]'
    static constexpr int kDefaultBasePitch = 0x08801000;
    static constexpr int kDefaultVoice = 0;
    static constexpr int kValueMask = 0x3F;
    static constexpr unsigned short kAccidentalVersion = 520;
    static constexpr unsigned short kVoicePitchVersion = 529;
    static constexpr unsigned kCaptionDeleteTrill = 44077;       // "Delete trill"
    static constexpr unsigned kCaptionChangeAccidental = 44078;  // "Change trill accidental"
    static constexpr unsigned kCaptionTrillProperties = 44107;   // "Trill properties"

    // Voice 0, no accidental, the speed from the settings.
    explicit CTrillChunkData(uint32_t id);
    // The kinds table's creator (a trill has no sub-type).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType);
    // Releases its stems and its MIDI twin.
    ~CTrillChunkData() override;

    // Creates a trill with its markers inside an open operation.
    static CTrillChunkData* Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                   int position2);

    bool IsUsefull() const override { return true; }
    int GetAccidental() const override { return m_nAccidental; }
    void SetAccidentalDirect(int accidental) { m_nAccidental = static_cast<unsigned char>(accidental); }
    bool HasBasePitch() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePitch; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePitch = pitchEx; }
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override { m_nVoice = voice; }
    // 9/8 of the line distance: the wavy line runs that far past the end
    // marker.
    int GetEndOffset(int lineDistance) const override { return lineDistance * 9 / 8; }

    // The speed (value & 0x3F); the stored value keeps its higher bits.
    int GetValue() const { return m_nValue & kValueMask; }
    int GetStoredValue() const { return m_nValue; }
    // Stores the value and lets playback follow.
    void SetValue(int value);
    // Undoable, each in a step of its own.
    void ChangeAccidental(CScoreOperator* op, int accidental);
    void ChangeValue(CScoreOperator* op, int value) override;
    // The atoms' access: the stored value (so that undo gives back every
    // bit) and the accidental.
    bool GetKindValue(LongChunkValue which, int& value) const override;
    bool SetKindValueDirect(LongChunkValue which, int value) override;

    // Voice and speed of the other trill; its accidental and height stay
    // behind.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override { return kCaptionDeleteTrill; }
    void RecordDefaults(CScoreOperator* op) override;

    // Stems: the stem side (CStemChunk::AssociateTrill) calls these.
    void AssociateStem(CStemChunk* stem);
    void DeassociateStem(CStemChunk* stem);
    void DeassociateAllStems();
    // The stems of the voice from the begin marker up to the end marker (to
    // the staff's end without one); none without a begin marker.
    void ReassociateStems() override;
    const std::vector<CStemChunk*>& GetStems() const { return m_stems.GetList(); }
    int GetNumSpannedStems() const override { return static_cast<int>(m_stems.GetList().size()); }
    bool IsFirst(const CStemChunk* stem) const { return m_stems.IsFirst(stem); }
    bool IsLast(const CStemChunk* stem) const { return m_stems.IsLast(stem); }
    bool IsFirst(const CVerticalEventChunk* event) const { return m_stems.IsFirstEvent(event); }
    bool IsLast(const CVerticalEventChunk* event) const { return m_stems.IsLastEvent(event); }
    void HighlightAssociated(bool on) override { m_stems.Highlight(on); }
    void ReassociateMidi() override;

    // After recognition: a begin marker within a notehead's width of the
    // nearest vertical event moves just before it (and an end marker in
    // the same measure just after it).
    void PostRecog_SetupPosition();
    void PostRecogSetup() override { PostRecog_SetupPosition(); }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

private:
    CSpanStems m_stems;
    int m_nBasePitch = kDefaultBasePitch;
    int m_nVoice = kDefaultVoice;
    int m_nValue;
    unsigned char m_nAccidental = 0;
};

} // namespace qn
