// The bracketing dialog ("Bracketing Options") over a part's bracketing
// record (CBracketingInfo): which staves a brace groups, which a grand
// staff, which share barlines, set and cleared over the selected rows of its
// list.  It changes only the record; its caller writes the record back to
// the staves with CBracketingInfo::SetBracketing as one undo step.  Without
// a window (the bracketing commands) its operations run on every row.
//
// Group bits per staff (flags word), kind by kind: member 1, begins 2,
// ends 4 (barline 0x00F, brace 0x0F0, grand staff 0xF00 nibbles).  A kind's
// value 3 is a group's first staff, 1 a middle one, 5 its last, 7 a group
// of one.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/GDI/Colors.h"

#include <cstdint>
#include <vector>

namespace qn {

class CBracketingInfo;
class CDC;

// Draws one group column of one row of the list.
class CBracketDrawer
{
public:
    // True when the kind value (low three bits) drew something: 1, 3, 5, 7.
    bool DoDrawing();

    CDC* m_pDC = nullptr;  // not owned
    RECT m_rcOuter{0, 0, 0, 0};
    RECT m_rcInner{0, 0, 0, 0};
    COLORREF m_crFill = 0;
    unsigned m_nKind = 0;
};

// Checks the brace and grand-staff groups of the record: with `correct` 0
// the first wrong row (or -1); otherwise repairs every row and gives the
// last one found wrong (or -1).  Barline bits are not looked at.
int Bracket_VerifyBrackets(CBracketingInfo* info, int correct);

class CBracketDlg : public CDialog
{
    DECLARE_DYNAMIC(CBracketDlg)
public:
    static constexpr unsigned int kTemplateId = 190;
    // Operations.
    static constexpr unsigned kClear = 0;
    static constexpr unsigned kBarline = 1;
    static constexpr unsigned kBrace = 16;
    static constexpr unsigned kGrandStaff = 256;
    // Controls.
    static constexpr int kList = 1120;
    static constexpr int kBraceSet = 1024;
    static constexpr int kBraceClear = 1025;
    static constexpr int kClearSelected = 1026;
    static constexpr int kBarlineSet = 1027;
    static constexpr int kBarlineClear = 1028;
    static constexpr int kGrandStaffSet = 1029;
    static constexpr int kGrandStaffClear = 1030;
    static constexpr int kGroupsCorrection = 1040;
    static constexpr int kByBrackets = 1041;
    static constexpr int kRowHeight = 24;
    static constexpr unsigned int kErrorAtPart = 118;

    CBracketDlg(CBracketingInfo* info, CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* item) override;

    // The rows worked on: the selected rows with `fromSelection`, else
    // every row; 0 when none.  Kind 0 clears the brace and grand-staff
    // groups; 1, 16, 256 set (or clear) that kind's group.
    int ModifyBrackets(unsigned kind, int fromSelection, int set);
    void ModifyItemData(int row, uint32_t setBits, uint32_t clearBits);
    // 1 when the groups are right (or `correct`); otherwise the answer of
    // the message box that names the first wrong row, which is selected.
    int VerifyBrackets(int correct);
    // With "Break Barlines by Brackets" ticked, the barline groups made
    // again from the brace and grand-staff groups; the row count, else 0.
    int BreakBarlines();
    // Every staff in a barline group (bits only added).
    void VerifyBarlines();
    void GrayOut();

    void OnBrace() { ModifyBrackets(kBrace, 1, 1); }
    void OnClearBrace() { ModifyBrackets(kBrace, 1, 0); }
    void OnGrandStaff() { ModifyBrackets(kGrandStaff, 1, 1); }
    void OnClearGrndStaff() { ModifyBrackets(kGrandStaff, 1, 0); }
    void OnBarline() { ModifyBrackets(kBarline, 1, 1); }
    void OnClearBarline();
    void OnClear() { ModifyBrackets(kClear, 1, 1); }
    void OnAutoVerify();
    void OnBreakBarlineByBracket();
    void OnBreakBarlineByStaff();

private:
    std::vector<int> SelectedRows() const;
    void RebuildBarlines();
    void Repaint();

    CBracketingInfo* m_pInfo;  // not owned
    CListBox m_list;
};

} // namespace qn
