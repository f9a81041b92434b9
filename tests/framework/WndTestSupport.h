// Helpers of the window tests.
#pragma once

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace qn::test {

// Runs the deletions scheduled with deleteLater.
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
