#include "Dialogs/PageLayout/UnifyScoreDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CUnifyScoreDlg>;

} // namespace

IMPLEMENT_DYNAMIC(CUnifyScoreDlg, CDialog)

CUnifyScoreDlg::CUnifyScoreDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CUnifyScoreDlg& form = ui->GetForm();
        SetControlID(form.unifyKeySignaturesCheckBox, kKeysCheck, 0);
        SetControlID(form.unifyTimeSignaturesCheckBox, kTimesCheck, 0);
        SetControlID(form.unifyClefSignsCheckBox, kClefsCheck, 0);
        SetControlID(form.unifySystemCheckBox, kSpacingCheck, 0);
        SetControlID(form.topMostStaffLineRadioButton, kKeyBasisGroup, 0);
        SetControlID(form.activeSystemRadioButton, kSpacingBasisGroup, 0);
        SetControlID(form.parseForChangesCheckBox, kParseChangesCheck, 0);
        SetControlID(form.doNotLaunchCheckBox, kDoNotLaunchCheck, 0);
        for (QCheckBox* box : {form.unifyKeySignaturesCheckBox, form.unifyClefSignsCheckBox, form.unifySystemCheckBox})
            QObject::connect(box, &QCheckBox::clicked, this, [this] { OnBnClickedUnifyKeySignatures(); });
        QObject::connect(form.doNotLaunchCheckBox, &QCheckBox::clicked, this,
                         [this] { OnBnClickedDontShowAfterRecog(); });
        return dialog;
    });
}

void CUnifyScoreDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kKeysCheck, m_options.unifyKeys);
    DDX_Check(pDX, kTimesCheck, m_options.unifyTimes);
    DDX_Check(pDX, kClefsCheck, m_options.unifyClefs);
    DDX_Check(pDX, kSpacingCheck, m_options.unifySpacing);
    DDX_Control(pDX, kSpacingBasisGroup, m_spacingBasis);
    DDX_Radio(pDX, kSpacingBasisGroup, m_options.spacingBasis);
    DDX_Control(pDX, kKeyBasisGroup, m_keyBasis);
    DDX_Radio(pDX, kKeyBasisGroup, m_options.keyBasis);
    DDX_Check(pDX, kParseChangesCheck, m_options.clefOption);
    DDX_Control(pDX, kParseChangesCheck, m_parseChanges);
}

int CUnifyScoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(kDoNotLaunchCheck, m_bDoNotLaunch != 0 ? 1 : 0);
    EnableItems();
    return 1;
}

void CUnifyScoreDlg::EnableItems()
{
    // A group's standing button enables or disables its whole group.
    const std::pair<int, bool> items[] = {{kKeyBasisGroup, m_options.unifyKeys != 0},
                                          {kParseChangesCheck, m_options.unifyClefs != 0},
                                          {kSpacingBasisGroup, m_options.unifySpacing != 0}};
    for (const auto& [id, enabled] : items)
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(enabled ? 1 : 0);
}

void CUnifyScoreDlg::OnBnClickedUnifyKeySignatures()
{
    UpdateData(1);
    EnableItems();
}

void CUnifyScoreDlg::OnBnClickedDontShowAfterRecog()
{
    m_bDoNotLaunch = IsDlgButtonChecked(kDoNotLaunchCheck) != 0 ? 1 : 0;
}

} // namespace qn

void Ui::CUnifyScoreDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CUnifyScoreDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CUnifyScoreDlg"));
    dialog->resize(493, 655);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(15);
    verticalLayout->setContentsMargins(15, 15, 15, 15);
    const auto check = [dialog](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, dialog);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    // Sub-options stand indented under their option.
    const auto indented = [this](const char* name) {
        auto* inner = new QVBoxLayout;
        inner->setObjectName(QString::fromLatin1(name));
        inner->setContentsMargins(30, 0, 0, 0);
        verticalLayout->addLayout(inner);
        return inner;
    };
    const auto radio = [dialog](QButtonGroup* group, QVBoxLayout* layout, const char* name, const QString& text) {
        auto* button = new qn::QNQtRadioButtonG(text, dialog);
        button->setObjectName(QString::fromLatin1(name));
        group->addButton(button);
        layout->addWidget(button);
        return button;
    };

    unifyKeySignaturesCheckBox = check("unifyKeySignaturesCheckBox", tr("Unify Key Signatures"));
    verticalLayout->addWidget(unifyKeySignaturesCheckBox);
    buttonGroup = new QButtonGroup(dialog);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    QVBoxLayout* keys = indented("keyBasisLayout");
    topMostStaffLineRadioButton =
        radio(buttonGroup, keys, "topMostStaffLineRadioButton", tr("Based on Topmost Staffline"));
    firstMeasureRadioButton = radio(buttonGroup, keys, "firstMeasureRadioButton", tr("Based on First Measure"));

    unifyTimeSignaturesCheckBox = check("unifyTimeSignaturesCheckBox", tr("Unify Time Signatures"));
    verticalLayout->addWidget(unifyTimeSignaturesCheckBox);
    unifyClefSignsCheckBox = check("unifyClefSignsCheckBox", tr("Unify Clef Signs"));
    verticalLayout->addWidget(unifyClefSignsCheckBox);
    parseForChangesCheckBox = check("parseForChangesCheckBox", tr("Parse for changes"));
    indented("clefOptionLayout")->addWidget(parseForChangesCheckBox);

    unifySystemCheckBox = check("unifySystemCheckBox", tr("Unify System, Staff and Line Spacing"));
    verticalLayout->addWidget(unifySystemCheckBox);
    buttonGroup_2 = new QButtonGroup(dialog);
    buttonGroup_2->setObjectName(QStringLiteral("buttonGroup_2"));
    QVBoxLayout* spacing = indented("spacingBasisLayout");
    activeSystemRadioButton = radio(buttonGroup_2, spacing, "activeSystemRadioButton", tr("Based on active System"));
    firstSystemRadioButton = radio(buttonGroup_2, spacing, "firstSystemRadioButton", tr("Based on 1st System"));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setCenterButtons(true);
    buttonBox->setContentsMargins(0, 10, 0, 10);
    verticalLayout->addWidget(buttonBox);
    doNotLaunchCheckBox = check("doNotLaunchCheckBox", tr("Do not launch Unify Score after Recognition"));
    verticalLayout->addWidget(doNotLaunchCheckBox);
    label = new QLabel(
        tr("Note: Uncheck Unify Key Signatures if this is an orchestral score with transposed instruments"), dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    verticalLayout->addWidget(label);
    dialog->setWindowTitle(tr("Unify Score"));
}
