// A list widget and a scroll area that ask for the size of their content.
#pragma once

#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>

namespace qn {

class QNQtAutoSizeListWidget : public QListWidget
{
public:
    explicit QNQtAutoSizeListWidget(QWidget* parent = nullptr) : QListWidget(parent) {}

    void SetMaxItemsVisible(int count) { m_maxItemsVisible = count; }
    int GetMaxItemsVisible() const { return m_maxItemsVisible; }

    // The height of the first items, up to the maximum visible, plus the
    // frame; 0 for an empty list.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_maxItemsVisible = 8;
};

class QNQtAutoSizeScrollArea : public QScrollArea
{
public:
    explicit QNQtAutoSizeScrollArea(QWidget* parent = nullptr) : QScrollArea(parent) {}

    void SetOrientation(Qt::Orientation orientation) { m_orientation = orientation; }
    Qt::Orientation GetOrientation() const { return m_orientation; }

    // The contained widget's size hint (the area's own without one).
    QSize sizeHint() const override;
    // No minimum along the scrolling direction.
    QSize minimumSizeHint() const override;

protected:
    // The wheel scrolls along the orientation only.
    void wheelEvent(QWheelEvent* event) override;

private:
    Qt::Orientation m_orientation = Qt::Vertical;
};

} // namespace qn
