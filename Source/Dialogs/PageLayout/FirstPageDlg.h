// The score header dialog: the score's title and composer, the current
// part's name, the fonts and colours of the title and composer lines and the
// part's two header flags.  The opener fills the values record, runs the
// dialog and applies the record after OK.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/ScoreCommandValues.h"

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace qn {

class CFirstPageDlg : public CDialog
{
    DECLARE_DYNAMIC(CFirstPageDlg)
public:
    static constexpr unsigned int kTemplateId = 170;

    static constexpr int kTitleCheck = 1040;
    static constexpr int kComposerCheck = 1041;
    static constexpr int kPartNameCheck = 1042;
    static constexpr int kTitleEdit = 1152;
    static constexpr int kComposerEdit = 1153;
    static constexpr int kPartNameEdit = 1154;
    static constexpr int kTitleFontButton = 2012;
    static constexpr int kTitleColourButton = 2013;
    static constexpr int kComposerFontButton = 2016;
    static constexpr int kComposerColourButton = 2017;
    // An edit's check box has the edit's identifier less this.
    static constexpr int kEditToCheck = 112;

    explicit CFirstPageDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    // The first character typed into an empty edit ticks its box.
    void OnRangeChangeText(unsigned int id);
    void OnTitleFontButton();
    void OnComposerFontButton();
    void OnTitleFontColorButton();
    void OnComposerFontColorButton();

    // Title, composer, part name, the title (header flag 0) and composer
    // (header flag 1) boxes, fonts and colours.
    ScoreHeaderValues m_values;
    // The part name's box; shown, not read by the opener.
    int m_bPartNameFlag = 1;

private:
    void ChooseFont(tagLOGFONTA& font, uint32_t& colour);
    void ChooseColour(uint32_t& colour);
};

} // namespace qn

namespace Ui {

struct CFirstPageDlg
{
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBoxTitle = nullptr;
    QLineEdit* lineEditTitle = nullptr;
    QPushButton* btnTitleFont = nullptr;
    QPushButton* btnTitleColor = nullptr;
    QCheckBox* checkBoxComposer = nullptr;
    QLineEdit* lineEditComposer = nullptr;
    QPushButton* btnComposerFont = nullptr;
    QPushButton* btnComposerColor = nullptr;
    QCheckBox* checkBoxPartName = nullptr;
    QLineEdit* lineEditPartName = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
