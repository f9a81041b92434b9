// The window object: one framework window over one Qt widget.
#pragma once

#include "Mac/MacMFC/Core/CmdTarget.h"

class QWidget;

namespace qn {

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    // Name of the widget property that holds the window object's address.
    static constexpr const char* kControlPropertyCWndPtr = "CWnd";

    CWnd() = default;
    explicit CWnd(QWidget* widget);
    ~CWnd() override;

    QWidget* GetSafeHwnd() const { return m_hWnd; }
    // Writes the window object's address on its widget; FALSE without widget.
    int RememberPtrToProperty();
    void RemovePtrFromProperty();

    // The window object a widget carries, or null.
    static CWnd* FromHandle(QWidget* widget);
    // The same: no temporary window objects are made for widgets.
    static CWnd* FromHandlePermanent(QWidget* widget);

    // Parent links.
    CWnd* GetParent() const { return m_pParentWnd; }
    // The last window along the parent links from the parent; null without parent.
    CWnd* GetTopLevelParent() const;

    // Mouse capture is bookkeeping: Qt's mouse grabbing is not used.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static int ReleaseCapture();

    // Message dispatch.  WindowProc offers the message to OnWndMsg and falls
    // back to DefWindowProc.  OnWndMsg looks the message up in the window's
    // message maps (through the message cache) and calls the handler by its
    // signature; TRUE when handled, with the result in pResult.
    virtual LRESULT WindowProc(unsigned int message, WPARAM wParam, LPARAM lParam);
    virtual int OnWndMsg(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(unsigned int message, WPARAM wParam, LPARAM lParam);

    // Pre-translation: FALSE unless a window class translates the message.
    virtual int PreTranslateMessage(tagMSG* pMsg);
    // Offers the record to PreTranslateMessage of the window objects from the
    // record's widget up through the parent widgets, stopping after hWndStop;
    // TRUE as soon as one translates it.
    static int WalkPreTranslateTree(QWidget* hWndStop, tagMSG* pMsg);

    // Sets the pointer shape for a hit-test code; FALSE when it sets none.
    virtual int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message);

    DECLARE_MESSAGE_MAP()

protected:
    QWidget* m_hWnd = nullptr;
    CWnd* m_pParentWnd = nullptr;

private:
    static CWnd* sm_mouseCapturer;
};

} // namespace qn
