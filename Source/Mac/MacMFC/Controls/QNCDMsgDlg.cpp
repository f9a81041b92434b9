#include "Mac/MacMFC/Controls/QNCDMsgDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cstdint>

namespace qn {

IMPLEMENT_DYNAMIC(CQNCDMsgDlg, CDialog)

BEGIN_MESSAGE_MAP(CQNCDMsgDlg, CDialog)
    ON_BN_CLICKED(CQNCDMsgDlg::kContinueId, OnBnClickedContinueBtn)
    ON_BN_CLICKED(CQNCDMsgDlg::kCancelId, OnBnClickedCancel)
END_MESSAGE_MAP()

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CQNCDMsgDlg>;

constexpr unsigned int kStringHelpContext = 0xFFFFFFFFu;
constexpr unsigned int kTextHelpContext = 0;

// A click on the button reaches the dialog's message map as the button's
// command notification.
void RouteClicks(CDialog* dialog, QPushButton* button, int nID)
{
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, button, nID] {
        dialog->WindowProc(WM_COMMAND, static_cast<WPARAM>(nID),
                           static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(button)));
    });
}

} // namespace

CQNCDMsgDlg::CQNCDMsgDlg(CWnd* pParent, unsigned int nCaptionID, unsigned int nMessageID, void* pData,
                         int bShowCheckBox)
    : CDialog(kTemplateId, pParent)
{
    CString message;
    message.LoadStringA(nMessageID);
    Init(nCaptionID, message, pData, bShowCheckBox);
    RegisterForm();
}

CQNCDMsgDlg::CQNCDMsgDlg(CWnd* pParent, unsigned int nCaptionID, const char* lpszMessage, void* pData,
                         int bShowCheckBox)
    : CDialog(kTemplateId, pParent)
{
    Init(nCaptionID, lpszMessage, pData, bShowCheckBox);
    RegisterForm();
}

CQNCDMsgDlg::~CQNCDMsgDlg() = default;

void CQNCDMsgDlg::Init(unsigned int nCaptionID, const char* lpszMessage, void*, int bShowCheckBox)
{
    m_strCaption.LoadStringA(nCaptionID);
    m_strMessage = lpszMessage != nullptr ? lpszMessage : "";
    m_bShowCheckBox = bShowCheckBox;
    m_bContinueMode = 0;
}

void CQNCDMsgDlg::RegisterForm()
{
    m_btnCheck.SetControlKind(kControlKindCheckBox);
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CQNCDMsgDlg& form = ui->GetForm();
        SetControlID(form.labelMessage, kMessageId, kControlKindStatic);
        SetControlID(form.checkBox, kCheckBoxId, kControlKindCheckBox);
        SetControlID(form.btnOK, IDOK, kControlKindButton);
        SetControlID(form.btnCancel, kCancelId, kControlKindButton);
        SetControlID(form.btnContinue, kContinueId, kControlKindButton);
        RouteClicks(this, form.btnContinue, kContinueId);
        RouteClicks(this, form.btnCancel, kCancelId);
        return dialog;
    });
}

void CQNCDMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kMessageId, m_strMessage);
    DDX_Check(pDX, kCheckBoxId, m_nCheck);
    DDX_Control(pDX, kCheckBoxId, m_btnCheck);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, kCancelId, m_btnCancel);
    DDX_Control(pDX, kContinueId, m_btnContinue);
}

int CQNCDMsgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (m_bShowCheckBox == 0)
        m_btnCheck.ShowWindow(SW_HIDE);
    if (m_bContinueMode != 0) {
        m_btnOK.ShowWindow(SW_HIDE);
    } else {
        m_btnContinue.ShowWindow(SW_HIDE);
        m_btnCancel.ShowWindow(SW_HIDE);
    }
    return 1;
}

void CQNCDMsgDlg::OnBnClickedContinueBtn()
{
    UpdateData(1);
    EndDialog(IDOK);
}

void CQNCDMsgDlg::OnBnClickedCancel()
{
    UpdateData(1);
    EndDialog(IDCANCEL);
}

int CQNCDMsgDlg::DoModalContinue()
{
    m_bContinueMode = 1;
    return DoModal();
}

int CQNCDMsgDlg::RunWithKeepShowing(CQNCDMsgDlg& dialog, int* pKeepShowing, bool continueMode)
{
    const int result = continueMode ? dialog.DoModalContinue() : dialog.DoModal();
    if (pKeepShowing != nullptr)
        *pKeepShowing = dialog.GetCheck() != 0 ? 0 : 1;
    return result;
}

void CQNCDMsgDlg::ShowExclamation(CWnd* pParent, unsigned int nMessageID, int* pKeepShowing)
{
    if (pKeepShowing == nullptr) {
        AfxMessageBox(nMessageID, kExclamationStyle, kStringHelpContext);
        return;
    }
    CQNCDMsgDlg dialog(pParent, kExclamationCaption, nMessageID, nullptr, *pKeepShowing);
    RunWithKeepShowing(dialog, pKeepShowing, false);
}

void CQNCDMsgDlg::ShowExclamation(CWnd* pParent, const char* lpszMessage, int* pKeepShowing)
{
    if (pKeepShowing == nullptr) {
        AfxMessageBox(lpszMessage, kExclamationStyle, kTextHelpContext);
        return;
    }
    CQNCDMsgDlg dialog(pParent, kExclamationCaption, lpszMessage, nullptr, *pKeepShowing);
    RunWithKeepShowing(dialog, pKeepShowing, false);
}

void CQNCDMsgDlg::ShowInformation(CWnd* pParent, unsigned int nMessageID, int* pKeepShowing)
{
    CString message;
    message.LoadStringA(nMessageID);
    ShowExclamation(pParent, static_cast<const char*>(message), pKeepShowing);
}

int CQNCDMsgDlg::ShowQuestion(CWnd*, unsigned int nMessageID)
{
    return AfxMessageBox(nMessageID, kQuestionStyle, kStringHelpContext);
}

int CQNCDMsgDlg::ShowQuestion(CWnd*, const char* lpszMessage)
{
    return AfxMessageBox(lpszMessage, kQuestionStyle, kTextHelpContext);
}

bool CQNCDMsgDlg::ShowQuestionContinue(CWnd* pParent, const char* lpszMessage, int* pKeepShowing)
{
    const int showCheckBox = pKeepShowing != nullptr ? *pKeepShowing : 0;
    CQNCDMsgDlg dialog(pParent, kQuestionCaption, lpszMessage, nullptr, showCheckBox);
    return RunWithKeepShowing(dialog, pKeepShowing, true) == IDOK;
}

void CQNCDMsgDlg::ShowError(CWnd*, unsigned int nMessageID)
{
    AfxMessageBox(nMessageID, kErrorStyle, kStringHelpContext);
}

void CQNCDMsgDlg::ShowError(CWnd*, const char* lpszMessage)
{
    AfxMessageBox(lpszMessage, kErrorStyle, kTextHelpContext);
}

} // namespace qn

void Ui::CQNCDMsgDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CQNCDMsgDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CQNCDMsgDlg"));
    dialog->resize(380, 140);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    labelMessage = new QLabel(dialog);
    labelMessage->setObjectName(QStringLiteral("labelMessage"));
    labelMessage->setWordWrap(true);
    verticalLayout->addWidget(labelMessage);
    checkBox = new QCheckBox(tr("Do not show this message again"), dialog);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    verticalLayout->addWidget(checkBox);
    buttonLayout = new QHBoxLayout();
    buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    buttonLayout->addStretch();
    const auto addButton = [&](const char* name, const QString& text) {
        auto* button = new QPushButton(text, dialog);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        buttonLayout->addWidget(button);
        return button;
    };
    btnContinue = addButton("btnContinue", tr("Continue"));
    btnCancel = addButton("btnCancel", tr("Cancel"));
    btnOK = addButton("btnOK", tr("OK"));
    btnOK->setDefault(true);
    verticalLayout->addLayout(buttonLayout);
}
