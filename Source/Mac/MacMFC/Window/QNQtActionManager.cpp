#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QShortcut>

#include <algorithm>

namespace qn {

namespace {

QWidget* MainWindowWidget()
{
    CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd != nullptr ? pMainWnd->GetSafeHwnd() : nullptr;
}

QKeySequence KeyFromText(const char* text)
{
    return QKeySequence(QObject::tr(text), QKeySequence::NativeText);
}

// While a popup is open (a menu, a combo box's list) its plain keys are its
// own: a menu item's underlined letter, a list's type-ahead, the space that
// picks the item shown. The application-wide keys (letters and digits that
// arm the palette's tools) would otherwise take them first, so that View,
// then P armed the piano dynamic instead of opening the piano roll.
class PopupKeysFirst : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget() != nullptr) {
            const auto* key = static_cast<QKeyEvent*>(event);
            constexpr Qt::KeyboardModifiers kCommandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
            if ((key->modifiers() & kCommandKeys) == 0 && !key->text().isEmpty() && key->text().at(0).isPrint()) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Installed once, with the first application-wide key.
void GivePopupsTheirPlainKeys()
{
    QCoreApplication* app = QCoreApplication::instance();
    static QPointer<QObject> filter;
    if (app == nullptr || filter != nullptr)
        return;
    filter = new PopupKeysFirst;
    filter->setParent(app);
    app->installEventFilter(filter);
}

void RegisterFrameworkActions(QNQtActionManager& registry)
{
    // Further classes (frames, documents, views) add their registrations here
    // in base-before-derived order, so that a derived class's handler is
    // tried first.
    CWinApp::RegisterActions(registry);
    CFrameWnd::RegisterActions(registry);
    CMDIFrameWnd::RegisterActions(registry);
    CDocument::RegisterActions(registry);
}

void InstallRegistryHooks()
{
    SetInputRefreshHook([] { QNQtActionManager::Get().UpdateCommandUI(); });
    SetPostCommandHook([](unsigned int nID) { QNQtActionManager::Get().PostAction(nID); });
}

} // namespace

QNQtActionManager& QNQtActionManager::Get()
{
    static QNQtActionManager instance(MainWindowWidget());
    // Registration calls Get() itself; those calls find the flag set.
    static bool registrationStarted = false;
    if (registrationStarted)
        return instance;
    registrationStarted = true;
    RegisterFrameworkActions(instance);
    instance.RegisterShortcuts();
    InstallRegistryHooks();
    return instance;
}

QNQtActionManager::QNQtActionManager(QWidget* parent) : m_pParent(parent), m_ownsActions(parent == nullptr) {}

QNQtActionManager::~QNQtActionManager()
{
    if (m_ownsActions)
        qDeleteAll(m_actions);
}

void QNQtActionManager::AddBundle(unsigned int nID, QNQtAction::CallbackBundle bundle)
{
    QNQtAction* action = GetAction(nID);
    if (action == nullptr) {
        action = new QNQtAction(m_pParent.data(), nID);
        // After the action's own connection: the command runs, then the refresh.
        QObject::connect(action, &QAction::triggered, action, [this] { UpdateCommandUI(); }, Qt::DirectConnection);
        m_actions.push_back(action);
        // The commands of classes registered after the table was applied
        // (the views' undo and redo among them) take their keys now.
        for (const QNShortcutEntry& entry : ShortcutTable())
            if (m_shortcutsRegistered && entry.nID == nID)
                ApplyShortcut(entry);
    }
    action->AddBundle(std::move(bundle));
}

QNQtAction* QNQtActionManager::GetAction(unsigned int nID)
{
    return const_cast<QNQtAction*>(static_cast<const QNQtActionManager*>(this)->GetAction(nID));
}

const QNQtAction* QNQtActionManager::GetAction(unsigned int nID) const
{
    for (const QNQtAction* action : m_actions) {
        if (action->GetID() == nID)
            return action;
    }
    return nullptr;
}

void QNQtActionManager::PostAction(unsigned int nID)
{
    // The action is looked up by the task, on the GUI thread.
    PostTask([this, nID] {
        if (QNQtAction* action = GetAction(nID))
            action->activate(QAction::Trigger);
    });
}

void QNQtActionManager::SetShortcut(unsigned int nID, const QKeySequence& sequence)
{
    if (QNQtAction* action = GetAction(nID))
        action->setShortcut(sequence);
}

void QNQtActionManager::SetShortcuts(unsigned int nID, const QList<QKeySequence>& sequences)
{
    if (QNQtAction* action = GetAction(nID))
        action->setShortcuts(sequences);
}

QWidget* QNQtActionManager::ShortcutWidget() const
{
    if (QWidget* widget = MainWindowWidget())
        return widget;
    return m_pParent.data();
}

void QNQtActionManager::InstallShortcutGlobal(unsigned int nID, const QKeySequence& sequence)
{
    QNQtAction* action = GetAction(nID);
    QWidget* widget = ShortcutWidget();
    if (action == nullptr || widget == nullptr)
        return;
    for (const QPointer<QShortcut>& installed : m_globalShortcuts)
        if (installed != nullptr && installed->parentWidget() == widget && installed->key() == sequence)
            return;
    GivePopupsTheirPlainKeys();
    auto* shortcut = new QShortcut(sequence, widget, nullptr, nullptr, Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, action, [action] { action->activate(QAction::Trigger); });
    m_globalShortcuts.erase(std::remove_if(m_globalShortcuts.begin(), m_globalShortcuts.end(),
                                           [](const QPointer<QShortcut>& gone) { return gone.isNull(); }),
                            m_globalShortcuts.end());
    m_globalShortcuts.emplace_back(shortcut);
}

void QNQtActionManager::InstallGlobalShortcuts()
{
    for (const QNShortcutEntry& entry : ShortcutTable())
        if (entry.scope == QNShortcutEntry::ApplicationWide)
            ApplyShortcut(entry);
}

void QNQtActionManager::InstallShortcutsGlobal(unsigned int nID, const QList<QKeySequence>& sequences)
{
    for (const QKeySequence& sequence : sequences)
        InstallShortcutGlobal(nID, sequence);
}

void QNQtActionManager::UpdateCommandUI()
{
    if (!m_bUpdateEnabled)
        return;
    for (size_t i = 0; i < m_actions.size(); ++i)
        m_actions[i]->OnUpdateCommandUI();
}

void QNQtActionManager::PostUpdateCommandUI()
{
    PostTask([this] { UpdateCommandUI(); });
}

void QNQtActionManager::RegisterShortcuts()
{
    for (const QNShortcutEntry& entry : ShortcutTable())
        ApplyShortcut(entry);
    m_shortcutsRegistered = true;
}

void QNQtActionManager::ApplyShortcut(const QNShortcutEntry& entry)
{
    QList<QKeySequence> keys{KeyFromText(entry.key)};
    if (entry.alternativeKey != nullptr)
        keys.append(KeyFromText(entry.alternativeKey));
    if (entry.scope == QNShortcutEntry::ActionShortcut)
        SetShortcuts(entry.nID, keys);
    else
        InstallShortcutsGlobal(entry.nID, keys);
}

const std::vector<QNShortcutEntry>& QNQtActionManager::ShortcutTable()
{
    constexpr auto A = QNShortcutEntry::ActionShortcut;
    constexpr auto G = QNShortcutEntry::ApplicationWide;
    static const std::vector<QNShortcutEntry> table = {
        // Shown next to the menu items.
        {32939, "Ctrl+L", nullptr, A},
        {32876, "Ctrl+G", nullptr, A},
        {57600, "Ctrl+N", nullptr, A},  // new
        {57601, "Ctrl+O", nullptr, A},  // open
        {57603, "Ctrl+S", nullptr, A},  // save
        {32899, "Ctrl+Shift+T", nullptr, A},
        {57642, "Ctrl+A", nullptr, A},  // select all
        {57643, "Ctrl+Z", "Alt+Backspace", A},  // undo
        {57635, "Ctrl+X", "Shift+Del", A},  // cut
        {57634, "Ctrl+C", "Ctrl+Ins", A},  // copy
        {57637, "Ctrl+V", "Shift+Ins", A},  // paste
        {57644, "Ctrl+Y", nullptr, A},  // redo
        {57639, "Ctrl+R", nullptr, A},  // paste special
        {57632, "Del", "Backspace", A},  // clear
        {32892, "Ctrl+U", nullptr, A},
        {375, "Ctrl+Q", nullptr, A},
        {22411, "Ctrl+I", nullptr, A},
        {32872, "Ctrl+9", nullptr, A},
        {32988, "Shift+V", nullptr, A},
        {32989, "Shift+R", nullptr, A},
        {370, "Ctrl+Shift+F5", nullptr, A},
        // Application-wide, not shown in menus.
        {64780, "Ctrl+F", nullptr, G},
        {16401, "1", nullptr, G},  // whole note ...
        {16402, "2", nullptr, G},
        {16403, "3", nullptr, G},
        {16404, "4", nullptr, G},
        {16405, "5", nullptr, G},
        {16406, "6", nullptr, G},
        {16407, "7", nullptr, G},
        {16408, "8", nullptr, G},  // ... 1/128 note
        {16400, "9", nullptr, G},  // double whole note
        {32850, "A", nullptr, G},
        {32776, "B", nullptr, G},
        {32845, "C", nullptr, G},
        {32848, "D", nullptr, G},
        {63547, "F", nullptr, G},
        {32900, "G", nullptr, G},
        {32936, "H", nullptr, G},
        {16456, "I", nullptr, G},  // barline
        {63502, "L", nullptr, G},
        {32855, "O", nullptr, G},  // select
        {16510, "P", nullptr, G},
        {32837, "S", nullptr, G},
        {16499, "T", nullptr, G},  // triplet
        {32853, "U", nullptr, G},
        {32849, "V", nullptr, G},
        {32878, "X", nullptr, G},
        {32901, "Y", nullptr, G},
        {32879, "Z", nullptr, G},
        {63545, "Shift+A", nullptr, G},
        {16420, "Ctrl+1", nullptr, G},  // natural
        {16418, "Ctrl+2", nullptr, G},  // flat
        {16416, "Ctrl+3", nullptr, G},  // sharp
        {16423, "Shift+1", nullptr, G},  // whole rest ...
        {16424, "Shift+2", nullptr, G},
        {16425, "Shift+3", nullptr, G},
        {16426, "Shift+4", nullptr, G},
        {16427, "Shift+5", nullptr, G},
        {16428, "Shift+6", nullptr, G},  // ... 1/32 rest
        {16504, "<", nullptr, G},  // crescendo
        {16505, ">", nullptr, G},  // decrescendo
        {64766, "F1", nullptr, G},
        {64759, "F2", nullptr, G},
        {64768, "F3", nullptr, G},
        {64763, "F4", nullptr, G},
        {64760, "F5", nullptr, G},
        {64769, "F6", nullptr, G},
        {64772, "F7", nullptr, G},
        {64770, "F8", nullptr, G},
        {64765, "F9", nullptr, G},
        {64771, "F10", nullptr, G},
        {64762, "F11", nullptr, G},
        {64761, "F12", nullptr, G},
        {33207, "Shift+H", nullptr, G},  // hand tool
    };
    return table;
}

} // namespace qn
