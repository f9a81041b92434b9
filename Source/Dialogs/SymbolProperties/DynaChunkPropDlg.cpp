#include "Dialogs/SymbolProperties/DynaChunkPropDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

namespace qn {

IMPLEMENT_DYNAMIC(CDynaChunkPropDlg, CDialog)

CDynaChunkPropDlg::CDynaChunkPropDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CDynaChunkPropDlg>(this);
}

void CDynaChunkPropDlg::ApplyOrder(bool second)
{
    // Ascending: the first may not exceed the second; descending: it may
    // not fall below it.
    const bool broken = (keepEndAboveStart && startValue > endValue) || (keepStartAboveEnd && startValue < endValue);
    if (broken) {
        if (second)
            startValue = endValue;
        else
            endValue = startValue;
    }
    m_nEdit1 = startValue;
    m_nEdit2 = endValue;
}

void CDynaChunkPropDlg::UpdateValues(unsigned int id)
{
    UpdateData(1);
    ApplyOrder(id == kSlider2);
    UpdateData(0);
}

void CDynaChunkPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    form::ExchangeFlag(pDX, kApplyToAll, applyToAll);
    DDX_Text(pDX, kName1, startLabel);
    DDX_Text(pDX, kName2, endLabel);
    form::ExchangeFlag(pDX, kSaveDefault, setAsDefault);
    form::ExchangeFlag(pDX, kNone, option);
    DDX_Slider(pDX, kSlider1, startValue);
    DDX_Slider(pDX, kSlider2, endValue);
    DDX_Text(pDX, kEdit1, m_nEdit1);
    DDX_Text(pDX, kEdit2, m_nEdit2);
    DDX_Text(pDX, kUncommonName, text);
}

int CDynaChunkPropDlg::OnInitDialog()
{
    Ui::CDynaChunkPropDlg* ui = form::Of<Ui::CDynaChunkPropDlg>(this);
    if (ui != nullptr) {
        for (QSlider* slider : {ui->slider1, ui->slider2}) {
            const QSignalBlocker block(slider);
            slider->setRange(sliderMinimum, sliderMaximum);
        }
        for (QNQtSpinBox* spin : {ui->spinBoxStart, ui->spinBoxEnd}) {
            const QSignalBlocker block(spin);
            spin->setRange(sliderMinimum, sliderMaximum);
        }
    }
    m_nEdit1 = startValue;
    m_nEdit2 = endValue;
    CDialog::OnInitDialog();
    if (ui == nullptr)
        return 1;
    ui->labelStart->setVisible(percentSignsShown && !hideStartRow);
    ui->labelEnd->setVisible(percentSignsShown && !hideEndRow);
    SetWindowText(title.GetString());
    ui->check1->setText(QString::fromUtf8(applyToAllText.GetString()));
    if (hideOption)
        ui->none->hide();
    else
        ui->none->setText(QString::fromUtf8(optionText.GetString()));
    for (QWidget* widget : {static_cast<QWidget*>(ui->slider1), static_cast<QWidget*>(ui->spinBoxStart)})
        widget->setVisible(!hideStartRow);
    for (QWidget* widget : {static_cast<QWidget*>(ui->slider2), static_cast<QWidget*>(ui->spinBoxEnd)})
        widget->setVisible(!hideEndRow);
    for (QWidget* widget : {static_cast<QWidget*>(ui->edit1), static_cast<QWidget*>(ui->uncommonLabel),
                            static_cast<QWidget*>(ui->uncommonLabel2)})
        widget->setVisible(textFieldShown);
    UpdateData(0);
    if (!hideOption)
        OnNone();

    QObject::connect(ui->slider1, &QSlider::valueChanged, ui->slider1, [this](int) { UpdateValues(kSlider1); });
    QObject::connect(ui->slider2, &QSlider::valueChanged, ui->slider2, [this](int) { UpdateValues(kSlider2); });
    const auto follow = [this](QNQtSpinBox* spin, QSlider* slider, unsigned int id) {
        QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), spin, [this, slider, id](int v) {
            {
                const QSignalBlocker block(slider);
                slider->setValue(v);
            }
            UpdateValues(id);
        });
    };
    follow(ui->spinBoxStart, ui->slider1, kSlider1);
    follow(ui->spinBoxEnd, ui->slider2, kSlider2);
    QObject::connect(ui->btnDefault, &QPushButton::clicked, ui->btnDefault, [this] { OnDefault(); });
    QObject::connect(ui->btnResetDefaults, &QPushButton::clicked, ui->btnResetDefaults, [this] { OnResetDefaults(); });
    QObject::connect(ui->none, &QCheckBox::toggled, ui->none, [this](bool) { OnNone(); });
    return 1;
}

void CDynaChunkPropDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    text.TrimLeft();
    text.TrimRight();
    UpdateData(0);
    CDialog::OnOK();
}

void CDynaChunkPropDlg::OnDefault()
{
    startValue = m_nEdit1 = defaultStart;
    endValue = m_nEdit2 = defaultEnd;
    if (!hideOption)
        option = defaultOption;
    UpdateData(0);
    if (!hideOption)
        OnNone();
}

void CDynaChunkPropDlg::OnResetDefaults()
{
    resetPressed = true;
    defaultStart = factoryStart;
    defaultEnd = factoryEnd;
    if (!hideOption)
        defaultOption = factoryOption;
}

void CDynaChunkPropDlg::OnNone()
{
    Ui::CDynaChunkPropDlg* ui = form::Of<Ui::CDynaChunkPropDlg>(this);
    if (ui != nullptr)
        ui->slider2->setEnabled(!ui->none->isChecked());
}

} // namespace qn

void Ui::CDynaChunkPropDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CDynaChunkPropDlg", text); };
    using Dlg = qn::CDynaChunkPropDlg;
    qn::form::Start(dialog, "CDynaChunkPropDlg", QString());
    auto* column = new QVBoxLayout(dialog);
    auto* values = new QGridLayout;
    slider1Name = qn::form::Label(dialog, "slider1Name", tr("Start"), Dlg::kName1);
    slider1 = qn::form::Slider(dialog, "slider1", Dlg::kSlider1);
    spinBoxStart = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxStart", 0, Dlg::kEdit1);
    spinBoxStart->setButtonSymbols(QAbstractSpinBox::NoButtons);
    labelStart = qn::form::Label(dialog, "labelStart", QStringLiteral("%"));
    slider2Name = qn::form::Label(dialog, "slider2Name", tr("Ending"), Dlg::kName2);
    slider2 = qn::form::Slider(dialog, "slider2", Dlg::kSlider2);
    spinBoxEnd = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxEnd", 0, Dlg::kEdit2);
    spinBoxEnd->setButtonSymbols(QAbstractSpinBox::NoButtons);
    labelEnd = qn::form::Label(dialog, "labelEnd", QStringLiteral("%"));
    labelStart->hide();
    labelEnd->hide();
    values->addWidget(slider1Name, 0, 0);
    values->addWidget(slider1, 0, 1);
    values->addWidget(spinBoxStart, 0, 2);
    values->addWidget(labelStart, 0, 3);
    values->addWidget(slider2Name, 1, 0);
    values->addWidget(slider2, 1, 1);
    values->addWidget(spinBoxEnd, 1, 2);
    values->addWidget(labelEnd, 1, 3);
    column->addLayout(values);
    auto* noneRow = new QHBoxLayout;
    none = qn::form::Check(dialog, "none", tr("None"), Dlg::kNone);
    btnDefault = qn::form::Button(dialog, "btnDefault", tr("Back to default"), Dlg::kDefault);
    noneRow->addWidget(none);
    noneRow->addStretch();
    noneRow->addWidget(btnDefault);
    column->addLayout(noneRow);
    auto* nameRow = new QHBoxLayout;
    uncommonLabel = qn::form::Label(dialog, "uncommonLabel", tr("Uncommon name:"), Dlg::kUncommonLabel);
    edit1 = new QLineEdit(dialog);
    edit1->setObjectName(QStringLiteral("edit1"));
    qn::CWnd::SetControlID(edit1, Dlg::kUncommonName, 0);
    uncommonLabel2 = qn::form::Label(dialog, "uncommonLabel2", tr("(leave empty for default)"), Dlg::kUncommonHint);
    nameRow->addWidget(uncommonLabel);
    nameRow->addWidget(edit1, 1);
    nameRow->addWidget(uncommonLabel2);
    column->addLayout(nameRow);
    check1 = qn::form::Check(dialog, "check1", tr("Check1"), Dlg::kApplyToAll);
    column->addWidget(check1);
    auto* libraryRow = new QHBoxLayout;
    applyToLib = qn::form::Check(dialog, "applyToLib", tr("Apply these settings for all future files?"),
                                 Dlg::kSaveDefault);
    btnResetDefaults = qn::form::Button(dialog, "btnResetDefaults", tr("Reset Defaults"), Dlg::kResetDefaults);
    libraryRow->addWidget(applyToLib);
    libraryRow->addStretch();
    libraryRow->addWidget(btnResetDefaults);
    column->addLayout(libraryRow);
    buttonBox = qn::form::OkCancel(dialog);
    column->addWidget(buttonBox);
}
