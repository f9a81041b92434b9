// The multiple-document area of the main window, and the content widget of
// its sub-windows, which opens them at a share of the area's size.  The
// user's arrangement and tabbed view are hidden properties 8376 and 8350 of
// the global properties owner.
#pragma once

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QWidget>

#include <QtCore/QList>

class QMdiSubWindow;

namespace qn {

class QNQtMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    // The stored arrangements.
    enum Arrangement { kColumns = 0, kRows = 1, kTile = 2, kCascade = 3 };
    static constexpr unsigned int kTabbedViewProperty = 8350;
    static constexpr unsigned int kArrangementProperty = 8376;

    explicit QNQtMdiArea(QWidget* parent = nullptr);

    // There is a sub-window and the view is not tabbed.
    bool CanArrange() const;
    // The visible sub-windows in creation order.
    QList<QMdiSubWindow*> GetVisibleSubWindowList() const;
    // Columns of equal width (rows of equal height) over the whole area.
    void TileVSubWindows();
    void TileHSubWindows();
    void TileSmartSubWindows();
    void CascadeSubWindows();
    // Applies the stored arrangement; any other value arranges nothing.
    void ArrangeSubWindows();
    // Stores the choice first, then switches the view.
    void SetTabbedView(bool tabbed);
    bool IsTabbedView() const;
    void RestoreAutoBackgroundForAllMdiWidgets();

private:
    // Places the visible sub-windows side by side or one above the other.
    void TileInLine(bool columns);
};

class QNQtMdiWidget : public QWidget
{
    Q_OBJECT
public:
    struct Ratio
    {
        double width = 0.8;
        double height = 0.8;
        QSize Scale(const QSize& size) const;
    };

    explicit QNQtMdiWidget(QWidget* parent = nullptr);
    void SetSizeHintRatio(const Ratio& ratio) { m_ratio = ratio; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEvent* event) override;

private:
    Ratio m_ratio;
};

} // namespace qn
