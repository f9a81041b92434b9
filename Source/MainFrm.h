// The main window.  For now a plain top-level window with the application's
// title; the multiple-document main window replaces it.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <memory>

class QMainWindow;

namespace qn {

class CMainFrame : public CWnd
{
public:
    CMainFrame();
    ~CMainFrame() override;

    // Creates the window and records it as the module's main window.
    bool LoadFrame();
    void ShowWindow();

private:
    std::unique_ptr<QMainWindow> m_window;
};

} // namespace qn
