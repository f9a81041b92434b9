// The list box with check boxes on its rows.
#pragma once

#include "Mac/MacMFC/Controls/ScrollListBox.h"

#include <QtCore/QObject>

namespace qn {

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
    // The owners of check lists draw their rows themselves.
    void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct) override;

protected:
    // The owners of check lists read presses and keys from the widget.
    bool TellsOwnerOfInput() const override { return false; }
};

} // namespace qn
