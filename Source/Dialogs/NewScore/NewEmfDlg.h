// The New Score dialog: title, composer and part name, the system template
// of the new score (or of a part added to a score), for the custom template
// the shape of its systems, the page layouts and the tempo.  The opener
// reads the choice back from the public records after OK.
//
// The choices of template and of the custom shape are kept for the next run
// in the application's hidden settings 224 to 230.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/NewScoreTemplates.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qn {

class CScore;
class QNQtSpinBox;

// The New Score dialog (Dialogs/NewScore/NewEmfDlg.h: the form, the template list with its part
// entries, the custom shape kept in hidden settings 224 to 230, the new-score and part forms)
class CNewEmfDlg : public CDialog
{
    DECLARE_DYNAMIC(CNewEmfDlg)
public:
    static constexpr unsigned int kTemplateId = 153;

    // Control identifiers.
    static constexpr int kPageSetupButton = 1024;
    static constexpr int kTempoButton = 1025;
    static constexpr int kInsertClefsCheck = 1040;
    static constexpr int kShowTitleCheck = 1050;
    static constexpr int kShowComposerCheck = 1051;
    static constexpr int kTypeLabel = 1088;
    static constexpr int kTypeCombo = 1136;
    static constexpr int kStavesText = 1152;
    static constexpr int kSystemsText = 1153;
    static constexpr int kStaffSpacingText = 1154;
    static constexpr int kSystemSpacingText = 1155;
    static constexpr int kLineSpacingText = 1156;
    static constexpr int kMeasuresText = 1157;
    static constexpr int kTitleEdit = 1162;
    static constexpr int kComposerEdit = 1163;
    static constexpr int kPartEdit = 1164;
    static constexpr int kStavesSpin = 1168;
    static constexpr int kSystemsSpin = 1169;
    static constexpr int kStaffSpacingSpin = 1170;
    static constexpr int kSystemSpacingSpin = 1171;
    static constexpr int kLineSpacingSpin = 1172;
    static constexpr int kMeasuresSpin = 1173;

    // The most staves the custom entry offers: one clef and key slot each.
    static constexpr int kStaffLimit = CScoreSetup::kMaxStaves;
    // The list entries: a five-character prefix ('+' when offered for a new
    // part, the staff count, 'T' tablature, 'P' percussion), then the name.
    // The list position in the new-score form is the template record index.
    static constexpr int kEntryCount = 18;
    static const char* const kEntries[kEntryCount];
    // Only the first entries are looked at for a new part.
    static constexpr int kPartEntries = 14;

    explicit CNewEmfDlg(CWnd* pParentWnd = nullptr);
    ~CNewEmfDlg() override;

    // The dialog for a new score; 1 OK, 2 Cancel.
    int DoModal() override;
    // The dialog for a part added to a score (only the templates offered for
    // parts, no title, composer or tempo); with a score its title and
    // composer are shown.  1 OK, 2 Cancel.
    int DoPartModal(CScore* score);

    // The template record index of a list position.
    int MapScoreType(int listIndex) const;
    // Whether the chosen systems fit on the page template's page.
    bool VerifyPageLayout() const;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;

    void OnSelChangeScoreType();
    void OnPageSetup();
    void OnTempo();

    CNewScoreTemplates m_Templates;
    CSpinButtonCtrl m_spinLineSpacing;
    CSpinButtonCtrl m_spinStaves;
    CSpinButtonCtrl m_spinSystems;
    CSpinButtonCtrl m_spinMeasures;
    CSpinButtonCtrl m_spinStaffSpacing;
    CSpinButtonCtrl m_spinSystemSpacing;
    int32_t m_bNewDocument = 1;
    std::array<int32_t, CNewScoreTemplates::kMaxTemplates> m_aOfferedForPart{};
    CPageInfo m_PageInfo;
    CSystemSetup m_SystemSetup;
    CScoreSetup m_ScoreSetup;
    CPageInfoManager m_PageTemplates;

    DECLARE_MESSAGE_MAP()

private:
    // The template's systems and values (always when reload is set, else
    // not for the custom entry), and the custom values enabled for the
    // custom entry only.
    void SetDefaults(int index, int reload);
    void SetPartControls();
    // The custom entry's typed values from the hidden settings, each kept
    // within its range.
    void ReadCustomValues();
    void EnableCustomValues(bool enable);
    // The members into the controls, the spin boxes included.
    void WriteValues();
    bool IsCustom(int index) const;
    int CustomIndex() const { return m_Templates.GetCount() - 1; }

    CScore* m_pPartScore = nullptr;
};

} // namespace qn

namespace Ui {

struct CNewEmfDlg
{
    QGridLayout* gridLayout = nullptr;
    QCheckBox* titleCheckBox = nullptr;
    QLineEdit* titleLineEdit = nullptr;
    QCheckBox* composerCheckBox = nullptr;
    QLineEdit* composerLineEdit = nullptr;
    QLabel* label = nullptr;
    QLineEdit* partLineEdit = nullptr;
    QLabel* labelSystemType = nullptr;
    QComboBox* systemTypeComboBox = nullptr;
    QGroupBox* groupBox = nullptr;
    QGridLayout* settingsLayout = nullptr;
    qn::QNQtSpinBox* stavesPerSystemSpinBox = nullptr;
    qn::QNQtSpinBox* numOfSystemsSpinBox = nullptr;
    qn::QNQtSpinBox* measuresInSystemSpinBox = nullptr;
    qn::QNQtSpinBox* staffSpacingSpinBox = nullptr;
    qn::QNQtSpinBox* systemSpacingSpinBox = nullptr;
    qn::QNQtSpinBox* lineSpacingSpinBox = nullptr;
    QVBoxLayout* buttonColumn = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* pageSetupPushButton = nullptr;
    QPushButton* tempoPushButton = nullptr;
    QCheckBox* insertClefsCheckBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
