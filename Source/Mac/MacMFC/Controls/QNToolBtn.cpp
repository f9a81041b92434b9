#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/BitmapTable.h"
#include "UIResources/Theme.h"

#include <QtGui/QIcon>
#include <QtWidgets/QMenu>

namespace qn {

const CSize CQNToolBtn::kDefaultMediumSize(44, 44);
const CSize CQNToolBtn::kDefaultSmallSize(26, 26);

namespace {

// Adds the image of a state when the theme has one.
void AddStateImage(QIcon& icon, unsigned int nImageID, QIcon::Mode mode, QIcon::State state)
{
    const QString path = QString::fromUtf8(g_BitmapList.GetBitmapPath(nImageID));
    if (!path.isEmpty())
        icon.addFile(path, QSize(), mode, state);
}

QIcon ThemeIcon(unsigned int nID, CTheme::ButtonType type, bool large)
{
    const CTheme* theme = CTheme::Get();
    const int command = static_cast<int>(nID);
    QIcon icon;
    AddStateImage(icon, theme->GetButtonIconId(command, CTheme::kNormal, type, large), QIcon::Normal, QIcon::Off);
    AddStateImage(icon, theme->GetButtonIconId(command, CTheme::kChecked, type, large), QIcon::Normal, QIcon::On);
    AddStateImage(icon, theme->GetButtonIconId(command, CTheme::kHover, type, large), QIcon::Active, QIcon::Off);
    AddStateImage(icon, theme->GetButtonIconId(command, CTheme::kDisabled, type, large), QIcon::Disabled,
                  QIcon::Off);
    return icon;
}

} // namespace

CQNToolBtn::CQNToolBtn(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
}

CQNToolBtn::CQNToolBtn(const CSize& size, unsigned int nID, QWidget* parent, int buttonType, bool menu)
    : QToolButton(parent), m_nButtonType(buttonType)
{
    setAutoRaise(true);
    Create(nID, size, menu);
}

void CQNToolBtn::Create(unsigned int nID, const CSize& size, bool menu)
{
    m_nID = nID;
    m_bMenu = menu;
    setFixedSize(QSize(size));
    setToolTip(LoadToolTips(nID).first);
    ChangeBitmaps(nID, false);
    BindAction();
}

void CQNToolBtn::ChangeBitmaps(unsigned int nIconID, bool large)
{
    const QIcon icon = ThemeIcon(nIconID, static_cast<CTheme::ButtonType>(m_nButtonType), large);
    setIcon(icon);
    setIconSize(size());
    // A command without an image still shows what it does.
    setText(icon.isNull() ? toolTip() : QString());
}

void CQNToolBtn::SetMenuButtons(const std::vector<unsigned int>& commands)
{
    QMenu* former = menu();
    setMenu(nullptr);
    delete former;
    if (commands.empty())
        return;
    auto* dropDown = new QMenu(this);
    for (unsigned int nID : commands) {
        QAction* action = QNQtActionManager::Get().GetAction(nID);
        if (action != nullptr)
            dropDown->addAction(action);
    }
    setMenu(dropDown);
    setPopupMode(m_bMenu ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
}

void CQNToolBtn::BindAction()
{
    if (m_pAction != nullptr)
        disconnect(m_pAction, nullptr, this, nullptr);
    disconnect(m_clickConnection);
    m_pAction = QNQtActionManager::Get().GetAction(m_nID);
    if (m_pAction == nullptr)
        return;
    m_clickConnection = connect(this, &QToolButton::clicked, this, [this] {
        if (m_pAction != nullptr)
            m_pAction->trigger();
    });
    connect(m_pAction, &QAction::changed, this, &CQNToolBtn::SyncWithAction);
    SyncWithAction();
}

void CQNToolBtn::SyncWithAction()
{
    if (m_pAction == nullptr)
        return;
    setEnabled(m_pAction->isEnabled());
    setCheckable(m_pAction->isCheckable());
    if (m_pAction->isCheckable())
        setChecked(m_pAction->isChecked());
}

} // namespace qn
