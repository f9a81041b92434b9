#include "Dialogs/SymbolProperties/StaffPropDlg.h"

#include "Dialogs/Instruments/CustTabDlg.h"
#include "Dialogs/Instruments/DrumSetDlg.h"
#include "Dialogs/MessageBoxes/ChxMessageBox.h"
#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <algorithm>
#include <string>

namespace Ui {

struct CStaffPropDlg
{
    QLabel* static0 = nullptr;
    QLabel* partname = nullptr;
    QCheckBox* check1 = nullptr;
    QRadioButton* radio1 = nullptr;
    QRadioButton* radio2 = nullptr;
    QCheckBox* check4 = nullptr;
    QComboBox* combo2 = nullptr;
    QPushButton* button1 = nullptr;
    QPushButton* button5 = nullptr;
    QCheckBox* convertfingerings = nullptr;
    QCheckBox* check2 = nullptr;
    QPushButton* openSpacing = nullptr;
    QCheckBox* check3 = nullptr;
    qn::QNQtSpinBox* spin1 = nullptr;
    QLabel* static1 = nullptr;
    QComboBox* applyto = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CStaffPropDlg", text); };
        dialog->setObjectName(QStringLiteral("CStaffPropDlg"));
        dialog->setWindowTitle(tr("Staff properties"));
        auto* grid = new QGridLayout(dialog);
        const auto named = [](QWidget* widget, const char* name) {
            widget->setObjectName(QString::fromLatin1(name));
            return widget;
        };
        static0 = new QLabel(tr("Part name:"), dialog);
        partname = new QLabel(dialog);
        grid->addWidget(named(static0, "static0"), 0, 0);
        grid->addWidget(named(partname, "partname"), 0, 1, 1, 3);
        check1 = new QCheckBox(tr("Visibility"), dialog);
        grid->addWidget(named(check1, "check1"), 1, 0, 1, 2);
        radio1 = new QRadioButton(tr("Hide Staff"), dialog);
        radio2 = new QRadioButton(tr("Show Staff"), dialog);
        auto* group = new QButtonGroup(dialog);
        group->addButton(radio1);
        group->addButton(radio2);
        grid->addWidget(named(radio1, "radio1"), 2, 0, 1, 2);
        grid->addWidget(named(radio2, "radio2"), 3, 0, 1, 2);
        check4 = new QCheckBox(tr("Apply staff type"), dialog);
        grid->addWidget(named(check4, "check4"), 4, 0, 1, 2);
        combo2 = new QComboBox(dialog);
        for (const auto& row : qn::CStaffPropDlg::StaffTypes)
            combo2->addItem(tr(row.text));
        button1 = new QPushButton(tr("Percussion Map..."), dialog);
        button5 = new QPushButton(tr("Custom TAB Setup..."), dialog);
        convertfingerings = new QCheckBox(tr("Convert fingerings"), dialog);
        grid->addWidget(named(combo2, "combo2"), 5, 1);
        grid->addWidget(named(button1, "button1"), 5, 2);
        grid->addWidget(named(button5, "button5"), 6, 2);
        grid->addWidget(named(convertfingerings, "convertfingerings"), 6, 1);
        check2 = new QCheckBox(tr("Apply current line spacing"), dialog);
        grid->addWidget(named(check2, "check2"), 7, 0, 1, 3);
        openSpacing = new QPushButton(tr("Open Line/Staff Spacing"), dialog);
        grid->addWidget(named(openSpacing, "openSpacing"), 8, 1);
        check3 = new QCheckBox(tr("Set number of measures"), dialog);
        grid->addWidget(named(check3, "check3"), 9, 0, 1, 2);
        spin1 = qn::QNQtSpinBox::CreateTagged(dialog, "spin1", qn::CStaffPropDlg::kMeasuresSpin,
                                              qn::CStaffPropDlg::kMeasures);
        grid->addWidget(spin1, 9, 2);
        static1 = new QLabel(tr("Apply to:"), dialog);
        applyto = new QComboBox(dialog);
        applyto->addItems({tr("All parts in all systems"), tr("Entire part"), tr("System+"),
                           tr("Current staffline or system")});
        grid->addWidget(named(static1, "static1"), 10, 0);
        grid->addWidget(named(applyto, "applyto"), 10, 1, 1, 2);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setCenterButtons(true);
        grid->addWidget(buttonBox, 11, 0, 1, 4);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CStaffPropDlg, CDialog)

const CStaffPropDlg::StaffTypeData CStaffPropDlg::StaffTypes[kTypes] = {
    {5, 32768, 0, StaffTypeData::kMelody, "5-line melody (default)"},
    {6, 32767, 0, StaffTypeData::kTablature, "6-string Guitar TAB"},
    {5, 32768, 0, StaffTypeData::kTablature, "5-string Guitar TAB"},
    {4, 32769, 0, StaffTypeData::kTablature, "4-string Guitar TAB"},
    {-1, 32769, 0, StaffTypeData::kTablature, "Custom TAB"},
    {1, 32772, 0, StaffTypeData::kPercussion, "1-line percussion"},
    {3, 32770, 2, StaffTypeData::kPercussion, "2-line percussion"},
    {3, 32770, 0, StaffTypeData::kPercussion, "3-line percussion"},
    {4, 32769, 0, StaffTypeData::kPercussion, "4-line percussion"},
    {5, 32768, 0, StaffTypeData::kPercussion, "5-line percussion"},
};

namespace {

constexpr int kTablatureOnlyForm = 1;
constexpr int kTablatureStandard = 2;
constexpr int kTablatureCustomTuning = 4;
constexpr int kFirstMeasures = 1;
constexpr int kLastMeasures = 20;

} // namespace

CStaffPropDlg::CStaffPropDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    m_spin.SetControlKind(kControlKindSpin);
    RegisterDialogForm<Ui::CStaffPropDlg>(this, [this](const Ui::CStaffPropDlg& form, QNQtDialog* dialog) {
        SetControlID(form.partname, kPartName, kControlKindStatic);
        SetControlID(form.check1, kVisibility, kControlKindCheckBox);
        SetControlID(form.radio1, kHide, kControlKindRadio);
        SetControlID(form.radio2, kShow, kControlKindRadio);
        SetControlID(form.check4, kApplyType, kControlKindCheckBox);
        SetControlID(form.combo2, kType, kControlKindCombo);
        SetControlID(form.button1, kPercussionMap, kControlKindButton);
        SetControlID(form.button5, kCustomTab, kControlKindButton);
        SetControlID(form.convertfingerings, kConvertFingerings, kControlKindCheckBox);
        SetControlID(form.check2, kLineSpacing, kControlKindCheckBox);
        SetControlID(form.openSpacing, kOpenSpacing, kControlKindButton);
        SetControlID(form.check3, kSetMeasures, kControlKindCheckBox);
        SetControlID(form.applyto, kApplyTo, kControlKindCombo);
        QObject::connect(form.check1, &QCheckBox::clicked, dialog, [this] { OnVisibility(); });
        QObject::connect(form.check2, &QCheckBox::clicked, dialog, [this] { OnSpacing(); });
        QObject::connect(form.check3, &QCheckBox::clicked, dialog, [this] { OnNumMeasures(); });
        QObject::connect(form.check4, &QCheckBox::clicked, dialog, [this] { OnStaffType(); });
        QObject::connect(form.radio1, &QRadioButton::clicked, dialog, [this] { OnShowStaff(); });
        QObject::connect(form.radio2, &QRadioButton::clicked, dialog, [this] { OnHideStaff(); });
        QObject::connect(form.applyto, QOverload<int>::of(&QComboBox::activated), dialog,
                         [this] { OnSelchangeApplyto(); });
        QObject::connect(form.combo2, QOverload<int>::of(&QComboBox::activated), dialog,
                         [this] { OnSelChangeStaffType(); });
        QObject::connect(form.button1, &QPushButton::clicked, dialog, [this] { OnDrumSet(); });
        QObject::connect(form.button5, &QPushButton::clicked, dialog, [this] { OnCustomTab(); });
        QObject::connect(form.openSpacing, &QPushButton::clicked, dialog, [this] { OnOpenSpacing(); });
    });
}

bool CStaffPropDlg::SetType(int typeLines, int offset, unsigned int mask, int typeKind)
{
    for (int row = 0; row < kTypes; ++row) {
        const StaffTypeData& t = StaffTypes[row];
        if (t.lines == typeLines && t.offset == offset && t.mask == mask && t.kind == typeKind) {
            m_nType = row;
            if (GetSafeHwnd() != nullptr)
                UpdateData(0);
            return true;
        }
    }
    return false;
}

void CStaffPropDlg::GetType(int& typeLines, int& offset, unsigned int& mask, int& typeKind) const
{
    const StaffTypeData& t = StaffTypes[std::clamp(m_nType, 0, kTypes - 1)];
    typeLines = t.lines;
    offset = t.offset;
    mask = t.mask;
    typeKind = t.kind;
}

void CStaffPropDlg::TakeRecord()
{
    m_nShow = show ? 1 : 0;
    m_bApplyType = staffTypeChoice ? 1 : 0;
    m_customTab = CCustTabDlgData();
    if (kind == StaffTypeData::kTablature && strings >= 1 && strings <= CCustTabDlgData::kMaxStrings) {
        m_customTab.m_nStrings = strings;
        // The record holds the last string first.
        for (int i = 0; i < strings && i < static_cast<int>(tuning.size()); ++i)
            m_customTab.m_aPitch[strings - 1 - i] = tuning[static_cast<std::size_t>(i)];
    }
    m_nType = 0;
    if (tablatureKind == kTablatureOnlyForm) {
        m_nType = 1;
        m_bApplyType = 1;
    } else if (kind == StaffTypeData::kTablature && tablatureKind == kTablatureCustomTuning) {
        m_nType = kCustomTabRow;
    } else {
        SetType(lines, bottomPitch, static_cast<unsigned int>(typeValue), kind);
    }
}

void CStaffPropDlg::GiveRecord()
{
    show = m_nShow != 0;
    visibilityChanged = m_bVisibility != 0;
    lineDistanceChanged = m_bLineSpacing != 0;
    measuresPerSystemChanged = m_bSetMeasures != 0;
    typeChanged = m_bApplyType != 0;
    tablatureOption = m_bConvertFingerings != 0;
    unsigned int mask = 0;
    GetType(lines, bottomPitch, mask, kind);
    typeValue = static_cast<int>(mask);
    if (m_nType == kCustomTabRow) {
        tablatureKind = kTablatureCustomTuning;
        strings = m_customTab.m_nStrings;
        lines = strings;
        tuning.clear();
        for (int i = strings - 1; i >= 0; --i)
            tuning.push_back(m_customTab.m_aPitch[i]);
    } else if (kind == StaffTypeData::kTablature) {
        tablatureKind = kTablatureStandard;
        strings = lines;
    } else {
        tablatureKind = 0;
    }
}

void CStaffPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kPartName, name);
    DDX_Control(pDX, kMeasuresSpin, m_spin);
    DDX_Check(pDX, kVisibility, m_bVisibility);
    DDX_Check(pDX, kShow, m_nShow);
    if (!pDX->m_bSaveAndValidate)
        CheckDlgButton(kHide, m_nShow == 0 ? 1 : 0);
    DDX_Check(pDX, kApplyType, m_bApplyType);
    DDX_CBIndex(pDX, kType, m_nType);
    DDX_Check(pDX, kConvertFingerings, m_bConvertFingerings);
    DDX_Check(pDX, kLineSpacing, m_bLineSpacing);
    DDX_Check(pDX, kSetMeasures, m_bSetMeasures);
    DDX_Text(pDX, kMeasures, measuresPerSystem);
    DDV_MinMaxInt(pDX, measuresPerSystem, kFirstMeasures, kLastMeasures);
    DDX_CBIndex(pDX, kApplyTo, scope);
}

int CStaffPropDlg::OnInitDialog()
{
    TakeRecord();
    CDialog::OnInitDialog();
    m_spin.SetRange32(kFirstMeasures, kLastMeasures);
    m_spin.SetBuddy(GetDlgItem(kMeasures));
    UpdateData(0);
    if (CWnd* apply = GetDlgItem(kApplyType))
        apply->EnableWindow(0);
    m_bOpenedAsTablature = IsTablatureRow();
    EnableItems();
    return 1;
}

void CStaffPropDlg::EnableItems()
{
    const auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? 1 : 0);
    };
    const bool visibility = m_bVisibility != 0;
    const bool applyType = m_bApplyType != 0;
    enable(kLineSpacing, hasLaidOutStaff);
    enable(kShow, visibility);
    enable(kHide, visibility && scope != 0);
    enable(kMeasures, m_bSetMeasures != 0);
    enable(kMeasuresSpin, m_bSetMeasures != 0);
    enable(kType, applyType);
    enable(kConvertFingerings, applyType && m_bOpenedAsTablature && IsTablatureRow());
    enable(kPercussionMap, IsPercussionRow());
    enable(kCustomTab, StaffTypes[m_nType].lines == -1 && applyType);
    // Hiding is not offered for every part in all systems.
    if (scope == 0 && visibility) {
        m_nShow = 1;
        UpdateData(0);
    }
}

void CStaffPropDlg::OnVisibility()
{
    UpdateData(1);
    EnableItems();
    UpdateData(0);
}

void CStaffPropDlg::OnSpacing()
{
    OnVisibility();
}

void CStaffPropDlg::OnNumMeasures()
{
    OnVisibility();
}

void CStaffPropDlg::OnStaffType()
{
    OnVisibility();
    OnSelChangeStaffType();
}

void CStaffPropDlg::OnSelchangeApplyto()
{
    m_bScopeChosen = true;
    UpdateData(1);
    if (scope == 0)
        m_nShow = 1;
    UpdateData(0);
    EnableItems();
    UpdateData(0);
}

void CStaffPropDlg::OnSelChangeStaffType()
{
    UpdateData(1);
    if (!m_bScopeChosen)
        scope = 1;
    UpdateData(0);
    EnableItems();
    UpdateData(0);
}

void CStaffPropDlg::OnShowStaff()
{
    CheckDlgButton(kHide, 1);
    CheckDlgButton(kShow, 0);
}

void CStaffPropDlg::OnHideStaff()
{
    CheckDlgButton(kShow, 1);
    CheckDlgButton(kHide, 0);
}

void CStaffPropDlg::OnDrumSet()
{
    if (!IsPercussionRow())
        return;
    CDrumSetDlg dialog;
    dialog.drumSet = drumSet;
    const StaffTypeData& row = StaffTypes[m_nType];
    dialog.lines = row.lines - (row.mask != 0 ? 1 : 0);
    if (dialog.DoModal() == IDOK) {
        drumSet = dialog.drumSet;
        drumSetChanged = true;
    }
}

void CStaffPropDlg::OnCustomTab()
{
    if (!IsTablatureRow())
        return;
    CCustTabDlg dialog;
    dialog.m_data = m_customTab;
    if (dialog.DoModal() == IDOK)
        m_customTab = dialog.m_data;
}

void CStaffPropDlg::OnOpenSpacing()
{
    EndDialog(kOpenSpacingResult);
}

void CStaffPropDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    if (m_bVisibility != 0 && m_nShow == 0 && CGProperties::GetBool(kHideQuestionSetting, true)) {
        int check = 0;
        const int answer =
            ChxMessageBox(kTitleString, kHideQuestionString, kDoNotDisplayString, MB_YESNO | MB_ICONINFORMATION,
                          &check, this);
        if (check != 0)
            if (IPropertiesOwner* settings = CGProperties::getInstance())
                settings->SetPropertyValue_bool(kHideQuestionSetting, false);
        if (answer == IDNO)
            return;
    }
    if (!UpdateData(1))
        return;
    GiveRecord();
    EndDialog(IDOK);
}

} // namespace qn
