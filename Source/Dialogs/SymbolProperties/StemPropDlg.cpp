#include "Dialogs/SymbolProperties/StemPropDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Score/Pagging/PropertyDefaults.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace qn {

namespace {

// The markings by kind (StemPropValues::kStaccato ... kAccents): tab
// title, info text and the two check boxes' texts (string identifiers),
// the range shown, what the stored amount adds to it, the hidden property
// of the default and its factory byte.
struct MarkingKind
{
    unsigned title;
    unsigned info;
    unsigned dontUse;
    unsigned applyToAll;
    int minimum;
    int maximum;
    int offset;
    unsigned property;
    int factory;
};
constexpr MarkingKind kKinds[StemPropValues::kPages] = {
    {63010, 63014, 63015, 63016, 25, 90, 0, kStaccatoProperty, 50},
    {63011, 63017, 63018, 63019, 105, 150, 100, kTenutoProperty, 30},
    {63012, 63020, 63021, 63022, 25, 90, 0, kFermataProperty, 50},
    {63013, 63023, 63024, 63025, 110, 200, 100, kAccentProperty, 15},
};
constexpr int kOrnamentAccidentals[] = {0, 0x80, 0x20, 0x08};
constexpr unsigned kTurnTitle = 52038;
constexpr unsigned kMordentTitle = 52039;
// Note value codes: a quarter is 4; shorter values have half beams.
constexpr int kFirstFlagged = 5;

const MarkingKind& KindOf(int kind)
{
    return kKinds[std::clamp(kind, 0, StemPropValues::kPages - 1)];
}

void Show(QWidget* widget, bool shown)
{
    if (widget != nullptr)
        widget->setVisible(shown);
}

} // namespace

IMPLEMENT_DYNAMIC(CStemPropDlg, CDialog)

CStemPropDlg::CStemPropDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CStemPropDlg>(this);
}

int CStemPropDlg::ShownValue(int kind, int byte)
{
    return (byte & 0x7F) + KindOf(kind).offset;
}

int CStemPropDlg::MarkingByte(int kind, int shown, bool dontUse)
{
    return ((shown - KindOf(kind).offset) & 0x7F) | (dontUse ? kDontUseBit : 0);
}

int CStemPropDlg::FactoryByte(int kind)
{
    return KindOf(kind).factory;
}

unsigned CStemPropDlg::DefaultProperty(int kind)
{
    return KindOf(kind).property;
}

bool CStemPropDlg::GetBoolValue(int kind, int which) const
{
    for (const PageRow& row : m_rows) {
        if (row.kind != kind)
            continue;
        switch (which) {
        case 0: return row.dontUse;
        case 1: return row.applyToAll;
        case 2: return row.futureFiles;
        default: return false;
        }
    }
    return false;
}

int CStemPropDlg::NumToAccid(int index)
{
    return index >= 1 && index <= 3 ? kOrnamentAccidentals[index] : 0;
}

int CStemPropDlg::AccidToNum(unsigned char code)
{
    for (int i = 1; i <= 3; ++i)
        if (code == kOrnamentAccidentals[i])
            return i;
    return 0;
}

bool CStemPropDlg::ApplyAnyToAll() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const PageRow& row) { return row.applyToAll; });
}

void CStemPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kDuration, durationIndex);
    DDX_CBIndex(pDX, kDots, dots);
    DDX_CBIndex(pDX, kHalfBeam, halfBeamIndex);
    DDX_CBIndex(pDX, kNotehead, notehead);
    form::ExchangeFlag(pDX, kAllSimilar, wholeStaff);
    form::ExchangeFlag(pDX, kSelected, selection);
    DDX_Text(pDX, kOrnamentGroup, m_strOrnamentTitle);
    DDX_CBIndex(pDX, kUp, turnAccidental);
    DDX_CBIndex(pDX, kDown, mordentAccidental);
    DDX_Text(pDX, kInfo, m_strInfo);
    DDX_Slider(pDX, kSlider, m_nSliderPos);
    DDX_Text(pDX, kValue, m_nValue);
    form::ExchangeFlag(pDX, kDontUse, m_bDontUse);
    form::ExchangeFlag(pDX, kApplyToAllCheck, m_bApplyAll);
    form::ExchangeFlag(pDX, kFutureFiles, m_bFuture);
}

void CStemPropDlg::AddRow(int kind, bool present, int byte)
{
    const MarkingKind& k = KindOf(kind);
    PageRow row;
    row.kind = kind;
    row.value = ShownValue(kind, byte);
    row.minimum = k.minimum;
    row.maximum = k.maximum;
    row.dontUse = (byte & kDontUseBit) != 0;
    m_rows.push_back(row);
    carries[static_cast<std::size_t>(kind)] = present;
    if (Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this))
        ui->tabWidget->addTab(new QWidget(ui->tabWidget), QString::fromUtf8(CString::LoadString_(k.title).GetString()));
}

int CStemPropDlg::OnInitDialog()
{
    Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this);
    CDialog::OnInitDialog();
    m_rows.clear();
    m_nCurrent = -1;
    if (ui == nullptr)
        return 1;
    const bool note = editNotehead;
    for (QWidget* widget : {static_cast<QWidget*>(ui->combo1), static_cast<QWidget*>(ui->static1),
                            static_cast<QWidget*>(ui->check1), static_cast<QWidget*>(ui->check2)})
        Show(widget, note);
    if (note) {
        selection = noteSelected;
        ui->check2->setEnabled(noteSelected);
    }
    // A rest carries only the fermata page; a note's stem the others.
    const bool stem = !isRest;
    if (stem) {
        const bool flagged = durationIndex + 1 >= kFirstFlagged;
        Show(ui->combo6, flagged);
        Show(ui->static2, flagged);
        ui->combo6->setEnabled(halfBeamEnabled);
        const bool up = ornament == kMordent || ornament == kTurn;
        const bool down = ornament == kInvertedMordent || ornament == kTurn;
        Show(ui->staticMordent, ornament != kNoOrnament);
        Show(ui->staticUp, up);
        Show(ui->combo9, up);
        Show(ui->staticDown, down);
        Show(ui->combo10, down);
        m_strOrnamentTitle = CString::LoadString_(ornament == kTurn ? kTurnTitle : kMordentTitle);
        for (int kind : {kStaccato, kTenuto, kAccents})
            AddRow(kind, carries[static_cast<std::size_t>(kind)], parameters[static_cast<std::size_t>(kind)]);
    } else {
        for (QWidget* widget : {static_cast<QWidget*>(ui->combo6), static_cast<QWidget*>(ui->static2),
                                static_cast<QWidget*>(ui->staticMordent)})
            Show(widget, false);
    }
    AddRow(kFermata, carries[kFermata], parameters[kFermata]);
    UpdateData(0);
    int first = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (carries[static_cast<std::size_t>(m_rows[i].kind)]) {
            first = static_cast<int>(i);
            break;
        }
    }
    {
        const QSignalBlocker block(ui->tabWidget);
        ui->tabWidget->setCurrentIndex(first);
    }
    SetActualPage(first);

    QObject::connect(ui->tabWidget, &QTabWidget::currentChanged, ui->tabWidget, [this](int) { OnTcnSelchangeTab2(); });
    QObject::connect(ui->slider1, &QSlider::valueChanged, ui->slider1, [this](int v) { ShowValue(v); });
    QSlider* slider = ui->slider1;
    QObject::connect(ui->spinBox, qOverload<int>(&QSpinBox::valueChanged), ui->spinBox, [this, slider](int v) {
        {
            const QSignalBlocker block(slider);
            slider->setValue(v);
        }
        ShowValue(slider->value());
    });
    QObject::connect(ui->btnBackToDefault, &QPushButton::clicked, ui->btnBackToDefault,
                     [this] { OnBnClickedBackToDefault(); });
    QObject::connect(ui->btnResetDefaults, &QPushButton::clicked, ui->btnResetDefaults,
                     [this] { OnBnClickedResetDefaults(); });
    QObject::connect(ui->dontuse, &QCheckBox::clicked, ui->dontuse, [this] { OnBnClickedDontuse(); });
    return 1;
}

void CStemPropDlg::ShowValue(int v)
{
    if (m_nCurrent < 0)
        return;
    m_rows[static_cast<std::size_t>(m_nCurrent)].value = v;
    Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this);
    // The spin box passes the value on to the line edit it reads through;
    // its own change comes back here with the same value.
    if (ui != nullptr && ui->spinBox->value() != v)
        ui->spinBox->setValue(v);
}

void CStemPropDlg::SetActualPage(int page)
{
    Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this);
    if (ui == nullptr)
        return;
    if (page >= 0 && page < ui->tabWidget->count()) {
        QWidget* tab = ui->tabWidget->widget(page);
        if (tab->layout() == nullptr)
            new QVBoxLayout(tab);
        tab->layout()->addWidget(ui->widgetTabContent);
    }
    UpdateData(1);
    if (m_nCurrent >= 0 && m_nCurrent < static_cast<int>(m_rows.size())) {
        PageRow& row = m_rows[static_cast<std::size_t>(m_nCurrent)];
        row.value = std::clamp(m_nValue, row.minimum, row.maximum);
        row.dontUse = m_bDontUse;
        row.applyToAll = m_bApplyAll;
        row.futureFiles = m_bFuture;
    }
    m_nCurrent = page >= 0 && page < static_cast<int>(m_rows.size()) ? page : -1;
    if (m_nCurrent >= 0) {
        const MarkingKind& k = KindOf(m_rows[static_cast<std::size_t>(m_nCurrent)].kind);
        m_strInfo = CString::LoadString_(k.info);
        ui->dontuse->setText(QString::fromUtf8(CString::LoadString_(k.dontUse).GetString()));
        ui->applytoall->setText(QString::fromUtf8(CString::LoadString_(k.applyToAll).GetString()));
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->slider1), static_cast<QWidget*>(ui->spinBox), static_cast<QWidget*>(ui->percent),
              static_cast<QWidget*>(ui->infotext), static_cast<QWidget*>(ui->dontuse),
              static_cast<QWidget*>(ui->applytoall), static_cast<QWidget*>(ui->applytoall2),
              static_cast<QWidget*>(ui->btnBackToDefault), static_cast<QWidget*>(ui->btnResetDefaults)})
            widget->show();
        UpdateControlVaribles();
        const bool present = carries[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(m_nCurrent)].kind)];
        EnableAllControlls(present ? 1 : 0);
        if (m_bDontUse)
            for (QWidget* widget : {static_cast<QWidget*>(ui->slider1), static_cast<QWidget*>(ui->spinBox),
                                    static_cast<QWidget*>(ui->percent)})
                widget->setEnabled(false);
    } else {
        EnableAllControlls(0);
    }
    UpdateData(0);
    ui->widgetTabContent->show();
    ui->widgetTabContent->update();
}

void CStemPropDlg::UpdateControlVaribles()
{
    Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this);
    if (ui == nullptr || m_nCurrent < 0)
        return;
    const PageRow& row = m_rows[static_cast<std::size_t>(m_nCurrent)];
    {
        const QSignalBlocker blockSlider(ui->slider1);
        const QSignalBlocker blockSpin(ui->spinBox);
        ui->slider1->setRange(row.minimum, row.maximum);
        ui->spinBox->setRange(row.minimum, row.maximum);
        // The fermata slows the tempo: its largest amount is at the left.
        ui->slider1->setInvertedAppearance(row.kind == kFermata);
    }
    m_nValue = std::clamp(row.value, row.minimum, row.maximum);
    m_nSliderPos = m_nValue;
    m_bDontUse = row.dontUse;
    m_bApplyAll = row.applyToAll;
    m_bFuture = row.futureFiles;
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->slider1), static_cast<QWidget*>(ui->spinBox), static_cast<QWidget*>(ui->percent)})
        widget->setEnabled(!row.dontUse);
}

void CStemPropDlg::EnableAllControlls(int enable)
{
    Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this);
    if (ui == nullptr)
        return;
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->slider1), static_cast<QWidget*>(ui->spinBox), static_cast<QWidget*>(ui->percent),
          static_cast<QWidget*>(ui->infotext), static_cast<QWidget*>(ui->dontuse),
          static_cast<QWidget*>(ui->btnBackToDefault), static_cast<QWidget*>(ui->applytoall),
          static_cast<QWidget*>(ui->applytoall2), static_cast<QWidget*>(ui->btnResetDefaults)})
        widget->setEnabled(enable != 0);
}

void CStemPropDlg::DisableItems()
{
    Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this);
    if (ui == nullptr)
        return;
    const bool on = !ui->dontuse->isChecked();
    for (QWidget* widget :
         {static_cast<QWidget*>(ui->slider1), static_cast<QWidget*>(ui->spinBox), static_cast<QWidget*>(ui->percent)})
        widget->setEnabled(on);
}

void CStemPropDlg::OnTcnSelchangeTab2()
{
    if (Ui::CStemPropDlg* ui = form::Of<Ui::CStemPropDlg>(this))
        SetActualPage(ui->tabWidget->currentIndex());
}

void CStemPropDlg::OnBnClickedDontuse()
{
    UpdateData(1);
    DisableItems();
}

void CStemPropDlg::OnBnClickedBackToDefault()
{
    if (m_nCurrent < 0)
        return;
    UpdateData(1);
    PageRow& row = m_rows[static_cast<std::size_t>(m_nCurrent)];
    row.applyToAll = m_bApplyAll;
    row.futureFiles = m_bFuture;
    const int stored = GetIntSetting(DefaultProperty(row.kind), true, FactoryByte(row.kind));
    row.value = ShownValue(row.kind, stored);
    row.dontUse = (stored & kDontUseBit) != 0;
    UpdateControlVaribles();
    UpdateData(0);
}

void CStemPropDlg::OnBnClickedResetDefaults()
{
    if (m_nCurrent < 0)
        return;
    const int kind = m_rows[static_cast<std::size_t>(m_nCurrent)].kind;
    SetIntSetting(DefaultProperty(kind), true, FactoryByte(kind));
}

void CStemPropDlg::OnOK()
{
    SetActualPage(-1);
    for (const PageRow& row : m_rows) {
        const auto kind = static_cast<std::size_t>(row.kind);
        const int byte = MarkingByte(row.kind, row.value, row.dontUse);
        parameters[kind] = byte;
        applyToAll[kind] = row.applyToAll;
        setAsDefault[kind] = row.futureFiles;
        if (row.futureFiles)
            SetIntSetting(DefaultProperty(row.kind), true, byte);
    }
    CDialog::OnOK();
}

} // namespace qn

void Ui::CStemPropDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CStemPropDlg", text); };
    using Dlg = qn::CStemPropDlg;
    qn::form::Start(dialog, "CStemPropDlg", tr("Properties"));
    auto* outer = new QHBoxLayout(dialog);
    auto* left = new QVBoxLayout;
    auto* valueGrid = new QGridLayout;
    static3 = qn::form::Label(dialog, "static3", tr("Duration:"), 2093);
    combo7 = qn::form::Combo(dialog, "combo7",
                             {tr("Double"), tr("Whole"), QStringLiteral("1/2"), QStringLiteral("1/4"),
                              QStringLiteral("1/8"), QStringLiteral("1/16"), QStringLiteral("1/32"),
                              QStringLiteral("1/64"), QStringLiteral("1/128")},
                             Dlg::kDuration);
    static4 = qn::form::Label(dialog, "static4", tr("Dots:"), 2094);
    combo8 = qn::form::Combo(dialog, "combo8",
                             {tr("None"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
                             Dlg::kDots);
    valueGrid->addWidget(static3, 0, 0);
    valueGrid->addWidget(static4, 0, 1);
    valueGrid->addWidget(combo7, 1, 0);
    valueGrid->addWidget(combo8, 1, 1);
    left->addLayout(valueGrid);
    static2 = qn::form::Label(dialog, "static2", tr("Default half-beam direction:"), Dlg::kHalfBeamLabel);
    combo6 = qn::form::Combo(dialog, "combo6", {tr("Left beam"), tr("Right beam")}, Dlg::kHalfBeam);
    left->addWidget(static2);
    left->addWidget(combo6);
    static1 = new QGroupBox(tr("Note head type:"), dialog);
    static1->setObjectName(QStringLiteral("static1"));
    qn::CWnd::SetControlID(static1, Dlg::kNoteheadGroup, 0);
    auto* heads = new QVBoxLayout(static1);
    combo1 = qn::form::Combo(static1, "combo1",
                             {tr("Default"), tr("Full triangle"), tr("Empty Triangle"), tr("Full Diamond"),
                              tr("Empty Diamond"), tr("X")},
                             Dlg::kNotehead);
    check1 = qn::form::Check(static1, "check1", tr("Apply to all similar note values"), Dlg::kAllSimilar);
    check2 = qn::form::Check(static1, "check2", tr("Apply to selected notes"), Dlg::kSelected);
    heads->addWidget(combo1);
    heads->addWidget(check1);
    heads->addWidget(check2);
    left->addWidget(static1);
    staticMordent = new QGroupBox(dialog);
    staticMordent->setObjectName(QStringLiteral("staticMordent"));
    qn::CWnd::SetControlID(staticMordent, Dlg::kOrnamentGroup, 0);
    auto* ornaments = new QGridLayout(staticMordent);
    const QStringList accidentals{tr("None"), tr("Sharp"), tr("Flat"), tr("Natural")};
    staticUp = qn::form::Label(staticMordent, "staticUp", tr("Up:"), Dlg::kUpLabel);
    combo9 = qn::form::Combo(staticMordent, "combo9", accidentals, Dlg::kUp);
    staticDown = qn::form::Label(staticMordent, "staticDown", tr("Down:"), Dlg::kDownLabel);
    combo10 = qn::form::Combo(staticMordent, "combo10", accidentals, Dlg::kDown);
    ornaments->addWidget(staticUp, 0, 0);
    ornaments->addWidget(combo9, 0, 1);
    ornaments->addWidget(staticDown, 1, 0);
    ornaments->addWidget(combo10, 1, 1);
    left->addWidget(staticMordent);
    left->addStretch();
    buttonBox = qn::form::OkCancel(dialog);
    left->addWidget(buttonBox);
    outer->addLayout(left);

    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    qn::CWnd::SetControlID(tabWidget, Dlg::kTabs, 0);
    widgetTabContent = new QWidget(tabWidget);
    widgetTabContent->setObjectName(QStringLiteral("widgetTabContent"));
    auto* page = new QVBoxLayout(widgetTabContent);
    infotext = qn::form::Label(widgetTabContent, "infotext", QString(), Dlg::kInfo);
    infotext->setWordWrap(true);
    page->addWidget(infotext);
    auto* amount = new QHBoxLayout;
    slider1 = qn::form::Slider(widgetTabContent, "slider1", Dlg::kSlider);
    spinBox = qn::QNQtSpinBox::CreateTagged(widgetTabContent, "spinBox", 0, Dlg::kValue);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    percent = qn::form::Label(widgetTabContent, "percent", QStringLiteral("%"), Dlg::kPercent);
    amount->addWidget(slider1, 1);
    amount->addWidget(spinBox);
    amount->addWidget(percent);
    page->addLayout(amount);
    dontuse = qn::form::Check(widgetTabContent, "dontuse", tr("Don't use"), Dlg::kDontUse);
    applytoall = qn::form::Check(widgetTabContent, "applytoall", tr("Apply to all"), Dlg::kApplyToAllCheck);
    page->addWidget(dontuse);
    page->addWidget(applytoall);
    auto* buttons = new QHBoxLayout;
    btnResetDefaults = qn::form::Button(widgetTabContent, "btnResetDefaults", tr("Reset defaults"), Dlg::kResetDefaults);
    btnBackToDefault = qn::form::Button(widgetTabContent, "btnBackToDefault", tr("Back to default"), Dlg::kBackToDefault);
    buttons->addWidget(btnResetDefaults);
    buttons->addWidget(btnBackToDefault);
    page->addLayout(buttons);
    applytoall2 = qn::form::Check(widgetTabContent, "applytoall2", tr("Apply these settings for all future files."),
                                  Dlg::kFutureFiles);
    page->addWidget(applytoall2);
    outer->addWidget(tabWidget, 1);
}
