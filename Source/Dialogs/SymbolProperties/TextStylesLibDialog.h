// The text-style library dialog ("Text Style Library"): the library's
// styles listed in library order, removed from the library, or chosen (OK)
// to be taken into the styles being edited.  Rows stand for the library's
// styles by position.  Cancel puts the styles removed meanwhile back, at
// the end.  The library is written when its owner destroys it.
#pragma once

#include "Dialogs/SymbolProperties/ETextStyleLib.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"

namespace qn {

class CTextStylesLibDialog : public CDialog
{
    DECLARE_DYNAMIC(CTextStylesLibDialog)
public:
    static constexpr unsigned int kTemplateId = 341;
    static constexpr int kList = 2034;
    static constexpr int kRemove = 2012;

    CTextStylesLibDialog(CETextStyleLib* library, CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnBnClickedRemoveButton();
    void UpdateTextStylesList();

    // The styles chosen with OK, in library order.
    CETextStyleMgr m_selected;

private:
    std::vector<int> SelectedRows() const;

    CETextStyleLib* m_pLibrary;  // not owned
    CETextStyleMgr m_removed;
    CListBox m_list;
};

} // namespace qn
