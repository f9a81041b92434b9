// Small Qt-side helpers the dialogs, views and consoles share: ready-made
// list actions, a child kept the size of its parent and keyboard shortcuts
// bound to a callable or to a command.
#pragma once

#include <QtCore/Qt>

#include <functional>

class QKeySequence;
class QListWidget;
class QWidget;

namespace qn {

// Moves the current item one row up (and keeps it current); nothing on row 0.
std::function<void()> GetMoveListItemUp(QListWidget* list);
// Moves the current item one row down; nothing on the last row.
std::function<void()> GetMoveListItemDown(QListWidget* list);
// Takes the current item out of the list and deletes it.
std::function<void()> GetRemoveListItem(QListWidget* list);

// Keeps child at (0, 0) and the parent's size on every resize of the parent.
void InstallResizingWithParent(QWidget* parent, QWidget* child);

// The form opens at least at its designed size (its size now): the first
// time it is shown it grows back to it, whatever fitting shrank it since.
void KeepDesignedSizeOnShow(QWidget* form);

// A shortcut on the widget (living as long as it) that calls fn.
void InstallShortcut(const QKeySequence& keys, QWidget* widget, const std::function<void()>& fn,
                     const Qt::ShortcutContext& context);
// A shortcut that runs the command through its action; nothing when the
// command has no action.
void InstallShortcut(const QKeySequence& keys, QWidget* widget, unsigned int commandId,
                     const Qt::ShortcutContext& context);

} // namespace qn
