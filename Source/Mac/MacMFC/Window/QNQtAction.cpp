#include "Mac/MacMFC/Window/QNQtAction.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QMenuBar>

namespace qn {

namespace {

// The active frame is the main window's: for a multiple-document main
// window its active child frame, else the main window itself.
CFrameWnd* GetActiveFrameTarget()
{
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return mainFrame != nullptr ? mainFrame->GetActiveFrame() : nullptr;
}

CObject* GetActiveViewTarget()
{
    CFrameWnd* frame = GetActiveFrameTarget();
    return frame != nullptr ? frame->GetActiveView() : nullptr;
}

CObject* GetActiveDocumentTarget()
{
    CFrameWnd* frame = GetActiveFrameTarget();
    return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

// Whether the menu hangs from a menu bar, directly or through its parent menus.
bool IsOnMenuBar(const QMenu* menu, int depth = 0)
{
    // Menus do not nest this deep; a cycle ends here too.
    constexpr int kMaxDepth = 32;
    if (menu == nullptr || depth > kMaxDepth)
        return false;
    for (QWidget* widget : menu->menuAction()->associatedWidgets()) {
        if (qobject_cast<QMenuBar*>(widget) != nullptr)
            return true;
        if (IsOnMenuBar(qobject_cast<QMenu*>(widget), depth + 1))
            return true;
    }
    return false;
}

// The first menu holding the action that hangs from a menu bar; none when
// the action sits on a menu bar itself before any such menu.
QMenu* MenuOnMenuBar(const QAction* action)
{
    for (QWidget* widget : action->associatedWidgets()) {
        if (qobject_cast<QMenuBar*>(widget) != nullptr)
            return nullptr;
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu != nullptr && IsOnMenuBar(menu))
            return menu;
    }
    return nullptr;
}

} // namespace

CObject* GetCommandTarget(QNQtAction::Type kind)
{
    switch (kind) {
    case QNQtAction::ActiveView:
        return GetActiveViewTarget();
    case QNQtAction::ActiveDocument:
        return GetActiveDocumentTarget();
    case QNQtAction::ActiveFrame:
        return GetActiveFrameTarget();
    case QNQtAction::MainWindow:
        return AfxGetMainWnd();
    case QNQtAction::Application:
        return AfxGetApp();
    }
    return nullptr;
}

std::pair<QString, QString> SplitToolTips(const QString& entry)
{
    const int lineBreak = entry.indexOf(QLatin1Char('\n'));
    if (lineBreak < 0)
        return {entry, entry};
    QString prompt = entry.left(lineBreak);
    QString toolTip = entry.mid(lineBreak + 1);
    if (prompt.isEmpty())
        prompt = toolTip;
    if (toolTip.isEmpty())
        toolTip = prompt;
    return {toolTip, prompt};
}

std::pair<QString, QString> LoadToolTips(unsigned int nID)
{
    CString entry;
    if (!entry.LoadStringA(nID))
        return {};
    return SplitToolTips(QString::fromUtf8(entry.GetString()));
}

QNQtAction::QNQtAction(QObject* parent, unsigned int nID) : QAction(parent), m_nID(nID)
{
    connect(this, &QAction::triggered, this, [this] { OnCommand(); }, Qt::DirectConnection);
    connect(this, &QAction::hovered, this, [this] { OnHover(); }, Qt::DirectConnection);
    const QString toolTip = LoadToolTips(nID).first;
    if (!toolTip.isEmpty())
        setToolTip(toolTip);
}

void QNQtAction::AddBundle(CallbackBundle bundle)
{
    auto pos = m_bundles.begin();
    while (pos != m_bundles.end() && pos->kind < bundle.kind)
        ++pos;
    m_bundles.insert(pos, std::move(bundle));
}

CObject* QNQtAction::DetermineObjectFor(const CallbackBundle& bundle)
{
    CObject* candidate = GetCommandTarget(bundle.kind);
    if (candidate == nullptr || !bundle.isOfClass(candidate))
        return nullptr;
    return candidate;
}

const QNQtAction::CallbackBundle* QNQtAction::FirstBundleWithTarget(CObject*& target) const
{
    for (const CallbackBundle& bundle : m_bundles) {
        target = DetermineObjectFor(bundle);
        if (target != nullptr)
            return &bundle;
    }
    return nullptr;
}

void QNQtAction::OnCommand()
{
    CObject* target = nullptr;
    if (const CallbackBundle* bundle = FirstBundleWithTarget(target))
        bundle->command(target);
}

bool QNQtAction::RunOn(Type kind, CObject* target)
{
    if (target == nullptr)
        return false;
    for (const CallbackBundle& bundle : m_bundles) {
        if (bundle.kind == kind && bundle.isOfClass(target)) {
            bundle.command(target);
            return true;
        }
    }
    return false;
}

void QNQtAction::OnHover()
{
    ShowCommandPrompt(m_nID);
}

void QNQtAction::OnUpdateCommandUI()
{
    // Menu items are this same action, so either way the action carries the state.
    // The state is set once: an action enabled first and then disabled by
    // its handler would tell every menu and button of its change twice on
    // every refresh.  A handler that says nothing leaves it enabled.
    CCmdUI ui;
    FillCCmdUI(ui);
    CObject* target = nullptr;
    const CallbackBundle* bundle = FirstBundleWithTarget(target);
    if (bundle == nullptr) {
        ui.Enable(0);
        return;
    }
    bundle->update(target, &ui);
    if (ui.m_bEnableChanged == 0)
        ui.Enable(1);
}

std::unique_ptr<CCmdUI> QNQtAction::CreateCCmdUI()
{
    auto ui = std::make_unique<CCmdUI>();
    FillCCmdUI(*ui);
    return ui;
}

void QNQtAction::FillCCmdUI(CCmdUI& ui)
{
    ui.m_nID = m_nID;
    ui.m_pAction = this;
    if (auto* menu = qobject_cast<CMenu*>(MenuOnMenuBar(this))) {
        const QList<QAction*> items = menu->actions();
        ui.m_pMenu = menu;
        ui.m_nIndex = static_cast<unsigned int>(items.indexOf(this));
        ui.m_nIndexMax = static_cast<unsigned int>(items.size());
    }
}

const std::function<void(CObject*, CCmdUI*)>& QNQtAction::DefaultOnUpdateCallback()
{
    static const std::function<void(CObject*, CCmdUI*)> enable = [](CObject*, CCmdUI* pCmdUI) { pCmdUI->Enable(1); };
    return enable;
}

} // namespace qn
