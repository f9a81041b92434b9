// The main window that holds several documents in a multiple-document area,
// and the child frames that live in its sub-windows.
#pragma once

#include "Mac/MacMFC/Document/FrameWnd.h"

class QMdiSubWindow;

namespace qn {

class CCmdUI;
class CMDIChildWnd;
class QNQtActionManager;

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    // The window commands.
    static constexpr unsigned int kWindowNew = 57648;
    static constexpr unsigned int kWindowArrange = 57649;
    static constexpr unsigned int kWindowCascade = 57650;
    static constexpr unsigned int kWindowTileHorz = 57651;
    static constexpr unsigned int kWindowTileVert = 57652;

    // The child frame whose sub-window is the area's active one, or null;
    // *pbMaximized tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(int* pbMaximized = nullptr) const;
    // The active child, or this frame without one.
    CFrameWnd* GetActiveFrame() override;
    // The frame whose widget is the sub-window, or null.
    static CFrameWnd* GetChildBy(const QWidget* pSubWindow);
    CRect GetMaximizeRect() const;

    virtual int OnMDIWindowCmd(unsigned int nID);
    virtual void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    virtual void OnWindowNew();
    static void RegisterActions();
    static void RegisterActions(QNQtActionManager& registry);

    void MDIMaximize(CWnd* pWnd) { pWnd->ShowWindow(3); }
    void MDIRestore(CWnd* pWnd);
    void MDINext() {}
    virtual int CreateClient(LPCREATESTRUCT, void*) { return 1; }
    virtual void* GetWindowMenuPopup(void*) { return nullptr; }

    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(int bAddToTitle) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    // Arranges the area's sub-windows by the user's stored choice.
    void ArrangeMDIArea() override;
};

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    // Makes the sub-window with its content widget, then OnCreate; FALSE
    // without an MDI frame and main window.
    virtual int Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle,
                       const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext);
    using CFrameWnd::Create;
    int LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                  CCreateContext* pContext) override;
    int PreCreateWindow(CREATESTRUCT& cs) override;

    // The application's main window.
    CMDIFrameWnd* GetMDIFrame() const;
    QMdiSubWindow* GetSubWindow() const;
    // The main window's message bar.
    CWnd* GetMessageBar() override;
    // A child's non-client activation is the window's own.
    int OnNcActivate(int bActive) override { return CWnd::OnNcActivate(bActive); }

    void OnUpdateFrameTitle(int bAddToTitle) override;
    void OnMDIActivate(int bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    int DestroyWindow() override;
    // Makes this child the active window of the main window's area (which
    // brings it to the front there).
    void MDIActivate();

    // The child's own title text, shared with the child frames that add a
    // suffix to it: the document's title (or the frame's), with ":n" when
    // it fits in 515 bytes.
    CString ComposeChildTitle() const;

protected:
    int m_bPseudoInactive = 0;
    void* m_hMenuShared = nullptr;
};

} // namespace qn
