// "Measure Properties": a barline and the measure that begins at it: how
// the measure plays against its time signature, page and system breaks,
// visibility, the repeat count of a section it opens and the split of the
// drawn line.  Controls the opener does not allow are disabled and keep
// their values.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PropertyDialogValues.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace qn {

class CBarlinePropertiesDlg : public CDialog, public BarlinePropValues
{
    DECLARE_DYNAMIC(CBarlinePropertiesDlg)
public:
    static constexpr unsigned int kTemplateId = 342;
    static constexpr int kPlayback = 2036;
    static constexpr int kPlaybackLabel = 2092;
    static constexpr int kPlaybackNote = 2093;
    static constexpr int kPageLayout = 2037;
    static constexpr int kInvisible = 1158;
    static constexpr int kRepeatLabel = 2091;
    static constexpr int kRepeat = 2047;
    static constexpr int kSplit = 1182;

    explicit CBarlinePropertiesDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
};

} // namespace qn

namespace Ui {

struct CBarlinePropertiesDlg
{
    QLabel* static2 = nullptr;
    QComboBox* combo1 = nullptr;
    QLabel* static3 = nullptr;
    QLabel* static0 = nullptr;
    QComboBox* combo6 = nullptr;
    QCheckBox* check1 = nullptr;
    QLabel* static1 = nullptr;
    QComboBox* combo2 = nullptr;
    QCheckBox* check2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
