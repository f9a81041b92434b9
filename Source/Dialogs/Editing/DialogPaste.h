// The paste options dialog: how a paste of systems goes in (merged with the
// bars there, as new bars before or after the barline, or replacing the
// bars there) and whether it asks again before the next paste.  Its
// handlers write the clipboard's options directly.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QRadioButton;

namespace qn {

class CClipboard;

class CDialogPaste : public CDialog
{
    DECLARE_DYNAMIC(CDialogPaste)
public:
    static constexpr unsigned int kTemplateId = 308;
    static constexpr int kPasteBefore = 2042;
    static constexpr int kPasteAfter = 2043;
    static constexpr int kPasteInsert = 2044;
    static constexpr int kPasteMerge = 2045;
    static constexpr int kPasteReplace = 2099;
    static constexpr int kShowBefore = 2041;

    explicit CDialogPaste(CWnd* pParent = nullptr, CClipboard* clipboard = nullptr);
    ~CDialogPaste() override;

    CClipboard* m_pClipboard = nullptr;

    int OnInitDialog() override;

    void OnPasteInsert();
    void OnPasteMerge();
    void OnPasteReplace();
    void OnPasteBefore();
    void OnPasteAfter();
    void OnBnClickedChkshow();
    void OnBnClickedPasteInsertMerge();
    void OnBnClickedPasteBeforeAfter();

    DECLARE_MESSAGE_MAP()

private:
    bool IsOn(int id) const;
    void Set(int id, bool on);
    void Enable(int id, bool enable);
};

// Runs the dialog over the main window for the clipboard; its end code.
// The program installs it as the clipboard's paste dialog runner.
int RunPasteDialog(CClipboard* clipboard);

} // namespace qn

namespace Ui {

struct CDialogPaste
{
    QGridLayout* gridLayout = nullptr;
    QRadioButton* radioButtonMerge = nullptr;
    QRadioButton* radioButtonInsert = nullptr;
    QRadioButton* radioButtonPasteBefore = nullptr;
    QRadioButton* radioButtonPasteAfter = nullptr;
    QRadioButton* radioButtonReplace = nullptr;
    QCheckBox* checkBoxShowBefore = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QButtonGroup* buttonGroup_2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
