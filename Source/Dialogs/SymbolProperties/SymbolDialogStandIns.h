// The symbol dialogs the insertion tools and the property commands open
// that are not built yet: the metronome mark's tempo, the expression's
// text, the text style and the staff dialog.  So far the least of them: no form; each records its run and is answered
// through the modal seam (ModalRequest::Kind::Dialog, caption and text the
// class name, detail a QVariantMap of the values it opens with, named as
// the members of its values record).  The answer is the end code, or a
// QVariantMap with "result" (the end code) and the values it ends with;
// without an answer nothing is shown and the end is IDCANCEL.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Pagging/PropertyDialogValues.h"

#include <QtCore/QVariantMap>

#include <cstdint>

namespace qn {

class CScore;
class CScoreOperator;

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

// The staff dialog; the drum set goes through the seam as "drumSet", its
// 125 bytes in a byte array, and the tuning as a list.
class CStaffPropDlg : public CDialog, public StaffPropValues
{
    DECLARE_DYNAMIC(CStaffPropDlg)
public:
    explicit CStaffPropDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    void SetType(int staffLines, int bottom, int value, int staffKind);
    void GetType(int& staffLines, int& bottom, int& value, int& staffKind) const;
    int DoModal() override;
};

// Runs a stand-in dialog through the modal seam: records
// "<name>::<member>(<values>)", asks with the values and gives the end code
// and, from a map answer, the values it ends with.
int RunStandInDialog(const char* name, QVariantMap& values, const char* member = "DoModal");
// A drum set through the modal seam: its 125 bytes, kit 1 first, as a list;
// a list of another length changes nothing.
QVariant DrumSetToVariant(const CDrumSet& drums);
void DrumSetFromVariant(const QVariant& given, CDrumSet& drums);

} // namespace qn
