// The Qt splitter a splitter window lays its panes out with.  Its
// orientation, as the program sees it, is the direction of the divider
// line, the opposite of Qt's: panes side by side have a vertical divider.
// The division between the first two panes can be set and read as a share
// of the splitter's length.
#pragma once

#include <QtWidgets/QSplitter>

namespace qn {

class QNQtSplitter : public QSplitter
{
    Q_OBJECT
public:
    explicit QNQtSplitter(QWidget* parent = nullptr);

    // Qt::Vertical when the panes lie side by side, else Qt::Horizontal.
    Qt::Orientation GetOrientation() const;
    // Turns the divider to the given direction; the two panes swap places
    // so that each keeps its side of the former divider.  Nothing happens
    // when the divider runs that way already.
    void ChangeOrientation(Qt::Orientation orientation);
    // Swaps the first two panes; each position keeps its size.  With fewer
    // than two panes nothing happens.
    void ReverseOrder();

    // The first pane gets the share r of the length, the second the rest;
    // shares outside 0 to 1 are taken as the nearer end.
    void SetSplitRatio(float ratio);
    // The first pane's share of the length; 0 for an empty splitter.
    float GetSplitRatio() const;

private:
    // The width when the panes lie side by side, else the height.
    int Length() const;
};

} // namespace qn
