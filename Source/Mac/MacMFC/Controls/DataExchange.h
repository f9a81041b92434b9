// The record of one data exchange between a dialog's controls and its
// members: which window and which direction.
#pragma once

namespace qn {

class CWnd;

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, int bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }

    // TRUE: controls to members, with validation; FALSE: members to controls.
    int m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

} // namespace qn
