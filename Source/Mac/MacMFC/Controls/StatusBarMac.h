// The status bar of a document frame: a tool-search field, a message pane, a
// stretching space, text panes for page, position and size, five page-layout
// command buttons and a zoom button with its pop-up menu.  The main window
// shows the status bar of the frame activated last.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

namespace qn {

class CQNToolBtn;
class CToolSearchModel;
class CToolSearchWidget;

// qn::CStatusBarMac (Source/Mac/MacMFC/Controls/StatusBarMac.*) is one frame's ten-pane status bar
// (CFrameWnd::MacCreateStatusBar(10)): a search field, pane 0 (messages and command prompts), a
// stretching space, panes 1 to 3 (page, position, size), the five page-layout command buttons (906,
// 904, 905, 903, 902) and the zoom button with popup 63577. Create refuses a count outside 1 to 10
// (then the frame has no status bar); panes at or above the count are made but not laid out, and only
// a count of 10 gets the zoom menu. Texts and sizes of panes outside the count are ignored; a size of
// 0 hides a pane for good.
class CStatusBarMac : public QWidget, public CWnd
{
    Q_OBJECT
public:
    // The panes a frame's status bar has.
    static constexpr int kPaneCount = 10;
    // The control identity of every frame's status bar.
    static constexpr int kControlID = 59393;
    // The commands of the page-layout buttons, panes 4 to 8.
    static constexpr unsigned int kLayoutCommands[5] = {906, 904, 905, 903, 902};
    // The Go To command a click on the page or position pane asks for, and
    // the request each click ORs into the application's mode word.
    static constexpr unsigned int kGoToCommand = 32876;
    static constexpr unsigned int kGoToPageRequest = 0x200;
    static constexpr unsigned int kGoToPositionRequest = 0x300;
    // The zoom popup of pane 9.
    static constexpr unsigned int kZoomPopup = 63577;

    // Hands a Go To request to the application; the application installs it.
    using GoToRequestHook = void (*)(unsigned int bits);
    static GoToRequestHook SetGoToRequestHook(GoToRequestHook hook);
    // Gives a new status bar's search field the main window's tool list;
    // the main window installs it.  Without one the field lists nothing.
    using ToolSearchModelHook = CToolSearchModel* (*)();
    static ToolSearchModelHook SetToolSearchModelHook(ToolSearchModelHook hook);

    // No panes until Create.
    CStatusBarMac();
    ~CStatusBarMac() override;

    // Builds the panes, the search field and the layout inside the parent
    // frame; false (and nothing built) for a count outside 1 to 10.
    bool Create(CWnd* pParentWnd, int nCount);
    using CWnd::Create;
    // Wires the page, position and zoom panes (Create calls it).
    void MakeQtConnections();

    // An index outside 0 to count - 1 changes no pane; a redraw repaints
    // the whole bar at once, whatever the index.  A pane given the text it
    // shows changes nothing and repaints nothing.
    void SetPaneText(int nIndex, const CString& text, bool bUpdate = true);
    CString GetPaneText(int nIndex) const;
    // The pane's minimum width; 0 or less also hides it, for good.
    void SetPaneSize(int nIndex, int nWidth);
    // The page-layout button i (0 to 4, panes 4 to 8), else null.
    CQNToolBtn* GetPane(int i) const;
    // Enables or disables panes 4 to 8, one flag each.
    void EnableItems(bool b4, bool b5, bool b6, bool b7, bool b8);

    void SetToolSearchFocus();
    void SetToolSearchText(const CString& text);
    CString GetToolSearchText() const;

    int GetPaneCount() const { return m_nCount; }
    QWidget* GetPaneWidget(int nIndex) const;
    // The search field's line edit, and the field itself.
    QLineEdit* GetSearchField() const;
    CToolSearchWidget* GetToolSearch() const { return m_pSearch; }

    // The score's layout kind on the page-layout buttons (StatusBarMacLayout.cpp).
    // The kinds in the order of their buttons after the add-pages button:
    // 0 horizontal, 1 vertical, 2 facing, 3 long view.
    static constexpr int kLayoutKinds = 4;
    // Checks the button of the kind and clears the others; a kind outside
    // 0 to 3 checks none.
    void SetLayoutKind(int kind);
    // The kind given last; -1 before.
    int GetLayoutKind() const { return m_nLayoutKind; }

private:
    int m_nCount = 0;
    std::vector<QWidget*> m_panes;
    CToolSearchWidget* m_pSearch = nullptr;

    // The score's layout kind.
    int m_nLayoutKind = -1;
};

} // namespace qn
