#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/GDI/Cursor.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/GuardedDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace qn {

namespace {

constexpr const char* kWindowPropertyIdTag = "WPID";
constexpr const char* kControlPropertyWindowStyle = "CPWS";
constexpr const char* kControlPropertyWindowExStyle = "CPES";

// The kinds GetDlgItem tries, in this order.
constexpr unsigned int kDlgItemKinds[] = {
    kControlKindEdit, kControlKindCombo, kControlKindEditCombo, kControlKindCheckBox,
    kControlKindStatic, kControlKindStaticColor, kControlKindGroupBox, kControlKindButton,
    kControlKindTree, kControlKindListBox, kControlKindSpin, kControlKindDoubleSpin,
    kControlKindScrollBar, kControlKindSlider, kControlKindTabs, kControlKindRadio,
    kControlKindGroupRadio, kControlKindWidget};

// The window-order handle values -2 to 1 are never widgets.
bool IsRealHandle(QWidget* hWnd)
{
    const auto value = reinterpret_cast<std::intptr_t>(hWnd);
    return value < -2 || value > 1;
}

// The ControlID a real widget carries, if any.
bool ReadControlID(QWidget* hWnd, ControlID* pID)
{
    if (!IsRealHandle(hWnd))
        return false;
    const QVariant value = hWnd->property(kWindowPropertyIdTag);
    if (!value.isValid() || value.userType() < QMetaType::User || !value.canConvert<ControlID>())
        return false;
    *pID = value.value<ControlID>();
    return true;
}

// The child widgets of a widget, in Qt's order.
QWidgetList ChildWidgets(QWidget* hWnd)
{
    QWidgetList widgets;
    for (QObject* child : hWnd->children()) {
        if (child->isWidgetType())
            widgets.append(static_cast<QWidget*>(child));
    }
    return widgets;
}

QWidget* FindControl(QWidget* hParent, const ControlID& wanted)
{
    for (QWidget* child : ChildWidgets(hParent)) {
        ControlID id;
        if (ReadControlID(child, &id) && id == wanted)
            return child;
        if (QWidget* found = FindControl(child, wanted))
            return found;
    }
    return nullptr;
}

QWidget* SiblingOf(QWidget* hWnd, int step)
{
    QWidget* parent = hWnd->parentWidget();
    if (parent == nullptr)
        return nullptr;
    const QWidgetList siblings = ChildWidgets(parent);
    const int index = siblings.indexOf(hWnd) + step;
    return index >= 0 && index < siblings.size() ? siblings.at(index) : nullptr;
}

int WindowStyleOf(QWidget* hWnd)
{
    const Qt::WindowFlags flags = hWnd->windowFlags();
    unsigned int style = 0;
    if (flags & Qt::WindowMinimizeButtonHint)
        style |= WS_MINIMIZEBOX;
    if (flags & Qt::WindowMaximizeButtonHint)
        style |= WS_MAXIMIZEBOX;
    if (hWnd->isMinimized())
        style |= WS_MINIMIZE;
    if (hWnd->isMaximized())
        style |= WS_MAXIMIZE;
    if (!hWnd->isEnabled())
        style |= WS_DISABLED;
    if (hWnd->isVisible())
        style |= WS_VISIBLE;
    const bool frameless = (flags & Qt::FramelessWindowHint) != 0;
    if (flags & Qt::WindowTitleHint)
        style |= frameless ? WS_CAPTION : (WS_CAPTION | WS_THICKFRAME);
    else if (!frameless)
        style |= WS_BORDER | WS_THICKFRAME;
    return static_cast<int>(style);
}

// A 4-byte word kept in a byte-array property; fallback when there is none.
int ReadWordProperty(QWidget* hWnd, const char* name, int fallback)
{
    int value = 0;
    const QByteArray bytes = hWnd->property(name).toByteArray();
    if (bytes.size() < static_cast<int>(sizeof value))
        return fallback;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

void WriteWordProperty(QWidget* hWnd, const char* name, int value)
{
    SetControlProperty(hWnd, nullptr, name, sizeof value, &value);
}

QMessageBox::Icon IconOf(unsigned int type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(unsigned int type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return 0;
    }
}

QString FromUtf8(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// A box that went with its window was not answered: where it offers
// Cancel, that is the answer, so that no caller takes the silence for a
// choice (a question to save would otherwise read as "do not save").
int AnswerOfAGoneBox(unsigned int type)
{
    return ButtonsOf(type).testFlag(QMessageBox::Cancel) ? IDCANCEL : 0;
}

} // namespace

int MessageBoxA(QWidget* parent, const char* text, const char* caption, unsigned int type)
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = FromUtf8(caption);
    request.text = FromUtf8(text);
    request.type = type;
    QVariant answer;
    if (AnswerModal(request, &answer))
        return answer.toInt();

    TGuardedDialog<QMessageBox> box(IconOf(type), request.caption, request.text, ButtonsOf(type), parent);
    box->setWindowModality(Qt::WindowModal);
    box->setModal(true);
    int button = 0;
    if (!box.Exec(&button))
        return AnswerOfAGoneBox(type);
    return ResultOf(button);
}

// --- Handle tests ----------------------------------------------------------

int IsValidControlHandle(QWidget* hWnd)
{
    ControlID id;
    return ReadControlID(hWnd, &id) ? 1 : 0;
}

int IsValidWindowPtr(QWidget* hWnd)
{
    if (!IsRealHandle(hWnd))
        return 0;
    ControlID id;
    return !ReadControlID(hWnd, &id) || id.kind == kControlKindView ? 1 : 0;
}

int IsWindow(QWidget* hWnd)
{
    if (hWnd == nullptr)
        return 0;
    return IsValidControlHandle(hWnd) || IsValidWindowPtr(hWnd) ? 1 : 0;
}

int IsControlWidget(QWidget* hWnd)
{
    ControlID id;
    return ReadControlID(hWnd, &id) && id.kind != kControlKindView ? 1 : 0;
}

// --- Control identity and control properties --------------------------------

int GetControlID(QWidget* hWnd, ControlID* pID)
{
    ControlID id;
    if (pID == nullptr || !ReadControlID(hWnd, &id))
        return 1;
    *pID = id;
    return 0;
}

int SetControlID(QWidget* hWnd, const ControlID* pID)
{
    if (!IsRealHandle(hWnd) || pID == nullptr)
        return 0;
    RegisterControlIDType();
    hWnd->setProperty(kWindowPropertyIdTag, QVariant::fromValue(*pID));
    return 0;
}

int GetControlByID(QWidget* hParent, const ControlID* pID, QWidget** pControl)
{
    if (pControl != nullptr)
        *pControl = nullptr;
    if (!IsRealHandle(hParent) || pID == nullptr)
        return 1;
    QWidget* found = FindControl(hParent, *pID);
    if (found == nullptr)
        return 1;
    if (pControl != nullptr)
        *pControl = found;
    return 0;
}

namespace {

constexpr std::size_t kDlgItemKindCount = std::size(kDlgItemKinds);

// The rank of a kind in kDlgItemKinds; the count for other kinds.
std::size_t DlgItemKindRank(unsigned int kind)
{
    for (std::size_t rank = 0; rank < kDlgItemKindCount; ++rank)
        if (kDlgItemKinds[rank] == kind)
            return rank;
    return kDlgItemKindCount;
}

// One walk of the tree: for each kind the first control (in the tree's
// order) with the identifier; stops at a control of the first kind.
bool CollectDlgItems(QWidget* parent, int id, std::array<QWidget*, kDlgItemKindCount>& first)
{
    for (QWidget* child : ChildWidgets(parent)) {
        ControlID found;
        if (ReadControlID(child, &found) && found.id == id) {
            const std::size_t rank = DlgItemKindRank(found.kind);
            if (rank < kDlgItemKindCount && first[rank] == nullptr)
                first[rank] = child;
            if (rank == 0)
                return true;
        }
        if (CollectDlgItems(child, id, first))
            return true;
    }
    return false;
}

} // namespace

QWidget* GetDlgItem(QWidget* hDlg, int nIDDlgItem)
{
    // The control of the first kind of kDlgItemKinds that one carries.
    if (IsValidWindowPtr(hDlg) && IsRealHandle(hDlg)) {
        std::array<QWidget*, kDlgItemKindCount> first{};
        CollectDlgItems(hDlg, nIDDlgItem, first);
        for (QWidget* control : first)
            if (control != nullptr)
                return control;
    }
    QN_NOT_IMPLEMENTED_TAGS("HiView API");
    return nullptr;
}

int GetDlgCtrlID(QWidget* hWnd)
{
    ControlID id;
    return ReadControlID(hWnd, &id) ? id.id : 0;
}

QWidget* GetControlOwner(QWidget* hWnd)
{
    if (!IsRealHandle(hWnd))
        return nullptr;
    for (QWidget* widget = hWnd; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(widget) != nullptr)
            return widget;
    }
    return nullptr;
}

int GetControlProperty(QWidget* hWnd, const char*, const char* name, std::size_t length, void*, void* out)
{
    if (!IsRealHandle(hWnd) || name == nullptr)
        return 1;
    const QVariant value = hWnd->property(name);
    if (!value.isValid())
        return 1;
    // Never read past the stored bytes: a shorter value leaves the rest of
    // the output as it was.
    const QByteArray bytes = value.toByteArray();
    if (out != nullptr)
        std::memcpy(out, bytes.constData(), std::min<std::size_t>(length, static_cast<std::size_t>(bytes.size())));
    return 0;
}

int SetControlProperty(QWidget* hWnd, const char*, const char* name, std::size_t length, const void* data)
{
    if (!IsRealHandle(hWnd) || name == nullptr)
        return 0;
    const QByteArray bytes = data != nullptr ? QByteArray(static_cast<const char*>(data), static_cast<int>(length))
                                             : QByteArray();
    hWnd->setProperty(name, bytes);
    return 0;
}

namespace {

// The property name of a data tag: its four bytes lowest first, up to the
// first zero byte.
QByteArray TagPropertyName(unsigned int tag)
{
    QByteArray name;
    for (int shift = 0; shift < 32; shift += 8) {
        const char byte = static_cast<char>((tag >> shift) & 0xFFu);
        if (byte == '\0')
            break;
        name.append(byte);
    }
    return name;
}

} // namespace

int GetControlData(QWidget* hWnd, int, unsigned int tag, std::size_t length, void* out, void*)
{
    return GetControlProperty(hWnd, nullptr, TagPropertyName(tag).constData(), length, nullptr, out);
}

int SetControlData(QWidget* hWnd, int, unsigned int tag, std::size_t length, const void* data)
{
    return SetControlProperty(hWnd, nullptr, TagPropertyName(tag).constData(), length, data);
}

// --- Window long values ------------------------------------------------------

int GetWindowLong(QWidget* hWnd, int nIndex)
{
    if (!IsRealHandle(hWnd))
        return 0;
    switch (nIndex) {
    case GWL_ID:
        return GetDlgCtrlID(hWnd);
    case GWL_STYLE:
        if (IsControlWidget(hWnd))
            return ReadWordProperty(hWnd, kControlPropertyWindowStyle, static_cast<int>(WS_CHILD));
        return IsValidWindowPtr(hWnd) ? WindowStyleOf(hWnd) : 0;
    case GWL_EXSTYLE:
        return IsControlWidget(hWnd) ? ReadWordProperty(hWnd, kControlPropertyWindowExStyle, 0) : 0;
    default:
        return 0;
    }
}

int SetWindowLongA(QWidget* hWnd, int nIndex, int dwNewLong)
{
    if (!IsRealHandle(hWnd))
        return 0;
    const int former = GetWindowLong(hWnd, nIndex);
    switch (nIndex) {
    case GWL_ID: {
        ControlID id;
        if (!ReadControlID(hWnd, &id))
            return 0;
        id.id = dwNewLong;
        SetControlID(hWnd, &id);
        return former;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE:
        if (IsControlWidget(hWnd))
            WriteWordProperty(hWnd, nIndex == GWL_STYLE ? kControlPropertyWindowStyle : kControlPropertyWindowExStyle,
                              dwNewLong);
        return former;
    default:
        return 0;
    }
}

// --- Messages ------------------------------------------------------------------

LRESULT SendMessage(QWidget*, unsigned int, WPARAM, LPARAM)
{
    return 0;
}

int PostMessageA(QWidget*, unsigned int, WPARAM wParam, LPARAM)
{
    PostCommand(static_cast<unsigned int>(wParam & 0xFFFFFFFFu));
    return 1;
}

int PeekMessage(tagMSG*, QWidget*, unsigned int, unsigned int, unsigned int)
{
    return 0;
}

int IsDialogMessageA(QWidget*, tagMSG*)
{
    return 0;
}

// --- Showing, enabling, focus and activation -------------------------------------

void ShowWindow(QWidget* hWnd)
{
    if (IsRealHandle(hWnd))
        hWnd->setVisible(true);
}

void ShowControl(QWidget* hWnd)
{
    ShowWindow(hWnd);
}

void HideWindow(QWidget* hWnd)
{
    if (IsRealHandle(hWnd))
        hWnd->setVisible(false);
}

void HideControl(QWidget* hWnd)
{
    HideWindow(hWnd);
}

void ActivateWindow(QWidget* hWnd, bool)
{
    if (IsRealHandle(hWnd))
        hWnd->activateWindow();
}

void CollapseWindow(QWidget* hWnd, bool)
{
    if (IsRealHandle(hWnd))
        hWnd->showMinimized();
}

void ActivateControl(QWidget* hWnd)
{
    if (IsRealHandle(hWnd))
        hWnd->setFocus(Qt::OtherFocusReason);
}

void DeactivateControl(QWidget* hWnd)
{
    if (IsRealHandle(hWnd))
        hWnd->clearFocus();
}

int EnableWindow(QWidget* hWnd, int bEnable)
{
    if (!IsRealHandle(hWnd))
        return 0;
    const bool wasDisabled = !hWnd->isEnabled();
    hWnd->setEnabled(bEnable != 0);
    return wasDisabled ? 1 : 0;
}

int IsWindowEnabled(QWidget* hWnd)
{
    return IsRealHandle(hWnd) && hWnd->isEnabled() ? 1 : 0;
}

int DestroyWindow(QWidget* hWnd)
{
    if (!IsWindow(hWnd))
        return 0;
    hWnd->deleteLater();
    return 1;
}

int BringWindowToTop(QWidget* hWnd)
{
    QWidget* target = nullptr;
    if (IsValidWindowPtr(hWnd))
        target = hWnd;
    else if (IsControlWidget(hWnd))
        target = GetControlOwner(hWnd);
    if (target == nullptr)
        return 0;
    target->activateWindow();
    target->raise();
    return 1;
}

void ReturnKeyboardToOwner(QWidget* window)
{
    // Only a window that loses the keyboard because it is being hidden, and
    // only while no other window of the program has taken it.
    if (window == nullptr || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Hidden))
        return;
    if (QApplication::activeWindow() != nullptr && QApplication::activeWindow() != window)
        return;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Sheet && type != Qt::Window)
        return;
    QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible() || owner->isMinimized())
        return;
    // Asked of the owner's window itself: while the going window is the
    // focus window Qt counts its owner as active, and activateWindow()
    // would do nothing.
    if (QWindow* handle = owner->windowHandle())
        handle->requestActivate();
}

QWidget* SetFocus(QWidget* hWnd)
{
    if (!IsRealHandle(hWnd))
        return nullptr;
    QWidget* previous = IsControlWidget(hWnd) ? hWnd->window()->focusWidget() : QApplication::activeWindow();
    hWnd->setFocus(Qt::OtherFocusReason);
    return previous;
}

QWidget* GetFocus()
{
    return QApplication::focusWidget();
}

QWidget* GetActiveWindow()
{
    return QApplication::activeWindow();
}

QWidget* GetLastActivePopup(QWidget* hWnd)
{
    if (!IsValidWindowPtr(hWnd) || hWnd != QApplication::activeWindow())
        return nullptr;
    return hWnd;
}

// --- Hierarchy ---------------------------------------------------------------------

QWidget* GetParent(QWidget* hWnd)
{
    if (!IsRealHandle(hWnd))
        return nullptr;
    if (IsControlWidget(hWnd))
        return hWnd->parentWidget();
    CWnd* mainWnd = AfxGetMainWnd();
    QWidget* mainWidget = mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr;
    // The main window is no parent of its own: walks up the parents end there.
    return mainWidget != hWnd && IsRealHandle(mainWidget) ? mainWidget : nullptr;
}

int IsChild(QWidget* hWndParent, QWidget* hWnd)
{
    if (!IsRealHandle(hWndParent) || !IsRealHandle(hWnd))
        return 0;
    return hWnd->parentWidget() == hWndParent ? 1 : 0;
}

QWidget* GetWindow(QWidget* hWnd, unsigned int nCmd)
{
    if (!IsValidWindowPtr(hWnd))
        return nullptr;
    switch (nCmd) {
    case GW_HWNDNEXT:
        return SiblingOf(hWnd, 1);
    case GW_HWNDPREV:
        return SiblingOf(hWnd, -1);
    case GW_CHILD:
        return GetTopWindow(hWnd);
    default:
        return nullptr;
    }
}

QWidget* GetNextWindow(QWidget* hWnd, unsigned int nCmd)
{
    return GetWindow(hWnd, nCmd);
}

QWidget* GetTopWindow(QWidget* hWnd)
{
    if (!IsRealHandle(hWnd))
        return nullptr;
    const QWidgetList children = ChildWidgets(hWnd);
    return children.isEmpty() ? nullptr : children.first();
}

// --- Geometry ------------------------------------------------------------------------

int GetWindowRect(QWidget* hWnd, tagRECT* lpRect)
{
    if (!IsRealHandle(hWnd) || lpRect == nullptr)
        return 0;
    const QPoint topLeft = hWnd->isWindow() ? hWnd->pos() : hWnd->mapToGlobal(QPoint(0, 0));
    const QRect frame = hWnd->frameGeometry();
    *lpRect = tagRECT{topLeft.x(), topLeft.y(), topLeft.x() + frame.width(), topLeft.y() + frame.height()};
    return 1;
}

void SetWindowRect(QWidget* hWnd, const tagRECT* lpRect)
{
    if (!IsRealHandle(hWnd) || lpRect == nullptr)
        return;
    hWnd->move(lpRect->left, lpRect->top);
    const QRect frame = hWnd->frameGeometry();
    const int extraWidth = frame.width() - hWnd->width();
    const int extraHeight = frame.height() - hWnd->height();
    hWnd->resize(lpRect->right - lpRect->left - extraWidth, lpRect->bottom - lpRect->top - extraHeight);
}

int SetWindowPos(QWidget* hWnd, QWidget* hWndInsertAfter, int x, int y, int cx, int cy, unsigned int nFlags)
{
    if (!IsRealHandle(hWnd))
        return 0;
    CWnd* wnd = CWnd::FromHandle(hWnd);
    if (wnd == nullptr)
        return 0;
    CWnd* after = CWnd::FromHandle(hWndInsertAfter);
    if (hWndInsertAfter != nullptr && after == nullptr)
        return 0;
    return wnd->SetWindowPos(after, x, y, cx, cy, nFlags);
}

// --- Cursors -------------------------------------------------------------------------------

void* LoadCursorA(void*, const char* lpCursorName)
{
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(lpCursorName) & 0xFFFFu);
    if (CCursor* cached = CCursor::LoadCursorA(id))
        return cached;
    if (CCursor* theme = CThemeCursor::LoadCursorA(id))
        return theme;
    return CNamedPixMapCursor::LoadCursorA(id);
}

void* SetCursor(void* hCursor, QWidget* hWnd)
{
    if (hCursor != nullptr && IsRealHandle(hWnd))
        static_cast<const CCursor*>(hCursor)->SetCursor(hWnd);
    return nullptr;
}

} // namespace qn
