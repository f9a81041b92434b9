#include "Dialogs/SymbolProperties/ArpeggioPropDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Score/Pagging/PropertyDefaults.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <cstdint>

namespace qn {

IMPLEMENT_DYNAMIC(CArpeggioPropDlg, CDialog)

CArpeggioPropDlg::CArpeggioPropDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CArpeggioPropDlg>(this);
}

int CArpeggioPropDlg::PositionOf(int stored)
{
    // Rotated right by 5 (on the unsigned value): only multiples of 32 up
    // to 128 come out below 5.
    const auto bits = static_cast<uint32_t>(stored);
    const uint32_t rotated = (bits >> 5) | (bits << 27);
    return rotated < 5 ? static_cast<int>(rotated) : 2;
}

int CArpeggioPropDlg::StoredOf(int position)
{
    if (static_cast<unsigned>(position) > 3)
        return 128;
    return position << 5;
}

void CArpeggioPropDlg::SetValue(int stored)
{
    value = stored;
    m_nPosition = PositionOf(stored);
}

void CArpeggioPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Slider(pDX, kSlider, m_nPosition);
    form::ExchangeFlag(pDX, kApplyToAll, applyToAll);
    form::ExchangeFlag(pDX, kFutureFiles, setAsDefault);
}

int CArpeggioPropDlg::OnInitDialog()
{
    m_nPosition = PositionOf(value);
    Ui::CArpeggioPropDlg* ui = form::Of<Ui::CArpeggioPropDlg>(this);
    if (ui != nullptr)
        ui->slider1->setRange(0, kLastPosition);
    CDialog::OnInitDialog();
    if (ui != nullptr) {
        QObject::connect(ui->btnDefault, &QPushButton::clicked, ui->btnDefault, [this] { OnDefault(); });
        QObject::connect(ui->btnResetDefaults, &QPushButton::clicked, ui->btnResetDefaults,
                         [this] { OnResetDefaults(); });
    }
    return 1;
}

void CArpeggioPropDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    value = GetValue();
    CDialog::OnOK();
}

void CArpeggioPropDlg::OnDefault()
{
    UpdateData(1);
    m_nPosition = PositionOf(GetIntSetting(kArpeggioDurationProperty, true, kFactoryDefault));
    UpdateData(0);
}

void CArpeggioPropDlg::OnResetDefaults()
{
    SetIntSetting(kArpeggioDurationProperty, true, kFactoryDefault);
}

} // namespace qn

void Ui::CArpeggioPropDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CArpeggioPropDlg", text); };
    using Dlg = qn::CArpeggioPropDlg;
    qn::form::Start(dialog, "CArpeggioPropDlg", tr("Arpeggio properties"));
    auto* grid = new QGridLayout(dialog);
    slider1 = qn::form::Slider(dialog, "slider1", Dlg::kSlider);
    slider1->setRange(0, Dlg::kLastPosition);
    static0 = qn::form::Label(dialog, "static0", tr("Don't play\narpeggio"));
    static2 = qn::form::Label(dialog, "static2", tr("Half duration\narpeggio"));
    static1 = qn::form::Label(dialog, "static1", tr("Full duration\narpeggio"));
    static0->setAlignment(Qt::AlignLeft);
    static2->setAlignment(Qt::AlignHCenter);
    static1->setAlignment(Qt::AlignRight);
    btnDefault = qn::form::Button(dialog, "btnDefault", tr("Back to default"), Dlg::kBackToDefault);
    check1 = qn::form::Check(dialog, "check1", tr("Apply these settings to all arpeggios"), Dlg::kApplyToAll);
    applyToLib = qn::form::Check(dialog, "applyToLib", tr("Apply these settings for all future files?"),
                                 Dlg::kFutureFiles);
    btnResetDefaults = qn::form::Button(dialog, "btnResetDefaults", tr("Reset Defaults"), Dlg::kResetDefaults);
    buttonBox = qn::form::OkCancel(dialog);
    auto* scale = new QGridLayout;
    scale->addWidget(static0, 0, 0);
    scale->addWidget(static2, 0, 1);
    scale->addWidget(static1, 0, 2);
    grid->addWidget(slider1, 0, 0, 1, 2);
    grid->addLayout(scale, 1, 0, 1, 2);
    grid->addWidget(btnDefault, 2, 1);
    grid->addWidget(check1, 3, 0, 1, 2);
    grid->addWidget(applyToLib, 4, 0);
    grid->addWidget(btnResetDefaults, 4, 1);
    grid->addWidget(buttonBox, 5, 0, 1, 2);
}
