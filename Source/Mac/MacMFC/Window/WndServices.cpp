// The window services: timers, scroll bars, invalidation and drawing
// contexts, window and dialog-item text, buttons by identifier, data
// exchange and the message box.
#include "Mac/MacMFC/Window/Wnd.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/TextBuffer.h"
#include "Mac/MacOthers/System/WndTimer.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qn {

namespace {

// The application title is string 128.
constexpr unsigned int kApplicationTitleId = 128;
constexpr unsigned int kIconExclamation = 0x30;
constexpr unsigned int kFrameworkErrorStringId = 61704;
// The update request reflected to a control: low word 0xFFFF, high word
// the reflected WM_COMMAND.
constexpr unsigned int kReflectedUpdateCode = ((WM_REFLECT_BASE + WM_COMMAND) << 16) | 0xFFFFu;

// The text of a control of the given kind; false for kinds without one.
bool ReadControlText(QWidget* control, unsigned int kind, QString* text)
{
    switch (kind) {
    case kControlKindButton:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return *text = button->text(), true;
        return false;
    case kControlKindEditCombo:
    case kControlKindCombo:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return *text = combo->currentText(), true;
        return false;
    case kControlKindEdit:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return *text = edit->text(), true;
        return false;
    case kControlKindGroupBox:
        if (auto* group = qobject_cast<QGroupBox*>(control))
            return *text = group->title(), true;
        return false;
    case kControlKindStatic:
        if (auto* label = qobject_cast<QLabel*>(control))
            return *text = label->text(), true;
        return false;
    default:
        return false;
    }
}

// Gives the text to a control of the given kind; other kinds keep theirs.
void WriteControlText(QWidget* control, unsigned int kind, const QString& text)
{
    switch (kind) {
    case kControlKindButton:
    case kControlKindCheckBox:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
        return;
    case kControlKindEditCombo:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentText(text);
        return;
    case kControlKindEdit:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(text);
        return;
    case kControlKindGroupBox:
        if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(text);
        return;
    case kControlKindStatic:
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        return;
    default:
        return;
    }
}

unsigned int KindOf(QWidget* control)
{
    ControlID id{};
    return ::qn::GetControlID(control, &id) == 0 ? id.kind : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Timers

unsigned int CWnd::SetTimer(unsigned int nIDEvent, unsigned int nElapse, TimerProc lpfnTimer)
{
    RemoveTimer(nIDEvent);
    auto* timer = new CWndTimer(this, nIDEvent, [this](unsigned int id) { OnTimer(id); });
    timer->SetTimer(nElapse, lpfnTimer);
    if (m_pTimers == nullptr)
        m_pTimers = new std::map<unsigned int, CWndTimer*>;
    (*m_pTimers)[nIDEvent] = timer;
    return nIDEvent;
}

int CWnd::KillTimer(unsigned int nIDEvent)
{
    if (m_pTimers == nullptr)
        return 0;
    auto found = m_pTimers->find(nIDEvent);
    if (found == m_pTimers->end())
        return 0;
    delete found->second;
    m_pTimers->erase(found);
    return 1;
}

unsigned int CWnd::GetTimerElapse(unsigned int nIDEvent) const
{
    if (m_pTimers == nullptr)
        return 0;
    auto found = m_pTimers->find(nIDEvent);
    return found == m_pTimers->end() ? 0 : static_cast<unsigned int>(found->second->GetPeriod());
}

void CWnd::RemoveTimer(unsigned int nIDEvent)
{
    if (!KillTimer(nIDEvent) || !m_pTimers->empty())
        return;
    delete m_pTimers;
    m_pTimers = nullptr;
}

// ---------------------------------------------------------------------------
// Scroll bars.  No scroll-bar control class exists yet, so every window
// takes the path of a window without scroll-bar controls.

int CWnd::SetScrollPos(int nBar, int nPos, int bRedraw)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar != nullptr ? bar->SetScrollPos(nPos, bRedraw) : 1;
}

int CWnd::GetScrollPos(int nBar) const
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    return bar != nullptr ? bar->GetScrollPos() : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, int bRedraw)
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar))
        bar->SetScrollRange(nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    if (CScrollBar* bar = GetScrollBarCtrl(nBar)) {
        bar->GetScrollRange(lpMinPos, lpMaxPos);
        return;
    }
    QN_NOT_IMPLEMENTED();
    if (lpMinPos != nullptr)
        *lpMinPos = 0;
    if (lpMaxPos != nullptr)
        *lpMaxPos = 0;
}

int CWnd::GetScrollLimit(int nBar)
{
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(nBar, &nMin, &nMax);
    return nMax;
}

int CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, int bRedraw)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar == nullptr)
        return 0;
    bar->SetScrollInfo(lpScrollInfo, bRedraw);
    return 1;
}

int CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, unsigned int nMask)
{
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar == nullptr || lpScrollInfo == nullptr)
        return 0;
    lpScrollInfo->cbSize = 32;
    lpScrollInfo->fMask = nMask;
    return bar->GetScrollInfo(lpScrollInfo, nMask);
}

void CWnd::EnableScrollBarCtrl(int nBar, int bEnable)
{
    if (nBar == SB_BOTH) {
        EnableScrollBarCtrl(SB_HORZ, bEnable);
        EnableScrollBarCtrl(SB_VERT, bEnable);
        return;
    }
    CScrollBar* bar = GetScrollBarCtrl(nBar);
    if (bar == nullptr) {
        ShowScrollBar(nBar, bEnable);
        return;
    }
    if (!bEnable)
        bar->SetScrollRange(0, 0, 1);
    ::qn::EnableWindow(bar->GetSafeHwnd(), bEnable);
}

// ---------------------------------------------------------------------------
// Invalidation and drawing contexts

void CWnd::Invalidate(int)
{
    if (IsWindowOrControl())
        Update();
}

void CWnd::InvalidateRect(LPCRECT lpRect, int)
{
    if (lpRect == nullptr)
        Update();
    else
        Update(CRect(*lpRect));
}

void CWnd::UpdateWindow()
{
    Update();
}

int CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, unsigned int flags)
{
    QWidget* target = GetControlWidget() != nullptr ? GetControlWidget() : Widget();
    if (target == nullptr)
        return 0;
    if (prgnUpdate != nullptr || !(flags & RDW_INVALIDATE))
        return 1;
    const bool now = (flags & RDW_UPDATENOW) != 0;
    if (lpRectUpdate == nullptr) {
        now ? target->repaint() : target->update();
        return 1;
    }
    const QRect rect = static_cast<QRect>(CRect(*lpRectUpdate));
    now ? target->repaint(rect) : target->update(rect);
    return 1;
}

void* CWnd::MacGetHDC()
{
    // 1 by 1 pixel pixmaps that live until the program ends.  A pixmap takes
    // one painter at a time, so a painter still open elsewhere (another
    // window's context) sends the next one to another pixmap.
    static auto* pixmaps = new std::vector<std::unique_ptr<QPixmap>>;
    for (const auto& pixmap : *pixmaps) {
        if (!pixmap->paintingActive())
            return new QPainter(pixmap.get());
    }
    pixmaps->push_back(std::make_unique<QPixmap>(1, 1));
    return new QPainter(pixmaps->back().get());
}

CDC* CWnd::GetDC()
{
    if (m_pDC != nullptr) {
        if (!m_pDC->QNQt_IsWidgetDC())
            ++m_nDCReuseCount;
        return m_pDC;
    }
    m_pDC = new CDC(this, MacGetHDC(), nullptr);
    m_nDCReuseCount = 0;
    return m_pDC;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    // Only the cached context is released here; a paint's context belongs
    // to the paint, and a context this window did not hand out is left be.
    if (pDC == nullptr || pDC != m_pDC || m_pDC->QNQt_IsWidgetDC())
        return 1;
    if (m_nDCReuseCount > 0) {
        --m_nDCReuseCount;
        return 1;
    }
    DeleteCachedDC();
    return 1;
}

void CWnd::DeleteCachedDC()
{
    if (m_pDC != nullptr && !m_pDC->QNQt_IsWidgetDC())
        delete m_pDC;
    m_pDC = nullptr;
    m_nDCReuseCount = 0;
}

// ---------------------------------------------------------------------------
// Text and font

void CWnd::GetWindowText(CString& rString) const
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return;
    QString text;
    if (!IsControl())
        text = widget->windowTitle();
    else if (!ReadControlText(widget, KindOf(widget), &text))
        return;
    rString = CString(text.toUtf8().constData());
}

int CWnd::GetWindowText(char* lpszStringBuf, int nMaxCount) const
{
    CString text;
    GetWindowText(text);
    return CopyToBuffer(text, lpszStringBuf, nMaxCount);
}

int CWnd::GetWindowTextLength() const
{
    CString text;
    GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetWindowText(const char* lpszString)
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return;
    const QString text = QString::fromUtf8(lpszString != nullptr ? lpszString : "");
    const QSignalBlocker blocker(widget);
    if (!IsControl())
        widget->setWindowTitle(text);
    else
        WriteControlText(widget, KindOf(widget), text);
}

void CWnd::SetFont(CFont* pFont, int)
{
    m_pFont = pFont;
    if (pFont != nullptr && Widget() != nullptr)
        Widget()->setFont(pFont->ToQFont(Widget()));
}

int CWnd::GetDlgItemText(int nID, CString& rString)
{
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, char* lpStr, int nMaxCount)
{
    CString text;
    GetDlgItemText(nID, text);
    return CopyToBuffer(text, lpStr, nMaxCount);
}

unsigned int CWnd::GetDlgItemInt(int nID, int*, int)
{
    CString text;
    GetDlgItemText(nID, text);
    return static_cast<unsigned int>(std::strtol(text.GetString(), nullptr, 10));
}

void CWnd::SetDlgItemText(int nID, const char* lpszString)
{
    CWnd* item = GetDlgItem(nID);
    if (item == nullptr)
        return;
    CString text(lpszString != nullptr ? lpszString : "");
    text.Replace("\r\n", "\r");
    item->SetWindowText(text);
}

void CWnd::SetDlgItemInt(int nID, unsigned int nValue, int)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(nValue));
    SetDlgItemText(nID, text);
}

// ---------------------------------------------------------------------------
// Buttons by identifier

QWidget* CWnd::FindControl(int nID, std::initializer_list<unsigned int> kinds) const
{
    QWidget* widget = Widget();
    if (widget == nullptr)
        return nullptr;
    for (unsigned int kind : kinds) {
        const ControlID id{nID, kind};
        QWidget* control = nullptr;
        if (::qn::GetControlByID(widget, &id, &control) == 0 && control != nullptr)
            return control;
    }
    return nullptr;
}

void CWnd::CheckDlgButton(int nIDButton, unsigned int nCheck)
{
    if (nCheck > 1)
        return;
    auto* button = qobject_cast<QAbstractButton*>(
        FindControl(nIDButton, {kControlKindCheckBox, kControlKindRadio, kControlKindButton}));
    if (button == nullptr)
        return;
    const QSignalBlocker blocker(button);
    button->setChecked(nCheck == 1);
}

unsigned int CWnd::IsDlgButtonChecked(int nIDButton) const
{
    auto* button = qobject_cast<QAbstractButton*>(
        FindControl(nIDButton, {kControlKindCheckBox, kControlKindRadio, kControlKindButton}));
    if (button == nullptr)
        return 2;
    return button->isChecked() ? 1 : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    if (!IsWindowOrControl())
        return;
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        if (auto* radio = qobject_cast<QAbstractButton*>(FindControl(nID, {kControlKindRadio})))
            radio->setChecked(nID == nIDCheckButton);
    }
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        const unsigned int state = IsDlgButtonChecked(nID);
        if (state != 0 && state != 2)
            return nID;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Data exchange and message box

int CWnd::UpdateData(int bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The failing validation has told the user already.
        e->Delete();
        return 0;
    } catch (CException* e) {
        e->ReportError(kIconExclamation, kFrameworkErrorStringId);
        e->Delete();
        return 0;
    }
    return 1;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, int)
{
    CCmdUI state;
    for (CWnd* child : MacGetChildren()) {
        if (child == nullptr)
            continue;
        state.m_nID = static_cast<unsigned int>(child->GetDlgCtrlID());
        state.m_pOther = child;
        if (child->CCmdTarget::OnCmdMsg(0, static_cast<int>(kReflectedUpdateCode), &state, nullptr))
            continue;
        if (CCmdTarget::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr))
            continue;
        state.DoUpdate(pTarget, 0);
    }
}

int CWnd::MessageBoxA(const char* lpszText, const char* lpszCaption, unsigned int nType)
{
    if (lpszCaption != nullptr)
        return ::qn::MessageBoxA(Widget(), lpszText, lpszCaption, nType);
    const CString title = CString::LoadString_(kApplicationTitleId);
    return ::qn::MessageBoxA(Widget(), lpszText, title, nType);
}

} // namespace qn
