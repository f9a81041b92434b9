// The window object: one framework window over one Qt widget.
#pragma once

#include "Mac/MacMFC/Core/CmdTarget.h"

class QWidget;

namespace qn {

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    // Name of the widget property that holds the window object's address.
    static constexpr const char* kControlPropertyCWndPtr = "CWnd";

    CWnd() = default;
    explicit CWnd(QWidget* widget);
    ~CWnd() override;

    QWidget* GetSafeHwnd() const { return m_hWnd; }
    // Writes the window object's address on its widget; FALSE without widget.
    int RememberPtrToProperty();
    void RemovePtrFromProperty();

    // The window object a widget carries, or null.
    static CWnd* FromHandle(QWidget* widget);

protected:
    QWidget* m_hWnd = nullptr;
};

} // namespace qn
