#include "Dialogs/SymbolProperties/BarlinePropertiesDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace qn {

IMPLEMENT_DYNAMIC(CBarlinePropertiesDlg, CDialog)

CBarlinePropertiesDlg::CBarlinePropertiesDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CBarlinePropertiesDlg>(this);
}

void CBarlinePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kPlayback, lockIndex);
    DDX_CBIndex(pDX, kPageLayout, property2Index);
    DDX_CBIndex(pDX, kRepeat, property3Index);
    form::ExchangeFlag(pDX, kInvisible, hidden);
    form::ExchangeFlag(pDX, kSplit, split);
}

int CBarlinePropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    form::EnableItems(*this, {kSplit}, splitEnabled);
    form::EnableItems(*this, {kRepeat, kRepeatLabel}, leftRepeat != 0);
    form::EnableItems(*this, {kPlayback, kPlaybackLabel, kPlaybackNote}, lockEnabled);
    return 1;
}

} // namespace qn

void Ui::CBarlinePropertiesDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CBarlinePropertiesDlg", text); };
    using Dlg = qn::CBarlinePropertiesDlg;
    qn::form::Start(dialog, "CBarlinePropertiesDlg", tr("Measure Properties"));
    auto* column = new QVBoxLayout(dialog);
    auto* properties = new QGroupBox(tr("Properties:"), dialog);
    properties->setObjectName(QStringLiteral("groupStatic0"));
    auto* grid = new QGridLayout(properties);
    static2 = qn::form::Label(properties, "static2", tr("Playback:"), Dlg::kPlaybackLabel);
    combo1 = qn::form::Combo(properties, "combo1", {tr("Current Time Signature"), tr("As written")}, Dlg::kPlayback);
    static3 = qn::form::Label(properties, "static3", tr("(number of beats in measure)"), Dlg::kPlaybackNote);
    static0 = qn::form::Label(properties, "static0", tr("Page layout:"));
    combo6 = qn::form::Combo(properties, "combo6",
                             {tr("Default"), tr("Break page at this barline"), tr("Never break system at this barline")},
                             Dlg::kPageLayout);
    check1 = qn::form::Check(properties, "check1", tr("Make invisible"), Dlg::kInvisible);
    static1 = qn::form::Label(properties, "static1", tr("Repeat Section:"), Dlg::kRepeatLabel);
    combo2 = qn::form::Combo(properties, "combo2",
                             {tr("2 (Default)"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                              QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")},
                             Dlg::kRepeat);
    for (QLabel* label : {static2, static3, static0, static1})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(static2, 0, 0);
    grid->addWidget(combo1, 0, 1, 2, 1);
    grid->addWidget(static3, 1, 0);
    grid->addWidget(static0, 2, 0);
    grid->addWidget(combo6, 2, 1);
    grid->addWidget(check1, 3, 1);
    grid->addWidget(static1, 4, 0);
    grid->addWidget(combo2, 4, 1);
    column->addWidget(properties);
    auto* actions = new QGroupBox(tr("Actions:"), dialog);
    actions->setObjectName(QStringLiteral("groupStatic2"));
    auto* actionsLayout = new QVBoxLayout(actions);
    check2 = qn::form::Check(actions, "check2", tr("Split Systems"), Dlg::kSplit);
    actionsLayout->addWidget(check2);
    column->addWidget(actions);
    buttonBox = qn::form::OkCancel(dialog);
    column->addWidget(buttonBox);
}
