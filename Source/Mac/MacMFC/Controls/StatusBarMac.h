// The status bar of a frame: a row of text panes (borderless tool buttons)
// and a tool-search field, with the window part of a framework window.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

namespace qn {

class CStatusBarMac : public QWidget, public CWnd
{
    Q_OBJECT
public:
    static constexpr int kPaneCount = 10;

    // No panes until Create.
    CStatusBarMac();
    ~CStatusBarMac() override;

    // Makes the panes and the search field inside the parent frame.
    int Create(CWnd* pParentWnd, int nID);
    using CWnd::Create;
    // An index out of range is ignored.
    void SetPaneText(int nIndex, const CString& text, bool bUpdate = true);
    CString GetPaneText(int nIndex) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    QLineEdit* GetSearchField() const { return m_pSearch; }

private:
    std::vector<QToolButton*> m_panes;
    QLineEdit* m_pSearch = nullptr;
};

} // namespace qn
