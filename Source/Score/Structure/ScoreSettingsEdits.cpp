// The score-wide settings changed as undoable edits: title and composer,
// text styles, voices and the automatic drum track.
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/Score.h"

namespace qn {

namespace {

constexpr unsigned kCaptionScoreVoices = 44091;  // "Change score voices"
constexpr unsigned kCaptionHeader = 44103;       // "Change header"
constexpr unsigned kCaptionTextStyles = 44128;   // "Change text styles"
constexpr unsigned kCaptionDrumTrack = 44156;    // "Change automatic drum track pattern"

// Runs the atom as one action of the caption (nested in an action the
// caller has open).
void RecordAction(CScoreOperator* op, unsigned caption, CAtomOperation* atom)
{
    op->BeginOperation(caption);
    op->ExecuteAtom(atom);
    op->FinishOperation();
}

} // namespace

void CScore::SetTitleAndComposerDirect(const CString& title, const CString& composer)
{
    m_strTitle = title;
    m_strComposer = composer;
}

void CScore::SetTitleAndComposer(CScoreOperator* op, const CString& title, const CString& composer)
{
    if (!OperatorRecords(op))
        SetTitleAndComposerDirect(title, composer);
    else
        RecordAction(op, kCaptionHeader, new COpScoreTitleComposer(this, title, composer));
}

void CScore::SetTextStylesDirect(const CETextStyleMgr& styles)
{
    m_textStyles = styles;
}

void CScore::SetTextStyles(CScoreOperator* op, const CETextStyleMgr& styles)
{
    if (!OperatorRecords(op))
        SetTextStylesDirect(styles);
    else
        RecordAction(op, kCaptionTextStyles, new COpScoreTextStylesChange(this, styles));
}

void CScore::ChangeTextStyles(CScoreOperator* op, const std::vector<int>& deleted, const CETextStyleMgr& styles,
                              int selectedTextsStyle)
{
    const bool records = OperatorRecords(op);
    if (records)
        op->BeginOperation(kCaptionTextStyles);
    for (int style : deleted)
        RemoveTextStyle(op, style);
    SetTextStyles(op, styles);
    SetTextStyleToSelectedTexts(op, selectedTextsStyle);
    if (records)
        op->FinishOperation();
}

void CScore::SetVoices(CScoreOperator* op, const CVoices& voices)
{
    if (!OperatorRecords(op))
        SetVoices(&voices);
    else
        RecordAction(op, kCaptionScoreVoices, new COpScoreVoicesChange(this, voices));
}

void CScore::SetDrumTrack(CScoreOperator* op, const CDrumPatternList& patterns, CPart* drumPart)
{
    // A part of another score cannot play this score's track.
    if (drumPart != nullptr && GetPartNum(drumPart) < 0)
        drumPart = nullptr;
    if (!OperatorRecords(op))
        SetDrumPatternList(&patterns, drumPart);
    else
        RecordAction(op, kCaptionDrumTrack, new COpScoreDrumTrack(this, patterns, drumPart));
}

} // namespace qn
