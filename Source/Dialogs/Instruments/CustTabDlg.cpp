#include "Dialogs/Instruments/CustTabDlg.h"

#include "Dialogs/Instruments/TemplateNameDlg.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace Ui {

struct CCustTabDlg
{
    static constexpr int kStrings = qn::CCustTabDlgData::kMaxStrings;
    QLabel* static0 = nullptr;
    qn::QNQtSpinBox* numStringsUpdown = nullptr;
    QLabel* name = nullptr;
    QPushButton* loadTemplate = nullptr;
    QPushButton* saveAsTemplate = nullptr;
    QComboBox* cmbString[kStrings] = {};
    QLabel* stcString[kStrings] = {};
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CCustTabDlg", text); };
        dialog->setObjectName(QStringLiteral("CCustTabDlg"));
        dialog->resize(387, 385);
        dialog->setWindowTitle(tr("Custom tabulature"));
        auto* grid = new QGridLayout(dialog);
        static0 = new QLabel(tr("Number of Strings"), dialog);
        static0->setObjectName(QStringLiteral("static0"));
        grid->addWidget(static0, 0, 0, 1, 2);
        numStringsUpdown = qn::QNQtSpinBox::CreateTagged(dialog, "numStringsUpdown", qn::CCustTabDlg::kSpin,
                                                         qn::CCustTabDlg::kNumStrings);
        grid->addWidget(numStringsUpdown, 0, 2, 1, 2);
        loadTemplate = new QPushButton(tr("Load template"), dialog);
        loadTemplate->setObjectName(QStringLiteral("loadTemplate"));
        grid->addWidget(loadTemplate, 0, 4);
        name = new QLabel(tr("Text"), dialog);
        name->setObjectName(QStringLiteral("name"));
        grid->addWidget(name, 1, 1, 1, 3);
        saveAsTemplate = new QPushButton(tr("Save as template"), dialog);
        saveAsTemplate->setObjectName(QStringLiteral("saveAsTemplate"));
        grid->addWidget(saveAsTemplate, 1, 4);
        QStringList notes;
        for (int pitch = 127; pitch >= 0; --pitch)
            notes << QString::fromUtf8(qn::CMidiNote::GetReadableNote(pitch).GetString());
        for (int k = 0; k < kStrings; ++k) {
            const int row = 2 + k % 10;
            const int column = k < 10 ? 0 : 2;
            stcString[k] = new QLabel(QString::number(k + 1), dialog);
            stcString[k]->setObjectName(QStringLiteral("stcString%1").arg(k + 1));
            stcString[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(stcString[k], row, column);
            cmbString[k] = new QComboBox(dialog);
            cmbString[k]->setObjectName(QStringLiteral("cmbString%1").arg(k + 1));
            cmbString[k]->addItems(notes);
            // A hidden string keeps its place.
            QSizePolicy policy = cmbString[k]->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            cmbString[k]->setSizePolicy(policy);
            QSizePolicy labelPolicy = stcString[k]->sizePolicy();
            labelPolicy.setRetainSizeWhenHidden(true);
            stcString[k]->setSizePolicy(labelPolicy);
            grid->addWidget(cmbString[k], row, column + 1);
        }
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(buttonBox, 7, 4, 5, 1, Qt::AlignBottom);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CCustTabDlg, CDialog)

CCustTabDlg::CCustTabDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    m_spin.SetControlKind(kControlKindSpin);
    RegisterDialogForm<Ui::CCustTabDlg>(this, [this](const Ui::CCustTabDlg& form, QNQtDialog* dialog) {
        SetControlID(form.name, kName, kControlKindStatic);
        SetControlID(form.loadTemplate, kLoad, kControlKindButton);
        SetControlID(form.saveAsTemplate, kSave, kControlKindButton);
        for (int k = 0; k < CCustTabDlgData::kMaxStrings; ++k) {
            SetControlID(form.cmbString[k], kFirstString + k, kControlKindCombo);
            SetControlID(form.stcString[k], kFirstLabel + k, kControlKindStatic);
            QObject::connect(form.cmbString[k], QOverload<int>::of(&QComboBox::activated), dialog,
                             [this] { OnCbnSelchangeCmbString1(); });
        }
        QObject::connect(form.numStringsUpdown, QOverload<int>::of(&QSpinBox::valueChanged), dialog,
                         [this] { OnEnChangeNumStrings(); });
        QObject::connect(form.loadTemplate, &QPushButton::clicked, dialog, [this] { OnBnClickedLoadTemplate(); });
        QObject::connect(form.saveAsTemplate, &QPushButton::clicked, dialog,
                         [this] { OnBnClickedSaveAsTemplate(); });
    });
}

void CCustTabDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < CCustTabDlgData::kMaxStrings; ++k) {
        DDX_Control(pDX, kFirstString + k, m_strings[k]);
        int index = 127 - std::clamp(m_data.m_aPitch[k], 0, 127);
        DDX_CBIndex(pDX, kFirstString + k, index);
        if (pDX->m_bSaveAndValidate && index >= 0)
            m_data.m_aPitch[k] = 127 - index;
        DDX_Control(pDX, kFirstLabel + k, m_labels[k]);
    }
    DDX_Text(pDX, kNumStrings, m_data.m_nStrings);
    if (pDX->m_bSaveAndValidate)
        m_data.m_nStrings = std::clamp(m_data.m_nStrings, 1, CCustTabDlgData::kMaxStrings);
    DDX_Control(pDX, kSpin, m_spin);
    DDX_Control(pDX, kName, m_name);
}

int CCustTabDlg::OnInitDialog()
{
    m_data.m_nStrings = std::clamp(m_data.m_nStrings, 1, CCustTabDlgData::kMaxStrings);
    CDialog::OnInitDialog();
    m_spin.SetBuddy(GetDlgItem(kNumStrings));
    m_spin.SetRange32(1, CCustTabDlgData::kMaxStrings);
    m_templates.Load();
    UpdateVisibility();
    UpdateName();
    m_bInitialized = true;
    return 1;
}

void CCustTabDlg::UpdateVisibility()
{
    for (int k = 0; k < CCustTabDlgData::kMaxStrings; ++k) {
        const int show = k < m_data.m_nStrings ? SW_SHOW : SW_HIDE;
        if (CWnd* list = GetDlgItem(kFirstString + k))
            list->ShowWindow(show);
        if (CWnd* label = GetDlgItem(kFirstLabel + k))
            label->ShowWindow(show);
    }
    // The count written back is no typing.
    const bool was = m_bInitialized;
    m_bInitialized = false;
    UpdateData(0);
    m_bInitialized = was;
}

void CCustTabDlg::UpdateName()
{
    const std::string name = m_templates.FindByTuning(m_data);
    if (CWnd* label = GetDlgItem(kName))
        label->SetWindowText(name.c_str());
}

CString CCustTabDlg::GetShownName() const
{
    CString text;
    if (const CWnd* label = GetDlgItem(kName))
        label->GetWindowText(text);
    return text;
}

void CCustTabDlg::OnEnChangeNumStrings()
{
    if (!m_bInitialized)
        return;
    UpdateData(1);
    UpdateVisibility();
    UpdateName();
}

void CCustTabDlg::OnCbnSelchangeCmbString1()
{
    SetTimer(kNameTimer, kNameDelayMs);
}

void CCustTabDlg::OnTimer(unsigned int nIDEvent)
{
    if (nIDEvent == kNameTimer) {
        KillTimer(kNameTimer);
        UpdateData(1);
        UpdateName();
    }
    CDialog::OnTimer(nIDEvent);
}

void CCustTabDlg::OnBnClickedLoadTemplate()
{
    CCustTabLoadTemplateDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_strTemplateName.IsEmpty())
        return;
    const auto& templates = dialog.m_templates.GetTemplates();
    const auto found = templates.find(dialog.m_strTemplateName.GetString());
    if (found == templates.end())
        return;
    const CCustTabTemplate& entry = found->second;
    // The file's counts are checked on reading; a tuning has 1 to 20.
    const int count = std::clamp(entry.count, 1, CCustTabDlgData::kMaxStrings);
    m_data.m_nStrings = count;
    for (int k = 0; k < count && k < static_cast<int>(entry.pitches.size()); ++k)
        m_data.m_aPitch[k] = entry.pitches[static_cast<std::size_t>(k)];
    UpdateVisibility();
    UpdateName();
}

void CCustTabDlg::OnBnClickedSaveAsTemplate()
{
    UpdateData(1);
    CCustTabSaveTemplateDlg dialog;
    if (dialog.DoModal() == IDOK) {
        const std::string name = dialog.m_strTemplateName.GetString();
        CCustTabTemplates templates;
        templates.Load();
        CCustTabTemplate entry{CCustTabTemplates::Token(name), m_data.m_nStrings, {}, false};
        for (int k = 0; k < m_data.m_nStrings; ++k)
            entry.pitches.push_back(m_data.m_aPitch[k]);
        templates.GetTemplates()[name] = entry;
        templates.Save();
    }
    m_templates.Load();
}

void CCustTabDlg::OnOK()
{
    m_bInitialized = false;
    KillTimer(kNameTimer);
    CDialog::OnOK();
}

void CCustTabDlg::OnCancel()
{
    m_bInitialized = false;
    KillTimer(kNameTimer);
    CDialog::OnCancel();
}

} // namespace qn
