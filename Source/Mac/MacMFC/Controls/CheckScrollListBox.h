// List boxes with check boxes on their rows.  CScrollListBox is the
// scrolling list box of the score-structure dialogs, here only as far as
// the check list box builds on it.
#pragma once

#include "Mac/MacMFC/Controls/ListBox.h"

#include <QtCore/QObject>

namespace qn {

class CScrollListBox : public CListBox
{
    DECLARE_DYNAMIC(CScrollListBox)
public:
    CScrollListBox() = default;
    ~CScrollListBox() override = default;

    int OnInsertString(int nRow, unsigned long long data) override;

    // The cell being edited in place (empty when none).
    CRect m_rectEdit{0, 0, 0, 0};
};

// Rows carry a check box (the check-state role: 0 unchecked, 2 checked).
// Every row index outside 0 ... count-1 changes nothing and answers false.
// Changes are made with the item model's signals blocked.
class CCheckScrollListBox : public QObject, public CScrollListBox
{
    Q_OBJECT
    DECLARE_DYNAMIC(CCheckScrollListBox)
public:
    CCheckScrollListBox() = default;
    ~CCheckScrollListBox() override = default;

    bool GetChecked(int nRow) const;
    bool SetChecked(int nRow, bool bChecked);
    int GetCheckedCount() const;
    // The row's Qt::ItemIsEnabled flag.
    bool GetEnabled(int nRow) const;
    bool SetEnabled(int nRow, bool bEnabled);
    // Whether the user may toggle the row's check box (Qt::ItemIsUserCheckable).
    bool GetCheckEnabled(int nRow) const;
    bool SetCheckEnabled(int nRow, bool bEnabled);
    // True when the row has any bit of the flag.
    bool GetItemFlag(Qt::ItemFlags flag, int nRow) const;
    bool SetItemFlag(Qt::ItemFlags flag, int nRow, bool bOn);

    // Every row inserted shows an unchecked check box.
    int OnInsertString(int nRow, unsigned long long data) override;
};

} // namespace qn
