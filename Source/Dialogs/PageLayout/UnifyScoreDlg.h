// The Unify Score dialog: which of key signatures, time signatures, clefs
// and spacing are made uniform across the current part, and on which
// reference; and whether the unification follows every recognition run.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Structure/UnifyScoreOptions.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;

namespace qn {

class QNQtRadioButtonG;

class CUnifyScoreDlg : public CDialog
{
    DECLARE_DYNAMIC(CUnifyScoreDlg)
public:
    static constexpr unsigned int kTemplateId = 157;

    static constexpr int kKeysCheck = 1040;
    static constexpr int kTimesCheck = 1041;
    static constexpr int kClefsCheck = 1042;
    static constexpr int kSpacingCheck = 1043;
    static constexpr int kKeyBasisGroup = 1056;
    static constexpr int kSpacingBasisGroup = 1058;
    static constexpr int kParseChangesCheck = 1158;
    static constexpr int kDoNotLaunchCheck = 1182;

    explicit CUnifyScoreDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    // The sub-options follow their main check boxes.
    void EnableItems();
    void OnBnClickedUnifyKeySignatures();
    void OnBnClickedDontShowAfterRecog();

    // Kept equal to its check box on every click, so that it counts however
    // the dialog ends.
    int m_bDoNotLaunch = 0;
    // Keys on, keyed to the first measure; the rest off.
    UnifyScoreOptions m_options{1, 0, 0, 0, 1, 0, 0};
    CButton m_keyBasis;
    CButton m_spacingBasis;
    CButton m_parseChanges;
};

} // namespace qn

namespace Ui {

struct CUnifyScoreDlg
{
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* unifyKeySignaturesCheckBox = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    qn::QNQtRadioButtonG* topMostStaffLineRadioButton = nullptr;
    qn::QNQtRadioButtonG* firstMeasureRadioButton = nullptr;
    QCheckBox* unifyTimeSignaturesCheckBox = nullptr;
    QCheckBox* unifyClefSignsCheckBox = nullptr;
    QCheckBox* parseForChangesCheckBox = nullptr;
    QCheckBox* unifySystemCheckBox = nullptr;
    QButtonGroup* buttonGroup_2 = nullptr;
    qn::QNQtRadioButtonG* activeSystemRadioButton = nullptr;
    qn::QNQtRadioButtonG* firstSystemRadioButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QCheckBox* doNotLaunchCheckBox = nullptr;
    QLabel* label = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
