#include "Mac/MacMFC/Controls/StatusBarMac.h"

#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Controls/ToolSearch.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

namespace qn {

namespace {

constexpr const char* kTextPaneStyle = "QToolButton { border: none; }";
constexpr const char* kZoomPaneStyle =
    "QToolButton { border: none; padding-right: 5px;}"
    "QToolButton::menu-indicator {image: url(:icons/midiconsole/arrow_up.svg);width: 8px; height: 6px;"
    "subcontrol-origin: padding;right: 1px}"
    "QToolButton::menu-indicator:hover {image: url(:icons/midiconsole/arrow_over.svg);}"
    "QToolButton::menu-indicator:pressed, QToolButton::menu-indicator:open "
    "{image: url(:icons/midiconsole/arrow_down.svg);}"
    "QToolButton::menu-indicator:disabled {image: url(:icons/midiconsole/arrow_grey.svg);}";
constexpr int kMessagePaneMinimumWidth = 50;
constexpr int kSearchFieldMaximumWidth = 250;
const CSize kLayoutButtonSize(30, 20);

CStatusBarMac::GoToRequestHook g_goToRequestHook = nullptr;
CStatusBarMac::ToolSearchModelHook g_toolSearchModelHook = nullptr;

QToolButton* MakeTextPane(QWidget* parent)
{
    auto* pane = new QToolButton(parent);
    pane->setStyleSheet(QString::fromLatin1(kTextPaneStyle));
    pane->setMinimumWidth(kMessagePaneMinimumWidth);
    return pane;
}

} // namespace

CStatusBarMac::GoToRequestHook CStatusBarMac::SetGoToRequestHook(GoToRequestHook hook)
{
    GoToRequestHook previous = g_goToRequestHook;
    g_goToRequestHook = hook;
    return previous;
}

CStatusBarMac::ToolSearchModelHook CStatusBarMac::SetToolSearchModelHook(ToolSearchModelHook hook)
{
    ToolSearchModelHook previous = g_toolSearchModelHook;
    g_toolSearchModelHook = hook;
    return previous;
}

CStatusBarMac::CStatusBarMac() = default;

CStatusBarMac::~CStatusBarMac()
{
    // The window part must not outlive the widget it stands for.
    Detach();
}

bool CStatusBarMac::Create(CWnd* pParentWnd, int nCount)
{
    // The layout places panes 1 to count - 1 of the ten there are.
    if (nCount < 1 || nCount > kPaneCount || m_nCount != 0)
        return false;
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    QWidget* container = frame != nullptr ? frame->GetContainerWidget() : nullptr;
    if (container == nullptr && pParentWnd != nullptr)
        container = pParentWnd->GetSafeHwnd();
    setParent(container);
    Attach(this);
    m_pParentWnd = pParentWnd;
    SetControlID(this, kControlID, kControlKindGroupBox);
    m_nCount = nCount;
    setObjectName(QStringLiteral("CStatusBarMac"));

    for (int i = 0; i < 4; ++i)
        m_panes.push_back(MakeTextPane(this));
    for (unsigned int command : kLayoutCommands)
        m_panes.push_back(new CQNToolBtn(kLayoutButtonSize, command, this, 0, true));
    auto* zoom = new QToolButton(this);
    zoom->setPopupMode(QToolButton::InstantPopup);
    zoom->setStyleSheet(QString::fromLatin1(kZoomPaneStyle));
    m_panes.push_back(zoom);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pSearch = new CToolSearchWidget(this);
    if (g_toolSearchModelHook != nullptr) {
        if (CToolSearchModel* model = g_toolSearchModelHook())
            m_pSearch->SetModel(model);
    }
    m_pSearch->setMaximumWidth(kSearchFieldMaximumWidth);
    layout->addWidget(m_pSearch);
    layout->addWidget(m_panes[0]);
    layout->addItem(new QSpacerItem(1, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 1; i < kPaneCount; ++i) {
        if (i < nCount)
            layout->addWidget(m_panes[static_cast<size_t>(i)]);
        else
            m_panes[static_cast<size_t>(i)]->hide();
    }
    MakeQtConnections();
    show();
    return true;
}

void CStatusBarMac::MakeQtConnections()
{
    if (m_panes.size() != static_cast<size_t>(kPaneCount))
        return;
    QAction* goTo = QNQtActionManager::Get().GetAction(kGoToCommand);
    const struct { int pane; unsigned int request; } clicks[] = {{1, kGoToPageRequest}, {2, kGoToPositionRequest}};
    for (const auto& click : clicks) {
        auto* pane = static_cast<QToolButton*>(m_panes[static_cast<size_t>(click.pane)]);
        const unsigned int request = click.request;
        QObject::connect(pane, &QToolButton::clicked, this, [goTo, request] {
            if (g_goToRequestHook != nullptr)
                g_goToRequestHook(request);
            if (goTo != nullptr)
                goTo->activate(QAction::Trigger);
        });
    }
    if (m_nCount >= kPaneCount) {
        auto* zoom = static_cast<QToolButton*>(m_panes[9]);
        auto* menu = new CMenu(zoom);
        if (menu->LoadMenu(kZoomPopup))
            zoom->setMenu(menu);
        else
            delete menu;
    }
}

void CStatusBarMac::SetPaneText(int nIndex, const CString& text, bool bUpdate)
{
    if (nIndex >= 0 && nIndex < m_nCount) {
        auto* pane = static_cast<QToolButton*>(m_panes[static_cast<size_t>(nIndex)]);
        const QString shown(text);
        // The same text again shows nothing new: no paint.
        if (pane->text() == shown)
            return;
        pane->setText(shown);
    }
    if (bUpdate) {
        InvalidateRect(nullptr, 1);
        RedrawWindow();
    }
}

CString CStatusBarMac::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return CString();
    return CString(static_cast<QToolButton*>(m_panes[static_cast<size_t>(nIndex)])->text());
}

void CStatusBarMac::SetPaneSize(int nIndex, int nWidth)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    QWidget* pane = m_panes[static_cast<size_t>(nIndex)];
    pane->setMinimumWidth(nWidth);
    if (nWidth <= 0)
        pane->hide();
}

CQNToolBtn* CStatusBarMac::GetPane(int i) const
{
    if (i < 0 || i > 4 || m_panes.size() != static_cast<size_t>(kPaneCount))
        return nullptr;
    return static_cast<CQNToolBtn*>(m_panes[static_cast<size_t>(i + 4)]);
}

QWidget* CStatusBarMac::GetPaneWidget(int nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_panes.size())
        return nullptr;
    return m_panes[static_cast<size_t>(nIndex)];
}

void CStatusBarMac::EnableItems(bool b4, bool b5, bool b6, bool b7, bool b8)
{
    const bool flags[] = {b4, b5, b6, b7, b8};
    for (int i = 0; i < 5; ++i) {
        if (CQNToolBtn* button = GetPane(i))
            button->setEnabled(flags[i]);
    }
}

void CStatusBarMac::SetToolSearchFocus()
{
    if (m_pSearch == nullptr)
        return;
    m_pSearch->setFocus(Qt::OtherFocusReason);
    m_pSearch->SelectAll();
}

void CStatusBarMac::SetToolSearchText(const CString& text)
{
    if (m_pSearch != nullptr)
        m_pSearch->SetText(QString(text));
}

CString CStatusBarMac::GetToolSearchText() const
{
    return m_pSearch != nullptr ? CString(m_pSearch->GetText()) : CString();
}

QLineEdit* CStatusBarMac::GetSearchField() const
{
    return m_pSearch != nullptr ? m_pSearch->GetLineEdit() : nullptr;
}

} // namespace qn
