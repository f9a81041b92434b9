#include "Dialogs/NewScore/NewEmfDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"
#include "Dialogs/SymbolProperties/TempoDlg.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Pagging/StaveSizes.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CNewEmfDlg>;

// Hidden settings: the template chosen last and the custom shape typed last.
constexpr unsigned kChosenTemplateSetting = 224;

// String table: the part form's title and its template label.
constexpr unsigned kStringPartType = 42;
constexpr unsigned kStringPartTitle = 43;

constexpr int kPrefixLength = 5;

// The six numbers of the custom shape: their spin box, its value text,
// their range and the hidden setting that keeps the value typed last.
struct CustomValue
{
    int spin;
    int text;
    CSpinButtonCtrl CNewEmfDlg::*control;
    int32_t CScoreSetup::*value;
    int lowest;
    int highest;
    unsigned setting;
};

constexpr CustomValue kCustomValues[] = {
    {CNewEmfDlg::kStavesSpin, CNewEmfDlg::kStavesText, &CNewEmfDlg::m_spinStaves, &CScoreSetup::m_nStaves, 1,
     CNewEmfDlg::kStaffLimit, 225},
    {CNewEmfDlg::kSystemsSpin, CNewEmfDlg::kSystemsText, &CNewEmfDlg::m_spinSystems, &CScoreSetup::m_nSystems, 1, 32,
     226},
    {CNewEmfDlg::kMeasuresSpin, CNewEmfDlg::kMeasuresText, &CNewEmfDlg::m_spinMeasures,
     &CScoreSetup::m_nMeasuresPerSystem, 1, 16, 230},
    {CNewEmfDlg::kStaffSpacingSpin, CNewEmfDlg::kStaffSpacingText, &CNewEmfDlg::m_spinStaffSpacing,
     &CScoreSetup::m_nStaffSpacing, 72, 720, 227},
    {CNewEmfDlg::kSystemSpacingSpin, CNewEmfDlg::kSystemSpacingText, &CNewEmfDlg::m_spinSystemSpacing,
     &CScoreSetup::m_nSystemSpacing, 120, 1200, 228},
    {CNewEmfDlg::kLineSpacingSpin, CNewEmfDlg::kLineSpacingText, &CNewEmfDlg::m_spinLineSpacing,
     &CScoreSetup::m_nLineSpacing, 18, 180, 229},
};

const CustomValue& Row(int32_t CScoreSetup::*value)
{
    for (const CustomValue& row : kCustomValues)
        if (row.value == value)
            return row;
    return kCustomValues[0];
}

// The value text exchanged and kept within its row's range.
void ExchangeValue(CDataExchange* pDX, CScoreSetup& setup, int32_t CScoreSetup::*value)
{
    const CustomValue& row = Row(value);
    DDX_Text(pDX, row.text, setup.*value);
    DDV_MinMaxInt(pDX, setup.*value, row.lowest, row.highest);
}

void SetHiddenInt(unsigned id, int value)
{
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(id, value);
}

QString Translated(unsigned id)
{
    return QString::fromUtf8(CString::LoadString_(id).GetString());
}

} // namespace

const char* const CNewEmfDlg::kEntries[kEntryCount] = {
    QT_TRANSLATE_NOOP("CNewEmfDlg", "+01--Solo / Part"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "+02--Piano"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-03--Vocal, Piano"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-03--Solo, Piano"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-01T-TAB"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-02T-Guitar and TAB"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-02--SA, TB"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-04--SA, TB, Piano"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-04--S, A, T, B"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-06--S, A, T, B, Piano"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "+02--Duet"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "+03--Organ"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-04--Quartet"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-05--Quintet"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-11--Small Orchestra"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-16--Orchestra"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "+01-PDrum"),
    QT_TRANSLATE_NOOP("CNewEmfDlg", "-01--Custom"),
};

IMPLEMENT_DYNAMIC(CNewEmfDlg, CDialog)

BEGIN_MESSAGE_MAP(CNewEmfDlg, CDialog)
    ON_CBN_SELCHANGE(CNewEmfDlg::kTypeCombo, OnSelChangeScoreType)
    ON_BN_CLICKED(CNewEmfDlg::kPageSetupButton, OnPageSetup)
    ON_BN_CLICKED(CNewEmfDlg::kTempoButton, OnTempo)
END_MESSAGE_MAP()

namespace {

// The form of the running dialog, or null.
Ui::CNewEmfDlg* FormOf(const CDialog& dialog)
{
    return DialogForm<Ui::CNewEmfDlg>(dialog);
}

} // namespace

CNewEmfDlg::CNewEmfDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    m_PageInfo.SetValues(0, 0);
    m_ScoreSetup.m_nStaves = 1;
    m_ScoreSetup.m_nSystems = 1;
    m_ScoreSetup.m_nMeasuresPerSystem = 1;
    m_ScoreSetup.m_nStaffSpacing = 72;
    m_ScoreSetup.m_nSystemSpacing = 120;
    m_ScoreSetup.m_nLineSpacing = 18;
    SetHeightConstraint(kFixed);
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CNewEmfDlg& form = ui->GetForm();
        SetControlID(form.titleCheckBox, kShowTitleCheck, 0);
        SetControlID(form.titleLineEdit, kTitleEdit, 0);
        SetControlID(form.composerCheckBox, kShowComposerCheck, 0);
        SetControlID(form.composerLineEdit, kComposerEdit, 0);
        SetControlID(form.partLineEdit, kPartEdit, 0);
        SetControlID(form.labelSystemType, kTypeLabel, 0);
        SetControlID(form.systemTypeComboBox, kTypeCombo, 0);
        SetControlID(form.pageSetupPushButton, kPageSetupButton, 0);
        SetControlID(form.tempoPushButton, kTempoButton, 0);
        SetControlID(form.insertClefsCheckBox, kInsertClefsCheck, 0);
        QObject::connect(form.systemTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelChangeScoreType(); });
        QObject::connect(form.pageSetupPushButton, &QPushButton::clicked, this, [this] { OnPageSetup(); });
        QObject::connect(form.tempoPushButton, &QPushButton::clicked, this, [this] { OnTempo(); });
        return dialog;
    });
}

CNewEmfDlg::~CNewEmfDlg() = default;

int CNewEmfDlg::DoModal()
{
    m_bNewDocument = 1;
    m_pPartScore = nullptr;
    return CDialog::DoModal();
}

int CNewEmfDlg::DoPartModal(CScore* score)
{
    m_bNewDocument = 0;
    m_pPartScore = score;
    if (score != nullptr) {
        m_ScoreSetup.m_strTitle = score->GetTitle();
        m_ScoreSetup.m_strComposer = score->GetComposer();
    }
    return CDialog::DoModal();
}

bool CNewEmfDlg::IsCustom(int index) const
{
    return m_Templates.GetCount() > 0 && index == CustomIndex();
}

int CNewEmfDlg::MapScoreType(int listIndex) const
{
    if (listIndex < 0)
        return 0;
    if (m_bNewDocument)
        return listIndex;
    int position = 0;
    bool offered = false;
    for (int i = 0; i < kPartEntries; ++i) {
        if (!m_aOfferedForPart[static_cast<std::size_t>(i)])
            continue;
        if (position == listIndex)
            return i;
        ++position;
        offered = true;
    }
    return offered ? listIndex : 0;
}

bool CNewEmfDlg::VerifyPageLayout() const
{
    // Spacings are 1/720 inch, and a 1/720 inch is 12.7 page units.
    const auto units = [](long long spacing) { return spacing * 127 / 10; };
    const bool custom = IsCustom(m_ScoreSetup.m_nTemplate);
    const int staves = std::clamp<int>(m_ScoreSetup.m_nStaves, 0, CSystemSetup::kMaxStaves);
    // The staff sizes of the chosen system: a five-line staff is four line
    // spacings high.
    CStaveSizes sizes;
    sizes.LoadTemplate(m_ScoreSetup.m_nTemplate, m_PageInfo.m_nPaper);
    std::array<int, CSystemSetup::kMaxStaves> heights{};
    for (int i = 0; i < staves; ++i) {
        const CSystemSetup::Staff& staff = m_SystemSetup.m_staves[static_cast<std::size_t>(i)];
        const int lineSpacing = custom && i == 0 ? m_ScoreSetup.m_nLineSpacing : staff.lineSpacing;
        const int entry = sizes.AddTemplateExt(CStaveSizes::kDefaultLines, 4 * lineSpacing, lineSpacing);
        heights[static_cast<std::size_t>(i)] = sizes.IsValidIndex(entry) ? sizes.GetEntry(entry).height : 4 * lineSpacing;
    }
    long long total = m_PageInfo.m_nTop;
    long long lastDistance = 0;
    for (int system = 0; system < m_ScoreSetup.m_nSystems; ++system) {
        for (int i = 0; i < staves; ++i) {
            lastDistance = units(m_SystemSetup.m_staves[static_cast<std::size_t>(i)].distance);
            total += units(heights[static_cast<std::size_t>(i)]) + lastDistance;
        }
    }
    total -= lastDistance;
    return total + 1 < static_cast<long long>(m_PageInfo.m_nHeight) - m_PageInfo.m_nBottom;
}

void CNewEmfDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLineSpacingSpin, m_spinLineSpacing);
    ExchangeValue(pDX, m_ScoreSetup, &CScoreSetup::m_nStaves);
    ExchangeValue(pDX, m_ScoreSetup, &CScoreSetup::m_nSystems);
    ExchangeValue(pDX, m_ScoreSetup, &CScoreSetup::m_nMeasuresPerSystem);
    ExchangeValue(pDX, m_ScoreSetup, &CScoreSetup::m_nStaffSpacing);
    ExchangeValue(pDX, m_ScoreSetup, &CScoreSetup::m_nSystemSpacing);
    DDX_Control(pDX, kStavesSpin, m_spinStaves);
    DDX_Control(pDX, kSystemsSpin, m_spinSystems);
    DDX_Control(pDX, kMeasuresSpin, m_spinMeasures);
    DDX_Control(pDX, kStaffSpacingSpin, m_spinStaffSpacing);
    DDX_Control(pDX, kSystemSpacingSpin, m_spinSystemSpacing);
    DDX_Text(pDX, kTitleEdit, m_ScoreSetup.m_strTitle);
    DDX_Text(pDX, kComposerEdit, m_ScoreSetup.m_strComposer);
    DDX_CBIndex(pDX, kTypeCombo, m_ScoreSetup.m_nTemplate);
    DDX_Check(pDX, kInsertClefsCheck, m_ScoreSetup.m_bInsertClefs);
    ExchangeValue(pDX, m_ScoreSetup, &CScoreSetup::m_nLineSpacing);
    DDX_Text(pDX, kPartEdit, m_ScoreSetup.m_strPartName);
    DDX_Check(pDX, kShowTitleCheck, m_ScoreSetup.m_bShowTitle);
    DDX_Check(pDX, kShowComposerCheck, m_ScoreSetup.m_bShowComposer);
}

void CNewEmfDlg::ReadCustomValues()
{
    for (const CustomValue& row : kCustomValues) {
        const int stored = CGProperties::GetHiddenInt(row.setting, m_ScoreSetup.*row.value);
        m_ScoreSetup.*row.value = std::clamp(stored, row.lowest, row.highest);
    }
}

void CNewEmfDlg::EnableCustomValues(bool enable)
{
    Ui::CNewEmfDlg* form = FormOf(*this);
    if (form == nullptr)
        return;
    for (QNQtSpinBox* spin : {form->stavesPerSystemSpinBox, form->numOfSystemsSpinBox, form->measuresInSystemSpinBox,
                              form->staffSpacingSpinBox, form->systemSpacingSpinBox, form->lineSpacingSpinBox}) {
        spin->setEnabled(enable);
        spin->GetRelatedLineEdit()->setEnabled(enable);
    }
    form->insertClefsCheckBox->setEnabled(enable);
}

void CNewEmfDlg::WriteValues()
{
    UpdateData(0);
    for (const CustomValue& row : kCustomValues)
        (this->*row.control).SetPos(m_ScoreSetup.*row.value);
}

void CNewEmfDlg::SetDefaults(int index, int reload)
{
    const bool custom = IsCustom(index);
    if ((!custom || reload != 0) && index >= 0 && index < m_Templates.GetCount()) {
        m_SystemSetup.LoadTemplate(m_Templates, index, m_PageInfo.m_nPaper);
        const int staves = m_SystemSetup.m_nStaves;
        m_ScoreSetup.m_nStaves = staves;
        m_ScoreSetup.m_nSystems = m_SystemSetup.m_nSystemsPerPage;
        m_ScoreSetup.m_nMeasuresPerSystem = m_SystemSetup.m_nMeasuresPerSystem;
        m_ScoreSetup.m_nStaffSpacing = m_SystemSetup.m_staves[0].distance;
        m_ScoreSetup.m_nSystemSpacing = m_SystemSetup.m_staves[static_cast<std::size_t>(std::max(staves - 1, 0))].distance;
        m_ScoreSetup.m_nLineSpacing = m_SystemSetup.m_staves[0].lineSpacing;
        m_ScoreSetup.TakeClefsAndSignatures(m_SystemSetup);
    }
    EnableCustomValues(custom);
}

int CNewEmfDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Ui::CNewEmfDlg* form = FormOf(*this);
    if (form == nullptr)
        return 1;
    QComboBox* list = form->systemTypeComboBox;

    m_ScoreSetup.m_nTemplate = std::max(CGProperties::GetHiddenInt(kChosenTemplateSetting, 0), 0);
    if (IsCustom(m_ScoreSetup.m_nTemplate))
        ReadCustomValues();

    // The entries' prefixes: which are offered for a part; the names shown.
    {
        const QNQtSignalBlock block{list};
        for (int i = list->count() - 1; i >= 0; --i) {
            const QString text = list->itemText(i);
            if (i < CNewScoreTemplates::kMaxTemplates)
                m_aOfferedForPart[static_cast<std::size_t>(i)] = text.startsWith(QLatin1Char('+')) ? 1 : 0;
            list->setItemText(i, text.mid(kPrefixLength));
        }
    }

    // A new score's page: the defaults, portrait, the size of its paper.
    m_PageInfo.SetDefault();
    m_PageInfo.m_nOrientation = 0;
    if (m_PageInfo.m_nPaper == 3)
        m_PageInfo.m_nPaper = 0;
    m_PageInfo.m_nWidth = StandardPaperShortSide(m_PageInfo.m_nPaper);
    m_PageInfo.m_nHeight = StandardPaperLongSide(m_PageInfo.m_nPaper);

    for (const CustomValue& row : kCustomValues)
        (this->*row.control).SetBuddy(GetDlgItem(row.text));
    m_spinStaves.SetRange32(1, kStaffLimit);
    m_ScoreSetup.m_nStaves = std::clamp<int32_t>(m_ScoreSetup.m_nStaves, 1, kStaffLimit);
    WriteValues();

    if (m_bNewDocument) {
        if (m_ScoreSetup.m_nTemplate >= list->count())
            m_ScoreSetup.m_nTemplate = 0;
    } else {
        // A part takes one of the first entries offered for parts.
        m_ScoreSetup.m_nTemplate = 0;
        const QNQtSignalBlock block{list};
        for (int i = list->count() - 1; i >= kPartEntries; --i)
            list->removeItem(i);
        for (int i = std::min(kPartEntries, list->count()) - 1; i >= 0; --i)
            if (!m_aOfferedForPart[static_cast<std::size_t>(i)])
                list->removeItem(i);
    }
    {
        const QNQtSignalBlock block{list};
        list->setCurrentIndex(m_ScoreSetup.m_nTemplate);
    }

    const int mapped = MapScoreType(m_ScoreSetup.m_nTemplate);
    if (IsCustom(mapped)) {
        // The values typed last stay, ready to be changed.
        m_SystemSetup.LoadTemplate(m_Templates, mapped, m_PageInfo.m_nPaper);
        EnableCustomValues(true);
    } else {
        SetDefaults(mapped, 1);
    }

    for (const CustomValue& row : kCustomValues)
        (this->*row.control).SetRange32(row.lowest, row.highest);
    if (!m_bNewDocument)
        SetPartControls();
    WriteValues();
    return 1;
}

void CNewEmfDlg::SetPartControls()
{
    Ui::CNewEmfDlg* form = FormOf(*this);
    if (form == nullptr)
        return;
    form->titleLineEdit->setEnabled(false);
    form->composerLineEdit->setEnabled(false);
    form->tempoPushButton->setEnabled(false);
    GetSafeHwnd()->setWindowTitle(Translated(kStringPartTitle));
    form->labelSystemType->setText(Translated(kStringPartType));
}

void CNewEmfDlg::OnSelChangeScoreType()
{
    if (!UpdateData(1))
        return;
    Ui::CNewEmfDlg* form = FormOf(*this);
    if (form != nullptr)
        m_ScoreSetup.m_nTemplate = form->systemTypeComboBox->currentIndex();
    // Kept as the template's own index, which the new-score form lists at
    // the same position.
    const int mapped = MapScoreType(m_ScoreSetup.m_nTemplate);
    SetHiddenInt(kChosenTemplateSetting, mapped);
    SetDefaults(mapped, 0);
    if (IsCustom(mapped))
        ReadCustomValues();
    WriteValues();
}

void CNewEmfDlg::OnPageSetup()
{
    CDialogDocumentPageSetup dialog(this);
    dialog.m_PageInfoManager = m_PageTemplates;
    dialog.m_nParts = 1;
    if (dialog.DoModal() == IDOK)
        m_PageTemplates = dialog.m_PageInfoManager;
}

void CNewEmfDlg::OnTempo()
{
    CTempoDlg dialog(this);
    if (dialog.DoModal() == IDCANCEL)
        return;
    m_ScoreSetup.m_nTempoNoteValue = dialog.m_nUnit;
    m_ScoreSetup.m_nTempoDots = dialog.m_nDots;
    m_ScoreSetup.m_nTempoValue = dialog.m_nTempo;
}

void CNewEmfDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    CScoreSetup& setup = m_ScoreSetup;
    setup.m_nSystemSpacing = std::max(setup.m_nSystemSpacing, setup.m_nStaffSpacing);
    const int mapped = MapScoreType(setup.m_nTemplate);
    if (IsCustom(mapped)) {
        const int staves = std::clamp<int>(setup.m_nStaves, 1, CSystemSetup::kMaxStaves);
        m_SystemSetup.m_nStaves = static_cast<uint16_t>(staves);
        m_SystemSetup.m_nSystemsPerPage = static_cast<uint16_t>(setup.m_nSystems);
        for (int i = 0; i < staves; ++i) {
            CSystemSetup::Staff& staff = m_SystemSetup.m_staves[static_cast<std::size_t>(i)];
            staff.distance = static_cast<uint16_t>(i + 1 < staves ? setup.m_nStaffSpacing : setup.m_nSystemSpacing);
            staff.templateIndex = static_cast<uint8_t>(i);
        }
        for (const CustomValue& row : kCustomValues)
            SetHiddenInt(row.setting, setup.*row.value);
    }
    if (!m_bNewDocument)
        setup.m_nTemplate = mapped;
    EndDialog(IDOK);
}

} // namespace qn

void Ui::CNewEmfDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CNewEmfDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CNewEmfDlg"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    const auto check = [&](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, dialog);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    const auto edit = [&](const char* name) {
        auto* line = new QLineEdit(dialog);
        line->setObjectName(QString::fromLatin1(name));
        return line;
    };
    const auto label = [&](QWidget* parent, const char* name, const QString& text) {
        auto* shown = new QLabel(text, parent);
        shown->setObjectName(QString::fromLatin1(name));
        return shown;
    };

    titleCheckBox = check("titleCheckBox", tr("Title"));
    titleLineEdit = edit("titleLineEdit");
    composerCheckBox = check("composerCheckBox", tr("Composer"));
    composerLineEdit = edit("composerLineEdit");
    this->label = label(dialog, "label", tr("Part name"));
    partLineEdit = edit("partLineEdit");
    labelSystemType = label(dialog, "labelSystemType", tr("System Type in Score"));
    systemTypeComboBox = new QComboBox(dialog);
    systemTypeComboBox->setObjectName(QStringLiteral("systemTypeComboBox"));
    for (const char* entry : qn::CNewEmfDlg::kEntries)
        systemTypeComboBox->addItem(tr(entry));

    groupBox = new QGroupBox(tr("Settings"), dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    settingsLayout = new QGridLayout(groupBox);
    settingsLayout->setObjectName(QStringLiteral("settingsLayout"));
    const auto spinRow = [&](int row, const char* labelName, const QString& text, const char* name, int spinId,
                             int textId) {
        settingsLayout->addWidget(label(groupBox, labelName, text), row, 0);
        qn::QNQtSpinBox* spin = qn::QNQtSpinBox::CreateTagged(groupBox, name, spinId, textId);
        spin->setEnabled(false);
        spin->GetRelatedLineEdit()->setEnabled(false);
        settingsLayout->addWidget(spin, row, 1);
        return spin;
    };
    using D = qn::CNewEmfDlg;
    stavesPerSystemSpinBox = spinRow(0, "labelStaves", tr("Staves per System"), "stavesPerSystemSpinBox",
                                     D::kStavesSpin, D::kStavesText);
    numOfSystemsSpinBox = spinRow(1, "labelSystems", tr("Number of Systems"), "numOfSystemsSpinBox", D::kSystemsSpin,
                                  D::kSystemsText);
    measuresInSystemSpinBox = spinRow(2, "labelMeasures", tr("Measures in System"), "measuresInSystemSpinBox",
                                      D::kMeasuresSpin, D::kMeasuresText);
    staffSpacingSpinBox = spinRow(3, "labelStaffSpacing", tr("Staff Spacing"), "staffSpacingSpinBox",
                                  D::kStaffSpacingSpin, D::kStaffSpacingText);
    systemSpacingSpinBox = spinRow(4, "labelSystemSpacing", tr("System Spacing"), "systemSpacingSpinBox",
                                   D::kSystemSpacingSpin, D::kSystemSpacingText);
    lineSpacingSpinBox = spinRow(5, "labelLineSpacing", tr("Line Spacing"), "lineSpacingSpinBox", D::kLineSpacingSpin,
                                 D::kLineSpacingText);

    buttonColumn = new QVBoxLayout;
    buttonColumn->setObjectName(QStringLiteral("buttonColumn"));
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    pageSetupPushButton = new QPushButton(tr("Page Setup..."), dialog);
    pageSetupPushButton->setObjectName(QStringLiteral("pageSetupPushButton"));
    tempoPushButton = new QPushButton(tr("Tempo..."), dialog);
    tempoPushButton->setObjectName(QStringLiteral("tempoPushButton"));
    buttonColumn->addWidget(buttonBox);
    buttonColumn->addWidget(pageSetupPushButton);
    buttonColumn->addWidget(tempoPushButton);
    buttonColumn->addStretch();

    insertClefsCheckBox = check("insertClefsCheckBox", tr("Insert Clef Signs Automatically"));
    insertClefsCheckBox->setEnabled(false);

    gridLayout->addWidget(titleCheckBox, 0, 0);
    gridLayout->addWidget(titleLineEdit, 0, 1, 1, 2);
    gridLayout->addWidget(composerCheckBox, 1, 0);
    gridLayout->addWidget(composerLineEdit, 1, 1, 1, 2);
    gridLayout->addWidget(this->label, 2, 0);
    gridLayout->addWidget(partLineEdit, 2, 1, 1, 2);
    gridLayout->addWidget(labelSystemType, 3, 0);
    gridLayout->addWidget(systemTypeComboBox, 3, 1, 1, 2);
    gridLayout->addWidget(groupBox, 4, 0, 1, 2);
    gridLayout->addLayout(buttonColumn, 4, 2);
    gridLayout->addWidget(insertClefsCheckBox, 5, 0, 1, 3);
    dialog->setWindowTitle(tr("New Quillatone Document"));
}
