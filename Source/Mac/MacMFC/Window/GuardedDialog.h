// A modal dialog shown over a window that may go away while the dialog runs
// (the main window closed under a message box).  The dialog lives on the
// heap as a child of that window: when the window is deleted, Qt deletes the
// dialog with it and ends its event loop; this guard then sees it gone and
// deletes nothing a second time.
#pragma once

#include <QtCore/QPointer>

#include <utility>

namespace qn {

template <class Dialog>
class TGuardedDialog
{
public:
    template <class... Args>
    explicit TGuardedDialog(Args&&... args) : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~TGuardedDialog() { delete m_dialog.data(); }
    TGuardedDialog(const TGuardedDialog&) = delete;
    TGuardedDialog& operator=(const TGuardedDialog&) = delete;

    // Null once the dialog went with its parent.
    Dialog* get() const { return m_dialog.data(); }
    Dialog* operator->() const { return m_dialog.data(); }

    // Runs the dialog; false when it was deleted while it ran.
    bool Exec(int* result)
    {
        const int code = m_dialog->exec();
        if (m_dialog.isNull())
            return false;
        if (result != nullptr)
            *result = code;
        return true;
    }

private:
    QPointer<Dialog> m_dialog;
};

} // namespace qn
