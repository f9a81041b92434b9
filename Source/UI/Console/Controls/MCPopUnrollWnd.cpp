#include "UI/Console/Controls/MCPopUnrollWnd.h"

#include "UI/Console/Controls/MCComboBox.h"
#include "UI/Console/Controls/MCListBox.h"
#include "UI/Console/Controls/MCRepButton.h"
#include "UI/Console/Controls/MCScrollBar.h"
#include "UI/Console/MidiConsole.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/WinTypes.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CMCPopUnrollWnd, CWnd)

namespace {

constexpr unsigned int kEscape = 27;      // VK_ESCAPE
constexpr unsigned int kInactive = 0;     // WA_INACTIVE
constexpr int kBorder = 2;                // the pop-up's frame, both edges together
constexpr int kScreenWidthMetric = 16;    // SM_CXFULLSCREEN
constexpr int kScreenHeightMetric = 17;   // SM_CYFULLSCREEN
constexpr unsigned int kUpNormal = 152, kUpPressed = 151, kUpDisabled = 155;
constexpr unsigned int kDownNormal = 154, kDownPressed = 153, kDownDisabled = 156;
constexpr unsigned int kScrollTrack = 20817, kScrollThumb = 20819;

// Losing the activation closes the pop-up, as a menu closes.
class DeactivationWatch : public QObject
{
public:
    DeactivationWatch(QObject* parent, CMCPopUnrollWnd* popup) : QObject(parent), m_popup(popup) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowDeactivate)
            m_popup->OnActivate(kInactive, nullptr, 0);
        return false;
    }

private:
    CMCPopUnrollWnd* m_popup;
};

} // namespace

CMCPopUnrollWnd::CMCPopUnrollWnd() : m_pList(new CMCListBox), m_pScroll(new CMCScrollBar) {}

CMCPopUnrollWnd::~CMCPopUnrollWnd()
{
    if (m_bLocking)
        CCmdTarget::m_pMac_MouseLocker = m_pSavedLocker;
    // The windows go first (their destruction reaches the parts), then the
    // parts.
    if (m_bOwnsWidget)
        DestroyWindow();
    delete m_pUp;
    delete m_pDown;
    delete m_pScroll;
    delete m_pList;
}

CMCPopUnrollWnd::Layout CMCPopUnrollWnd::ComputeLayout(const CRect& combo, const Sizes& s, const CRect& workArea)
{
    Layout out;
    const int rows = std::min(s.count, s.visibleRows);
    const bool overflow = s.count > s.visibleRows;
    const int b = s.buttons && overflow ? s.buttonHeight : 0;
    const int height = s.itemHeight * rows + 2 * b + kBorder;
    int top = (combo.top + combo.bottom - height) / 2;

    int topRow = std::max(0, s.selection - s.visibleRows / 2);
    if (topRow + rows >= s.count)
        topRow = s.count > rows ? s.count - rows : 0;
    out.topRow = topRow;
    // The current row's middle on the middle of the field.
    if (s.selection >= topRow && s.selection < topRow + rows) {
        const int rowTop = (s.selection - topRow) * s.itemHeight;
        top += (combo.top + combo.bottom) / 2 - (top + b + (2 * rowTop + s.itemHeight) / 2);
    }
    if (top < workArea.top)
        top = workArea.top;
    else if (top + height > workArea.bottom)
        top = workArea.bottom - height;

    out.scrollShown = overflow && s.scroll;
    const int width = s.width + (out.scrollShown ? s.scrollWidth : 0);
    out.popup = CRect(combo.left, top, combo.left + width, top + height);
    out.buttonHeight = b;
    out.list = CRect(0, b, s.width, height - b);
    if (out.scrollShown)
        out.scroll = CRect(width - s.scrollWidth, 0, width, height);
    if (b > 0) {
        out.up = CRect(0, 0, s.width, b);
        out.down = CRect(0, height - b, s.width, height);
    }
    return out;
}

CRect CMCPopUnrollWnd::WorkArea()
{
    RECT area{};
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) == 0)
        return CRect(0, 0, GetSystemMetrics(kScreenWidthMetric), GetSystemMetrics(kScreenHeightMetric));
    return CRect(area);
}

int CMCPopUnrollWnd::Create(CMCComboBox* owner)
{
    QWidget* ownerWidget = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    if (ownerWidget == nullptr || m_pList == nullptr || (m_bUseButtons && (m_pUp == nullptr || m_pDown == nullptr)) ||
        (m_bUseScroll && m_pScroll == nullptr))
        return 0;
    m_pOwnerCombo = owner;
    auto* own = new QWidget(ownerWidget, Qt::Tool | Qt::FramelessWindowHint);
    own->setObjectName(QStringLiteral("MCComboBox-PopUnroll"));
    own->hide();
    if (!Attach(own)) {
        delete own;
        return 0;
    }
    m_bOwnsWidget = true;
    m_pParentWnd = owner;
    InstallHandlers();
    own->installEventFilter(new DeactivationWatch(own, this));
    const CRect none(0, 0, 10, 10);
    // The framework makes no list box window of its own: the list widget
    // is made here and the list bound to it.
    auto* rows = new QListWidget(own);
    rows->setObjectName(QStringLiteral("MCComboBox-List"));
    rows->setSortingEnabled((owner->GetComboStyle() & CMCComboBox::kSort) != 0);
    rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setFrameShape(QFrame::NoFrame);
    SetControlID(rows, m_nListID, 0);
    if (!m_pList->SubclassDlgItem(static_cast<unsigned int>(m_nListID), this))
        return 0;
    m_pList->SetNotifyId(m_nListID);
    if (m_bUseScroll) {
        if (!m_pScroll->Create(WS_VISIBLE | SBS_VERT, none, this, static_cast<unsigned int>(m_nScrollID)))
            return 0;
        m_pScroll->SetBitmaps(kScrollTrack, kScrollThumb, kScrollThumb, kScrollThumb, kScrollThumb);
    }
    if (m_bUseButtons) {
        if (!m_pUp->Create("MCComboBox-BtnUp", WS_VISIBLE, none, this, static_cast<unsigned int>(m_nUpID)) ||
            !m_pDown->Create("MCComboBox-BtnDown", WS_VISIBLE, none, this, static_cast<unsigned int>(m_nDownID)))
            return 0;
        m_pUp->SetBitmaps(kUpNormal, kUpPressed, kUpNormal, kUpPressed, kUpNormal, kUpPressed);
        m_pUp->SetDisableBitmaps(kUpDisabled, kUpDisabled, kUpDisabled);
        m_pDown->SetBitmaps(kDownNormal, kDownPressed, kDownNormal, kDownPressed, kDownNormal, kDownPressed);
        m_pDown->SetDisableBitmaps(kDownDisabled, kDownDisabled, kDownDisabled);
    }
    return 1;
}

void CMCPopUnrollWnd::InstallHandlers()
{
    CWnd::InstallHandlers();
    RegisterForQtEvents({QEvent::KeyPress, QEvent::MouseButtonPress});
}

void CMCPopUnrollWnd::SetMCIDs(int list, int scroll, int up, int down)
{
    m_nListID = list;
    m_nScrollID = scroll;
    m_nUpID = up;
    m_nDownID = down;
    const auto renumber = [](CWnd* child, int id) {
        if (child != nullptr && child->GetSafeHwnd() != nullptr && child->GetDlgCtrlID() != id)
            child->SetDlgCtrlID(id);
    };
    renumber(m_pList, list);
    renumber(m_pScroll, scroll);
    renumber(m_pUp, up);
    renumber(m_pDown, down);
    if (m_pList != nullptr)
        m_pList->SetNotifyId(list);
}

void CMCPopUnrollWnd::ChangeSizes(int buttonHeight, int itemHeight, int visibleRows, int scrollWidth)
{
    if (buttonHeight != -1)
        m_nButtonHeight = buttonHeight;
    if (itemHeight != -1)
        m_nItemHeight = itemHeight;
    if (visibleRows != -1)
        m_nVisibleRows = visibleRows;
    if (scrollWidth != -1)
        m_nScrollWidth = scrollWidth;
}

void CMCPopUnrollWnd::SetUseBtnUpDown(int use)
{
    m_bUseButtons = use != 0 ? 1 : 0;
    if (m_bUseButtons && m_pUp == nullptr) {
        m_pUp = new CMCRepButton;
        m_pDown = new CMCRepButton;
    } else if (!m_bUseButtons) {
        delete m_pUp;
        delete m_pDown;
        m_pUp = m_pDown = nullptr;
    }
}

void CMCPopUnrollWnd::SetUseScroll(int use)
{
    m_bUseScroll = use != 0 ? 1 : 0;
    if (m_bUseScroll && m_pScroll == nullptr) {
        m_pScroll = new CMCScrollBar;
    } else if (!m_bUseScroll) {
        delete m_pScroll;
        m_pScroll = nullptr;
    }
}

CMCPopUnrollWnd::Sizes CMCPopUnrollWnd::CurrentSizes() const
{
    Sizes s;
    s.width = m_pOwnerCombo != nullptr ? m_pOwnerCombo->GetPopUnrollWndWidth() : 0;
    s.count = m_pList->GetCount();
    s.selection = m_pList->GetCurSel();
    s.visibleRows = m_nVisibleRows;
    s.itemHeight = m_nItemHeight;
    s.buttonHeight = m_nButtonHeight;
    s.scrollWidth = m_nScrollWidth;
    s.buttons = m_bUseButtons != 0;
    s.scroll = m_bUseScroll != 0;
    return s;
}

void CMCPopUnrollWnd::ApplyTopRow(int top)
{
    if (m_pList->GetTopIndex() != top)
        m_pList->SetTopIndex(top);
}

void CMCPopUnrollWnd::SetRectangles(CRect combo)
{
    if (GetSafeHwnd() == nullptr || m_pOwnerCombo == nullptr || m_pList->GetSafeHwnd() == nullptr ||
        (m_bUseButtons && (m_pUp->GetSafeHwnd() == nullptr || m_pDown->GetSafeHwnd() == nullptr)) ||
        (m_bUseScroll && m_pScroll->GetSafeHwnd() == nullptr))
        return;
    // Every row takes the item height, so that the rows shown fill the list.
    for (int i = 0; i < m_pList->GetCount(); ++i)
        m_pList->SetItemHeight(i, m_nItemHeight);
    const Layout layout = ComputeLayout(combo, CurrentSizes(), WorkArea());
    MoveWindow(&layout.popup, 0);
    m_pList->MoveWindow(&layout.list, 0);
    ApplyTopRow(layout.topRow);
    if (m_bUseScroll) {
        if (layout.scrollShown) {
            m_pScroll->MoveWindow(&layout.scroll, 0);
            m_pScroll->SetTrackRect(CRect(0, 0, layout.scroll.Width(), layout.scroll.Height()));
        }
        m_pScroll->ShowWindow(layout.scrollShown ? SW_SHOW : SW_HIDE);
    }
    if (m_bUseButtons) {
        m_pUp->ShowWindow(layout.buttonHeight > 0 ? SW_SHOW : SW_HIDE);
        m_pDown->ShowWindow(layout.buttonHeight > 0 ? SW_SHOW : SW_HIDE);
        if (layout.buttonHeight > 0) {
            m_pUp->MoveWindow(&layout.up, 0);
            m_pDown->MoveWindow(&layout.down, 0);
        }
    }
}

void CMCPopUnrollWnd::SetScroll()
{
    if (m_pScroll == nullptr || m_pScroll->GetSafeHwnd() == nullptr)
        return;
    const int count = m_pList->GetCount();
    if (count > m_nVisibleRows) {
        m_pScroll->SetScrollRange(0, count - m_nVisibleRows);
        m_pScroll->SetScrollPos(m_pList->GetTopIndex());
    }
}

void CMCPopUnrollWnd::CheckDisableButtons()
{
    if (m_pUp == nullptr || m_pDown == nullptr || m_pUp->GetSafeHwnd() == nullptr || m_pDown->GetSafeHwnd() == nullptr)
        return;
    const int top = m_pList->GetSafeHwnd() != nullptr ? m_pList->GetTopIndex() : -1;
    m_pUp->EnableWindow(top > 0 ? 1 : 0);
    m_pDown->EnableWindow(top >= 0 && top + m_nVisibleRows < m_pList->GetCount() ? 1 : 0);
}

void CMCPopUnrollWnd::Unroll()
{
    if (m_bShown || m_pOwnerCombo == nullptr || GetSafeHwnd() == nullptr || m_pList->GetSafeHwnd() == nullptr)
        return;
    CRect combo;
    m_pOwnerCombo->GetWindowRect(&combo);
    SetRectangles(combo);
    CheckDisableButtons();
    SetScroll();
    m_nRememberedSelection = m_pList->GetCurSel();
    m_pSavedLocker = CCmdTarget::m_pMac_MouseLocker;
    CCmdTarget::m_pMac_MouseLocker = this;
    m_bLocking = true;
    m_bShown = true;
    ShowWindow(SW_SHOW);
}

void CMCPopUnrollWnd::Roll()
{
    if (!m_bShown)
        return;
    m_bShown = false;
    ShowWindow(SW_HIDE);
    if (m_nRememberedSelection != m_pList->GetCurSel())
        m_pList->SetCurSel(m_nRememberedSelection);
    if (m_bLocking) {
        CCmdTarget::m_pMac_MouseLocker = m_pSavedLocker;
        m_bLocking = false;
    }
}

void CMCPopUnrollWnd::Cancel(bool report)
{
    if (!m_bShown)
        return;
    Roll();
    if (report && m_pOwnerCombo != nullptr)
        m_pOwnerCombo->Notify(CMCComboBox::kSelEndCancel);
}

void CMCPopUnrollWnd::Choose()
{
    m_nRememberedSelection = m_pList->GetCurSel();
    if (m_pOwnerCombo != nullptr) {
        m_pOwnerCombo->SetCurSel(m_nRememberedSelection);
        m_pOwnerCombo->SelectionChanged();
    }
    // A console above the combo box does not follow the frames while the
    // pop-up's closing moves the activation.
    CMidiConsole* console = nullptr;
    for (CWnd* up = GetParent(); up != nullptr && console == nullptr; up = up->GetParent())
        console = dynamic_cast<CMidiConsole*>(up);
    const unsigned char follows = console != nullptr ? console->m_bFollowsActiveFrame : 0;
    if (console != nullptr)
        console->m_bFollowsActiveFrame = 0;
    Roll();
    if (console != nullptr)
        console->m_bFollowsActiveFrame = follows != 0 ? follows : 1;
    if (m_pOwnerCombo != nullptr)
        m_pOwnerCombo->OnUnrollWndHide(m_nRememberedSelection);
}

int CMCPopUnrollWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->code == CMCListBox::kClickCode && static_cast<int>(header->idFrom) == m_nListID) {
        Choose();
        return 1;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

int CMCPopUnrollWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam & 0xFFFF);
    const int top = m_pList->GetSafeHwnd() != nullptr ? m_pList->GetTopIndex() : -1;
    if (top >= 0 && (id == m_nUpID || id == m_nDownID)) {
        int next = top;
        if (id == m_nUpID)
            next = std::max(top - 1, 0);
        else if (top + m_nVisibleRows <= m_pList->GetCount() - 1)
            next = top + 1;
        if (next != top) {
            m_pList->SetTopIndex(next);
            SetScroll();
        }
        CheckDisableButtons();
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CMCPopUnrollWnd::OnVScroll(unsigned int code, unsigned int pos, CScrollBar* bar)
{
    if (m_pScroll == nullptr || (bar != nullptr && bar != m_pScroll->GetInnerBar()))
        return;
    int low = 0;
    int high = 0;
    m_pScroll->GetScrollRange(&low, &high);
    const int p = m_pScroll->GetScrollPos();
    int next = p;
    switch (code) {
    case SB_LINEUP: next = p - 1; break;
    case SB_LINEDOWN: next = p + 1; break;
    case SB_PAGEUP: next = p - m_nVisibleRows + 1; break;
    case SB_PAGEDOWN: next = p + m_nVisibleRows - 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(pos); break;
    case SB_TOP: next = low; break;
    case SB_BOTTOM: next = high; break;
    default: break;
    }
    next = std::clamp(next, low, std::max(low, high));
    if (next == p)
        return;
    if (code != SB_THUMBPOSITION && code != SB_THUMBTRACK)
        m_pScroll->SetScrollPos(next);
    m_pList->SetTopIndex(next);
    CheckDisableButtons();
}

void CMCPopUnrollWnd::OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
{
    if (nChar == kEscape) {
        Cancel(true);
        SetHandlerResult(true);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMCPopUnrollWnd::OnRButtonDown(unsigned int, CPoint)
{
    Cancel(true);
}

void CMCPopUnrollWnd::OnActivate(unsigned int nState, CWnd*, int)
{
    if (nState == kInactive)
        Cancel(false);
}

void CMCPopUnrollWnd::OnDestroy()
{
    for (CWnd* child : {static_cast<CWnd*>(m_pList), static_cast<CWnd*>(m_pScroll), static_cast<CWnd*>(m_pUp),
                        static_cast<CWnd*>(m_pDown)})
        if (child != nullptr && child->GetSafeHwnd() != nullptr)
            child->DestroyWindow();
    CWnd::OnDestroy();
}

} // namespace qn
