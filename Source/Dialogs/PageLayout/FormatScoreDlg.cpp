#include "Dialogs/PageLayout/FormatScoreDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CFormatScoreDlg>;

// A box exchanged with a flag of the values record.
void ExchangeCheck(CDataExchange* pDX, int id, bool& flag)
{
    int value = flag ? 1 : 0;
    DDX_Check(pDX, id, value);
    flag = value != 0;
}

// A distance, never below 0 when its change is to be applied.
void ExchangeDistance(CDataExchange* pDX, int id, double& value, bool applied)
{
    DDX_Text(pDX, id, value);
    if (applied)
        DDV_MinMaxDouble(pDX, value, 0.0, CFormatScoreDlg::kMostDistance);
}

} // namespace

IMPLEMENT_DYNAMIC(CFormatScoreDlg, CDialog)

CFormatScoreDlg::CFormatScoreDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    m_values.unitName = "mm";
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CFormatScoreDlg& form = ui->GetForm();
        const std::pair<QWidget*, int> ids[] = {
            {form.checkBoxScaleScore, kScaleCheck},
            {form.btnFingOptimal, kFindOptimalButton},
            {form.labelPercent, kPercentLabel},
            {form.checkBoxNumOfMeasures, kMeasuresCheck},
            {form.checkBoxSetupIndents, kIndentsCheck},
            {form.labelIndent, kIndentLabel},
            {form.lineEditIndent, kIndentEdit},
            {form.labelUnitIndent, kIndentUnit},
            {form.checkBoxSetupSpacing, kSpacingCheck},
            {form.labelOverStaff, kOverStaffLabel},
            {form.lineEditOverStaff, kOverStaffEdit},
            {form.labelUnitOverStaff, kOverStaffUnit},
            {form.labelBelowStaff, kBelowStaffLabel},
            {form.lineEditBelowStaff, kBelowStaffEdit},
            {form.labelUnitBelowStaff, kBelowStaffUnit},
            {form.labelBetweenSystems, kBetweenSystemsLabel},
            {form.lineEditBetweenSystems, kBetweenSystemsEdit},
            {form.labelUnitBetweenSystems, kBetweenSystemsUnit},
            {form.btnOpenPageSetup, kOpenPageSetupButton},
            {form.checkBoxApplyPunctuation, kPunctuationCheck},
        };
        for (const auto& [widget, id] : ids)
            SetControlID(widget, id, 0);
        for (QCheckBox* box : {form.checkBoxScaleScore, form.checkBoxNumOfMeasures, form.checkBoxSetupIndents,
                               form.checkBoxSetupSpacing, form.checkBoxApplyPunctuation})
            QObject::connect(box, &QCheckBox::toggled, this, [this] { OnChecksChanged(); });
        QObject::connect(form.btnFingOptimal, &QPushButton::clicked, this, [this] { OnScaleOptimal(); });
        QObject::connect(form.btnFitToPage, &QPushButton::clicked, this, [this] { OnFitToPage(); });
        return dialog;
    });
}

void CFormatScoreDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    FormatScoreValues& v = m_values;
    DDX_Text(pDX, kMeasuresText, v.measuresPerLine);
    ExchangeCheck(pDX, kMeasuresCheck, v.applyMeasures);
    ExchangeCheck(pDX, kPunctuationCheck, v.applyRespacing);
    ExchangeCheck(pDX, kIndentsCheck, v.applyIndent);
    ExchangeCheck(pDX, kSpacingCheck, v.applySpacing);
    ExchangeCheck(pDX, kScaleCheck, v.applyScale);
    for (int unit : {kIndentUnit, kOverStaffUnit, kBelowStaffUnit, kBetweenSystemsUnit})
        DDX_Text(pDX, unit, v.unitName);
    ExchangeDistance(pDX, kBetweenSystemsEdit, v.systemDistance, v.applySpacing);
    ExchangeDistance(pDX, kBelowStaffEdit, v.bottomDistance, v.applySpacing);
    ExchangeDistance(pDX, kOverStaffEdit, v.topDistance, v.applySpacing);
    ExchangeDistance(pDX, kIndentEdit, v.indent, v.applyIndent);
    DDX_Text(pDX, kScaleText, v.scale);
    // Typed numbers are held to what the spin boxes offer.
    if (v.applyMeasures)
        DDV_MinMaxInt(pDX, v.measuresPerLine, kLeastMeasures, kMostMeasures);
    if (v.applyScale)
        DDV_MinMaxInt(pDX, v.scale, kLeastScale, kMostScale);
    DDX_Control(pDX, kMeasuresSpin, m_spinMeasures);
    DDX_Control(pDX, kScaleSpin, m_spinScale);
}

int CFormatScoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinMeasures.SetRange32(kLeastMeasures, kMostMeasures);
    m_spinScale.SetRange32(kLeastScale, kMostScale);
    m_spinMeasures.SetBuddy(GetDlgItem(kMeasuresText));
    m_spinScale.SetBuddy(GetDlgItem(kScaleText));
    // A line of more measures than the box offers opens at its bound.
    m_values.measuresPerLine = std::clamp(m_values.measuresPerLine, kLeastMeasures, kMostMeasures);
    m_values.scale = std::clamp(m_values.scale, kLeastScale, kMostScale);
    UpdateData(0);
    EnableItems();
    return 1;
}

bool CFormatScoreDlg::CreateHidden()
{
    return Create(kTemplateId, GetParent()) != 0;
}

void CFormatScoreDlg::EnableItems()
{
    const FormatScoreValues& v = m_values;
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (CWnd* item = GetDlgItem(id))
                item->EnableWindow(on ? 1 : 0);
    };
    enable({kMeasuresText, kMeasuresSpin}, v.applyMeasures);
    enable({kIndentEdit, kIndentLabel, kIndentUnit}, v.applyIndent);
    enable({kOverStaffEdit, kOverStaffLabel, kOverStaffUnit, kBelowStaffEdit, kBelowStaffLabel, kBelowStaffUnit,
            kBetweenSystemsEdit, kBetweenSystemsLabel, kBetweenSystemsUnit},
           v.applySpacing);
    enable({kScaleText, kScaleSpin, kFindOptimalButton, kPercentLabel}, v.applyScale);
}

void CFormatScoreDlg::OnChecksChanged()
{
    UpdateData(1);
    EnableItems();
}

void CFormatScoreDlg::OnScaleOptimal()
{
    UpdateData(1);
    m_values.scale = std::clamp(m_values.proposedScale, kLeastScale, kMostScale);
    UpdateData(0);
}

void CFormatScoreDlg::OnFitToPage()
{
    EndDialog(kFitToPage);
}

void CFormatScoreDlg::AutoOptimalScale()
{
    CheckDlgButton(kScaleCheck, 1);
    OnChecksChanged();
    OnScaleOptimal();
}

} // namespace qn

void Ui::CFormatScoreDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CFormatScoreDlg", text); };
    using D = qn::CFormatScoreDlg;
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CFormatScoreDlg"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto make = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    checkBoxScaleScore = make(new QCheckBox(tr("Scale entire score"), dialog), "checkBoxScaleScore");
    btnFingOptimal = make(new QPushButton(tr("Find Optimal"), dialog), "btnFingOptimal");
    spinBoxScale = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxScale", D::kScaleSpin, D::kScaleText);
    labelPercent = make(new QLabel(tr("%"), dialog), "labelPercent");
    checkBoxNumOfMeasures =
        make(new QCheckBox(tr("Set num of measures per system to"), dialog), "checkBoxNumOfMeasures");
    spinBoxMeasures = qn::QNQtSpinBox::CreateTagged(dialog, "spinBoxMeasures", D::kMeasuresSpin, D::kMeasuresText);
    checkBoxSetupIndents = make(new QCheckBox(tr("Setup indents"), dialog), "checkBoxSetupIndents");
    labelIndent = make(new QLabel(tr("Indent of first system:"), dialog), "labelIndent");
    lineEditIndent = make(new QLineEdit(dialog), "lineEditIndent");
    labelUnitIndent = make(new QLabel(tr("inches"), dialog), "labelUnitIndent");
    checkBoxSetupSpacing = make(new QCheckBox(tr("Setup spacing"), dialog), "checkBoxSetupSpacing");
    labelOverStaff = make(new QLabel(tr("Over staff:"), dialog), "labelOverStaff");
    lineEditOverStaff = make(new QLineEdit(dialog), "lineEditOverStaff");
    labelUnitOverStaff = make(new QLabel(tr("inches"), dialog), "labelUnitOverStaff");
    labelBelowStaff = make(new QLabel(tr("Below staff:"), dialog), "labelBelowStaff");
    lineEditBelowStaff = make(new QLineEdit(dialog), "lineEditBelowStaff");
    labelUnitBelowStaff = make(new QLabel(tr("inches"), dialog), "labelUnitBelowStaff");
    labelBetweenSystems = make(new QLabel(tr("Between systems:"), dialog), "labelBetweenSystems");
    lineEditBetweenSystems = make(new QLineEdit(dialog), "lineEditBetweenSystems");
    labelUnitBetweenSystems = make(new QLabel(tr("inches"), dialog), "labelUnitBetweenSystems");
    btnOpenPageSetup = make(new QPushButton(tr("Open Page Setup"), dialog), "btnOpenPageSetup");
    btnOpenPageSetup->hide();
    btnFitToPage = make(new QPushButton(tr("Fit to page"), dialog), "btnFitToPage");
    checkBoxApplyPunctuation = make(new QCheckBox(tr("Apply punctuation"), dialog), "checkBoxApplyPunctuation");
    buttonBox = make(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");

    int row = 0;
    gridLayout->addWidget(checkBoxScaleScore, row, 0);
    gridLayout->addWidget(btnFingOptimal, row, 1);
    gridLayout->addWidget(spinBoxScale, row, 2);
    gridLayout->addWidget(labelPercent, row++, 3);
    gridLayout->addWidget(checkBoxNumOfMeasures, row, 0, 1, 2);
    gridLayout->addWidget(spinBoxMeasures, row++, 2);
    gridLayout->addWidget(checkBoxSetupIndents, row++, 0, 1, 4);
    gridLayout->addWidget(labelIndent, row, 0, 1, 2);
    gridLayout->addWidget(lineEditIndent, row, 2);
    gridLayout->addWidget(labelUnitIndent, row++, 3);
    gridLayout->addWidget(checkBoxSetupSpacing, row++, 0, 1, 4);
    const std::tuple<QLabel*, QLineEdit*, QLabel*> spacing[] = {
        {labelOverStaff, lineEditOverStaff, labelUnitOverStaff},
        {labelBelowStaff, lineEditBelowStaff, labelUnitBelowStaff},
        {labelBetweenSystems, lineEditBetweenSystems, labelUnitBetweenSystems}};
    for (const auto& [label, edit, unit] : spacing) {
        gridLayout->addWidget(label, row, 0, 1, 2);
        gridLayout->addWidget(edit, row, 2);
        gridLayout->addWidget(unit, row++, 3);
    }
    gridLayout->addWidget(btnOpenPageSetup, row, 0);
    gridLayout->addWidget(btnFitToPage, row++, 2, 1, 2);
    gridLayout->addWidget(checkBoxApplyPunctuation, row++, 0, 1, 4);
    gridLayout->addWidget(buttonBox, row, 0, 1, 4);
    dialog->setWindowTitle(tr("Format Score"));
}
