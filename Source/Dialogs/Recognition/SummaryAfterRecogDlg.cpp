#include "Dialogs/Recognition/SummaryAfterRecogDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace Ui {

// The report's lines, the explanation under them, the check box and the
// three buttons, top to bottom.
class CSummaryAfterRecogDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* summaryLabel = nullptr;
    QLabel* infoLabel = nullptr;
    QCheckBox* checkBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CSummaryAfterRecogDlg"));
        dialog->resize(545, 303);
        const auto tr = [](const char* text) { return QCoreApplication::translate("CSummaryAfterRecogDlg", text); };
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(15);
        verticalLayout->setContentsMargins(20, 20, 20, 20);
        summaryLabel = new QLabel(dialog);
        summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
        verticalLayout->addWidget(summaryLabel);
        infoLabel = new QLabel(dialog);
        infoLabel->setObjectName(QStringLiteral("infoLabel"));
        infoLabel->setWordWrap(true);
        QFont smaller = summaryLabel->font();
        smaller.setPointSizeF(smaller.pointSizeF() * 0.9);
        infoLabel->setFont(smaller);
        verticalLayout->addWidget(infoLabel);
        checkBox = new QCheckBox(tr("Do no show System Reports anymore"), dialog);
        checkBox->setObjectName(QStringLiteral("checkBox"));
        verticalLayout->addWidget(checkBox);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::NoButton);
        buttonBox->setCenterButtons(true);
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(tr("System Report"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using Form = Ui::CSummaryAfterRecogDlg;

constexpr unsigned int kInformationString = 61489;
constexpr unsigned int kFoundString = 63032;
constexpr unsigned int kLargestOnPageString = 63033;
constexpr unsigned int kLargestString = 63034;
constexpr unsigned int kSmallestOnPageString = 63035;
constexpr unsigned int kSmallestString = 63036;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CSummaryAfterRecogDlg", text);
}

} // namespace

IMPLEMENT_DYNAMIC(CSummaryAfterRecogDlg, CDialog)

CSummaryAfterRecogDlg::CSummaryAfterRecogDlg(CWnd* pParent)
    : CDialog(kTemplate, pParent), m_strInformation(CString::LoadString_(kInformationString))
{
    RegisterDialogForm<Form>(this, [this](const Form& form, QNQtDialog* dialog) {
        QPushButton* image = form.buttonBox->addButton(Tr("Open Image Editor"), QDialogButtonBox::AcceptRole);
        image->setObjectName(QStringLiteral("imageButton"));
        QPushButton* open = form.buttonBox->addButton(Tr("Open Quillatone file"), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("openButton"));
        open->setDefault(true);
        QPushButton* system = form.buttonBox->addButton(Tr("Open Super System"), QDialogButtonBox::AcceptRole);
        system->setObjectName(QStringLiteral("systemButton"));
        SetControlID(form.summaryLabel, kSummaryText, kControlKindStatic);
        SetControlID(form.infoLabel, kInformationText, kControlKindStatic);
        SetControlID(form.checkBox, kDoNotShowCheck, kControlKindCheckBox);
        SetControlID(open, IDOK, kControlKindButton);
        SetControlID(system, kOpenSuperSystem, kControlKindButton);
        QObject::connect(image, &QPushButton::clicked, this, [this] { OnImage(); });
        QObject::connect(system, &QPushButton::clicked, this, [this] { OnSystem(); });
        QObject::connect(form.buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(form.buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    });
    SetSizeConstraint(kFixed, kFixed);
}

int CSummaryAfterRecogDlg::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QString::fromUtf8(GetRuntimeClass()->m_lpszClassName);
    request.type = m_nIDHelp;
    QVariant answer;
    if (AnswerModal(request, &answer) && answer.userType() != qMetaTypeId<DialogModalAction>() &&
        answer.isValid()) {
        if (answer.type() != QVariant::List)
            return answer.toInt();
        const QVariantList list = answer.toList();
        const int result = list.value(0).toInt();
        // The check box counts with the button that reads it back: OK.
        if (result == IDOK)
            m_bDoNotShowAgain = list.value(1).toBool() ? 1 : 0;
        return result;
    }
    return RunModal(answer.userType() == qMetaTypeId<DialogModalAction>() ? answer.value<DialogModalAction>()
                                                                           : DialogModalAction());
}

int CSummaryAfterRecogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CSummaryAfterRecogData& d = m_data;
    CString line;
    m_strSummary.Format(kFoundString, d.nSystems, d.nPages);
    if (d.nLargestCount == 1)
        line.Format(kLargestOnPageString, d.nLargestStaves, d.nLargestFirstPage);
    else
        line.Format(kLargestString, d.nLargestStaves, d.nLargestCount);
    m_strSummary += line;
    if (d.nSmallestCount == 1)
        line.Format(kSmallestOnPageString, d.nSmallestStaves, d.nSmallestFirstPage);
    else
        line.Format(kSmallestString, d.nSmallestStaves, d.nSmallestCount);
    m_strSummary += line;
    if (CWnd* system = GetDlgItem(kOpenSuperSystem))
        system->EnableWindow(0);
    UpdateData(0);
    return 1;
}

void CSummaryAfterRecogDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kDoNotShowCheck, m_bDoNotShowAgain);
    DDX_Text(pDX, kSummaryText, m_strSummary);
    DDX_Text(pDX, kInformationText, m_strInformation);
}

void CSummaryAfterRecogDlg::OnImage()
{
    EndDialog(kOpenImageEditor);
}

void CSummaryAfterRecogDlg::OnSystem()
{
    EndDialog(kOpenSuperSystem);
}

} // namespace qn
