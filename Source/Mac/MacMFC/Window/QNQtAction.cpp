#include "Mac/MacMFC/Window/QNQtAction.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

namespace {

// The active frame, view and document come from the frame and view classes;
// until those exist there is none of them.  This is the one place that
// answers for them.
CObject* GetActiveFrameTarget()
{
    return nullptr;
}

CObject* GetActiveViewTarget()
{
    return nullptr;
}

CObject* GetActiveDocumentTarget()
{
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

void QNQtAction::OnHover()
{
    ShowCommandPrompt(m_nID);
}

void QNQtAction::OnUpdateCommandUI()
{
    // Menu items are this same action, so the action carries the state.
    CCmdUI ui;
    ui.m_nID = m_nID;
    ui.m_pAction = this;
    ui.Enable(1);
    CObject* target = nullptr;
    const CallbackBundle* bundle = FirstBundleWithTarget(target);
    if (bundle == nullptr) {
        ui.Enable(0);
        return;
    }
    bundle->update(target, &ui);
}

const std::function<void(CObject*, CCmdUI*)>& QNQtAction::DefaultOnUpdateCallback()
{
    static const std::function<void(CObject*, CCmdUI*)> enable = [](CObject*, CCmdUI* pCmdUI) { pCmdUI->Enable(1); };
    return enable;
}

} // namespace qn
