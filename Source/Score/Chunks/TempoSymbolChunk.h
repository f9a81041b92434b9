// Tempo words ('temp'): Lento, Largo, ... a tempo, each standing for a
// tempo in quarter notes per minute; the user may write a text of his own
// in place of the word (the uncommon name).  A value of 0 is the score's
// default tempo.
//
// Record payload after the simple symbol's (measure, position, base pitch,
// the hidden flag from version 582, kind): value (2), the uncommon name (a
// string, UTF-8), the hidden flag once more (1).
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/TempoChange.h"

#include <string>

namespace qn {

// The kinds of tempo words: command, word, the nominal length that sizes
// the symbol, and the hidden setting with the default tempo of a new word.
struct TempoWordRow
{
    int kind;
    unsigned command;
    const char* word;
    int length;
    unsigned setting;
    int defaultTempo;
};
constexpr int kTempoWordCount = 9;
extern const TempoWordRow kTempoWords[kTempoWordCount];

class CTempoSymbolChunk : public CSimpleMeasureChunk, public ITempoChange
{
public:
    static constexpr uint32_t kType = 0x74656D70;  // 'temp'
    static constexpr int kDefaultBasePitch = 0x8800C00;
    static constexpr int kFirstKind = 1;
    static constexpr int kLastKind = 9;
    static constexpr unsigned kDefaultCommand = 16522;  // Allegro
    static constexpr unsigned kCaptionProperties = 44111;  // "Tempo properties"

    // The kind kept within 1 to 9; the value is the user's tempo of the kind.
    CTempoSymbolChunk(uint32_t id, int kind);
    ~CTempoSymbolChunk() override = default;

    // A new word of the kind with the identifier at the position, or null
    // when the chunk made there is not a tempo word.
    static CTempoSymbolChunk* Create(CScoreOperator* op, CMeasure* measure, int kind, int position, uint32_t id);
    // The row of a kind within 1 to 9, else null.
    static const TempoWordRow* FindKind(int kind);
    // The kind whose word the text is (case ignored); 0 for none.
    static int FindKindByWord(const std::string& text);
    // The user's tempo of a new word of the kind (the shipped one without
    // settings); safe from any thread.
    static int GetUserTempo(int kind);

    int GetTempoValue() const { return m_nValue; }
    // Direct; the twin plays the new tempo.
    void SetValue(int value);
    // Undoable as "Tempo properties".
    void ChangeValue(CScoreOperator* op, int value);
    bool HasUncommonName() const { return !m_uncommonName.IsEmpty(); }

    // ITempoChange: the value, or the score's default tempo for 0.
    int GetBPM() const override;
    void OpSetBPM(CScoreOperator* op, long bpm) override;
    int GetMidiTimePos() const override;
    void OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos) override;

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // Records base pitch, value, an empty name and a shown word before the
    // deletion, so that undo brings all of them back.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    void SetUncommonNameDirect(const CString& name) override;
    CString GetUncommonName() const override { return m_uncommonName; }
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;
    // The name's length in bytes, else the kind's nominal length.
    void CheckLen() override;

private:
    int m_nValue = 0;
    CString m_uncommonName;
};

} // namespace qn
