#include "Dialogs/SymbolProperties/TrillPropDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Pagging/PropertyDefaults.h"
#include "Score/Spanning/SpanningSettings.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>

namespace qn {

namespace {

int CeilDiv(int n, int d)
{
    return (n + d - 1) / d;
}

} // namespace

IMPLEMENT_DYNAMIC(CTrillPropDlg, CDialog)

CTrillPropDlg::CTrillPropDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CTrillPropDlg>(this);
}

std::array<int, CTrillPropDlg::kExamples> CTrillPropDlg::Examples(int n)
{
    return {4 * n, 2 * n, 2 * CeilDiv(n, 2), 2 * CeilDiv(n, 4), 2 * CeilDiv(n, 8)};
}

void CTrillPropDlg::SetupExamples()
{
    m_aExamples = Examples(m_nSlider);
}

void CTrillPropDlg::UpdateValues()
{
    UpdateData(1);
    m_nSpin = m_nSlider;
    SetupExamples();
    UpdateData(0);
}

void CTrillPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Slider(pDX, kSlider, m_nSlider);
    DDX_Text(pDX, kSpinEdit, m_nSpin);
    form::ExchangeFlag(pDX, kFutureFiles, setAsDefault);
    form::ExchangeFlag(pDX, kApplyToAll, applyToAll);
    for (int i = 0; i < kExamples; ++i)
        DDX_Text(pDX, kFirstExample + i, m_aExamples[static_cast<std::size_t>(i)]);
}

int CTrillPropDlg::OnInitDialog()
{
    // A stored level outside the slider's range opens at its nearest end.
    m_nSlider = std::clamp(value & kValueMask, kLowest, kHighest);
    m_nSpin = m_nSlider;
    SetupExamples();
    Ui::CTrillPropDlg* ui = form::Of<Ui::CTrillPropDlg>(this);
    if (ui != nullptr) {
        ui->slider1->setRange(kLowest, kHighest);
        ui->spinBox->setRange(kLowest, kHighest);
    }
    CDialog::OnInitDialog();
    if (ui != nullptr) {
        QObject::connect(ui->slider1, &QSlider::valueChanged, ui->slider1, [this](int) { UpdateValues(); });
        QNQtSpinBox* spin = ui->spinBox;
        QSlider* slider = ui->slider1;
        QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), spin, [this, slider](int level) {
            {
                const QSignalBlocker block(slider);
                slider->setValue(level);
            }
            UpdateValues();
        });
        QObject::connect(ui->btnDefault, &QPushButton::clicked, ui->btnDefault, [this] { OnDefault(); });
        QObject::connect(ui->btnResetDefaults, &QPushButton::clicked, ui->btnResetDefaults,
                         [this] { OnResetdefaults(); });
    }
    return 1;
}

void CTrillPropDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    value = m_nSlider;
    if (setAsDefault)
        SetIntSetting(kTrillSpeedSetting, true, m_nSlider & kValueMask);
    CDialog::OnOK();
}

void CTrillPropDlg::OnDefault()
{
    UpdateData(1);
    m_nSlider = std::clamp(GetIntSetting(kTrillSpeedSetting, true, kFactoryDefault) & kValueMask, kLowest, kHighest);
    m_nSpin = m_nSlider;
    SetupExamples();
    UpdateData(0);
}

void CTrillPropDlg::OnResetdefaults()
{
    SetIntSetting(kTrillSpeedSetting, true, kFactoryDefault);
}

} // namespace qn

void Ui::CTrillPropDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CTrillPropDlg", text); };
    using Dlg = qn::CTrillPropDlg;
    qn::form::Start(dialog, "CTrillPropDlg", tr("Trill Properties"));
    dialog->setMinimumWidth(555);
    auto* grid = new QGridLayout(dialog);
    staticText = qn::form::Label(dialog, "staticText", tr("Permutation Level"), Dlg::kLevelLabel);
    spinBox = qn::QNQtSpinBox::CreateTagged(dialog, "spinBox", 0, Dlg::kSpinEdit);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spinBox->setRange(Dlg::kLowest, Dlg::kHighest);
    slider1 = qn::form::Slider(dialog, "slider1", Dlg::kSlider);
    slider1->setRange(Dlg::kLowest, Dlg::kHighest);
    slider1->setTickInterval(1);
    grid->addWidget(staticText, 0, 0);
    grid->addWidget(spinBox, 0, 1, Qt::AlignRight);
    grid->addWidget(slider1, 1, 0, 1, 2);
    auto* scale = new QHBoxLayout;
    const char* const marks[] = {"4th", "8th", "16th", "32nd", "64th", "128th"};
    const int stretches[] = {1, 1, 4, 4, 4, 2};
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "static" + QByteArray::number(8 + i);
        scale->addWidget(qn::form::Label(dialog, name.constData(), tr(marks[i])), stretches[i]);
    }
    grid->addLayout(scale, 2, 0, 1, 2);
    auto* group = new QGroupBox(tr("Examples:"), dialog);
    group->setObjectName(QStringLiteral("static0"));
    auto* rows = new QGridLayout(group);
    for (int i = 0; i < Dlg::kExamples; ++i) {
        const QByteArray name = "example" + QByteArray::number(i + 1);
        examples[static_cast<std::size_t>(i)] =
            qn::form::Label(group, name.constData(), QStringLiteral("00"), Dlg::kFirstExample + i);
    }
    rows->addWidget(qn::form::Label(group, "static1", tr("Whole note")), 0, 0);
    rows->addWidget(examples[0], 0, 2);
    rows->addWidget(qn::form::Label(group, "static3", tr("Half note")), 1, 0);
    rows->addWidget(examples[1], 1, 2);
    rows->addWidget(qn::form::Label(group, "static2", tr("Quarter note")), 2, 0);
    rows->addWidget(qn::form::Label(group, "static6", tr("will create")), 2, 1);
    rows->addWidget(examples[2], 2, 2);
    rows->addWidget(qn::form::Label(group, "static7", tr("subnotes.")), 2, 3);
    rows->addWidget(qn::form::Label(group, "static4", tr("Eighth note")), 3, 0);
    rows->addWidget(examples[3], 3, 2);
    rows->addWidget(examples[4], 4, 2);
    rows->addWidget(qn::form::Label(group, "static5", tr("16th")), 5, 2);
    grid->addWidget(group, 3, 0, 1, 2);
    btnDefault = qn::form::Button(dialog, "btnDefault", tr("Back to default"), Dlg::kBackToDefault);
    check2 = qn::form::Check(dialog, "check2", tr("Apply this settings to all trills"), Dlg::kApplyToAll);
    applyToLib = qn::form::Check(dialog, "applyToLib", tr("Apply these settings for all future files?"),
                                 Dlg::kFutureFiles);
    btnResetDefaults = qn::form::Button(dialog, "btnResetDefaults", tr("Reset Defaults"), Dlg::kResetDefaults);
    buttonBox = qn::form::OkCancel(dialog);
    grid->addWidget(btnDefault, 4, 1, Qt::AlignRight);
    grid->addWidget(check2, 5, 0, 1, 2);
    grid->addWidget(applyToLib, 6, 0);
    grid->addWidget(btnResetDefaults, 6, 1);
    grid->addWidget(buttonBox, 7, 0, 1, 2);
}
