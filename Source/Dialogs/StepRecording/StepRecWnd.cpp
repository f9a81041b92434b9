#include "Dialogs/StepRecording/StepRecWnd.h"

#include "Dialogs/Base/DialogForm.h"
#include "Dialogs/StepRecording/StepRecKeypad.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiState.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace Ui {

// The picture at the top left, the check box under it and the close button
// at its right; the window sizes them around the picture.
class CCheckedWindow
{
public:
    qn::QNQtPaintFrame* picture = nullptr;
    QCheckBox* checkBox = nullptr;
    QPushButton* closeButton = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CCheckedWindow"));
        dialog->resize(136, 72);
        picture = new qn::QNQtPaintFrame(dialog);
        picture->setObjectName(QStringLiteral("picture"));
        picture->setGeometry(8, 8, 120, 20);
        checkBox = new QCheckBox(dialog);
        checkBox->setObjectName(QStringLiteral("checkBox"));
        checkBox->setGeometry(8, 36, 40, 24);
        closeButton = new QPushButton(QCoreApplication::translate("CCheckedWindow", "Close"), dialog);
        closeButton->setObjectName(QStringLiteral("closeButton"));
        closeButton->setGeometry(56, 36, 72, 24);
    }
};

} // namespace Ui

namespace qn {

// ---------------------------------------------------------------------------
// The strip

void CBtnBmpStatic::AddButton(int left, int top, int right, int bottom, unsigned int command, unsigned int key,
                              int control)
{
    m_buttons.push_back({CRect(left, top, right, bottom), command, key, control});
}

bool CBtnBmpStatic::SetBitmap(unsigned int bitmapId)
{
    if (m_bitmap.LoadBitmapA(bitmapId) == 0)
        return false;
    m_size = m_bitmap.GetSize();
    return m_size.cx > 0 && m_size.cy > 0;
}

int CBtnBmpStatic::Point2Button(CPoint point) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].rect.PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

int CBtnBmpStatic::Key2Button(unsigned int key, int control) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].key == key && m_buttons[i].control == (control != 0 ? 1 : 0))
            return static_cast<int>(i);
    return -1;
}

void CBtnBmpStatic::StoreButton(int index)
{
    if (index >= 0 && index <= kLastRemembered)
        m_nRemembered = index;
}

void CBtnBmpStatic::Repaint()
{
    ++m_nRepaints;
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

bool CBtnBmpStatic::StepRecKey(unsigned int key, int control, int down)
{
    if (down != 0) {
        const int button = Key2Button(key, control);
        if (button < 0 || button == m_nKeyLit)
            return false;
        m_nKeyLit = button;
        m_bPressedLook = true;
        m_nPressed = -1;
        StoreButton(button);
        Repaint();
        return true;
    }
    if (m_nKeyLit < 0)
        return false;
    m_nKeyLit = -1;
    Repaint();
    return true;
}

void CBtnBmpStatic::OnLButtonDown(unsigned int, CPoint point)
{
    const int button = Point2Button(point);
    if (button >= 0 && button != m_nPressed) {
        m_nPressed = button;
        m_bPressedLook = true;
        StoreButton(button);
        Repaint();
    }
}

void CBtnBmpStatic::OnLButtonUp(unsigned int, CPoint point)
{
    const int button = Point2Button(point);
    const int pressed = m_nPressed;
    m_nHot = button;
    if (pressed >= 0) {
        m_nPressed = -1;
        m_bPressedLook = false;
        Repaint();
    }
    // A click completed on its button acts as the button's key.
    if (pressed >= 0 && button == pressed && m_onClick)
        m_onClick(m_buttons[static_cast<std::size_t>(pressed)].command);
}

void CBtnBmpStatic::OnMouseMove(unsigned int nFlags, CPoint point)
{
    const int button = Point2Button(point);
    if ((nFlags & MK_LBUTTON) != 0) {
        const bool look = m_nPressed >= 0 && button == m_nPressed;
        if (look != m_bPressedLook) {
            m_bPressedLook = look;
            Repaint();
        }
        return;
    }
    if (button != m_nHot) {
        m_nHot = button;
        Repaint();
    }
}

void CBtnBmpStatic::DrawButton(CDC* dc, const CRect& rect, bool pressed)
{
    if (dc == nullptr)
        return;
    CPen white(PS_SOLID, 1, 0xFFFFFF);
    CPen grey(PS_SOLID, 1, 0x808080);
    CPen* previous = dc->SelectObject(pressed ? &grey : &white);
    // Top and left, outer line and the one inside it.
    for (int inset = 0; inset < 2; ++inset) {
        dc->MoveTo(rect.left + inset, rect.bottom - 1 - inset);
        dc->LineTo(rect.left + inset, rect.top + inset);
        dc->LineTo(rect.right - 1 - inset, rect.top + inset);
    }
    dc->SelectObject(pressed ? &white : &grey);
    for (int inset = 0; inset < 2; ++inset) {
        dc->MoveTo(rect.left + inset, rect.bottom - 1 - inset);
        dc->LineTo(rect.right - 1 - inset, rect.bottom - 1 - inset);
        dc->LineTo(rect.right - 1 - inset, rect.top + inset);
    }
    dc->SelectObject(previous);
}

void CBtnBmpStatic::OnDraw(CDC* pDC)
{
    if (pDC == nullptr || m_size.cx <= 0)
        return;
    const CRect whole(0, 0, m_size.cx, m_size.cy);
    pDC->DrawBitmap(whole, m_bitmap, whole);
    const int lit = m_nKeyLit >= 0 ? m_nKeyLit : (m_bPressedLook ? m_nPressed : -1);
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
        const bool pressed = i == lit || (i == m_nRemembered && lit < 0);
        if (pressed || i == m_nHot)
            DrawButton(pDC, m_buttons[static_cast<std::size_t>(i)].rect, pressed);
    }
}

// ---------------------------------------------------------------------------
// The checked window

CCheckedWindow::CCheckedWindow(CWnd* pParent) : CDialog(kTemplate, pParent)
{
    m_check.SetControlKind(kControlKindCheckBox);
    RegisterDialogForm<Ui::CCheckedWindow>(this, [](const Ui::CCheckedWindow& form, QNQtDialog* dialog) {
        // A tool window beside the one the user records in, which keeps the
        // activation.
        dialog->setWindowFlags(dialog->windowFlags() | Qt::Tool);
        dialog->setAttribute(Qt::WA_ShowWithoutActivating);
        SetControlID(form.picture, kPicture, kControlKindStatic);
        SetControlID(form.checkBox, kCheck, kControlKindCheckBox);
        SetControlID(form.closeButton, IDCANCEL, kControlKindButton);
    });
}

CCheckedWindow::~CCheckedWindow()
{
    // The picture's frame may outlive this object until Qt deletes it.
    if (auto* form = DialogForm<Ui::CCheckedWindow>(*this))
        form->picture->SetTarget(nullptr);
    if (QWidget* window = GetSafeHwnd()) {
        window->hide();
        DestroyWindow();
    }
}

void CCheckedWindow::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kCheck, m_check);
    DDX_Control(pDX, kPicture, m_strip);
    DDX_Control(pDX, IDCANCEL, m_close);
    DDX_Check(pDX, kCheck, m_nCheck);
}

bool CCheckedWindow::DoCheckedWindow(unsigned int titleId, unsigned int textId, unsigned int bitmapId, int show)
{
    const CString title = CString::LoadString_(titleId);
    const CString text = CString::LoadString_(textId);
    CBitmap probe;
    if (title.IsEmpty() || text.IsEmpty() || probe.LoadBitmapA(bitmapId) == 0)
        return false;
    if (!Create(kTemplate, GetParent()))
        return false;
    SetWindowText(title.GetString());
    auto* form = DialogForm<Ui::CCheckedWindow>(*this);
    if (form == nullptr || !m_strip.SetBitmap(bitmapId))
        return false;
    form->checkBox->setText(QString::fromUtf8(text.GetString()));
    // The strip as large as the picture; the others moved by its growth.
    const QRect old = form->picture->geometry();
    const int dx = static_cast<int>(m_strip.GetPictureSize().cx) - old.width();
    const int dy = static_cast<int>(m_strip.GetPictureSize().cy) - old.height();
    form->picture->setGeometry(old.x(), old.y(), old.width() + dx, old.height() + dy);
    form->picture->SetTarget(&m_strip);
    form->closeButton->move(form->closeButton->pos() + QPoint(dx, dy));
    form->checkBox->setGeometry(form->checkBox->x(), form->checkBox->y() + dy, form->checkBox->width() + dx,
                                form->checkBox->height());
    QWidget* window = GetSafeHwnd();
    window->setFixedSize(window->width() + dx, window->height() + dy);
    if (show != 0)
        ShowWindow(SW_SHOW);
    return true;
}

void CCheckedWindow::OnCancel()
{
    UpdateData(1);
    // Hidden, not ended: its owner destroys it.
    ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------------------
// The step-recording window

CStepRecWnd::CStepRecWnd(CWnd* pParent) : CCheckedWindow(pParent)
{
    for (const SStepRecKey& key : kStepRecKeys)
        m_strip.AddButton(key.left, key.top, key.right, key.bottom, key.command, key.key, key.control);
    m_strip.m_onClick = [this](unsigned int command) { StepRecCmd(command); };
    DoCheckedWindow(kTitle, kText, kPictureId, 0);
}

unsigned int CStepRecWnd::KeyToCmd(unsigned int key, bool control)
{
    switch (key) {
    case 111: return 310;
    case 106: return 311;
    case 109: return 312;
    case 103: return 313;
    case 104: return 314;
    case 105:
    case 57: return 315;
    case 96: return 316;
    case 97: return 317;
    case 98: return 318;
    case 99: return 319;
    case 100: return 320;
    case 101: return 321;
    case 102: return 322;
    case 110:
    case 46: return 323;
    case 37: return control ? 326 : 324;
    case 39: return control ? 327 : 325;
    case 13: return 325;
    case 107: return 327;
    default: return 0;
    }
}

unsigned int CStepRecWnd::VirtualKeyOf(int qtKey, bool keypad)
{
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 96 + static_cast<unsigned int>(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Slash: return keypad ? 111 : 0;
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Minus: return keypad ? 109 : 0;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Period:
    case Qt::Key_Comma: return keypad ? 110 : 0;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Left: return 37;
    case Qt::Key_Right: return 39;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_9: return 57;
    default: return 0;
    }
}

CMidiRecState* CStepRecWnd::RecordingState() const
{
    CMidiState* state = CMidiPlayback::GetInstance()->GetState();
    CMidiRecState* record = state != nullptr ? state->GetRecState() : nullptr;
    return record != nullptr && record->GetStepWindow() == this ? record : nullptr;
}

void CStepRecWnd::StepRecCmd(unsigned int command)
{
    if (CMidiRecState* record = RecordingState())
        record->OnStepRecordingCmd(command);
}

void CStepRecWnd::StepRecKey(unsigned int key, int control, int down)
{
    m_strip.StepRecKey(key, control, down);
    const unsigned int command = KeyToCmd(key, control != 0);
    if (down != 0 && command != 0)
        StepRecCmd(command);
}

int CStepRecWnd::OnInitDialog()
{
    CCheckedWindow::OnInitDialog();
    QWidget* window = GetSafeHwnd();
    auto* form = DialogForm<Ui::CCheckedWindow>(*this);
    if (window == nullptr || form == nullptr)
        return 1;
    // The keypad's keys, wherever the focus is in the window.
    auto* keys = new LambdaEventFilter(window);
    const auto key = [this](QObject*, QEvent* event) {
        auto* press = static_cast<QKeyEvent*>(event);
        const unsigned int vk = VirtualKeyOf(press->key(), (press->modifiers() & Qt::KeypadModifier) != 0);
        const bool control = (press->modifiers() & Qt::ControlModifier) != 0;
        if (KeyToCmd(vk, control) == 0)
            return false;
        StepRecKey(vk, control ? 1 : 0, event->type() == QEvent::KeyPress ? 1 : 0);
        return true;
    };
    keys->RegisterLambdaFilterImpl(QEvent::KeyPress, key);
    keys->RegisterLambdaFilterImpl(QEvent::KeyRelease, key);
    window->installEventFilter(keys);
    form->checkBox->installEventFilter(keys);
    form->closeButton->installEventFilter(keys);
    // The strip's mouse.
    auto* mouse = new LambdaEventFilter(window);
    const auto pointOf = [](QEvent* event) {
        const QPoint at = static_cast<QMouseEvent*>(event)->pos();
        return CPoint(at.x(), at.y());
    };
    mouse->RegisterLambdaFilterImpl(QEvent::MouseButtonPress, [this, pointOf](QObject*, QEvent* event) {
        m_strip.OnLButtonDown(MK_LBUTTON, pointOf(event));
        return true;
    });
    mouse->RegisterLambdaFilterImpl(QEvent::MouseButtonDblClick, [this, pointOf](QObject*, QEvent* event) {
        m_strip.OnLButtonDown(MK_LBUTTON, pointOf(event));
        return true;
    });
    mouse->RegisterLambdaFilterImpl(QEvent::MouseButtonRelease, [this, pointOf](QObject*, QEvent* event) {
        m_strip.OnLButtonUp(0, pointOf(event));
        return true;
    });
    mouse->RegisterLambdaFilterImpl(QEvent::MouseMove, [this, pointOf](QObject*, QEvent* event) {
        const bool held = (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0;
        m_strip.OnMouseMove(held ? MK_LBUTTON : 0, pointOf(event));
        return false;
    });
    form->picture->setMouseTracking(true);
    form->picture->installEventFilter(mouse);
    return 1;
}

namespace {

void* ShowStepRecWindow()
{
    auto* window = new CStepRecWnd(nullptr);
    if (window->GetSafeHwnd() == nullptr) {
        delete window;
        return nullptr;
    }
    window->ShowWindow(SW_SHOW);
    return window;
}

void HideStepRecWindow(void* window)
{
    auto* step = static_cast<CStepRecWnd*>(window);
    // Hidden at once: Qt deletes the widget only later, and a shown window
    // would go on taking keys (its Escape) until then.
    if (step->GetSafeHwnd() != nullptr) {
        step->UpdateData(1);
        step->ShowWindow(SW_HIDE);
    }
    delete step;
}

const CMidiRecState::StepWindowHooks kHooks{&ShowStepRecWindow, &HideStepRecWindow};

} // namespace

void CStepRecWnd::InstallRecordingHooks()
{
    CMidiRecState::SetStepWindowHooks(&kHooks);
}

} // namespace qn
