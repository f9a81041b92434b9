#include "Dialogs/Instruments/SelectPresetsDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

IMPLEMENT_DYNAMIC(CSelectPresetsDlg, CDialog)

CSelectPresetsDlg::CSelectPresetsDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CSelectPresetsDlg>(this);
}

void CSelectPresetsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kDontShow, m_bDontShow);
}

int CSelectPresetsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Ui::CSelectPresetsDlg* ui = form::Of<Ui::CSelectPresetsDlg>(this))
        QObject::connect(ui->check2, &QCheckBox::toggled, ui->check2, [this](bool) { OnBnClickedDontShowAfterRecog(); });
    return 1;
}

void CSelectPresetsDlg::OnBnClickedDontShowAfterRecog()
{
    if (Ui::CSelectPresetsDlg* ui = form::Of<Ui::CSelectPresetsDlg>(this))
        m_bDontShow = ui->check2->isChecked() ? 1 : 0;
}

} // namespace qn

void Ui::CSelectPresetsDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CSelectPresetsDlg", text); };
    qn::form::Start(dialog, "CSelectPresetsDlg", tr("Selecting Instrument Presets in the Aria Player"));
    dialog->resize(511, 299);
    auto* column = new QVBoxLayout(dialog);
    static1 = qn::form::Label(dialog, "static1",
                              tr("Select instrument presets by clicking in the lower left corner of the  Ensemble "
                                 "window. Click Quillatone and select All_Piano. To load individual instruments, "
                                 "click on any of the 16 instrument/channel panels."));
    static0 = qn::form::Label(dialog, "static0",
                              tr("IMPORTANT: Aria will sound only those instrument/channels that are shown in  "
                                 "Quillatone's Playback Console channel list."));
    static2 = qn::form::Label(dialog, "static2",
                              tr("To revert to General MIDI Instrument playback, select MIDI Devices from the  "
                                 "Playback menu.    "));
    for (QLabel* label : {static1, static0, static2}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    buttonBox = qn::form::OkCancel(dialog);
    column->addWidget(buttonBox);
    check2 = qn::form::Check(dialog, "check2", tr("Don't show this window again"), qn::CSelectPresetsDlg::kDontShow);
    column->addWidget(check2);
}
