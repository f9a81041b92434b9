#include "Dialogs/SymbolProperties/AltEndRepDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace qn {

IMPLEMENT_DYNAMIC(CAltEndRepDlg, CDialog)

CAltEndRepDlg::CAltEndRepDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CAltEndRepDlg>(this);
}

void CAltEndRepDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kPasses; ++i) {
        const uint32_t bit = uint32_t{1} << i;
        int on = (m_nMask & bit) != 0 ? 1 : 0;
        DDX_Check(pDX, kFirstPass + i, on);
        m_nMask = on != 0 ? (m_nMask | bit) : (m_nMask & ~bit);
    }
}

} // namespace qn

void Ui::CAltEndRepDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CAltEndRepDlg", text); };
    qn::form::Start(dialog, "CAltEndRepDlg", tr("Repeats"));
    auto* grid = new QGridLayout(dialog);
    static0 = qn::form::Label(dialog, "static0", tr("Select Ending Sequence."));
    grid->addWidget(static0, 0, 0, 1, 5);
    for (int i = 0; i < qn::CAltEndRepDlg::kPasses; ++i) {
        const QByteArray name = "checkBox" + QByteArray::number(i + 1);
        checkBoxes[static_cast<std::size_t>(i)] =
            qn::form::Check(dialog, name.constData(), QString::number(i + 1), qn::CAltEndRepDlg::kFirstPass + i);
        grid->addWidget(checkBoxes[static_cast<std::size_t>(i)], 1, i);
    }
    buttonBox = qn::form::OkCancel(dialog);
    grid->addWidget(buttonBox, 2, 0, 1, qn::CAltEndRepDlg::kPasses);
}
