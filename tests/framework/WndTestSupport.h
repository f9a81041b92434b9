// Helpers of the window tests.
#pragma once

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace qn::test {

// Runs the deletions scheduled with deleteLater.
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives a widget a control id and kind, as a dialog form's controls have.
inline ControlID Tag(QWidget* widget, int id, unsigned int kind)
{
    const ControlID value{id, kind};
    SetControlID(widget, &value);
    return value;
}

// Makes a window the module's main window for the lifetime of a scope.
class ScopedMainWnd
{
public:
    explicit ScopedMainWnd(CWnd* wnd) : m_saved(AfxGetModuleState()->m_pMainWnd)
    {
        AfxGetModuleState()->m_pMainWnd = wnd;
    }
    ~ScopedMainWnd() { AfxGetModuleState()->m_pMainWnd = m_saved; }
    ScopedMainWnd(const ScopedMainWnd&) = delete;
    ScopedMainWnd& operator=(const ScopedMainWnd&) = delete;

private:
    CWnd* m_saved;
};

} // namespace qn::test
