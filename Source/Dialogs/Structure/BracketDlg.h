// The bracket dialog over a part's bracketing record.  So far the least of
// it: its bracket operations act on the record without showing anything
// and record their call ("CBracketDlg::ModifyBrackets(type, selectedOnly,
// third)"); the record's owner writes it back to the staves
// (CBracketingInfo::SetBracketing).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CBracketingInfo;

class CBracketDlg : public CDialog
{
    DECLARE_DYNAMIC(CBracketDlg)
public:
    // Bracket operations.
    static constexpr unsigned kClear = 0;
    static constexpr unsigned kBrace = 16;
    static constexpr unsigned kGrandStaff = 256;
    // The brace and grand-staff bits a clear takes away.
    static constexpr unsigned kClearedBits = 0x770;
    // The most staves an operation reaches.
    static constexpr int kMaxStaves = 100;

    CBracketDlg(CBracketingInfo* info, CWnd* pParent = nullptr) : CDialog(pParent), m_pInfo(info) {}
    // With selectedOnly 0, on every staff of the record (at most 100):
    // kClear clears the brace and grand-staff bits, kBrace groups the
    // staves under one brace, kGrandStaff makes them one grand staff.
    // Other types, and the selected-staves form, change nothing.
    void ModifyBrackets(unsigned type, int selectedOnly, int unused);

private:
    CBracketingInfo* m_pInfo;
};

} // namespace qn
