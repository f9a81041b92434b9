// The command action: one Qt action per command identifier, shared by every
// menu item, tool button and shortcut of the command.  It carries the handlers
// registered for the command; a trigger runs the first one whose target
// exists and is of the registering class.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QAction>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CCmdUI;
class CObject;

class QNQtAction : public QAction
{
    Q_OBJECT
public:
    // The object a handler bundle is aimed at.
    enum Type : int {
        ActiveView = 0,
        ActiveDocument = 1,
        ActiveFrame = 2,
        MainWindow = 3,
        Application = 4,
    };

    struct CallbackBundle
    {
        Type kind;
        std::function<bool(CObject*)> isOfClass;
        std::function<void(CObject*)> command;
        std::function<void(CObject*, CCmdUI*)> update;
    };

    QNQtAction(QObject* parent, unsigned int nID);

    unsigned int GetID() const { return m_nID; }

    // Keeps the bundles ordered by kind; within a kind the newest comes first.
    void AddBundle(CallbackBundle bundle);

    // Runs the command of the first bundle with a target.
    void OnCommand();
    // Runs the command of the first bundle of the kind whose class test
    // takes this target (the active one or not); false when none does.
    bool RunOn(Type kind, CObject* target);
    // Shows the command's prompt in the status bar (menu item or tool
    // button hovered).
    void OnHover();
    // Enables or disables (and lets the handler check) the command.
    void OnUpdateCommandUI();
    // A command state for this action; when the action sits in a framework
    // menu reachable from a menu bar, also that menu, the action's position
    // in it and the menu's item count.
    std::unique_ptr<CCmdUI> CreateCCmdUI();

    // Enables the command.
    static const std::function<void(CObject*, CCmdUI*)>& DefaultOnUpdateCallback();

private:
    // The bundle's target when it exists and passes the class test.
    static CObject* DetermineObjectFor(const CallbackBundle& bundle);
    const CallbackBundle* FirstBundleWithTarget(CObject*& target) const;
    // Sets up a command state as CreateCCmdUI describes.
    void FillCCmdUI(CCmdUI& ui);

    std::vector<CallbackBundle> m_bundles;
    unsigned int m_nID;
};

// The target object of a kind, null when there is none.
CObject* GetCommandTarget(QNQtAction::Type kind);

// The tool tip and the prompt of a command from its string-table entry
// "prompt\ntool tip"; either stands in for the other when empty.
std::pair<QString, QString> LoadToolTips(unsigned int nID);
// The same split of one entry's text.
std::pair<QString, QString> SplitToolTips(const QString& entry);

} // namespace qn
