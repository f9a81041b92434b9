#include "Mac/MacMFC/Controls/Dialog.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Shortcut.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <unordered_map>

namespace qn {

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog* CDialog::sm_pFirstDialog = nullptr;

namespace {

// Room the window frame's title bar takes beside the title: its icon and
// its buttons.
constexpr int kTitleBarButtonsWidth = 120;

constexpr unsigned int kArrowCursorId = 32512;
constexpr unsigned int kHelpIdOffset = 0x20000;
constexpr unsigned int kCommandHelpContext = 1;
constexpr unsigned int WM_NEXTDLGCTL = 0x28;
constexpr unsigned int DM_GETDEFID = 0x400;
constexpr unsigned int DM_SETDEFID = 0x401;
constexpr unsigned int kKeyDown = 0x100;
constexpr unsigned int kVkEscape = 27;
constexpr unsigned int kVkCancel = 3;
constexpr unsigned int kEsMultiline = 4;
constexpr unsigned int kFirstRoutedCommand = 0x8000;
constexpr unsigned int kLastRoutedCommand = 0xEFFF;

// The creation functions by key.  Lives until the program ends; keys are
// never reused.
struct FormRegistry
{
    std::unordered_map<unsigned int, CDialog::CreationFunction> functions;
    unsigned int nextKey = 1;
};

FormRegistry& Registry()
{
    static FormRegistry registry;
    return registry;
}

const char* IntegerTemplateName(unsigned int nID)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(nID & 0xFFFFu));
}

bool IsIntegerName(const char* name)
{
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFFu;
}

// Holds the mouse lock for a modal run and gives it back however the run ends.
class MouseLockScope
{
public:
    explicit MouseLockScope(CWnd* holder) : m_saved(CCmdTarget::m_pMac_MouseLocker)
    {
        CCmdTarget::m_pMac_MouseLocker = holder;
    }
    ~MouseLockScope() { CCmdTarget::m_pMac_MouseLocker = m_saved; }
    MouseLockScope(const MouseLockScope&) = delete;
    MouseLockScope& operator=(const MouseLockScope&) = delete;

private:
    CWnd* m_saved;
};

// The standard buttons that receive control identifiers.
struct StandardButton
{
    QDialogButtonBox::StandardButton button;
    int id;
};

const StandardButton kStandardButtons[] = {
    {QDialogButtonBox::Ok, 1},     {QDialogButtonBox::Cancel, 2}, {QDialogButtonBox::Close, 8},
    {QDialogButtonBox::Abort, 3},  {QDialogButtonBox::Retry, 4},  {QDialogButtonBox::Ignore, 5},
    {QDialogButtonBox::Yes, 6},
};

} // namespace

// ---------------------------------------------------------------------------
// Construction and registration

CDialog::CDialog()
{
    AddDialog();
}

CDialog::CDialog(const char* lpszTemplateName, CWnd* pParentWnd) : m_lpszTemplateName(lpszTemplateName)
{
    m_pParentWnd = pParentWnd;
    if (lpszTemplateName != nullptr && IsIntegerName(lpszTemplateName))
        m_nIDHelp = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(lpszTemplateName));
    AddDialog();
}

CDialog::CDialog(unsigned int nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(IntegerTemplateName(nIDTemplate))
{
    m_pParentWnd = pParentWnd;
    AddDialog();
}

CDialog::CDialog(CWnd* pParentWnd) : m_nIDHelp(kNoHelpId), m_lpszTemplateName(IntegerTemplateName(0xFFFF))
{
    m_pParentWnd = pParentWnd;
    AddDialog();
}

CDialog::~CDialog()
{
    RemoveDialog();
    if (GetSafeHwnd() != nullptr)
        CDialog::DestroyWindow();
    if (m_nFormKey != 0)
        Registry().functions.erase(m_nFormKey);
}

void CDialog::DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(CreationFunction fn)
{
    FormRegistry& registry = Registry();
    if (m_nFormKey != 0)
        registry.functions.erase(m_nFormKey);
    const unsigned int key = registry.nextKey++;
    registry.functions[key] = std::move(fn);
    m_nFormKey = key;
    m_nIDHelp = key;
}

const CDialog::CreationFunction* CDialog::RegisteredForm() const
{
    if (m_nFormKey == 0)
        return nullptr;
    const auto found = Registry().functions.find(m_nFormKey);
    return found != Registry().functions.end() ? &found->second : nullptr;
}

bool CDialog::HasCreationFunction(unsigned int key)
{
    return Registry().functions.count(key) != 0;
}

QWidget* CDialog::MainWindowIfNull(QWidget* widget)
{
    if (widget != nullptr)
        return widget;
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

void CDialog::AddDialog()
{
    m_pNextDialog = nullptr;
    CDialog** link = &sm_pFirstDialog;
    while (*link != nullptr) {
        if (*link == this)
            return;
        link = &(*link)->m_pNextDialog;
    }
    *link = this;
}

void CDialog::RemoveDialog()
{
    for (CDialog** link = &sm_pFirstDialog; *link != nullptr; link = &(*link)->m_pNextDialog) {
        if (*link == this) {
            *link = m_pNextDialog;
            m_pNextDialog = nullptr;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Running

QNQtDialog* CDialog::GetQDialog() const
{
    return qobject_cast<QNQtDialog*>(GetSafeHwnd());
}

bool CDialog::HasTemplate() const
{
    return m_lpszTemplateName != nullptr || m_hDialogTemplate != nullptr || m_lpDialogTemplate != nullptr;
}

void ShowNoFormMessage()
{
    ::qn::MessageBoxA(CDialog::MainWindowIfNull(nullptr), kNoFormMessage, nullptr, MB_ICONWARNING);
}

void CDialog::ShowNoForm() const
{
    ShowNoFormMessage();
}

bool CDialog::BuildForm(const CreationFunction& create)
{
    QNQtDialog* dialog = create();
    if (dialog == nullptr)
        return false;
    m_hWnd = dialog;
    m_pWindowWidget = dialog;
    m_pControlWidget = nullptr;
    m_bOwnsWidget = true;
    RememberPtrToProperty();
    return true;
}

int CDialog::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QString::fromUtf8(GetRuntimeClass()->m_lpszClassName);
    request.type = m_nIDHelp;
    QVariant answer;
    DialogModalAction action;
    if (AnswerModal(request, &answer)) {
        if (answer.userType() == qMetaTypeId<DialogModalAction>())
            action = answer.value<DialogModalAction>();
        else if (answer.isValid())
            return answer.toInt();
    }
    return RunModal(action);
}

int CDialog::RunModal(const DialogModalAction& action)
{
    const CreationFunction* registered = RegisteredForm();
    if (registered == nullptr) {
        ShowNoForm();
        return IDCANCEL;
    }
    const CreationFunction create = *registered;

    ReleaseCapture();
    const MouseLockScope lock(this);
    if (!HasTemplate())
        return IDCANCEL;
    m_nEndCode = IDCANCEL;
    m_bEnded = false;
    if (GetSafeHwnd() == nullptr && !BuildForm(create))
        return IDCANCEL;
    try {
        return RunForm(action);
    } catch (...) {
        DestroyWindow();
        throw;
    }
}

int CDialog::RunForm(const DialogModalAction& action)
{
    SetCursor(::qn::LoadCursorA(nullptr, IntegerTemplateName(kArrowCursorId)));
    OnInitDialog();
    AdjustSize();
    QNQtDialog* dialog = GetQDialog();
    // A dialog that ended while it was initialised (a failing exchange, a
    // handler calling EndDialog) is not run: Qt would show it and wait.
    if (dialog != nullptr && !m_bEnded) {
        if (action)
            QTimer::singleShot(0, dialog, [this, action] { action(this); });
        dialog->exec();
    }
    DestroyWindow();
    return m_nEndCode;
}

int CDialog::Create(const char* lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (m_nIDHelp == 0 && lpszTemplateName != nullptr && IsIntegerName(lpszTemplateName))
        m_nIDHelp = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(lpszTemplateName));
    m_pParentWnd = pParentWnd;
    const CreationFunction* registered = RegisteredForm();
    if (registered == nullptr) {
        ShowNoForm();
        return 0;
    }
    const CreationFunction create = *registered;
    if (GetSafeHwnd() == nullptr && !BuildForm(create))
        return 0;
    m_nEndCode = IDCANCEL;
    m_bEnded = false;
    OnInitDialog();
    AdjustSize();
    return 1;
}

int CDialog::Create(unsigned int nIDTemplate, CWnd* pParentWnd)
{
    return Create(IntegerTemplateName(nIDTemplate), pParentWnd);
}

int CDialog::CreateIndirect(const DLGTEMPLATE*, CWnd*, void*)
{
    return 0;
}

int CDialog::CreateIndirect(void*, CWnd*)
{
    return 0;
}

int CDialog::CreateIndirect(const DLGTEMPLATE*, CWnd*, void*, void*)
{
    return 0;
}

int CDialog::CreateIndirect(void*, CWnd*, void*)
{
    return 0;
}

void CDialog::EndDialog(int nResult)
{
    if (GetSafeHwnd() != nullptr)
        ShowWindow(SW_HIDE);
    RemoveHandlers();
    m_nEndCode = nResult;
    m_bEnded = true;
    if (QNQtDialog* dialog = GetQDialog())
        dialog->done(nResult);
}

// ---------------------------------------------------------------------------
// Initialisation and ending

int CDialog::OnInitDialog()
{
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);
    SetDlgCtrlID(static_cast<int>(reinterpret_cast<std::uintptr_t>(m_lpszTemplateName) & 0xFFFFFFFFu));
    RegisterForQtEvents({QEvent::Close});
    SetButtonBoxIDs();
    MakeQtConnections();
    if (QWidget* form = GetSafeHwnd()) {
        InstallShortcut(QKeySequence(QStringLiteral("Esc")), form, [form] { form->close(); },
                        Qt::WidgetWithChildrenShortcut);
    }
    InstallHandlers();
    if (UpdateData(0))
        return 1;
    EndDialog(-1);
    return 0;
}

void CDialog::SetButtonBoxIDs()
{
    QNQtDialog* dialog = GetQDialog();
    if (dialog == nullptr || dialog->GetUI() == nullptr)
        return;
    QDialogButtonBox* box = dialog->GetUI()->GetButtonBox();
    if (box == nullptr)
        return;
    for (const StandardButton& standard : kStandardButtons) {
        if (QPushButton* button = box->button(standard.button))
            SetControlID(button, standard.id, 0);
    }
}

void CDialog::MakeQtConnections()
{
    QWidget* form = GetSafeHwnd();
    if (form == nullptr)
        return;
    const struct
    {
        int id;
        void (CDialog::*handler)();
    } connections[] = {{IDOK, &CDialog::OnOK}, {IDCANCEL, &CDialog::OnCancel}, {8, &CDialog::OnClose}};
    for (const auto& connection : connections) {
        const ControlID id{connection.id, kControlKindButton};
        QWidget* control = nullptr;
        if (::qn::GetControlByID(form, &id, &control) != 0)
            continue;
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button == nullptr)
            continue;
        const auto handler = connection.handler;
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

void CDialog::OnOK()
{
    if (!UpdateData(1))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    OnCancel();
}

// ---------------------------------------------------------------------------
// Size

void CDialog::SetSizeConstraint(SizeConstraint width, SizeConstraint height)
{
    m_eWidthConstraint = width;
    m_eHeightConstraint = height;
}

void CDialog::AdjustSize()
{
    QWidget* form = GetSafeHwnd();
    if (form == nullptr)
        return;
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    form->adjustSize();
    // The title bar shows the whole title beside the frame's buttons: a
    // form narrower than its title is widened.
    const int titleWidth = form->fontMetrics().horizontalAdvance(form->windowTitle()) + kTitleBarButtonsWidth;
    if (!form->windowTitle().isEmpty() && form->width() < titleWidth)
        form->resize(titleWidth, form->height());
    const int width = form->geometry().width();
    const int height = form->geometry().height();
    switch (m_eWidthConstraint) {
    case kFixed: form->setFixedWidth(width); break;
    case kMinimum: form->setMinimumWidth(width); break;
    case kMaximum: form->setMaximumWidth(width); break;
    case kNone: break;
    }
    switch (m_eHeightConstraint) {
    case kFixed: form->setFixedHeight(height); break;
    case kMinimum: form->setMinimumHeight(height); break;
    case kMaximum: form->setMaximumHeight(height); break;
    case kNone: break;
    }
}

void CDialog::SaveGeometry()
{
    m_savedGeometry = GetGeometry();
}

void CDialog::RestoreGeometry()
{
    SetGeometry(m_savedGeometry);
}

// ---------------------------------------------------------------------------
// Routing

int CDialog::PreTranslateMessage(tagMSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return 1;
    if (pMsg == nullptr)
        return 0;
    // No frame window here has a help mode yet, so step on to the keys.
    const bool escape = pMsg->message == kKeyDown && (pMsg->wParam == kVkEscape || pMsg->wParam == kVkCancel);
    if (escape && pMsg->hwnd != nullptr) {
        ControlID id{};
        const bool isEdit = ::qn::GetControlID(pMsg->hwnd, &id) == 0 && id.kind == kControlKindEdit;
        const auto style = static_cast<unsigned int>(::qn::GetWindowLong(pMsg->hwnd, GWL_STYLE));
        if (isEdit && (style & kEsMultiline) != 0) {
            QWidget* cancel = ::qn::GetDlgItem(GetSafeHwnd(), IDCANCEL);
            if (cancel == nullptr || cancel->isEnabled()) {
                SendMessage(WM_COMMAND, IDCANCEL, 0);
                return 1;
            }
        }
    }
    return PreTranslateInput(pMsg);
}

int CDialog::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return 1;
    if ((nCode != 0 && nCode != -1) || nID < kFirstRoutedCommand || nID > kLastRoutedCommand)
        return 0;
    if (CWnd* parent = GetParent()) {
        if (parent->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return 1;
    }
    CWinThread* thread = AfxGetThread();
    return thread != nullptr && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Compatibility members

int CDialog::InitModalIndirect(void* hDialogTemplate, CWnd* pParentWnd)
{
    m_hDialogTemplate = hDialogTemplate;
    if (m_pParentWnd == nullptr)
        m_pParentWnd = pParentWnd;
    return 1;
}

int CDialog::InitModalIndirect(const DLGTEMPLATE* lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpDialogInit = lpDialogInit;
    if (m_pParentWnd == nullptr)
        m_pParentWnd = pParentWnd;
    return 1;
}

QWidget* CDialog::PreModal()
{
    if (CWinApp* app = AfxGetApp())
        app->EnableModeless(0);
    return nullptr;
}

void CDialog::NextDlgCtrl() const
{
    ::qn::SendMessage(GetSafeHwnd(), WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::qn::SendMessage(GetSafeHwnd(), WM_NEXTDLGCTL, 1, 0);
}

void CDialog::SetDefID(unsigned int nID)
{
    ::qn::SendMessage(GetSafeHwnd(), DM_SETDEFID, nID, 0);
}

unsigned int CDialog::GetDefID() const
{
    return static_cast<unsigned int>(::qn::SendMessage(GetSafeHwnd(), DM_GETDEFID, 0, 0));
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        if (m_nIDHelp == 0)
            return 0;
        lParam = static_cast<LPARAM>(m_nIDHelp) + kHelpIdOffset;
    }
    if (CWinApp* app = AfxGetApp())
        app->WinHelpInternal(static_cast<unsigned long>(lParam), kCommandHelpContext);
    return 1;
}

LRESULT CDialog::OnHelpHitTest(WPARAM, LPARAM)
{
    return m_nIDHelp == 0 ? 0 : static_cast<LRESULT>(m_nIDHelp) + kHelpIdOffset;
}

LRESULT CDialog::HandleInitDialog(WPARAM wParam, LPARAM lParam)
{
    PreInitDialog();
    return DefWindowProc(0x110, wParam, lParam);
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM lParam)
{
    OnSetFont(CFont::FromHandle(reinterpret_cast<CFont*>(wParam)));
    return DefWindowProc(0x30, wParam, lParam);
}

void CDialog::ZeroInit()
{
    m_nIDHelp = 0;
    m_pNextDialog = nullptr;
    m_lpszTemplateName = nullptr;
    m_hDialogTemplate = nullptr;
    m_lpDialogTemplate = nullptr;
    m_lpDialogInit = nullptr;
    m_nEndCode = 0;
}

void CDialog::OnLButtonDblClk(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnLButtonDown(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnLButtonUp(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnMButtonDblClk(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnMButtonDown(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnMButtonUp(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnMouseMove(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnRButtonDblClk(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnRButtonDown(unsigned int, CPoint) { SetHandlerResult(false); }
void CDialog::OnRButtonUp(unsigned int, CPoint) { SetHandlerResult(false); }

} // namespace qn
