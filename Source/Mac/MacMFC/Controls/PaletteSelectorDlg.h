// The symbol palette selector: a floating tool window that shows the score
// editor's insertion tools as command buttons on fourteen pages, chosen from
// a list on its left.  It is made once, then shown and hidden; it reopens
// where it was closed, also in the next run.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QDialogButtonBox;
class QGridLayout;
class QStackedWidget;

namespace qn {

class QNQtAutoSizeListWidget;

namespace detail {
class QNQtPageWidget;
}

class CPaletteSelectorDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int kPageCount = 14;
    // The hidden application property that keeps the window's geometry.
    static constexpr unsigned int kGeometryProperty = 8378;
    // The score view's commands that open the pages 0 to 13.
    static constexpr unsigned int kFirstPageCommand = 64759;
    static constexpr unsigned int kLastPageCommand = 64772;

    explicit CPaletteSelectorDlg(CWnd* pParentWnd = nullptr);
    ~CPaletteSelectorDlg() override;

    int OnInitDialog() override;
    void OnShowWindow(int bShow, unsigned int nStatus) override;
    // The Close button, Escape and the window's close box hide the selector.
    void OnClose() override;
    void OnCancel() override;

    // The page widget of 0 to 13; null for any other number.
    detail::QNQtPageWidget* GetPageWidget(int page) const;
    // The page number of a page widget; 14 for any other widget.
    int GetPageForWidget(const QWidget* widget) const;
    void SetCurrentPage(int page);
    int GetCurrentPage() const;
    // Shows the first page that holds a button for the command; nothing
    // changes when no page has one.
    void SetCurrentPageForCommand(unsigned int nID);

    // The page a page command opens (7 for an unknown one).
    static int PageForCommand(unsigned int nID);
    // A page command: hides the selector when it is visible on that page
    // already; otherwise shows that page.
    void OnPageCommand(unsigned int nID);

private:
    void FillPages();
};

} // namespace qn

namespace Ui {

class CPaletteSelectorDlg
{
public:
    QGridLayout* gridLayout = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    qn::detail::QNQtPageWidget* pages[qn::CPaletteSelectorDlg::kPageCount] = {};
    QDialogButtonBox* buttonBox = nullptr;
    qn::QNQtAutoSizeListWidget* listWidget = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
