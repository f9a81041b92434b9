// The item delegate of list-box rows.  A row whose model gives it a check
// state is drawn with its check box at the delegate's usual place; the list
// box's owner draws the rest of the row.
#pragma once

#include <QtWidgets/QItemDelegate>

namespace qn {

class CListBox;

class QNQtListBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    QNQtListBoxDelegate(CListBox* listBox, QObject* parent = nullptr) : QItemDelegate(parent), m_pListBox(listBox) {}

    CListBox* GetListBox() const { return m_pListBox; }

    // The row's check box, then the list box draws the rest of the row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Draws the row's check box and returns where it went; an empty
    // rectangle (0, 0, 0, 0) for a row without a check state.
    QRect drawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    CListBox* m_pListBox;   // not owned
};

} // namespace qn
