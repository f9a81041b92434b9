// Free performance texts (dolce, legato, ...) and breath marks: simple
// measure symbols with a free vertical place.
//
// Record payloads after the simple symbol's: an expression adds its text (a
// string); a breath mark adds nothing.
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"

namespace qn {

class CExpressionChunk : public CSimpleMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x65787072;  // 'expr'
    static constexpr unsigned kCommand = 16563;    // "Expression"
    static constexpr unsigned kCaptionDelete = 44191;  // "Delete expression"

    explicit CExpressionChunk(uint32_t id);

    static CExpressionChunk* Create(CScoreOperator* op, CMeasure* measure, int position);

    const CString& GetText() const { return m_text; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // Records an empty text first, so that undo brings the text back.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }
    // The text is the symbol's name.
    void SetUncommonNameDirect(const CString& text) override;
    CString GetUncommonName() const override { return m_text; }
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;
    // The text's length in characters.
    void CheckLen() override;

private:
    CString m_text;
};

class CBreathChunk : public CSimpleMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x62727468;  // 'brth'
    static constexpr unsigned kCommand = 16551;    // "Breath"

    explicit CBreathChunk(uint32_t id);

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }
    // The width stays 1.
    void CheckLen() override {}
};

// The number of characters of a UTF-8 text: the width of a written name.
int TextWidthInCharacters(const CString& text);

} // namespace qn
