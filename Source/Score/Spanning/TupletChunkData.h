// A tuplet: the stems and rests it holds play `actual` notes in the time of
// `normal` notes of the same written value (a triplet: 3 in the time of 2).
// Codes 'tup-' (data), 'tup~' (piece, CTupletChunk), 'tup[' and 'tup]'
// (markers).  Its members are the stems and rests of its voice (of every
// voice for -1) from the begin marker up to the end marker; each member
// keeps its own list of tuplets and scales its length by each of them.  The
// bracket is drawn from the left height to the right height with the shown
// text.  Playback follows from the members' scaled lengths: no MIDI twin.
//
// A tuplet (qn::CTupletChunkData, 'tup-', pieces qn::CTupletChunk,
// TupletChunkData.h) is a spanning symbol with markers whose members are the
// stems and rests of its voice (every voice for -1) between them; each member
// lists its tuplets and scales its length by each (normal / actual, in 64
// bits; a count of 0 or less scales nothing, also for MusicXML durations and
// the inferred export type). Its counts with the text and its two bracket
// heights change through COpTupletSetData and COpTupletParam
// (Score/Operations/TupletOperations.h); deleting one first records those
// values so that undo restores them. It has no MIDI twin: playback follows
// from the members' lengths. When its members change (a move past a marker,
// also in a spacing run) it times their measures again, and a placement scope
// does not let that re-timing be skipped. With the document's "Triplet Angle"
// flat or none (and without a document) the left height serves for both ends;
// on tablature the bracket shows only in the editor.
//
// qn::CTupletChunkData (TupletChunkData.h): the time positions of its members
// are not recalculated when its counts change (the editing context does that
// after its step).
//
// Record payload after the spanning-symbol data's fields (big-endian):
//   voice (s8; files from version 524 on), normal count (u16), actual count
//   (u16), shown text (string, UTF-8), left and right height (s32 each;
//   files from version 514 on).  A field a file does not hold keeps its
//   default.  Members are found again from the markers.
//
// A count of 0 or less (from a file or SetData) scales nothing: the members
// keep their written lengths, and no written type is inferred for export.
#pragma once

#include "Score/Chunks/NoteValues.h"
#include "Score/Spanning/LongChunkData.h"

#include <cstdint>
#include <vector>

namespace qn {

class CBeamChunkData;
class CDurString;
class CDurationChunk;
class CMeasure;
class CMeasureChunk;
class CTupletChunk;
class CVerticalEventChunk;

// The single-digit texts of the common ratios (any other pair shows
// "actual:normal").
struct TupletTextRow
{
    int normal;
    int actual;
    const char* text;
};
inline constexpr TupletTextRow kTupletTexts[] = {
    {3, 2, "2"}, {2, 3, "3"}, {3, 4, "4"}, {4, 5, "5"}, {4, 6, "6"}, {4, 7, "7"},
};

// The counts a recognized digit stands for (other digits change nothing).
struct TupletDigitRow
{
    int digit;
    int actual;
    int normal;
};
inline constexpr TupletDigitRow kTupletDigits[] = {
    {2, 2, 3}, {3, 3, 2}, {4, 4, 3}, {5, 5, 4}, {6, 6, 4}, {7, 7, 4}, {8, 8, 12}, {9, 9, 12}, {10, 10, 12},
};

class CTupletChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x7475702D;       // 'tup-'
    static constexpr uint32_t kPieceType = 0x7475707E;  // 'tup~'
    static constexpr uint32_t kBeginType = 0x7475705B;  // 'tup['
    static constexpr uint32_t kEndType = 0x7475705D;    // 'tup]'
    static constexpr int kDefaultHeight = 0x08801000;
    static constexpr unsigned short kHeightsVersion = 514;
    static constexpr unsigned short kVoiceVersion = 524;
    static constexpr unsigned kCaptionDeleteTuplet = 44082;  // "Delete tuplet"

    enum tuplet_param : int
    {
        kLeftHeight = 0,
        kRightHeight = 1,
    };

    // (normal, actual): `actual` notes in the time of `normal`.
    struct Ratio
    {
        int normal;
        int actual;
        // The written length of a note that lasts `time` under the ratio:
        // time x actual / normal, with the remainder of the division (0 when
        // exact).  A normal count of 0 or less leaves the time as it is.
        long long GetNoteDuration(long long time, long long* remainder = nullptr) const;
        bool operator==(const Ratio& other) const { return normal == other.normal && actual == other.actual; }
    };

    // 3 in the time of 2, text "3", every voice, both heights the default.
    explicit CTupletChunkData(uint32_t id);
    // The same with other counts and the text they give.
    CTupletChunkData(uint32_t id, int actual, int normal);
    // The kinds table's creator (a tuplet has no sub-type).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType subType);
    // Releases its members.
    ~CTupletChunkData() override;

    // Creates a tuplet with its markers inside an open operation.
    static CTupletChunkData* Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                    int position2);

    // --- Numbers and text.
    int GetActual() const { return m_nActual; }
    int GetNormal() const { return m_nNormal; }
    const CString& GetText() const { return m_strText; }
    Ratio GetRatio() const { return Ratio{m_nNormal, m_nActual}; }
    // Both counts above 0: only then do the members scale.
    bool HasUsableCounts() const { return m_nActual > 0 && m_nNormal > 0; }
    // The text of a ratio: a single digit for the common ones, else
    // "actual:normal".
    static CString GetStringFor(int normal, int actual);
    // The ratios tried in turn when notes are read back from MIDI.
    static const std::vector<Ratio>& GetMostCommonRatios();
    // Undoable (the step of the caller, or one of its own).
    void SetData(CScoreOperator* op, int actual, int normal, const CString& text);
    void SetData(CScoreOperator* op, const Ratio& ratio);
    // Direct; the members' lengths follow at once.
    void SetData(int actual, int normal, const CString& text);
    // From a recognized digit 2 to 10; any other digit changes nothing.
    void SetStringNumber(int number);

    // --- Bracket heights (extended staff pitches).
    int GetParam(tuplet_param param) const;
    void SetParamDirect(tuplet_param param, int value);
    void SetParam(CScoreOperator* op, tuplet_param param, int value);
    int GetLeftHeight() const { return m_nLeftHeight; }
    int GetRightHeight() const { return m_nRightHeight; }
    // Both ends clear of the members' stems: below them when the bracket's
    // mean lies at or below the middle line, else above.
    void GetPitchesFromStems(CScoreOperator* op);
    // True when most of the member stems point down (a bracket then goes
    // below, on the stems' side); false without stems.
    bool StemsPointDown() const;
    // Both ends close to the members on one side: the bracket's hooks
    // clear every stem end (or head) there by a step and stay out of the
    // staff.  Where the document draws each end at its own height the
    // bracket slants with the first and the last member (by two spaces at
    // most) and is moved out until every member is clear of it; otherwise
    // both ends share the height that clears them all.
    void PlaceBracketAtStems(CScoreOperator* op, bool below);

    // --- Members.
    // The member side (CDurationChunk::AssociateTuplet) calls these.
    void AssociateStem(CDurationChunk* member);
    void DeassociateStem(const CDurationChunk* member);
    void DeassociateAllStems();
    void ReassociateStems() override;
    // Times again the measures of the members and of both ends (the
    // numbers or the members changed how long the notes sound).
    void RetimeMeasures(const std::vector<CDurationChunk*>& formerMembers = {});
    const std::vector<CDurationChunk*>& GetStems() const { return m_members; }
    int GetNumOfStems() const { return static_cast<int>(m_members.size()); }
    bool IsFirst(const CDurationChunk* member) const;
    bool IsLast(const CDurationChunk* member) const;
    bool IsFirst(const CVerticalEventChunk* event) const;
    bool IsLast(const CVerticalEventChunk* event) const;
    bool IsFirst(const CTupletChunk* piece) const;
    bool IsLast(const CTupletChunk* piece) const;
    // The member after (before) the given one; null at either end or for a
    // chunk that is no member.
    CDurationChunk* GetNextStem(const CDurationChunk* member) const;
    CDurationChunk* GetPrevStem(const CDurationChunk* member) const;
    // One entry per member: rest or not, note value, dots.
    CDurString CreateDurationDataString() const;
    // The written value and dots of one normal note at `divisions` per
    // quarter (MusicXML export); false when there is none.
    bool InferTupletType(int divisions, ENF_DURATION& value, int& dots) const;
    // True when the members are exactly one beam group (leading and
    // trailing rests passed over with skipRests); the beam is stored when
    // asked.
    bool IsSingleBeamTuplet(bool skipRests, CBeamChunkData** beam) const;
    // After recognition: the voice from the outermost member, the markers
    // grown or shrunk to whole beam groups, then the heights.
    void PostRecog_SetupPositionAndVoice();
    void PostRecogSetup() override { PostRecog_SetupPositionAndVoice(); }

    // The markers as the members see them.
    CMeasureChunk* GetBeginMarker() const;
    CMeasureChunk* GetEndMarker() const;

    // --- Spanning-symbol duties.
    bool IsUsefull() const override { return true; }
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override { m_nVoice = voice; }
    // 9/8 of the line distance (9/16 on tablature), and half of that again.
    int GetEndOffset(int lineDistance) const override;
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override { return kCaptionDeleteTuplet; }
    void RecordDefaults(CScoreOperator* op) override;
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

private:
    // Moves a marker directly before (after) the member's vertical event.
    void MoveMarkerNextTo(CMeasureChunk* marker, const CDurationChunk* member, bool after);
    void TakeFirstAndLast(CDurationChunk*& first, CDurationChunk*& last);

    std::vector<CDurationChunk*> m_members;  // staff order; not owned
    int m_nActual = 3;
    int m_nNormal = 2;
    CString m_strText;
    int m_nVoice = -1;
    int m_nLeftHeight = kDefaultHeight;
    int m_nRightHeight = kDefaultHeight;
};

} // namespace qn
