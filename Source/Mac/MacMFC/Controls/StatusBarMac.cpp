#include "Mac/MacMFC/Controls/StatusBarMac.h"

#include "Mac/MacMFC/Document/FrameWnd.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace qn {

CStatusBarMac::CStatusBarMac() = default;

CStatusBarMac::~CStatusBarMac()
{
    // The window part must not outlive the widget it stands for.
    Detach();
}

int CStatusBarMac::Create(CWnd* pParentWnd, int nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    QWidget* container = frame != nullptr ? frame->GetContainerWidget() : nullptr;
    if (container == nullptr && pParentWnd != nullptr)
        container = pParentWnd->GetSafeHwnd();
    setParent(container);
    setObjectName(QStringLiteral("CStatusBarMac"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kPaneCount; ++i) {
        auto* pane = new QToolButton(this);
        pane->setAutoRaise(true);
        layout->addWidget(pane);
        m_panes.push_back(pane);
    }
    layout->addStretch(1);
    m_pSearch = new QLineEdit(this);
    m_pSearch->setClearButtonEnabled(true);
    layout->addWidget(m_pSearch);

    Attach(this);
    m_pParentWnd = pParentWnd;
    setProperty(kWindowPropertyIdTag, nID);
    show();
    return 1;
}

void CStatusBarMac::SetPaneText(int nIndex, const CString& text, bool bUpdate)
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return;
    m_panes[static_cast<size_t>(nIndex)]->setText(QString(text));
    if (bUpdate)
        m_panes[static_cast<size_t>(nIndex)]->update();
}

CString CStatusBarMac::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPaneCount())
        return CString();
    return CString(m_panes[static_cast<size_t>(nIndex)]->text());
}

} // namespace qn
