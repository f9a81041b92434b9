#include "Dialogs/Palettes/PalCustomDlgs.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace qn {

namespace {

constexpr int kFirstSpin = 1168;
constexpr int kSecondSpin = 1169;
constexpr int kFirstEdit = 1152;
constexpr int kSecondEdit = 1153;

constexpr unsigned int kMultiRestCommand = 16431;
constexpr unsigned int kTimeSignatureCommand = 16497;
constexpr unsigned int kRhythmicGroupCommand = 16503;

// Registers the form's creation function: its parent is the dialog's parent
// window, or the main window.
template <typename Form>
void RegisterForm(CDialog* dialog)
{
    dialog->DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([dialog]() -> QNQtDialog* {
        CWnd* parent = dialog->GetParent();
        QWidget* parentWidget = CDialog::MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        return new QNQtDialog(new QNQtDialogUIImpl<Form>, parentWidget, dialog);
    });
}

// The spin's range, and its number shown and read back through the edit.
void InitSpin(CDialog& dialog, CSpinButtonCtrl& spin, int edit, int lower, int upper)
{
    spin.SetRange32(lower, upper);
    spin.SetBuddy(dialog.GetDlgItem(edit));
}

QLabel* MakeLabel(QWidget* dialog, const char* name, const QString& text)
{
    auto* label = new QLabel(text, dialog);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The grid of a form with OK and Cancel across its last row.
void StartForm(Ui::CPalCustomForm& form, QWidget* dialog, const char* objectName, int width, int height)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->resize(width, height);
    form.gridLayout = new QGridLayout(dialog);
    form.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    form.buttonBox = new QDialogButtonBox(dialog);
    form.buttonBox->setObjectName(QStringLiteral("buttonBox"));
    form.buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void EndForm(Ui::CPalCustomForm& form, QWidget* dialog, const QString& title)
{
    form.gridLayout->addWidget(form.buttonBox, form.gridLayout->rowCount(), 0, 1, form.gridLayout->columnCount());
    dialog->setWindowTitle(title);
}

// Runs a dialog with the numbers in `values` copied in and, on OK, out.
template <typename Dialog, std::size_t N>
bool RunWith(std::vector<int>& values, int Dialog::*const (&members)[N])
{
    if (values.size() != N)
        return false;
    Dialog dialog(nullptr);
    for (std::size_t i = 0; i < N; ++i)
        dialog.*members[i] = values[i];
    if (dialog.DoModal() != 1)
        return false;
    for (std::size_t i = 0; i < N; ++i)
        values[i] = dialog.*members[i];
    return true;
}

} // namespace

IMPLEMENT_DYNAMIC(CPalCustomRestDlg, CDialog)
IMPLEMENT_DYNAMIC(CPalCustomTimeSignatureDlg, CDialog)
IMPLEMENT_DYNAMIC(CPalCustomRhytmicGroupDlg, CDialog)

// --- Multiple-measure rest ------------------------------------------------------------------

CPalCustomRestDlg::CPalCustomRestDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    RegisterForm<Ui::CPalCustomRestDlg>(this);
}

void CPalCustomRestDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFirstSpin, m_spinCount);
    DDX_Text(pDX, kFirstEdit, m_nCount);
}

int CPalCustomRestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitSpin(*this, m_spinCount, kFirstEdit, 1, 127);
    return 1;
}

// --- Time signature -------------------------------------------------------------------------

CPalCustomTimeSignatureDlg::CPalCustomTimeSignatureDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    RegisterForm<Ui::CPalCustomTimeSignatureDlg>(this);
}

void CPalCustomTimeSignatureDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFirstSpin, m_spinNumerator);
    DDX_Text(pDX, kFirstEdit, m_nNumerator);
    DDX_Control(pDX, kSecondSpin, m_spinDenominator);
    DDX_Text(pDX, kSecondEdit, m_nDenominator);
}

int CPalCustomTimeSignatureDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitSpin(*this, m_spinNumerator, kFirstEdit, 1, 64);
    InitSpin(*this, m_spinDenominator, kSecondEdit, 1, 64);
    return 1;
}

// --- Rhythmic group -------------------------------------------------------------------------

CPalCustomRhytmicGroupDlg::CPalCustomRhytmicGroupDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    RegisterForm<Ui::CPalCustomRhytmicGroupDlg>(this);
}

void CPalCustomRhytmicGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFirstSpin, m_spinDivisions);
    DDX_Control(pDX, kSecondSpin, m_spinValue);
    DDX_Text(pDX, kFirstEdit, m_nDivisions);
    DDV_MinMaxInt(pDX, m_nDivisions, 1, 64);
    DDX_Text(pDX, kSecondEdit, m_nValue);
    DDV_MinMaxInt(pDX, m_nValue, 1, 64);
}

int CPalCustomRhytmicGroupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitSpin(*this, m_spinDivisions, kFirstEdit, 1, 64);
    InitSpin(*this, m_spinValue, kSecondEdit, 1, 64);
    return 1;
}

// --- The palettes' runner -------------------------------------------------------------------

bool RunPalCustomDialog(unsigned int command, std::vector<int>& values)
{
    switch (command) {
    case kMultiRestCommand: {
        static int CPalCustomRestDlg::*const members[] = {&CPalCustomRestDlg::m_nCount};
        return RunWith(values, members);
    }
    case kTimeSignatureCommand: {
        static int CPalCustomTimeSignatureDlg::*const members[] = {&CPalCustomTimeSignatureDlg::m_nNumerator,
                                                                   &CPalCustomTimeSignatureDlg::m_nDenominator};
        return RunWith(values, members);
    }
    case kRhythmicGroupCommand: {
        static int CPalCustomRhytmicGroupDlg::*const members[] = {&CPalCustomRhytmicGroupDlg::m_nDivisions,
                                                                  &CPalCustomRhytmicGroupDlg::m_nValue};
        return RunWith(values, members);
    }
    default:
        return false;
    }
}

} // namespace qn

void Ui::CPalCustomRestDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CPalCustomRestDlg", text); };
    qn::StartForm(*this, dialog, "CPalCustomRestDlg", 184, 75);
    static0 = qn::MakeLabel(dialog, "static0", tr("Measure Count:"));
    scrollBar1 = qn::QNQtSpinBox::CreateTagged(dialog, "scrollBar1", qn::kFirstSpin, qn::kFirstEdit);
    gridLayout->addWidget(static0, 0, 0);
    gridLayout->addWidget(scrollBar1, 0, 1);
    qn::EndForm(*this, dialog, tr("Multiple-measure Rest"));
}

void Ui::CPalCustomTimeSignatureDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CPalCustomTimeSignatureDlg", text); };
    qn::StartForm(*this, dialog, "CPalCustomTimeSignatureDlg", 184, 107);
    static0 = qn::MakeLabel(dialog, "static0", tr("Numerator:"));
    scrollBar1 = qn::QNQtSpinBox::CreateTagged(dialog, "scrollBar1", qn::kFirstSpin, qn::kFirstEdit);
    static1 = qn::MakeLabel(dialog, "static1", tr("Denominator:"));
    scrollBar2 = qn::QNQtSpinBox::CreateTagged(dialog, "scrollBar2", qn::kSecondSpin, qn::kSecondEdit);
    gridLayout->addWidget(static0, 0, 0);
    gridLayout->addWidget(scrollBar1, 0, 1);
    gridLayout->addWidget(static1, 1, 0);
    gridLayout->addWidget(scrollBar2, 1, 1);
    qn::EndForm(*this, dialog, tr("Time Signature"));
}

void Ui::CPalCustomRhytmicGroupDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CPalCustomRhytmicGroupDlg", text); };
    qn::StartForm(*this, dialog, "CPalCustomRhytmicGroupDlg", 184, 98);
    static0 = qn::MakeLabel(dialog, "static0", tr("Divisions"));
    static1 = qn::MakeLabel(dialog, "static1", tr("Value"));
    scrollBar1 = qn::QNQtSpinBox::CreateTagged(dialog, "scrollBar1", qn::kFirstSpin, qn::kFirstEdit);
    static2 = qn::MakeLabel(dialog, "static2", tr(":"));
    static2->setAlignment(Qt::AlignCenter);
    scrollBar2 = qn::QNQtSpinBox::CreateTagged(dialog, "scrollBar2", qn::kSecondSpin, qn::kSecondEdit);
    gridLayout->addWidget(static0, 0, 0);
    gridLayout->addWidget(static1, 0, 2);
    gridLayout->addWidget(scrollBar1, 1, 0);
    gridLayout->addWidget(static2, 1, 1);
    gridLayout->addWidget(scrollBar2, 1, 2);
    qn::EndForm(*this, dialog, tr("Rhythmic Groups"));
}
