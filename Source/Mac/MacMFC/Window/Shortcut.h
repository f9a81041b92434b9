// Keyboard shortcuts installed on a widget.
#pragma once

#include <QtCore/Qt>

#include <functional>

class QKeySequence;
class QShortcut;
class QWidget;

namespace qn {

// A shortcut on the widget (which owns it) that runs fn; null for a null widget.
QShortcut* InstallShortcut(const QKeySequence& sequence, QWidget* widget, std::function<void()> fn,
                           Qt::ShortcutContext context);

} // namespace qn
