// "Repeats": which passes of a repeated section play the alternative
// ending that begins at a barline.  Eight check boxes "1" to "8" show bits
// 0 to 7 of the mask; higher bits pass through unchanged.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QDialogButtonBox;
class QLabel;

namespace qn {

class CAltEndRepDlg : public CDialog
{
    DECLARE_DYNAMIC(CAltEndRepDlg)
public:
    static constexpr unsigned int kTemplateId = 215;
    // Check box of pass 1; pass i + 1 is kFirstPass + i.
    static constexpr int kFirstPass = 1040;
    static constexpr int kPasses = 8;

    explicit CAltEndRepDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    // Bit i set: the ending is played on pass i + 1.
    uint32_t m_nMask = 0;
};

} // namespace qn

namespace Ui {

struct CAltEndRepDlg
{
    QLabel* static0 = nullptr;
    std::array<QCheckBox*, qn::CAltEndRepDlg::kPasses> checkBoxes{};
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
