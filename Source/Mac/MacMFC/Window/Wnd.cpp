// The window object: the tie to the widget, creation, destruction, identity,
// the control lookup and styles.
#include "Mac/MacMFC/Window/Wnd.h"

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/DoubleSpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Controls/TabCtrl.h"
#include "Mac/MacMFC/Controls/TreeCtrl.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinThread.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/WndCensus.h"
#include "Mac/MacOthers/System/WndTimer.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include <map>
#include <set>
#include <vector>

namespace qn {

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd* CWnd::sm_mouseCapturer = nullptr;

const CWnd CWnd::wndTop(OrderHandle{0});
const CWnd CWnd::wndBottom(OrderHandle{1});
const CWnd CWnd::wndTopMost(OrderHandle{-1});
const CWnd CWnd::wndNoTopMost(OrderHandle{-2});

namespace {

// The window-order handle values -2 to 1 are never real widgets.
bool IsRealWidget(QWidget* widget)
{
    const auto value = reinterpret_cast<std::intptr_t>(widget);
    return value < -2 || value > 1;
}

// Every window object alive, so that one going away can clear the parent
// links that name it.  GUI thread only.
std::set<CWnd*>& LiveWindows()
{
    static std::set<CWnd*> windows;
    return windows;
}

// Control objects a lookup made that another object took the place of (a
// member control bound to the same identifier afterwards).  They belong to
// the window that made them and go with its children; a pointer handed out
// for them stays valid until then.  GUI thread only.
std::map<const CWnd*, std::vector<CWnd*>>& ReplacedChildren()
{
    static std::map<const CWnd*, std::vector<CWnd*>> replaced;
    return replaced;
}

// The Qt classes tried, in this order, when a control's kind is derived from
// its widget.  The framework's own Qt classes (the colour swatch, the edit
// combo box, the group radio button, the scroll bar) are recognised by their
// class names, so that this table does not depend on them.
struct KindRule
{
    bool (*matches)(QWidget*);
    unsigned int kind;
};

bool Inherits(QWidget* widget, const char* className)
{
    return widget->inherits(className);
}

const KindRule kKindRules[] = {
    {[](QWidget* w) { return qobject_cast<QLineEdit*>(w) != nullptr; }, kControlKindEdit},
    {[](QWidget* w) { return qobject_cast<QLabel*>(w) != nullptr; }, kControlKindStatic},
    {[](QWidget* w) { return Inherits(w, "qn::QNQtStaticColor"); }, kControlKindStaticColor},
    {[](QWidget* w) { return Inherits(w, "qn::QNQtEditComboBox"); }, kControlKindEditCombo},
    {[](QWidget* w) { return qobject_cast<QComboBox*>(w) != nullptr; }, kControlKindCombo},
    {[](QWidget* w) { return qobject_cast<QCheckBox*>(w) != nullptr; }, kControlKindCheckBox},
    {[](QWidget* w) { return qobject_cast<QPushButton*>(w) != nullptr; }, kControlKindButton},
    {[](QWidget* w) { return qobject_cast<QSpinBox*>(w) != nullptr; }, kControlKindSpin},
    {[](QWidget* w) { return qobject_cast<QDoubleSpinBox*>(w) != nullptr; }, kControlKindDoubleSpin},
    {[](QWidget* w) { return qobject_cast<QProgressBar*>(w) != nullptr; }, kControlKindProgressBar},
    {[](QWidget* w) { return qobject_cast<QToolButton*>(w) != nullptr; }, kControlKindButton},
    {[](QWidget* w) { return qobject_cast<QTabWidget*>(w) != nullptr; }, kControlKindTabs},
    {[](QWidget* w) { return qobject_cast<QListWidget*>(w) != nullptr; }, kControlKindListBox},
    {[](QWidget* w) { return qobject_cast<QTreeWidget*>(w) != nullptr; }, kControlKindTree},
    {[](QWidget* w) { return qobject_cast<QTableWidget*>(w) != nullptr; }, kControlKindTable},
    {[](QWidget* w) { return qobject_cast<QScrollBar*>(w) != nullptr || Inherits(w, "qn::QNQtScrollBar"); },
     kControlKindScrollBar},
    {[](QWidget* w) { return qobject_cast<QSlider*>(w) != nullptr; }, kControlKindSlider},
    {[](QWidget* w) { return qobject_cast<QFrame*>(w) != nullptr; }, kControlKindStatic},
    {[](QWidget* w) { return Inherits(w, "qn::QNQtRadioButtonG"); }, kControlKindGroupRadio},
    {[](QWidget* w) { return qobject_cast<QRadioButton*>(w) != nullptr; }, kControlKindRadio},
    {[](QWidget* w) { return qobject_cast<QGroupBox*>(w) != nullptr; }, kControlKindGroupBox},
};

unsigned int KindOfWidget(QWidget* widget)
{
    for (const KindRule& rule : kKindRules) {
        if (rule.matches(widget))
            return rule.kind;
    }
    return kControlKindWidget;
}

// The style a control of this kind gets when it is tagged; 0 for none.
unsigned int TaggingStyleOf(unsigned int kind)
{
    switch (kind) {
    case kControlKindEditCombo:
    case kControlKindCombo:
        return 0x200;
    case kControlKindListBox:
        return 0x40;
    default:
        return 0;
    }
}

// The window object GetDlgItem makes for a control of this kind; null for
// the kinds that have none (list controls and progress bars are bound by
// data exchange only).  A double spin box gets a plain window object until
// its own class is written.
CWnd* MakeControlObject(unsigned int kind)
{
    switch (kind) {
    case kControlKindButton:
    case kControlKindCheckBox:
    case kControlKindRadio:
    case kControlKindGroupRadio:
        return new CButton;
    case kControlKindEdit:
        return new CEdit;
    case kControlKindEditCombo:
    case kControlKindCombo:
        return new CComboBox;
    case kControlKindListBox:
        return new CListBox;
    case kControlKindScrollBar:
        return new CScrollBar;
    case kControlKindSlider:
        return new CSliderCtrl;
    case kControlKindSpin:
        return new CSpinButtonCtrl;
    case kControlKindStatic:
    case kControlKindGroupBox:
        return new CStatic;
    case kControlKindStaticColor:
        return new CStaticColor;
    case kControlKindTree:
        return new CTreeCtrl;
    case kControlKindTabs:
        return new CTabCtrl;
    case kControlKindDoubleSpin:
        return new CDoubleSpinButtonCtrl;
    case kControlKindWidget:
        return new CWnd;
    default:
        return nullptr;
    }
}

} // namespace

std::size_t LiveWindowCount()
{
    return LiveWindows().size();
}

// ---------------------------------------------------------------------------
// Construction and the tie to the widget

CWnd::CWnd()
{
    LiveWindows().insert(this);
}

CWnd::CWnd(QWidget* widget)
{
    LiveWindows().insert(this);
    if (!IsRealWidget(widget)) {
        m_orderHandle = reinterpret_cast<std::intptr_t>(widget);
        return;
    }
    m_hWnd = widget;
    RememberPtrToProperty();
}

CWnd::CWnd(OrderHandle handle) : m_orderHandle(handle.value)
{
    LiveWindows().insert(this);
}

CWnd::~CWnd()
{
    // The window-order objects go at the program's very end, after the
    // module state: they stand for no window and name none.
    if (IsOrderObject()) {
        LiveWindows().erase(this);
        return;
    }
    RemovePtrFromProperty();
    if (Widget() != nullptr) {
        ::qn::PeekMessage(nullptr, Widget(), 0, 0, 1);
        CWnd::DestroyWindow();
    }
    if (m_pParentWnd != nullptr && LiveWindows().count(m_pParentWnd) != 0)
        m_pParentWnd->MacRemoveChild(this);
    MacRemoveChildren();
    DeleteTimers();
    DeleteCachedDC();
    ReleaseEventFilters();
    UnlinkDependents();
    LiveWindows().erase(this);
}

bool CWnd::IsOrderObject() const
{
    return this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost;
}

QWidget* CWnd::GetSafeHwnd() const
{
    if (QWidget* widget = Widget())
        return widget;
    return reinterpret_cast<QWidget*>(m_orderHandle);
}

CWnd* CWnd::FromHandle(QWidget* widget)
{
    return GetPtrFromProperty(widget);
}

CWnd* CWnd::FromHandlePermanent(QWidget* widget)
{
    return GetPtrFromProperty(widget);
}

CWnd* CWnd::GetPtrFromProperty(QWidget* widget)
{
    if (!IsRealWidget(widget))
        return nullptr;
    const QVariant value = widget->property(kControlPropertyCWndPtr);
    if (value.userType() == QMetaType::VoidStar)
        return static_cast<CWnd*>(value.value<void*>());
    if (!value.canConvert<void*>())
        return nullptr;
    return static_cast<CWnd*>(value.value<void*>());
}

int CWnd::RememberPtrToProperty()
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return 0;
    widget->setProperty(kControlPropertyCWndPtr, QVariant::fromValue(static_cast<void*>(this)));
    return 1;
}

void CWnd::RemovePtrFromProperty()
{
    QWidget* widget = Widget();
    if (!::qn::IsWindow(widget))
        return;
    // Another object may have bound the widget since: its tie stays.
    if (GetPtrFromProperty(widget) != this)
        return;
    widget->setProperty(kControlPropertyCWndPtr, QVariant());
}

void CWnd::ClearWidgetFields(QWidget* formerWidget)
{
    m_hWnd = nullptr;
    m_bOwnsWidget = false;
    if (formerWidget != nullptr)
        UnregisterFromQtEvents(formerWidget);
    m_pControlWidget = nullptr;
    m_pWindowWidget = nullptr;
}

bool CWnd::IsControl() const
{
    return ::qn::IsControlWidget(Widget()) != 0;
}

bool CWnd::IsWindowOrControl() const
{
    return ::qn::IsWindow(Widget()) != 0;
}

int CWnd::Attach(QWidget* widget)
{
    if (!IsRealWidget(widget))
        return 0;
    m_hWnd = widget;
    RememberPtrToProperty();
    m_pParentWnd = FromHandle(::qn::GetParent(widget));
    m_pWindowWidget = widget;
    m_pControlWidget = ::qn::IsControlWidget(widget) ? widget : nullptr;
    return 1;
}

QWidget* CWnd::Detach()
{
    QWidget* former = Widget();
    RemovePtrFromProperty();
    RemoveHandlers();
    if (former != nullptr)
        ClearWidgetFields(former);
    return former;
}

int CWnd::SubclassWindow(QWidget* widget)
{
    if (!Attach(widget))
        return 0;
    InstallHandlers();
    return 1;
}

int CWnd::SubclassDlgItem(unsigned int nID, CWnd* pParent)
{
    if (pParent == nullptr)
        return 0;
    QWidget* control = ::qn::GetDlgItem(pParent->Widget(), static_cast<int>(nID));
    if (control == nullptr)
        return 0;
    const int attached = Attach(control);
    if (attached)
        InstallHandlers();
    if (m_pParentWnd == nullptr)
        m_pParentWnd = pParent;
    m_pParentWnd->MacSetChild(static_cast<int>(nID), this);
    return attached;
}

void CWnd::MacAttachControl(QWidget* control, CWnd* pParent, int nID)
{
    if (!IsRealWidget(control) || pParent == nullptr)
        return;
    m_hWnd = control;
    m_pControlWidget = control;
    RememberPtrToProperty();
    m_pWindowWidget = pParent->Widget();
    m_pParentWnd = pParent;
    InstallHandlers();
    SetControlAction();
    pParent->MacSetChild(nID, this);
}

// ---------------------------------------------------------------------------
// Creation

int CWnd::Create(const char* lpszClassName, const char* lpszWindowName, unsigned int dwStyle, const RECT& rect,
                 CWnd* pParentWnd, unsigned int nID, CCreateContext* pContext)
{
    QWidget* parent = pParentWnd != nullptr ? pParentWnd->Widget() : nullptr;
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, parent, nID, pContext);
}

int CWnd::CreateEx(unsigned int dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                   unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID, void* lpParam)
{
    QWidget* parent = pParentWnd != nullptr ? pParentWnd->Widget() : nullptr;
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, nID, lpParam);
}

int CWnd::CreateEx(unsigned int dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                   unsigned int dwStyle, int x, int y, int nWidth, int nHeight, QWidget* hWndParent,
                   unsigned long long nIDorHMenu, void* lpParam)
{
    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hMenu = reinterpret_cast<void*>(static_cast<std::uintptr_t>(nIDorHMenu));
    cs.hwndParent = hWndParent;
    cs.cy = nHeight;
    cs.cx = nWidth;
    cs.y = y;
    cs.x = x;
    cs.style = dwStyle;
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return 0;
    }

    QWidget* owner = nullptr;
    if (IsRealWidget(hWndParent))
        owner = ::qn::IsControlWidget(hWndParent) ? ::qn::GetControlOwner(hWndParent) : hWndParent;
    const CRect rect(x, y, x + nWidth, y + nHeight);
    if (!CreateMacView(owner, rect, cs.style, cs.lpszName, lpParam))
        return 0;
    if (!FinishCreation(cs, owner, static_cast<unsigned int>(nIDorHMenu & 0xFFFFFFFFu)))
        return 0;

    if (dwStyle & WS_VISIBLE) {
        IsControl() ? ::qn::ShowControl(Widget()) : ::qn::ShowWindow(Widget());
    } else {
        IsControl() ? ::qn::HideControl(Widget()) : ::qn::HideWindow(Widget());
    }
    return 1;
}

int CWnd::FinishCreation(CREATESTRUCT& cs, QWidget* hOwner, unsigned int nID)
{
    if (QWidget* control = m_pControlWidget.data()) {
        m_bOwnsWidget = true;
        const ControlID id{static_cast<std::int32_t>(nID), m_nKind};
        ::qn::SetControlID(control, &id);
        m_hWnd = control;
        RememberPtrToProperty();
        m_pWindowWidget = hOwner;
    } else if (QWidget* window = m_pWindowWidget.data()) {
        m_bOwnsWidget = true;
        m_hWnd = window;
        RememberPtrToProperty();
    } else {
        return 0;
    }

    ::qn::SetWindowLongA(Widget(), GWL_STYLE, static_cast<int>(cs.style));
    m_pParentWnd = nullptr;
    if (IsRealWidget(cs.hwndParent)) {
        m_pParentWnd = FromHandle(cs.hwndParent);
        if (m_pParentWnd != nullptr)
            m_pParentWnd->MacSetChild(static_cast<int>(nID), this);
    }
    if (m_pControlWidget != nullptr)
        SetControlAction();

    if (OnCreate(&cs) != 0 || Widget() == nullptr) {
        AbandonCreation();
        return 0;
    }
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return Widget() != nullptr ? 1 : 0;
}

void CWnd::AbandonCreation()
{
    QWidget* widget = m_pControlWidget != nullptr ? m_pControlWidget.data() : m_pWindowWidget.data();
    if (widget == nullptr)
        widget = Widget();
    // Nothing of the failed creation stays behind: no child-map entry, no
    // tie from the widget to this object, no event filter on it.
    if (m_pParentWnd != nullptr)
        m_pParentWnd->MacRemoveChild(this);
    RemovePtrFromProperty();
    ClearWidgetFields(widget);
    if (widget != nullptr)
        widget->deleteLater();
    m_pParentWnd = nullptr;
}

int CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return 1;
}

int CWnd::CreateMacView(QWidget*, const CRect&, unsigned int, const char*, void*)
{
    return 0;
}

// ---------------------------------------------------------------------------
// Destruction

int CWnd::DestroyWindow()
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return 0;
    RemoveHandlers();
    OnDestroy();
    int result = 0;
    // OnDestroy may have let go of the widget already.
    if (m_bOwnsWidget && !m_hWnd.isNull())
        result = ::qn::DestroyWindow(widget);
    MacRemoveChildren();
    RemovePtrFromProperty();
    RemoveHandlers();
    ClearWidgetFields(widget);
    return result;
}

void CWnd::OnFinalRelease()
{
    if (Widget() != nullptr)
        DestroyWindow();
    else
        PostNcDestroy();
}

void CWnd::OnDestroy()
{
    SetHandlerResult(false);
    tagMSG msg;
    while (::qn::PeekMessage(&msg, Widget(), 0, 0, 1)) {
    }
}

void CWnd::OnNcDestroy()
{
    ForgetAsMainWindow();
    QWidget* former = Widget();
    RemovePtrFromProperty();
    RemoveHandlers();
    ClearWidgetFields(former);
    PostNcDestroy();
}

void CWnd::MacRemoveChildren()
{
    // A child's own handlers and ties go; the widget stays with its owner.
    const auto release = [](CWnd* child) {
        child->OnDestroy();
        child->RemovePtrFromProperty();
        child->RemoveHandlers();
        if (QWidget* widget = child->Widget())
            child->ClearWidgetFields(widget);
    };
    const auto replaced = ReplacedChildren().find(this);
    if (replaced != ReplacedChildren().end()) {
        const std::vector<CWnd*> children = std::move(replaced->second);
        ReplacedChildren().erase(replaced);
        for (CWnd* child : children) {
            release(child);
            delete child;
        }
    }
    while (!m_childMap.empty()) {
        CWnd* child = m_childMap.begin()->second;
        m_childMap.erase(m_childMap.begin());
        if (child == nullptr)
            continue;
        release(child);
        if (child->m_bAutoCreated)
            delete child;
        else
            child->m_pParentWnd = nullptr;
    }
}

void CWnd::DeleteTimers()
{
    if (m_pTimers == nullptr)
        return;
    for (auto& entry : *m_pTimers)
        delete entry.second;
    delete m_pTimers;
    m_pTimers = nullptr;
}

void CWnd::ReleaseEventFilters()
{
    for (auto& entry : m_eventFilters) {
        entry.second->SetTarget(nullptr);
        entry.second->deleteLater();
    }
    m_eventFilters.clear();
}

void CWnd::ForgetAsMainWindow()
{
    if (CWinThread* thread = AfxGetThread()) {
        if (thread->m_pMainWnd == this)
            thread->m_pMainWnd = nullptr;
        if (thread->m_pActiveWnd == this)
            thread->m_pActiveWnd = nullptr;
    }
    // The module's main window is the one AfxGetMainWnd answers.
    if (AfxGetModuleState()->m_pMainWnd == this)
        AfxGetModuleState()->m_pMainWnd = nullptr;
}

void CWnd::UnlinkDependents()
{
    for (CWnd* wnd : LiveWindows()) {
        if (wnd->m_pParentWnd == this)
            wnd->m_pParentWnd = nullptr;
        // A child filed without a parent link is taken out as well.
        while (wnd->HoldsChild(this))
            wnd->MacRemoveChild(this);
    }
    if (sm_mouseCapturer == this)
        sm_mouseCapturer = nullptr;
    if (m_pMac_MouseLocker == this)
        m_pMac_MouseLocker = nullptr;
    ForgetAsMainWindow();
}

// ---------------------------------------------------------------------------
// Identity and children

int CWnd::GetDlgCtrlID() const
{
    QWidget* widget = Widget();
    if (!IsRealWidget(widget))
        return 0;
    ControlID id;
    if (::qn::GetControlID(widget, &id) == 0)
        return id.id;
    return widget->property(kWindowPropertyIdTag).toInt();
}

int CWnd::SetDlgCtrlID(int nID)
{
    QWidget* widget = Widget();
    if (!IsRealWidget(widget))
        return 0;
    // A view keeps its control identity (and with it its 'View' mark).
    ControlID id{0, 0};
    if (::qn::GetControlID(widget, &id) == 0) {
        const int former = id.id;
        id.id = nID;
        ::qn::SetControlID(widget, &id);
        if (m_pParentWnd == nullptr)
            return 0;
        m_pParentWnd->MacRemoveChild(this);
        m_pParentWnd->MacSetChild(nID, this);
        return former;
    }
    const int former = widget->property(kWindowPropertyIdTag).toInt();
    widget->setProperty(kWindowPropertyIdTag, nID);
    return former;
}

int CWnd::SetControlID(QWidget* widget, int nID, unsigned int nKind)
{
    if (!IsRealWidget(widget))
        return 0;
    const unsigned int kind = nKind != 0 ? nKind : KindOfWidget(widget);
    const ControlID id{nID, kind};
    ::qn::SetControlID(widget, &id);
    const unsigned int style = TaggingStyleOf(kind);
    if (style == 0)
        return 0;
    return ::qn::SetWindowLongA(widget, GWL_STYLE, static_cast<int>(style));
}

CWnd* CWnd::GetDlgItem(int nID)
{
    if (Widget() != nullptr) {
        ForgetDeadChild(nID);
        const auto filed = m_childMap.find(nID);
        if (filed != m_childMap.end() && filed->second != nullptr)
            return filed->second;
    }
    QWidget* control = ::qn::GetDlgItem(Widget(), nID);
    ControlID id;
    if (control == nullptr || ::qn::GetControlID(control, &id) != 0)
        return nullptr;
    if (CWnd* bound = FromHandle(control))
        return bound;
    return BindControl(control, nID);
}

void CWnd::ForgetDeadChild(int nID)
{
    // An auto-created child whose control Qt deleted stands for nothing: the
    // lookup starts afresh instead of answering with it.
    const auto filed = m_childMap.find(nID);
    if (filed == m_childMap.end() || filed->second == nullptr)
        return;
    CWnd* child = filed->second;
    if (!child->m_bAutoCreated || child->Widget() != nullptr)
        return;
    m_childMap.erase(filed);
    delete child;
}

CWnd* CWnd::BindControl(QWidget* control, int nID)
{
    ControlID id;
    ::qn::GetControlID(control, &id);
    CWnd* child = MakeControlObject(id.kind);
    if (child == nullptr)
        return nullptr;
    child->m_hWnd = control;
    child->m_pControlWidget = control;
    child->RememberPtrToProperty();
    child->m_nKind = id.kind;
    child->m_pWindowWidget = m_pWindowWidget;
    MacSetChild(nID, child);
    CWnd* parent = FromHandle(control->parentWidget());
    child->m_pParentWnd = parent != nullptr ? parent : FromHandle(m_pWindowWidget.data());
    child->SetControlAction();
    child->InstallHandlers();
    child->m_bAutoCreated = true;
    return child;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (Widget() == nullptr)
        return nullptr;
    const auto filed = m_childMap.find(nID);
    return filed != m_childMap.end() ? filed->second : nullptr;
}

QWidget* CWnd::GetDlgItem(int nID, QWidget** phWnd)
{
    CWnd* item = GetDlgItem(nID);
    QWidget* widget = item != nullptr ? item->Widget() : nullptr;
    if (phWnd != nullptr)
        *phWnd = widget;
    return widget;
}

CWnd* CWnd::GetDescendantWindow(int nID, int bOnlyPerm) const
{
    return GetDescendantWindow(Widget(), nID, bOnlyPerm);
}

CWnd* CWnd::GetDescendantWindow(QWidget* hWnd, int nID, int bOnlyPerm)
{
    if (!IsRealWidget(hWnd))
        return nullptr;
    if (QWidget* found = ::qn::GetDlgItem(hWnd, nID)) {
        if (::qn::GetTopWindow(found) != nullptr) {
            if (CWnd* inside = GetDescendantWindow(found, nID, bOnlyPerm))
                return inside;
        }
        CWnd* wnd = FromHandle(found);
        if (!bOnlyPerm || wnd != nullptr)
            return wnd;
    }
    for (QObject* child : hWnd->children()) {
        if (!child->isWidgetType())
            continue;
        if (CWnd* found = GetDescendantWindow(static_cast<QWidget*>(child), nID, bOnlyPerm))
            return found;
    }
    return nullptr;
}

void CWnd::MacSetChild(int nID, CWnd* pChild)
{
    if (pChild == nullptr)
        return;
    CWnd*& filed = m_childMap[nID];
    // A control object this window made for the identifier stays its own
    // when another object takes the identifier over.
    if (filed != nullptr && filed != pChild && filed->m_bAutoCreated)
        ReplacedChildren()[this].push_back(filed);
    filed = pChild;
}

void CWnd::MacRemoveChild(CWnd* pChild)
{
    for (auto entry = m_childMap.begin(); entry != m_childMap.end(); ++entry) {
        if (entry->second == pChild) {
            m_childMap.erase(entry);
            return;
        }
    }
}

bool CWnd::HoldsChild(const CWnd* pChild) const
{
    for (const auto& entry : m_childMap) {
        if (entry.second == pChild)
            return true;
    }
    return false;
}

int CWnd::MacGetChildId(CWnd* pChild) const
{
    for (const auto& entry : m_childMap) {
        if (entry.second == pChild)
            return entry.first;
    }
    return 0;
}

std::vector<CWnd*> CWnd::MacGetChildren() const
{
    std::vector<CWnd*> children;
    children.reserve(m_childMap.size());
    for (const auto& entry : m_childMap)
        children.push_back(entry.second);
    return children;
}

// ---------------------------------------------------------------------------
// Styles

unsigned int CWnd::GetStyle() const
{
    return static_cast<unsigned int>(::qn::GetWindowLong(Widget(), GWL_STYLE));
}

unsigned int CWnd::GetExStyle() const
{
    return static_cast<unsigned int>(::qn::GetWindowLong(Widget(), GWL_EXSTYLE));
}

int CWnd::ModifyStyle(unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags)
{
    return ModifyStyle(Widget(), dwRemove, dwAdd, nFlags);
}

int CWnd::ModifyStyleEx(unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags)
{
    return ModifyStyleEx(Widget(), dwRemove, dwAdd, nFlags);
}

int CWnd::ModifyStyle(QWidget* hWnd, unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags)
{
    return _AfxModifyStyle(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::ModifyStyleEx(QWidget* hWnd, unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags)
{
    return _AfxModifyStyle(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::SetControlAction()
{
    if (Widget() != nullptr && m_nActionCount <= 0)
        m_nActionCount = 1;
}

} // namespace qn
