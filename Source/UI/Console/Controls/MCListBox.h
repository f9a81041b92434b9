// The hover-selecting list of the console combo box: the row under the mouse
// becomes the selection; a press on a row tells the parent (WM_NOTIFY with
// the notification identifier, code 1).
#pragma once

#include "Mac/MacMFC/Controls/ListBox.h"

namespace qn {

class CMCListBox : public CListBox
{
    DECLARE_DYNAMIC(CMCListBox)
public:
    static constexpr unsigned int kClickCode = 1;

    CMCListBox() = default;
    ~CMCListBox() override = default;

    void SetNotifyId(int id) { m_nNotifyId = id; }
    int GetNotifyId() const { return m_nNotifyId; }

    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void InstallHandlers() override;

private:
    // The row under the point; -1 below the last row.
    int RowAt(CPoint point) const;

    int m_nNotifyId = -1;
};

} // namespace qn
