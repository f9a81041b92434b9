// The registry of command actions: one action per command identifier, the
// handlers the classes register for it, the keyboard shortcuts, posting a
// command to run later, and the refresh of every command's state.
#pragma once

#include "Mac/MacMFC/Window/QNQtAction.h"

#include <QtCore/QPointer>
#include <QtGui/QKeySequence>
#include <QtWidgets/QWidget>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <vector>

class QShortcut;

namespace qn {

class CCmdUI;
class CObject;

// A registering class names its target kind in kActionTargetKind; derived
// classes share their base's kind unless they name their own.
template <class T>
constexpr QNQtAction::Type ActionTargetKindOf()
{
    return static_cast<QNQtAction::Type>(T::kActionTargetKind);
}

// One row of the shortcut table: a command and one or two key texts; a
// second key is an alternative shown with the first in the menus.
struct QNShortcutEntry
{
    enum Scope { ActionShortcut, ApplicationWide };
    unsigned int nID;
    const char* key;
    const char* alternativeKey;
    Scope scope;
};

class QNQtActionManager
{
public:
    // The registry of the program; the first call registers the commands of
    // the framework's classes, installs the shortcuts and hooks the registry
    // into the window layer.
    static QNQtActionManager& Get();

    // A registry with no actions; new actions get parent as their Qt parent.
    explicit QNQtActionManager(QWidget* parent);
    // Actions made without a parent widget belong to the registry and go
    // with it; the others go with their widget.
    ~QNQtActionManager();
    QNQtActionManager(const QNQtActionManager&) = delete;
    QNQtActionManager& operator=(const QNQtActionManager&) = delete;

    // Registers a handler of class T for nID.  handler is a member function
    // of T (its result is ignored) or a callable taking T*; update likewise
    // takes a CCmdUI* besides, or is null for one that enables the command.
    template <class T, class Handler, class Update = std::nullptr_t>
    void RegisterAction(unsigned int nID, Handler handler, Update update = nullptr)
    {
        QNQtAction::CallbackBundle bundle;
        bundle.kind = ActionTargetKindOf<T>();
        bundle.isOfClass = [](CObject* pObject) { return dynamic_cast<T*>(pObject) != nullptr; };
        bundle.command = [handler](CObject* pObject) { std::invoke(handler, dynamic_cast<T*>(pObject)); };
        bundle.update = MakeUpdate<T>(update);
        AddBundle(nID, std::move(bundle));
    }

    QNQtAction* GetAction(unsigned int nID);
    const QNQtAction* GetAction(unsigned int nID) const;
    const std::vector<QNQtAction*>& GetActions() const { return m_actions; }

    // Triggers the command later on the GUI thread, as a menu choice would.
    // Callable from any thread; an identifier without an action does nothing.
    void PostAction(unsigned int nID);

    void SetShortcut(unsigned int nID, const QKeySequence& sequence);
    void SetShortcuts(unsigned int nID, const QList<QKeySequence>& sequences);
    // A shortcut that triggers the command anywhere in the application; it
    // does not show in menus.  It lives on the main window: without a main
    // window or an action nothing is installed (InstallGlobalShortcuts
    // installs it later), and a key the main window has already is not
    // installed twice (two would make it ambiguous, and neither would run).
    void InstallShortcutGlobal(unsigned int nID, const QKeySequence& sequence);
    void InstallShortcutsGlobal(unsigned int nID, const QList<QKeySequence>& sequences);

    // Refreshes the state of every command, while the update flag is set.
    void UpdateCommandUI();
    // Posts a refresh to run after the events already queued (view
    // activation and destruction).
    void PostUpdateCommandUI();

    // Installs the shortcut table for the commands that have actions.
    void RegisterShortcuts();
    // The application-wide keys of the table on the main window, for the
    // commands that have actions: the main window calls it once it is made,
    // since the table is applied before there is one.
    void InstallGlobalShortcuts();
    // Gives the action of the entry its keys (nothing while the action does
    // not exist; an action registered later takes them when it is made).
    void ApplyShortcut(const QNShortcutEntry& entry);
    static const std::vector<QNShortcutEntry>& ShortcutTable();

    // Cleared during long operations: then nothing refreshes command states.
    bool m_bUpdateEnabled = true;
    // Set once the table was applied: actions made after it take their keys
    // when they are made.
    bool m_shortcutsRegistered = false;

private:
    template <class T, class Update>
    static std::function<void(CObject*, CCmdUI*)> MakeUpdate(Update update)
    {
        if constexpr (std::is_null_pointer_v<Update>) {
            return QNQtAction::DefaultOnUpdateCallback();
        } else {
            if constexpr (std::is_member_function_pointer_v<Update>) {
                if (update == nullptr)
                    return QNQtAction::DefaultOnUpdateCallback();
            }
            return [update](CObject* pObject, CCmdUI* pCmdUI) {
                std::invoke(update, dynamic_cast<T*>(pObject), pCmdUI);
            };
        }
    }

    void AddBundle(unsigned int nID, QNQtAction::CallbackBundle bundle);
    QWidget* ShortcutWidget() const;

    std::vector<QNQtAction*> m_actions;
    // The application-wide keys installed; each goes with its window.
    std::vector<QPointer<QShortcut>> m_globalShortcuts;
    QPointer<QWidget> m_pParent;
    bool m_ownsActions = false;
};

} // namespace qn
