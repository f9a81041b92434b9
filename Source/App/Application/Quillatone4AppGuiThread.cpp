// The application's GUI-thread services: worker threads reach windows,
// dialogs and message boxes only through these, one request at a time.
#include "Quillatone4App.h"

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtWidgets/QApplication>

#include <exception>

namespace qn {

bool CQuillatone4App::ExecInMainThread(const std::function<void()>& fn)
{
    if (IsMainThread()) {
        fn();
        return true;
    }
    // Held from before the post until the task has completed, so that the
    // requests of several threads reach the GUI thread one after another.
    std::lock_guard<std::recursive_mutex> serialise(m_mutex);
    // The GUI thread's event filter must never see an exception: it is
    // caught there and rethrown here, after the requester is released.  The
    // completion signal orders the write before the read.
    std::exception_ptr failure;
    const bool ran = RunInMainThreadAndWait([&fn, &failure] {
        try {
            fn();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return ran;
}

int CQuillatone4App::DoModalInMainThread(CDialog* dialog)
{
    int result = 0;
    ExecInMainThread([dialog, &result] { result = dialog->DoModal(); });
    return result;
}

int CQuillatone4App::MessageBoxInMainThread(const char* text, const char* caption)
{
    // On the GUI thread the box is shown at once: waiting for a posted
    // request there would wait for itself.
    int result = 0;
    ExecInMainThread([text, caption, &result] {
        result = MessageBoxA(QApplication::activeModalWidget(), text, caption, MB_OKCANCEL);
    });
    return result;
}

int CQuillatone4App::MessageBoxInMainThread(int captionId, int textId)
{
    CString caption;
    CString text;
    caption.LoadStringA(static_cast<unsigned int>(captionId));
    text.LoadStringA(static_cast<unsigned int>(textId));
    return MessageBoxInMainThread(text, caption);
}

} // namespace qn
