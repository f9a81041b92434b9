#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/BitmapTable.h"
#include "UIResources/DeferredIcon.h"
#include "UIResources/QNQtToolBtnStyle.h"

#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>

#include <vector>

namespace qn {

const CSize CQNToolBtn::kDefaultSmallSize(30, 30);
const CSize CQNToolBtn::kDefaultMediumSize(44, 44);
const CSize CQNToolBtn::kDefaultVerticalSize(30, 45);
const CSize CQNToolBtn::kDefaultHorizontalSize(68, 30);

namespace {

// The icon of every state, for the places that read the button's icon.
// Made once per set of images: a button takes it again on every change of
// its command's state, and reading the images each time (drawings among
// them) made every refresh of the command states slow.  The buttons draw
// through their style, so the pictures are read only if a reader draws
// the icon itself.
QIcon StateIcon(const QNQtToolBtnStyle& style)
{
    // Kept to the program's end (icons outlive no application object).
    static auto* made = new QHash<QString, QIcon>;
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(style.GetIconId(QNQtToolBtnStyle::kIconNormal))
                            .arg(style.GetIconId(QNQtToolBtnStyle::kIconHovered))
                            .arg(style.GetIconId(QNQtToolBtnStyle::kIconPressed))
                            .arg(style.GetIconId(QNQtToolBtnStyle::kIconDisabled));
    const auto found = made->constFind(key);
    if (found != made->constEnd())
        return found.value();
    std::vector<DeferredIconFile> files;
    const auto add = [&files, &style](QNQtToolBtnStyle::IconState state, QIcon::Mode mode, QIcon::State on) {
        const auto id = static_cast<unsigned int>(style.GetIconId(state));
        if (g_BitmapList.HasBitmap(id))
            files.push_back({QString::fromUtf8(g_BitmapList.GetBitmapPath(id)), mode, on});
    };
    add(QNQtToolBtnStyle::kIconNormal, QIcon::Normal, QIcon::Off);
    add(QNQtToolBtnStyle::kIconHovered, QIcon::Active, QIcon::Off);
    add(QNQtToolBtnStyle::kIconPressed, QIcon::Normal, QIcon::On);
    add(QNQtToolBtnStyle::kIconDisabled, QIcon::Disabled, QIcon::Off);
    const QIcon icon = DeferredFileIcon(files);
    made->insert(key, icon);
    return icon;
}

// The three arrows, loaded once for all buttons.
const QPixmap& ArrowPixmap(const char* resource)
{
    static const QPixmap up(QString::fromLatin1(CQNToolBtn::kArrowUp));
    static const QPixmap down(QString::fromLatin1(CQNToolBtn::kArrowDown));
    static const QPixmap grey(QString::fromLatin1(CQNToolBtn::kArrowGrey));
    if (resource == CQNToolBtn::kArrowGrey)
        return grey;
    return resource == CQNToolBtn::kArrowDown ? down : up;
}

} // namespace

namespace detail {

QNQtToolBtnMenu::QNQtToolBtnMenu(CQNToolBtn* owner)
    : QWidget(owner, Qt::Popup), m_pOwner(owner), m_pLayout(new QVBoxLayout(this))
{
    m_pLayout->setContentsMargins(3, 3, 3, 3);
    m_pLayout->setSpacing(1);
}

CQNToolBtn* QNQtToolBtnMenu::AddButton(unsigned int nID)
{
    auto* button = new CQNToolBtn(CSize(m_pOwner->width(), m_pOwner->height()), nID, this, 0, true);
    connect(button, &QToolButton::clicked, this, [this, nID] {
        m_pOwner->SetID(nID);
        close();
    });
    m_pLayout->addWidget(button);
    return button;
}

std::vector<CQNToolBtn*> QNQtToolBtnMenu::GetButtons() const
{
    std::vector<CQNToolBtn*> buttons;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (auto* button = qobject_cast<CQNToolBtn*>(m_pLayout->itemAt(i)->widget()))
            buttons.push_back(button);
    }
    return buttons;
}

} // namespace detail

CQNToolBtn::CQNToolBtn(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
}

CQNToolBtn::CQNToolBtn(const CSize& size, unsigned int nID, QWidget* parent, int buttonType, bool tooltip)
    : QToolButton(parent), m_nButtonType(static_cast<CTheme::ButtonType>(buttonType))
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover);
    Setup(nID, size, tooltip);
}

CQNToolBtn::~CQNToolBtn()
{
    disconnect(m_actionConnection);
    // The column's buttons go before the owner they call.
    m_pMenu.reset();
    setStyle(nullptr);
    // The window part must not outlive the widget it stands for.
    Detach();
}

bool CQNToolBtn::Create(unsigned int nID, const CSize& size, bool tooltip)
{
    Setup(nID, size, tooltip);
    return true;
}

void CQNToolBtn::Setup(unsigned int nID, const CSize& size, bool tooltip)
{
    setFixedSize(QSize(size));
    m_bTooltip = tooltip;
    SetID(nID);
    if (GetSafeHwnd() == nullptr)
        Attach(this);
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    SetupTooltip();
}

void CQNToolBtn::SetID(unsigned int nID)
{
    disconnect(m_actionConnection);
    if (QAction* former = defaultAction()) {
        removeAction(former);
        setDefaultAction(nullptr);
    }
    m_nID = nID;
    ChangeBitmaps(nID, size() == QSize(kDefaultSmallSize));
    QAction* action = QNQtActionManager::Get().GetAction(nID);
    if (action == nullptr) {
        SetupTooltip();
        return;
    }
    setDefaultAction(action);
    setText(m_imageLessText);
    // The button takes the action's state on every change; it never shows
    // the action's text, keeps its own images (or the short name that stands
    // for them) and, without a tooltip, none.
    m_actionConnection = connect(action, &QAction::changed, this, [this] {
        setText(m_imageLessText);
        if (m_pStyle != nullptr)
            setIcon(StateIcon(*m_pStyle));
        SetupTooltip();
    });
    if (m_pStyle != nullptr)
        setIcon(StateIcon(*m_pStyle));
    SetupTooltip();
}

void CQNToolBtn::ChangeBitmaps(unsigned int nID, bool small)
{
    m_nBitmapsID = nID;
    const CTheme* theme = CTheme::Get();
    const int command = static_cast<int>(nID);
    using State = CTheme::ButtonState;
    auto style = std::make_unique<QNQtToolBtnStyle>(theme->GetButtonIconId(command, State::Normal, m_nButtonType, small),
                                                    theme->GetButtonIconId(command, State::Hover, m_nButtonType, small),
                                                    theme->GetButtonIconId(command, State::Pressed, m_nButtonType, small),
                                                    theme->GetButtonIconId(command, State::Disabled, m_nButtonType, small));
    setStyle(style.get());
    m_pStyle = std::move(style);
    const QIcon icon = StateIcon(*m_pStyle);
    setIcon(icon);
    setIconSize(size());
    // A command without an image still shows what it does.
    m_imageLessText = m_pStyle->HasImage(QNQtToolBtnStyle::kIconNormal) ? QString() : LoadToolTips(nID).first;
    setText(m_imageLessText);
    update();
}

void CQNToolBtn::SetMenuButtons(const std::vector<unsigned int>& commands)
{
    m_pMenu = std::make_unique<detail::QNQtToolBtnMenu>(this);
    for (unsigned int nID : commands)
        m_pMenu->AddButton(nID);
    update();
}

void CQNToolBtn::SetupTooltip()
{
    if (!m_bTooltip)
        setToolTip(QString());
    else if (defaultAction() == nullptr)
        setToolTip(LoadToolTips(m_nID).first);
}

void CQNToolBtn::ShowPopupMenu()
{
    if (m_pMenu == nullptr || !isEnabled())
        return;
    m_pMenu->move(GetPopupPosition());
    m_pMenu->show();
}

QPoint CQNToolBtn::GetPopupPosition() const
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const int margin = m_pMenu != nullptr ? m_pMenu->GetLayout()->contentsMargins().top() : 0;
    return QPoint(topLeft.x() + width(), topLeft.y() - margin);
}

const char* CQNToolBtn::GetArrowResource() const
{
    if (m_pMenu == nullptr)
        return nullptr;
    if (!isEnabled())
        return kArrowGrey;
    if (isDown() || isChecked())
        return kArrowDown;
    return kArrowUp;
}

void CQNToolBtn::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    // The button's own press handling goes on.
    CWnd::OnLButtonDown(nFlags, point);
    SetTimer(kHoldTimer, kHoldMilliseconds);
}

void CQNToolBtn::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    KillTimer(kHoldTimer);
}

void CQNToolBtn::OnRButtonUp(unsigned int nFlags, CPoint point)
{
    ShowPopupMenu();
    CWnd::OnRButtonUp(nFlags, point);
}

void CQNToolBtn::OnTimer(unsigned int nIDEvent)
{
    if (nIDEvent == kHoldTimer) {
        ShowPopupMenu();
        KillTimer(kHoldTimer);
    }
    CWnd::OnTimer(nIDEvent);
}

void CQNToolBtn::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    const char* arrow = GetArrowResource();
    if (arrow == nullptr)
        return;
    const QPixmap& pixmap = ArrowPixmap(arrow);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(width() - 2 - pixmap.width(), height() - 2 - pixmap.height(), pixmap);
}

} // namespace qn
