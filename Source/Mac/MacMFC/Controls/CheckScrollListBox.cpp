#include "Mac/MacMFC/Controls/CheckScrollListBox.h"

#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtWidgets/QListWidget>

namespace qn {

IMPLEMENT_DYNAMIC(CCheckScrollListBox, CScrollListBox)

void CCheckScrollListBox::DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct)
{
    CListBox::DrawItem(lpDrawItemStruct);
}

bool CCheckScrollListBox::GetChecked(int nRow) const
{
    const QListWidgetItem* item = Row(nRow);
    return item != nullptr && item->checkState() == Qt::Checked;
}

bool CCheckScrollListBox::SetChecked(int nRow, bool bChecked)
{
    QListWidgetItem* item = Row(nRow);
    if (item == nullptr)
        return false;
    QNQtSignalBlock block{List()->model()};
    item->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    return true;
}

int CCheckScrollListBox::GetCheckedCount() const
{
    int count = 0;
    for (int row = 0; row < GetCount(); ++row)
        count += GetChecked(row) ? 1 : 0;
    return count;
}

bool CCheckScrollListBox::GetEnabled(int nRow) const
{
    return GetItemFlag(Qt::ItemIsEnabled, nRow);
}

bool CCheckScrollListBox::SetEnabled(int nRow, bool bEnabled)
{
    return SetItemFlag(Qt::ItemIsEnabled, nRow, bEnabled);
}

bool CCheckScrollListBox::GetCheckEnabled(int nRow) const
{
    return GetItemFlag(Qt::ItemIsUserCheckable, nRow);
}

bool CCheckScrollListBox::SetCheckEnabled(int nRow, bool bEnabled)
{
    return SetItemFlag(Qt::ItemIsUserCheckable, nRow, bEnabled);
}

bool CCheckScrollListBox::GetItemFlag(Qt::ItemFlags flag, int nRow) const
{
    const QListWidgetItem* item = Row(nRow);
    return item != nullptr && (item->flags() & flag) != 0;
}

bool CCheckScrollListBox::SetItemFlag(Qt::ItemFlags flag, int nRow, bool bOn)
{
    QListWidgetItem* item = Row(nRow);
    if (item == nullptr)
        return false;
    QNQtSignalBlock block{List()->model()};
    item->setFlags(bOn ? item->flags() | flag : item->flags() & ~flag);
    return true;
}

int CCheckScrollListBox::OnInsertString(int nRow, unsigned long long data)
{
    const int answer = CScrollListBox::OnInsertString(nRow, data);
    if (QListWidgetItem* item = Row(nRow)) {
        QNQtSignalBlock block{List()->model()};
        item->setCheckState(Qt::Unchecked);
    }
    return answer;
}

} // namespace qn
