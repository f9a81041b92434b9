#include "Mac/MacMFC/Controls/QNQtMdiArea.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QShortcut>

#include <algorithm>
#include <functional>

namespace qn {

namespace {

IPropertiesOwner* GlobalOwner()
{
    return CGProperties::getInstance();
}

int StoredArrangement()
{
    IPropertiesOwner* owner = GlobalOwner();
    return owner != nullptr ? owner->GetHiddenPropertyValue_int(QNQtMdiArea::kArrangementProperty) : -1;
}

void InstallShortcut(const QKeySequence& keys, QWidget* widget, std::function<void()> run)
{
    auto* shortcut = new QShortcut(keys, widget);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, widget, std::move(run));
}

} // namespace

QNQtMdiArea::QNQtMdiArea(QWidget* parent) : QMdiArea(parent)
{
    InstallShortcut(QKeySequence(QKeySequence::NextChild), this, [this] { activateNextSubWindow(); });
    InstallShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this, [this] { activatePreviousSubWindow(); });
}

bool QNQtMdiArea::CanArrange() const
{
    return !subWindowList(QMdiArea::CreationOrder).isEmpty() && !IsTabbedView();
}

QList<QMdiSubWindow*> QNQtMdiArea::GetVisibleSubWindowList() const
{
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* subWindow : subWindowList(QMdiArea::CreationOrder)) {
        if (subWindow->isVisible())
            visible << subWindow;
    }
    return visible;
}

void QNQtMdiArea::TileInLine(bool columns)
{
    if (!CanArrange())
        return;
    const QList<QMdiSubWindow*> windows = GetVisibleSubWindowList();
    if (windows.isEmpty())
        return;
    const int count = windows.size();
    const int width = geometry().width();
    const int height = geometry().height();
    const int step = (columns ? width : height) / count;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* subWindow = windows[i];
        subWindow->showNormal();
        if (columns)
            subWindow->setGeometry(i * step, 0, step, height);
        else
            subWindow->setGeometry(0, i * step, width, step);
    }
}

void QNQtMdiArea::TileVSubWindows()
{
    TileInLine(true);
}

void QNQtMdiArea::TileHSubWindows()
{
    TileInLine(false);
}

void QNQtMdiArea::TileSmartSubWindows()
{
    if (CanArrange())
        tileSubWindows();
}

void QNQtMdiArea::CascadeSubWindows()
{
    if (CanArrange())
        cascadeSubWindows();
}

void QNQtMdiArea::ArrangeSubWindows()
{
    if (!CanArrange())
        return;
    switch (StoredArrangement()) {
    case kColumns: TileVSubWindows(); break;
    case kRows: TileHSubWindows(); break;
    case kTile: TileSmartSubWindows(); break;
    case kCascade: CascadeSubWindows(); break;
    default: break;
    }
}

void QNQtMdiArea::SetTabbedView(bool tabbed)
{
    if (IPropertiesOwner* owner = GlobalOwner())
        owner->SetHiddenPropertyValue_bool(kTabbedViewProperty, tabbed);
    if (!tabbed) {
        setViewMode(QMdiArea::SubWindowView);
        return;
    }
    setViewMode(QMdiArea::TabbedView);
    setTabsClosable(true);
    RestoreAutoBackgroundForAllMdiWidgets();
}

bool QNQtMdiArea::IsTabbedView() const
{
    return viewMode() == QMdiArea::TabbedView;
}

void QNQtMdiArea::RestoreAutoBackgroundForAllMdiWidgets()
{
    for (QMdiSubWindow* subWindow : subWindowList(QMdiArea::CreationOrder)) {
        if (QWidget* content = subWindow->widget()) {
            content->setAttribute(Qt::WA_TranslucentBackground, false);
            content->setAutoFillBackground(true);
        }
    }
}

// ---------------------------------------------------------------------------

QSize QNQtMdiWidget::Ratio::Scale(const QSize& size) const
{
    return QSize(static_cast<int>(size.width() * width), static_cast<int>(size.height() * height));
}

QNQtMdiWidget::QNQtMdiWidget(QWidget* parent) : QWidget(parent) {}

QSize QNQtMdiWidget::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    auto* subWindow = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = subWindow != nullptr ? subWindow->mdiArea() : nullptr;
    if (area == nullptr)
        return base;
    const QSize scaled = m_ratio.Scale(area->geometry().size());
    return QSize(std::max(base.width(), scaled.width()), std::max(base.height(), scaled.height()));
}

void QNQtMdiWidget::enterEvent(QEvent* event)
{
    if (QApplication::activeWindow() != nullptr || QApplication::focusWidget() != nullptr)
        activateWindow();
    QWidget::enterEvent(event);
}

} // namespace qn
