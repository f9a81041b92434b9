#include "Mac/MacMFC/Window/Shortcut.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QWidget>

namespace qn {

QShortcut* InstallShortcut(const QKeySequence& sequence, QWidget* widget, std::function<void()> fn,
                           Qt::ShortcutContext context)
{
    if (widget == nullptr)
        return nullptr;
    auto* shortcut = new QShortcut(sequence, widget);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, widget, std::move(fn));
    return shortcut;
}

} // namespace qn
