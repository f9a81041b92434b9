// The small tool bar of command buttons from which the score editor builds
// its palette strips.  It stays at the left edge of the frame.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtWidgets/QToolBar>

#include <vector>

class QLabel;

namespace qn {

class CQNToolBtn;

class CPaletteBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CPaletteBar(QWidget* parent = nullptr);

    // Appends a palette button for the command; returns it.
    CQNToolBtn* AddButton(unsigned int nID, const CSize& size);
    void AddButtons(const std::vector<unsigned int>& commands, const CSize& size);
    // Appends a label of fixed size that shows a bitmap-table image.
    QLabel* AddLabel(unsigned int nBitmapID, const CSize& size);
    // Gives the button of a command a drop-down menu of the listed commands.
    void SetMenu(unsigned int nID, const std::vector<unsigned int>& commands);

    // The first command button with that command, in item order; null when none.
    CQNToolBtn* GetButtonById(unsigned int nID) const;
    // The command button of the item at the index; null outside the items
    // or when the item is not a command button.
    CQNToolBtn* GetButtonByIndex(int index) const;
};

} // namespace qn
