// The symbol dialogs the insertion tools and the property commands open:
// the alternative ending's passes, the expression's text, the value dialog
// of dynamics and lines, and the trill, arpeggio, stem, signature, tuplet, barline and staff dialogs.  So
// far the least of them: no form; each records its run and is answered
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

// The configurable value dialog.  Besides the values, the answer may
// press the Reset button ("reset": true: the factory values become the
// defaults, resetPressed is set) and then the Default button ("default":
// true: the defaults become the values).  The text is trimmed on OK.
class CDynaChunkPropDlg : public CDialog, public DynaChunkPropValues
{
    DECLARE_DYNAMIC(CDynaChunkPropDlg)
public:
    explicit CDynaChunkPropDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
};

// The trill's speed.
class CTrillPropDlg : public CDialog, public TrillPropValues
{
    DECLARE_DYNAMIC(CTrillPropDlg)
public:
    explicit CTrillPropDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
};

// The arpeggio's duration property.
class CArpeggioPropDlg : public CDialog, public ArpeggioPropValues
{
    DECLARE_DYNAMIC(CArpeggioPropDlg)
public:
    explicit CArpeggioPropDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    void SetValue(int v) { value = v; }
    int GetValue() const { return value; }
    int DoModal() override;
};

// The stem and rest dialog; the pages' arrays go through the seam as
// "parameters", "carries", "applyToAll" and "setAsDefault" lists.
class CStemPropDlg : public CDialog, public StemPropValues
{
    DECLARE_DYNAMIC(CStemPropDlg)
public:
    explicit CStemPropDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    // A page's apply-to-all (kind 1) or set-as-default (kind 2) box.
    bool GetBoolValue(int item, int kind) const;
    // The accidental byte of an ornament choice: 1 sharp 0x80, 2 flat
    // 0x20, 3 natural 0x08, else 0.
    static int NumToAccid(int choice);
    int DoModal() override;
};

class CKeySignaturePropertiesDlg : public CDialog, public KeySignaturePropValues
{
    DECLARE_DYNAMIC(CKeySignaturePropertiesDlg)
public:
    explicit CKeySignaturePropertiesDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
};

// The time signature; the answer may give it as typed ("text"): "c" or
// "C" (4/4), "c|" or "C|" (2/2), or "numerator/denominator" with the
// denominator a power of two up to 128.  A text of another form is refused
// and the dialog ends cancelled.
class CTimeSignaturePropertiesDlg : public CDialog, public TimeSignaturePropValues
{
    DECLARE_DYNAMIC(CTimeSignaturePropertiesDlg)
public:
    explicit CTimeSignaturePropertiesDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    // Reads a typed time signature; false (nothing changed) when it is not
    // one.
    static bool ParseTimeSignature(const CString& text, int& numerator, int& denominator);
    int DoModal() override;
};

class CTupletPropertiesDlg : public CDialog, public TupletPropValues
{
    DECLARE_DYNAMIC(CTupletPropertiesDlg)
public:
    explicit CTupletPropertiesDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
};

class CBarlinePropertiesDlg : public CDialog, public BarlinePropValues
{
    DECLARE_DYNAMIC(CBarlinePropertiesDlg)
public:
    explicit CBarlinePropertiesDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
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
