// The Format Score dialog: the indent of the first system, a number of
// measures per system, the spacing over and below staves and between
// systems, a scale of the whole score and repunctuation, each applied when
// its box is ticked.  Lengths are in the display unit the opener names.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Score/Pagging/ScoreCommandValues.h"

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qn {

class QNQtSpinBox;

class CFormatScoreDlg : public CDialog
{
    DECLARE_DYNAMIC(CFormatScoreDlg)
public:
    static constexpr unsigned int kTemplateId = 346;
    // The end code of "Fit to page".
    static constexpr int kFitToPage = 10;

    static constexpr int kScaleCheck = 2010;
    static constexpr int kFindOptimalButton = 2012;
    static constexpr int kScaleSpin = 1169;
    static constexpr int kScaleText = 1186;
    static constexpr int kPercentLabel = 2128;
    static constexpr int kMeasuresCheck = 1158;
    static constexpr int kMeasuresSpin = 1168;
    static constexpr int kMeasuresText = 1185;
    static constexpr int kIndentsCheck = 2008;
    static constexpr int kIndentLabel = 2078;
    static constexpr int kIndentEdit = 1162;
    static constexpr int kIndentUnit = 2079;
    static constexpr int kSpacingCheck = 2009;
    static constexpr int kOverStaffLabel = 2083;
    static constexpr int kOverStaffEdit = 1163;
    static constexpr int kOverStaffUnit = 2080;
    static constexpr int kBelowStaffLabel = 2084;
    static constexpr int kBelowStaffEdit = 1164;
    static constexpr int kBelowStaffUnit = 2081;
    static constexpr int kBetweenSystemsLabel = 2085;
    static constexpr int kBetweenSystemsEdit = 1165;
    static constexpr int kBetweenSystemsUnit = 2082;
    static constexpr int kOpenPageSetupButton = 2191;
    static constexpr int kPunctuationCheck = 1182;

    static constexpr int kLeastScale = 10;
    static constexpr int kMostScale = 300;
    static constexpr int kLeastMeasures = 1;
    static constexpr int kMostMeasures = 10;
    // The longest distance taken, in either display unit.
    static constexpr double kMostDistance = 1000.0;

    explicit CFormatScoreDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    // Made without showing it (fitting to the page); true when it was made.
    bool CreateHidden();
    // Ticks "Scale entire score" and presses "Find Optimal".
    void AutoOptimalScale();

    void EnableItems();
    void OnChecksChanged();
    void OnScaleOptimal();
    void OnFitToPage();

    // The values shown, the optimal scale and, after OK, what to apply.
    FormatScoreValues m_values;
    CSpinButtonCtrl m_spinMeasures;
    CSpinButtonCtrl m_spinScale;
};

} // namespace qn

namespace Ui {

struct CFormatScoreDlg
{
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBoxScaleScore = nullptr;
    QPushButton* btnFingOptimal = nullptr;
    qn::QNQtSpinBox* spinBoxScale = nullptr;
    QLabel* labelPercent = nullptr;
    QCheckBox* checkBoxNumOfMeasures = nullptr;
    qn::QNQtSpinBox* spinBoxMeasures = nullptr;
    QCheckBox* checkBoxSetupIndents = nullptr;
    QLabel* labelIndent = nullptr;
    QLineEdit* lineEditIndent = nullptr;
    QLabel* labelUnitIndent = nullptr;
    QCheckBox* checkBoxSetupSpacing = nullptr;
    QLabel* labelOverStaff = nullptr;
    QLineEdit* lineEditOverStaff = nullptr;
    QLabel* labelUnitOverStaff = nullptr;
    QLabel* labelBelowStaff = nullptr;
    QLineEdit* lineEditBelowStaff = nullptr;
    QLabel* labelUnitBelowStaff = nullptr;
    QLabel* labelBetweenSystems = nullptr;
    QLineEdit* lineEditBetweenSystems = nullptr;
    QLabel* labelUnitBetweenSystems = nullptr;
    QPushButton* btnOpenPageSetup = nullptr;
    QPushButton* btnFitToPage = nullptr;
    QCheckBox* checkBoxApplyPunctuation = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
