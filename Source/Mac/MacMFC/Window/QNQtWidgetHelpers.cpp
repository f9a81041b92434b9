#include "Mac/MacMFC/Window/QNQtWidgetHelpers.h"

#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtCore/QPointer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QShortcut>

namespace qn {

namespace {

// Moves the current item by delta rows when the target row exists.
void MoveCurrentItem(QListWidget* list, int delta)
{
    const int row = list->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(target, item);
    list->setCurrentRow(target);
}

} // namespace

std::function<void()> GetMoveListItemUp(QListWidget* list)
{
    return [list] { MoveCurrentItem(list, -1); };
}

std::function<void()> GetMoveListItemDown(QListWidget* list)
{
    return [list] { MoveCurrentItem(list, 1); };
}

std::function<void()> GetRemoveListItem(QListWidget* list)
{
    return [list] {
        const int row = list->currentRow();
        if (row >= 0)
            delete list->takeItem(row);
    };
}

void InstallResizingWithParent(QWidget* parent, QWidget* child)
{
    auto* filter = new LambdaEventFilter(parent);
    filter->RegisterLambdaFilterImpl(QEvent::Resize, [child](QObject*, QEvent* event) {
        child->setGeometry(QRect(QPoint(0, 0), static_cast<QResizeEvent*>(event)->size()));
        return false;
    });
    parent->installEventFilter(filter);
}

void KeepDesignedSizeOnShow(QWidget* form)
{
    auto* filter = new LambdaEventFilter(form);
    const QSize designed = form->size();
    filter->RegisterLambdaFilterImpl(QEvent::Show, [form, designed, filter](QObject*, QEvent*) {
        form->resize(form->size().expandedTo(designed).boundedTo(form->maximumSize()));
        form->removeEventFilter(filter);
        return false;
    });
    form->installEventFilter(filter);
}

void InstallShortcut(const QKeySequence& keys, QWidget* widget, const std::function<void()>& fn,
                     const Qt::ShortcutContext& context)
{
    auto* shortcut = new QShortcut(keys, widget, nullptr, nullptr, context);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, fn, Qt::DirectConnection);
}

void InstallShortcut(const QKeySequence& keys, QWidget* widget, unsigned int commandId,
                     const Qt::ShortcutContext& context)
{
    QNQtAction* action = QNQtActionManager::Get().GetAction(commandId);
    if (action == nullptr)
        return;
    const QPointer<QAction> guard(action);
    InstallShortcut(keys, widget, [guard] {
        if (guard)
            guard->activate(QAction::Trigger);
    }, context);
}

} // namespace qn
