// The symbol dialogs the insertion tools open: the alternative ending's
// passes, the metronome mark's tempo and the expression's text.  So far
// the least of them: no form; each records its run and is answered through
// the modal seam (ModalRequest::Kind::Dialog, caption and text the class
// name, detail a QVariantMap of the values it opens with).  The answer is
// the end code, or a QVariantMap with "result" (the end code) and the
// values it ends with; without an answer nothing is shown and the end is
// IDCANCEL.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/NoteValues.h"

#include <QtCore/QVariantMap>

#include <cstdint>

namespace qn {

class CScore;
class CScoreOperator;

// The passes of a repeated section that play the alternative ending that
// begins at a barline: bit i of the mask, pass i + 1 (value "mask").
class CAltEndRepDlg : public CDialog
{
    DECLARE_DYNAMIC(CAltEndRepDlg)
public:
    explicit CAltEndRepDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    uint32_t m_nMask = 0;
};

// A metronome mark: the beat unit (a note value; "unit"), its dots
// ("dots") and the beats per minute ("tempo").
class CTempoDlg : public CDialog
{
    DECLARE_DYNAMIC(CTempoDlg)
public:
    explicit CTempoDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    ENF_DURATION m_nUnit = kQuarter;
    int m_nDots = 0;
    int m_nTempo = 120;
};

// An expression's text ("text").
class CExpressionDlg : public CDialog
{
    DECLARE_DYNAMIC(CExpressionDlg)
public:
    explicit CExpressionDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    CString m_strExpression;
    // The dictionary's language chosen last (0 Italian), kept while the
    // program runs.
    static int m_nLanguage;
};

// The text-style dialog of a text being edited: the style chosen ("style",
// in and out) for a text or a lyric syllable ("lyric", in).  The style
// table's own editing is not built: the stand-in changes no style.
class CTextStyleDlgInterface
{
public:
    CTextStyleDlgInterface(CScore* score, CScoreOperator* op) : m_pScore(score), m_pOperator(op) {}
    // The chosen style index; negative when cancelled.
    int ProcessTextStyleDlg(int style, bool lyric);

private:
    CScore* m_pScore;
    CScoreOperator* m_pOperator;
};

// Runs a stand-in dialog through the modal seam: records
// "<name>::<member>(<values>)", asks with the values and gives the end code
// and, from a map answer, the values it ends with.
int RunStandInDialog(const char* name, QVariantMap& values, const char* member = "DoModal");

} // namespace qn
