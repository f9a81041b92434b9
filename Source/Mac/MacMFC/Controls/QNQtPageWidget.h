// One page of the symbol palette selector: command buttons laid out on a
// grid of cells from the top left, row by row.  A button spans as many cells
// as its size needs; the cursor moves past it and wraps to the next band of
// rows when the columns are used up.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtWidgets/QWidget>

#include <memory>

class QGridLayout;

namespace qn::detail {

class QNQtPageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QNQtPageWidget(QWidget* parent = nullptr);
    ~QNQtPageWidget() override;

    void SetNColumns(int columns) { m_nColumns = columns; }
    int GetNColumns() const { return m_nColumns; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetCurrentColumn() const { return m_nCurrentColumn; }

    // Places a command button at the cursor and moves the cursor past it;
    // the identifier -1 only moves the cursor, leaving an empty place.
    void AddButton(int nID, const CSize& size);
    // Moves the cursor past an item of these spans.
    void NextPos(int rowSpan, int columnSpan);
    // True when the page holds a command button for the command.
    bool ContainsButton(unsigned int nID) const;

    // The grid the buttons are placed on.
    QGridLayout* GetButtonGrid() const;

private:
    struct Form;

    std::unique_ptr<Form> m_form;
    int m_nCellWidth = 31;
    int m_nCellHeight = 31;
    int m_nColumns = 8;
    int m_nCurrentRow = 0;
    int m_nCurrentColumn = 0;
};

} // namespace qn::detail
