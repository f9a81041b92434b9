#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"

#include "Dialogs/PageSetup/PageTemplateSettings.h"
#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CDialogDocumentPageSetup>;

Ui::CDialogDocumentPageSetup* FormOf(const CDialog& dialog)
{
    return DialogForm<Ui::CDialogDocumentPageSetup>(dialog);
}

// Settings: the paper and orientation a set without them takes, and the
// paper entry chosen last.
constexpr unsigned kDefaultPaperSetting = 50;
constexpr unsigned kDefaultOrientationSetting = 51;
constexpr unsigned kChosenPaperSetting = 1536;

constexpr unsigned kSeparatorString = 46036;
constexpr unsigned kNewLayoutString = 46034;
constexpr unsigned kRemoveQuestionString = 46026;
constexpr unsigned kTitleString = 46027;
constexpr unsigned kNoPaper = 4;
constexpr unsigned kNoOrientation = 2;

struct LayoutRow
{
    int layout;
    unsigned text;
};
constexpr LayoutRow kLayouts[] = {{0, 46000}, {1, 46001}, {2, 46002}, {3, 46003}, {4, 46004}, {5, 46032}};
// Paper types with their entry and the library group's title.
struct PaperRow
{
    int paper;
    unsigned text;
    unsigned libraryTitle;
};
constexpr PaperRow kPapers[] = {{1, 46007, 46022}, {0, 46008, 46023}, {2, 46009, 46024}, {3, 46021, 46025}};
constexpr unsigned kOrientations[] = {46005, 46006};

// The four page-layout combo boxes: their label, the position they set and
// the entry they select by default.
struct PageCombo
{
    QComboBox* Ui::CDialogDocumentPageSetup::*combo;
    QLabel* Ui::CDialogDocumentPageSetup::*label;
    PagePosition position;
    int defaultEntry;
};
constexpr PageCombo kPageCombos[] = {
    {&Ui::CDialogDocumentPageSetup::comboBoxCenter, &Ui::CDialogDocumentPageSetup::labelCenter, kPageLooseLeaf, 1},
    {&Ui::CDialogDocumentPageSetup::comboBoxFront, &Ui::CDialogDocumentPageSetup::labelFront, kPageHeader, 0},
    {&Ui::CDialogDocumentPageSetup::comboBoxLeft, &Ui::CDialogDocumentPageSetup::labelLeft, kPageLeft, 2},
    {&Ui::CDialogDocumentPageSetup::comboBoxRight, &Ui::CDialogDocumentPageSetup::labelRight, kPageRight, 3},
};

// Which positions a document layout offers.
bool Offers(int layout, PagePosition position)
{
    switch (layout) {
    case 1: return position == kPageLooseLeaf;
    case 2: return position == kPageLooseLeaf || position == kPageHeader;
    case 3: return position == kPageLeft || position == kPageRight;
    case 4: return position == kPageHeader || position == kPageLeft || position == kPageRight;
    default: return false;
    }
}

QString Text(unsigned id)
{
    return QString::fromUtf8(CString::LoadString_(id).GetString());
}

QString Text(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

// Selects the entry with exactly that text, without notification; false
// when there is none.
bool SelectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    const QNQtSignalBlock block{combo};
    combo->setCurrentIndex(index);
    return true;
}

void SelectIndex(QComboBox* combo, int index)
{
    const QNQtSignalBlock block{combo};
    combo->setCurrentIndex(index);
}

} // namespace

IMPLEMENT_DYNAMIC(CDialogDocumentPageSetup, CDialog)

CString CDialogDocumentPageSetup::LayoutText(int layout)
{
    for (const LayoutRow& row : kLayouts)
        if (row.layout == layout)
            return CString::LoadString_(row.text);
    return CString();
}

CString CDialogDocumentPageSetup::PaperText(int paper)
{
    for (const PaperRow& row : kPapers)
        if (row.paper == paper)
            return CString::LoadString_(row.text);
    return CString();
}

CString CDialogDocumentPageSetup::OrientationText(int orientation)
{
    return orientation == 0 || orientation == 1 ? CString::LoadString_(kOrientations[orientation]) : CString();
}

CDialogDocumentPageSetup::CDialogDocumentPageSetup(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CDialogDocumentPageSetup& f = ui->GetForm();
        const std::pair<QWidget*, int> ids[] = {
            {f.comboBoxMargins, kLayoutCombo}, {f.comboBoxTypes, kPaperCombo},  {f.comboBoxOrientation, kOrientationCombo},
            {f.labelFront, kFrontLabel},       {f.comboBoxFront, kFrontCombo},  {f.labelCenter, kCenterLabel},
            {f.comboBoxCenter, kCenterCombo},  {f.labelLeft, kLeftLabel},       {f.comboBoxLeft, kLeftCombo},
            {f.labelRight, kRightLabel},       {f.comboBoxRight, kRightCombo},  {f.listWidget, kLibraryList},
            {f.btnAdd, kAddButton},            {f.btnEdit, kEditButton},        {f.btnRemove, kRemoveButton},
            {f.checkBoxAllParts, kAllPartsCheck}, {f.btnFormatScore, kFormatScoreButton}};
        for (const auto& [widget, id] : ids)
            SetControlID(widget, id, 0);
        for (const auto& [group, id] : {std::pair<QGroupBox*, int>{f.groupBoxMargins, kLayoutGroup},
                                        {f.groupBoxTypes, kPaperGroup},
                                        {f.groupBoxOrientation, kOrientationGroup},
                                        {f.groupBoxLayoutsForDocument, kPagesGroup},
                                        {f.groupBoxAvailableLayouts, kLibraryGroup}})
            SetControlID(group, id, kControlKindGroupBox);
        const auto onChange = [this](QComboBox* combo, void (CDialogDocumentPageSetup::*handler)()) {
            QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                             [this, handler] { (this->*handler)(); });
        };
        onChange(f.comboBoxMargins, &CDialogDocumentPageSetup::OnCbnSelchangeDocumentLayout);
        onChange(f.comboBoxTypes, &CDialogDocumentPageSetup::OnCbnSelchangecmbdocumentdimensions);
        onChange(f.comboBoxOrientation, &CDialogDocumentPageSetup::OnCbnSelchangecmbdocumentorientation);
        QObject::connect(f.listWidget, &QListWidget::currentRowChanged, this, [this] { OnLbnSelchangelstlayouts(); });
        QObject::connect(f.btnAdd, &QPushButton::clicked, this, [this] { OnBnClickedbtnaddpagelayout(); });
        QObject::connect(f.btnEdit, &QPushButton::clicked, this, [this] { OnBnClickedbtneditpagelayout(); });
        QObject::connect(f.btnRemove, &QPushButton::clicked, this, [this] { OnBnClickedbtnremovepagelayout(); });
        QObject::connect(f.btnFitToPage, &QPushButton::clicked, this, [this] { OnFitToPage(); });
        QObject::connect(f.btnFormatScore, &QPushButton::clicked, this, [this] { OnBnClickedFormatScore(); });
        if (QPushButton* apply = f.buttonBox->button(QDialogButtonBox::Apply))
            QObject::connect(apply, &QPushButton::clicked, this, [this] { OnBnClickedApply(); });
        return dialog;
    });
}

void CDialogDocumentPageSetup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kAllPartsCheck, m_bAllParts);
}

bool CDialogDocumentPageSetup::CreateHidden()
{
    return Create(kTemplateId, GetParent()) != 0;
}

int CDialogDocumentPageSetup::GetDocumentLayoutSet() const
{
    return m_PageInfoManager.m_recognizedPages.empty() ? 1 : 2;
}

int CDialogDocumentPageSetup::OnInitDialog()
{
    CDialog::OnInitDialog();
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr) {
        // Without a form there is only the library to read.
        Load();
        return 1;
    }
    GetSafeHwnd()->setWindowTitle(Text(kTitleString));
    form->checkBoxAllParts->setVisible(m_nParts > 1);
    // The labels' texts from the string table.
    const std::pair<QWidget*, unsigned> labels[] = {
        {form->groupBoxMargins, 46017}, {form->groupBoxAvailableLayouts, 46019}, {form->groupBoxTypes, 46018},
        {form->groupBoxLayoutsForDocument, 46020}, {form->labelFront, 46013}, {form->labelCenter, 46014},
        {form->labelLeft, 46015}, {form->labelRight, 46016}};
    for (const auto& [widget, id] : labels) {
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(Text(id));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(Text(id));
    }
    InitDocumentLayoutCombo();
    Load();
    FillListAndPageCombos();
    LoadCurrentPageInfos();
    UpdateButtons();
    return 1;
}

int CDialogDocumentPageSetup::SelectedLayout() const
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr || form->comboBoxMargins->currentIndex() < 0)
        return -1;
    const QString text = form->comboBoxMargins->currentText();
    for (const LayoutRow& row : kLayouts)
        if (Text(row.text) == text)
            return row.layout;
    return -1;
}

int CDialogDocumentPageSetup::SelectedPaper() const
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr || form->comboBoxTypes->currentIndex() < 0)
        return -1;
    for (const PaperRow& row : kPapers)
        if (Text(row.text) == form->comboBoxTypes->currentText())
            return row.paper;
    return -1;
}

int CDialogDocumentPageSetup::SelectedOrientation() const
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr || form->comboBoxOrientation->currentIndex() < 0)
        return -1;
    for (int orientation : {0, 1})
        if (Text(kOrientations[orientation]) == form->comboBoxOrientation->currentText())
            return orientation;
    return -1;
}

void CDialogDocumentPageSetup::InitDocumentLayoutCombo()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    QComboBox* combo = form->comboBoxMargins;
    {
        const QNQtSignalBlock block{combo};
        combo->clear();
        if (!m_PageInfoManager.m_recognizedPages.empty()) {
            combo->addItem(Text(LayoutText(kFromRecognition)));
            combo->addItem(Text(LayoutText(kCenterOnPage)));
            combo->addItem(Text(kSeparatorString));
        }
        for (int layout : {kLooseLeaf, kLooseLeafHeader, kFacing, kFacingHeader})
            combo->addItem(Text(LayoutText(layout)));
    }
    SelectText(combo, Text(LayoutText(m_PageInfoManager.m_nMode)));
    InitPageTypesCombo();
    InitPageOrientationCombo();
    SetPageTypeCombo(m_PageInfoManager.m_nPaper);
    SetPageOrientationCombo(m_PageInfoManager.m_nOrientation);
    ShowHidePageLayoutsCombos();
}

void CDialogDocumentPageSetup::InitPageTypesCombo()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    QComboBox* combo = form->comboBoxTypes;
    const QNQtSignalBlock block{combo};
    combo->clear();
    const int layout = SelectedLayout();
    if (layout != kFromRecognition)
        for (const PaperRow& row : kPapers)
            if (row.paper != 3 || layout != kCenterOnPage)
                combo->addItem(Text(row.text));
    if (m_PageInfoManager.m_nPaper == static_cast<int>(kNoPaper))
        m_PageInfoManager.m_nPaper = CGProperties::GetInt(kDefaultPaperSetting, 0);
}

void CDialogDocumentPageSetup::InitPageOrientationCombo()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    QComboBox* combo = form->comboBoxOrientation;
    const QNQtSignalBlock block{combo};
    combo->clear();
    if (SelectedLayout() != kFromRecognition)
        for (unsigned id : kOrientations)
            combo->addItem(Text(id));
    if (m_PageInfoManager.m_nOrientation == static_cast<int>(kNoOrientation))
        m_PageInfoManager.m_nOrientation = CGProperties::GetInt(kDefaultOrientationSetting, 0);
}

void CDialogDocumentPageSetup::SetPageTypeCombo(int paper)
{
    if (Ui::CDialogDocumentPageSetup* form = FormOf(*this))
        SelectText(form->comboBoxTypes, Text(PaperText(paper)));
}

void CDialogDocumentPageSetup::SetPageOrientationCombo(int orientation)
{
    if (Ui::CDialogDocumentPageSetup* form = FormOf(*this))
        SelectText(form->comboBoxOrientation, Text(OrientationText(orientation)));
}

void CDialogDocumentPageSetup::ShowHidePageLayoutsCombos()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    const int layout = SelectedLayout();
    const bool recognition = layout == kFromRecognition;
    const bool library = !recognition && layout != kCenterOnPage;
    for (QWidget* paper : {static_cast<QWidget*>(form->comboBoxTypes), static_cast<QWidget*>(form->comboBoxOrientation),
                           static_cast<QWidget*>(form->groupBoxTypes),
                           static_cast<QWidget*>(form->groupBoxOrientation)})
        paper->setEnabled(!recognition);
    for (QWidget* item : {static_cast<QWidget*>(form->groupBoxAvailableLayouts),
                          static_cast<QWidget*>(form->groupBoxLayoutsForDocument),
                          static_cast<QWidget*>(form->listWidget), static_cast<QWidget*>(form->btnAdd),
                          static_cast<QWidget*>(form->btnEdit), static_cast<QWidget*>(form->btnRemove)})
        item->setEnabled(library);
    for (const PageCombo& page : kPageCombos) {
        const bool shown = Offers(layout, page.position);
        (form->*page.combo)->setVisible(shown);
        (form->*page.label)->setVisible(shown);
    }
}

void CDialogDocumentPageSetup::FillListAndPageCombos()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    const QNQtSignalBlock block{form->listWidget, form->comboBoxFront, form->comboBoxCenter, form->comboBoxLeft,
                                form->comboBoxRight};
    form->listWidget->clear();
    for (const PageCombo& page : kPageCombos)
        (form->*page.combo)->clear();
    const int layout = SelectedLayout();
    const int paper = SelectedPaper();
    const int orientation = SelectedOrientation();
    if (layout < 0 || layout == kFromRecognition || layout == kCenterOnPage || paper < 0 || orientation < 0)
        return;
    for (const PaperRow& row : kPapers)
        if (row.paper == paper)
            form->groupBoxAvailableLayouts->setTitle(Text(row.libraryTitle));
    for (const CPageInfo& info : m_PageLayouts) {
        if (info.m_nPaper != paper || info.m_nOrientation != orientation)
            continue;
        const QString text = Text(info.GetDescription());
        form->listWidget->addItem(text);
        for (const PageCombo& page : kPageCombos)
            (form->*page.combo)->addItem(text);
    }
    for (const PageCombo& page : kPageCombos) {
        QComboBox* combo = form->*page.combo;
        if (combo->count() > 0)
            combo->setCurrentIndex(page.defaultEntry < combo->count() ? page.defaultEntry : 0);
    }
}

void CDialogDocumentPageSetup::LoadCurrentPageInfos()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    SelectText(form->comboBoxMargins, Text(LayoutText(m_PageInfoManager.m_nMode)));
    OnCbnSelchangeDocumentLayout();
    OnCbnSelchangecmbdocumentdimensions();
    for (const PageCombo& page : kPageCombos)
        SelectText(form->*page.combo, Text(m_PageInfoManager.GetPageAtPosition(page.position).GetDescription()));
}

bool CDialogDocumentPageSetup::SaveCurrentPageInfos()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return true;
    // Every selection is looked up first: a set is taken whole or not at all.
    std::vector<std::pair<PagePosition, CPageInfo>> taken;
    for (const PageCombo& page : kPageCombos) {
        QComboBox* combo = form->*page.combo;
        if (combo->isHidden() || combo->currentIndex() < 0)
            continue;
        const CPageInfo* layout = FindPageInfoByDescr(CString(combo->currentText().toUtf8().constData()));
        if (layout == nullptr) {
            qWarning().noquote() << "Page setup: no page layout is shown as" << combo->currentText();
            return false;
        }
        taken.emplace_back(page.position, *layout);
    }
    for (const auto& [position, layout] : taken)
        m_PageInfoManager.SetPageAtPosition(position, layout);
    if (SelectedLayout() >= 0)
        m_PageInfoManager.m_nMode = SelectedLayout();
    if (SelectedPaper() >= 0)
        m_PageInfoManager.m_nPaper = SelectedPaper();
    if (SelectedOrientation() >= 0)
        m_PageInfoManager.m_nOrientation = SelectedOrientation();
    return true;
}

void CDialogDocumentPageSetup::SetupPageInfoManager()
{
    if (Ui::CDialogDocumentPageSetup* form = FormOf(*this))
        m_PageInfoManager.m_nMode = form->comboBoxMargins->currentIndex();
}

void CDialogDocumentPageSetup::UpdateButtons()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    const int row = form->listWidget->currentRow();
    const bool selected = row >= 0 && form->listWidget->currentItem() != nullptr &&
                          form->listWidget->currentItem()->isSelected();
    // The first four of a standard paper are its defaults, kept.
    const bool enable = selected && !(row < 4 && SelectedPaper() != 3);
    form->btnEdit->setEnabled(enable && form->listWidget->isEnabled());
    form->btnRemove->setEnabled(enable && form->listWidget->isEnabled());
}

const CPageInfo* CDialogDocumentPageSetup::FindPageInfoByDescr(const CString& text) const
{
    for (const CPageInfo& info : m_PageLayouts)
        if (info.GetDescription() == text)
            return &info;
    return nullptr;
}

int CDialogDocumentPageSetup::FindPageSize() const
{
    const int layout = m_PageInfoManager.m_nMode;
    if (layout < kLooseLeaf || layout > kFacingHeader)
        return 3;
    const CPageInfo& page =
        m_PageInfoManager.GetPageAtPosition(layout >= kFacing ? kPageLeft : kPageLooseLeaf);
    for (int paper : {1, 0, 2})
        if (page.m_nWidth == StandardPaperShortSide(paper) && page.m_nHeight == StandardPaperLongSide(paper))
            return paper;
    return 3;
}

void CDialogDocumentPageSetup::OnCbnSelchangeDocumentLayout()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return;
    if (form->comboBoxMargins->currentText() == Text(kSeparatorString))
        SelectIndex(form->comboBoxMargins, 0);
    InitPageTypesCombo();
    InitPageOrientationCombo();
    SetPageTypeCombo(m_PageInfoManager.m_nPaper);
    SetPageOrientationCombo(m_PageInfoManager.m_nOrientation);
    ShowHidePageLayoutsCombos();
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnCbnSelchangecmbdocumentdimensions()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (IPropertiesOwner* owner = CGProperties::getInstance(); owner != nullptr && form != nullptr)
        owner->SetHiddenPropertyValue_int(kChosenPaperSetting, form->comboBoxTypes->currentIndex());
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnCbnSelchangecmbdocumentorientation()
{
    OnCbnSelchangecmbdocumentdimensions();
}

void CDialogDocumentPageSetup::OnLbnSelchangelstlayouts()
{
    UpdateButtons();
}

bool CDialogDocumentPageSetup::EditLayout(CPageInfo& layout)
{
    CPageTemplateSettings dialog(this);
    dialog.m_PageInfo = layout;
    if (dialog.DoModal() != IDOK)
        return false;
    layout = dialog.m_PageInfo;
    layout.m_name = QString::fromUtf8(dialog.m_strName.GetString()).trimmed().toStdString();
    return true;
}

void CDialogDocumentPageSetup::OnBnClickedbtnaddpagelayout()
{
    if (!CanAddPageLayout()) {
        const QByteArray text = QCoreApplication::translate("CDialogDocumentPageSetup",
                                                            "The library holds no more than 255 page layouts.")
                                    .toUtf8();
        MessageBoxA(text.constData(), CString::LoadString_(kTitleString).GetString(), 0);
        return;
    }
    CPageInfo layout;
    layout.m_nPaper = SelectedPaper() >= 0 ? SelectedPaper() : static_cast<int>(kNoPaper);
    layout.m_nOrientation = SelectedOrientation() >= 0 ? SelectedOrientation() : static_cast<int>(kNoOrientation);
    {
        CPageTemplateSettings sizer(this);
        sizer.m_PageInfo = layout;
        sizer.SetAutoHeightWidth();
        layout = sizer.m_PageInfo;
    }
    layout.m_name = CString::LoadString_(kNewLayoutString).GetString();
    if (EditLayout(layout)) {
        m_PageLayouts.push_back(layout);
        SetPageTypeCombo(layout.m_nPaper);
        SetPageOrientationCombo(layout.m_nOrientation);
    }
    FillListAndPageCombos();
    UpdateButtons();
}

const CPageInfo* CDialogDocumentPageSetup::SelectedLibraryLayout(CString& text) const
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr || form->listWidget->currentItem() == nullptr)
        return nullptr;
    text = CString(form->listWidget->currentItem()->text().toUtf8().constData());
    return FindPageInfoByDescr(text);
}

void CDialogDocumentPageSetup::OnBnClickedbtneditpagelayout()
{
    CString text;
    const CPageInfo* found = SelectedLibraryLayout(text);
    if (found == nullptr)
        return;
    const auto index = static_cast<std::size_t>(found - m_PageLayouts.data());
    CPageInfo copy = *found;
    if (EditLayout(copy)) {
        m_PageLayouts[index] = copy;
        SetPageTypeCombo(copy.m_nPaper);
        SetPageOrientationCombo(copy.m_nOrientation);
    }
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnBnClickedbtnremovepagelayout()
{
    CString text;
    const CPageInfo* found = SelectedLibraryLayout(text);
    if (found == nullptr)
        return;
    const CPageInfo removed = *found;
    CString question;
    question.Format(CString::LoadString_(kRemoveQuestionString).GetString(), text.GetString());
    if (MessageBoxA(question.GetString(), CString::LoadString_(kTitleString).GetString(), 1) == IDOK)
        m_PageLayouts.erase(std::remove(m_PageLayouts.begin(), m_PageLayouts.end(), removed), m_PageLayouts.end());
    FillListAndPageCombos();
    UpdateButtons();
}

void CDialogDocumentPageSetup::OnOK()
{
    if (!SaveCurrentPageInfos())
        return;
    Save();
    CDialog::OnOK();
}

void CDialogDocumentPageSetup::OnBnClickedApply()
{
    if (!SaveCurrentPageInfos())
        return;
    Save();
    UpdateData(1);
    EndDialog(kApply);
}

void CDialogDocumentPageSetup::OnFitToPage()
{
    EndDialog(kFitToPage);
}

void CDialogDocumentPageSetup::OnBnClickedFormatScore()
{
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessageA(WM_COMMAND, kFormatScoreCommand, 0);
    OnCancel();
}

int CDialogDocumentPageSetup::AutoCenterOnPage()
{
    Ui::CDialogDocumentPageSetup* form = FormOf(*this);
    if (form == nullptr)
        return 1;
    const CPageInfo page = m_PageInfoManager.GetPageTemplate(0);
    SelectText(form->comboBoxMargins, Text(LayoutText(kCenterOnPage)));
    OnCbnSelchangeDocumentLayout();
    int orientation = 1;
    if (page.m_nOrientation == 0 || (page.m_nOrientation == 2 && page.m_nHeight > page.m_nWidth))
        orientation = 0;
    SelectText(form->comboBoxOrientation, Text(OrientationText(orientation)));
    OnCbnSelchangecmbdocumentorientation();
    OnOK();
    return 1;
}

} // namespace qn

void Ui::CDialogDocumentPageSetup::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CDialogDocumentPageSetup", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CDialogDocumentPageSetup"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    const auto group = [&](const char* name, const QString& title, QComboBox*& combo, const char* comboName) {
        auto* box = named(new QGroupBox(title, dialog), name);
        auto* layout = new QVBoxLayout(box);
        combo = named(new QComboBox(box), comboName);
        layout->addWidget(combo);
        return box;
    };
    groupBoxMargins = group("groupBoxMargins", tr("Page Margins"), comboBoxMargins, "comboBoxMargins");
    groupBoxTypes = group("groupBoxTypes", tr("Page Types"), comboBoxTypes, "comboBoxTypes");
    groupBoxOrientation = group("groupBoxOrientation", tr("Page Orientation"), comboBoxOrientation,
                                "comboBoxOrientation");
    comboBoxOrientation->addItem(tr("Portrait"));
    comboBoxOrientation->addItem(tr("Landscape"));

    groupBoxLayoutsForDocument = named(new QGroupBox(tr("Page Layout"), dialog), "groupBoxLayoutsForDocument");
    auto* pages = new QVBoxLayout(groupBoxLayoutsForDocument);
    const auto page = [&](QLabel*& label, const char* labelName, const QString& text, QComboBox*& combo,
                          const char* comboName) {
        label = named(new QLabel(text, groupBoxLayoutsForDocument), labelName);
        combo = named(new QComboBox(groupBoxLayoutsForDocument), comboName);
        pages->addWidget(label);
        pages->addWidget(combo);
    };
    page(labelFront, "labelFront", tr("Front Page"), comboBoxFront, "comboBoxFront");
    page(labelLeft, "labelLeft", tr("Left Page"), comboBoxLeft, "comboBoxLeft");
    page(labelRight, "labelRight", tr("Right Page"), comboBoxRight, "comboBoxRight");
    page(labelCenter, "labelCenter", tr("Center Page"), comboBoxCenter, "comboBoxCenter");

    groupBoxAvailableLayouts =
        named(new QGroupBox(tr("Available Letter (8.5 x 11in.) Layouts"), dialog), "groupBoxAvailableLayouts");
    auto* library = new QVBoxLayout(groupBoxAvailableLayouts);
    listWidget = named(new QListWidget(groupBoxAvailableLayouts), "listWidget");
    library->addWidget(listWidget);
    auto* buttons = new QHBoxLayout;
    btnAdd = named(new QPushButton(tr("Add"), groupBoxAvailableLayouts), "btnAdd");
    btnEdit = named(new QPushButton(tr("Edit"), groupBoxAvailableLayouts), "btnEdit");
    btnRemove = named(new QPushButton(tr("Remove"), groupBoxAvailableLayouts), "btnRemove");
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnRemove);
    library->addLayout(buttons);

    checkBoxAllParts = named(new QCheckBox(tr("Set these settings in all score-parts"), dialog), "checkBoxAllParts");
    buttonBox = named(
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, dialog),
        "buttonBox");
    buttonBox->setCenterButtons(true);
    btnFitToPage = named(new QPushButton(tr("Fit to Page"), dialog), "btnFitToPage");
    btnFormatScore = named(new QPushButton(tr("Format Score"), dialog), "btnFormatScore");
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(btnFitToPage);
    commands->addWidget(btnFormatScore);

    gridLayout->addWidget(groupBoxMargins, 0, 0);
    gridLayout->addWidget(groupBoxTypes, 1, 0);
    gridLayout->addWidget(groupBoxOrientation, 2, 0);
    gridLayout->addWidget(groupBoxLayoutsForDocument, 3, 0);
    gridLayout->setRowStretch(4, 1);
    gridLayout->addWidget(groupBoxAvailableLayouts, 0, 1, 5, 1);
    gridLayout->addWidget(buttonBox, 5, 0);
    gridLayout->addLayout(commands, 5, 1);
    gridLayout->addWidget(checkBoxAllParts, 6, 0, 1, 2);
    dialog->setWindowTitle(tr("Document Page Setup"));
}
