#include "UI/Structure/EMFSystemDlg.h"

#include "Dialogs/Instruments/InstrumentTemplatesDialog.h"
#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "MIDI/Model/MidiInstruments.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/MinimalizeReformating.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>

namespace Ui {

// The System Manager's form.
struct CEMFSystemDlg
{
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* widgetList = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* labelPartName = nullptr;
    QLabel* labelAbbr = nullptr;
    QLabel* labelVoice[4] = {};
    QWidget* listWidgetLayout = nullptr;
    QListWidget* listWidget = nullptr;
    QLineEdit* popupLineEditAbbr = nullptr;
    QComboBox* popupComboBoxPartName = nullptr;
    QComboBox* popupComboBoxVoices = nullptr;
    QLineEdit* popupLineEditDummy = nullptr;
    QComboBox* popupComboBoxDummy = nullptr;
    QCheckBox* checkBoxVoice[4] = {};
    QPushButton* btnAddPart = nullptr;
    QPushButton* btnInstrumentTemplates = nullptr;
    QPushButton* btnFormatScore = nullptr;
    QPushButton* btnInsertAbove = nullptr;
    QPushButton* btnInsertBelow = nullptr;
    QPushButton* btnRemove = nullptr;
    QComboBox* comboBoxControllingSystem = nullptr;
    QPushButton* btnApply = nullptr;
    QGroupBox* groupBox = nullptr;
    QCheckBox* checkBoxVisibility = nullptr;
    QCheckBox* checkBoxPartNames = nullptr;
    QCheckBox* checkBoxVoices = nullptr;
    QComboBox* comboBoxApplyTo = nullptr;
    QPushButton* btnApplyToNew = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QHBoxLayout* prevNextBtnLayout = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CEMFSystemDlg, CEMFPrevNextDialog)

namespace {

// Counts a stretch in which the dialog writes the list's rows itself.
struct ListFill
{
    explicit ListFill(int& count) : count(count) { ++count; }
    ~ListFill() { --count; }
    ListFill(const ListFill&) = delete;
    ListFill& operator=(const ListFill&) = delete;
    int& count;
};

using FormImpl = QNQtDialogUIImpl<Ui::CEMFSystemDlg>;

constexpr unsigned int kCaptionSystemManager = 44113;  // "System manager changes"
constexpr unsigned int kCaptionDeleteStaff = 44004;    // "Delete staff"
constexpr unsigned int kCaptionScoreVoices = 44091;    // "Change score voices"
constexpr unsigned int kNoStaffChecked = 167;
constexpr unsigned int kDataLossQuestion = 47;
constexpr unsigned int kDoNotDisplayDialog = 30;
constexpr unsigned int kDoNotDisplayInformation = 124;
constexpr unsigned int kTipTitle = 52049;
constexpr unsigned int kTipText = 52050;
constexpr unsigned int kApplicationTitle = 57344;
constexpr unsigned int kOkNewLabel = 24608;
constexpr unsigned int kOkLabel = 24604;
constexpr unsigned int kCancelLabel = 24603;
constexpr unsigned int kTipSetting = 539;
constexpr unsigned int kDataLossSetting = 770;
constexpr unsigned int kFormatScoreCommand = 32947;
// The voice tables the score's line and part edits read.
constexpr int kScoreTableRows = 100;
// Where a staff named so becomes a percussion staff (exact, case-sensitive).
constexpr const char* kDrumName = "Drum";
constexpr int kTabLineDistance = 457;

// Allow columns.
enum Allow { kAllowRowChecks = 0, kAllowVoiceChecks = 1, kAllowNames = 2, kAllowInstruments = 3, kAllowTail = 4,
             kAllowInsertAbove = 5, kAllowInsertBelow = 6, kAllowRemove = 7, kApplicableVisibility = 9,
             kApplicablePartNames = 10, kApplicableVoices = 11 };

CString Text(unsigned int id)
{
    return CString::LoadString_(id);
}

QString Q(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromQ(const QString& text)
{
    return CString(text.toUtf8().constData());
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Whether any measure of the staff (of the measures given) holds the voice.
bool UsesVoice(const std::vector<CMeasure*>& measures, int voice)
{
    return std::any_of(measures.begin(), measures.end(),
                       [voice](const CMeasure* m) { return m != nullptr && m->ContainsVoice(voice); });
}

std::vector<CMeasure*> MeasuresOf(const CStaff* staff)
{
    std::vector<CMeasure*> measures;
    for (int i = 0; staff != nullptr && i < staff->GetNumOfMeasures(); ++i)
        measures.push_back(staff->GetMeasure(i));
    return measures;
}

// A table by staff position in the part (ossia staves counted), as the
// score's voice removal reads it, from one by master index.
std::vector<std::array<int, 4>> ByPosition(const CPart* part, const std::vector<std::array<int, 4>>& byMaster)
{
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    const int staves = manager != nullptr ? manager->GetNumOfStaffs() : 0;
    std::vector<std::array<int, 4>> table(static_cast<std::size_t>(std::max(staves, kScoreTableRows)),
                                          std::array<int, 4>{1, 1, 1, 1});
    for (int p = 0; p < staves; ++p) {
        const CStaff* staff = manager->GetStaffRef(p);
        const int m = staff != nullptr ? staff->GetNumberNoOssia() : -1;
        if (m >= 0 && m < static_cast<int>(byMaster.size()))
            table[static_cast<std::size_t>(p)] = byMaster[static_cast<std::size_t>(m)];
    }
    return table;
}

} // namespace

const int CEMFSystemDlg::m_anLevels[2] = {kLevelSystem, kLevelSuper};
const int CEMFSystemDlg::m_anApplyLevels[5] = {kLevelSystem, kLevelSystemPlus, kLevelPart, kLevelSuper, kLevelAll};
const int CEMFSystemDlg::m_abAllowTable[2][13] = {{1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1},
                                                  {0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1}};
bool CEMFSystemDlg::stc_ForceVisMaster = false;

int CEMFSystemDlg::MapContextIndex(int level)
{
    for (int i = 0; i < 2; ++i)
        if (m_anLevels[i] == level)
            return i;
    return -1;
}

int CEMFSystemDlg::MapContextLevel(int index)
{
    return index >= 0 && index < 2 ? m_anLevels[index] : kLevelSystem;
}

int CEMFSystemDlg::MapApplyContextIndex(int level)
{
    for (int i = 0; i < 5; ++i)
        if (m_anApplyLevels[i] == level)
            return i;
    return -1;
}

int CEMFSystemDlg::MapApplyContextLevel(int index)
{
    return index >= 0 && index < 5 ? m_anApplyLevels[index] : kLevelSystem;
}

CEMFSystemDlg::CEMFSystemDlg(CWnd* pParent) : CEMFPrevNextDialog(kTemplateId, pParent)
{
    m_bVisMaster = stc_ForceVisMaster;
    stc_ForceVisMaster = false;
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CEMFSystemDlg& form = ui->GetForm();
        form.prevNextBtnLayout->addWidget(GetPrevNextWidget());
        SetControlID(form.listWidget, kList, kControlKindListBox);
        SetControlID(form.popupLineEditAbbr, kAbbrEditor, kControlKindEdit);
        SetControlID(form.popupComboBoxPartName, kNameEditor, kControlKindEditCombo);
        SetControlID(form.popupComboBoxVoices, kVoiceEditor, kControlKindCombo);
        SetControlID(form.popupLineEditDummy, kDummyEdit, kControlKindEdit);
        SetControlID(form.popupComboBoxDummy, kDummyCombo, kControlKindCombo);
        SetControlID(form.comboBoxControllingSystem, kScopeCombo, kControlKindCombo);
        SetControlID(form.comboBoxApplyTo, kApplyScopeCombo, kControlKindCombo);
        const struct
        {
            QPushButton* button;
            int id;
            void (CEMFSystemDlg::*handler)();
        } buttons[] = {{form.btnInsertAbove, kInsertAbove, &CEMFSystemDlg::OnInsertAbove},
                       {form.btnInsertBelow, kInsertBelow, &CEMFSystemDlg::OnInsertBelow},
                       {form.btnRemove, kRemove, &CEMFSystemDlg::OnRemove},
                       {form.btnApplyToNew, kApplyToNewButton, &CEMFSystemDlg::OnOKNew},
                       {form.btnApply, kApplyButton, &CEMFSystemDlg::OnApply},
                       {form.btnInstrumentTemplates, kInstrumentTemplates, &CEMFSystemDlg::OnInstrumentTemplates},
                       {form.btnFormatScore, kFormatScore, &CEMFSystemDlg::OnFormatScore},
                       {form.btnAddPart, kAddPart, &CEMFSystemDlg::OnAddPart}};
        for (const auto& entry : buttons) {
            SetControlID(entry.button, entry.id, kControlKindButton);
            const auto handler = entry.handler;
            QObject::connect(entry.button, &QPushButton::clicked, dialog, [this, handler] { (this->*handler)(); });
        }
        for (int v = 0; v < 4; ++v) {
            const int id = kFirstVoiceCheck + v;
            SetControlID(form.checkBoxVoice[v], id, kControlKindCheckBox);
            QObject::connect(form.checkBoxVoice[v], &QCheckBox::clicked, dialog,
                             [this, id] { OnRangeVoiceCheck(static_cast<unsigned int>(id)); });
        }
        const QCheckBox* applyBoxes[] = {form.checkBoxVisibility, form.checkBoxPartNames, form.checkBoxVoices};
        for (int i = 0; i < 3; ++i) {
            const int id = kApplyVisibility + i;
            SetControlID(const_cast<QCheckBox*>(applyBoxes[i]), id, kControlKindCheckBox);
            QObject::connect(applyBoxes[i], &QCheckBox::clicked, dialog,
                             [this, id] { OnRangeApplyCheck(static_cast<unsigned int>(id)); });
        }
        QObject::connect(form.comboBoxControllingSystem, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnSelChangeScope(); });
        QObject::connect(form.comboBoxApplyTo, QOverload<int>::of(&QComboBox::currentIndexChanged), dialog,
                         [this] { OnSelChangeApplyScope(); });
        QObject::connect(form.listWidget->model(), &QAbstractItemModel::dataChanged, dialog,
                         [this](const QModelIndex& first, const QModelIndex&, const QVector<int>& roles) {
                             if (m_nListFilling == 0 && roles.contains(Qt::CheckStateRole))
                                 OnRangePartCheck(static_cast<unsigned int>(kFirstRowCheck + first.row()));
                         });
        QObject::connect(form.listWidget, &QListWidget::itemSelectionChanged, dialog, [this] {
            if (!IsListEditMode()) {
                EnableMSButtons();
                DisplayVoiceChecks();
            }
        });
        // A click on a cell of the current part opens its editor.
        QObject::connect(form.listWidget, &QListWidget::itemClicked, dialog, [this](QListWidgetItem* item) {
            QListWidget* list = ListWidget();
            if (list == nullptr || item == nullptr)
                return;
            const QPoint at = list->viewport()->mapFromGlobal(QCursor::pos());
            const int column = ColumnAt(at.x());
            if (IsListEditMode())
                OnOK();
            SelectRow(list->row(item));
            TryToBeginListEdit(column);
        });
        return dialog;
    });
}

CEMFSystemDlg::~CEMFSystemDlg()
{
    CloseInsertion(false);
}

void CEMFSystemDlg::CloseInsertion(bool keep)
{
    CScoreOperator* op = m_pInsertionOp;
    if (op == nullptr)
        return;
    m_pInsertionOp = nullptr;
    if (keep) {
        op->FinishOperation();
        return;
    }
    op->CancelOperation();
    if (m_pScoreContext != nullptr)
        m_pScoreContext->RearrangePages();
}

CScore* CEMFSystemDlg::Score() const
{
    return m_pScoreContext != nullptr ? m_pScoreContext->m_pScore : nullptr;
}

CPart* CEMFSystemDlg::CurrentPart() const
{
    if (m_pScoreContext == nullptr)
        return nullptr;
    m_pScoreContext->ValidateIfNeeded();
    return m_pScoreContext->GetCurrentPart();
}

CENFSystem* CEMFSystemDlg::CurrentLine() const
{
    if (m_pScoreContext == nullptr)
        return nullptr;
    m_pScoreContext->ValidateIfNeeded();
    return m_pScoreContext->GetCurrentSystem();
}

CScoreOperator* CEMFSystemDlg::Operator() const
{
    return m_pScoreContext != nullptr ? m_pScoreContext->GetScoreOperator() : nullptr;
}

QListWidget* CEMFSystemDlg::ListWidget() const
{
    return m_list.GetSafeHwnd() != nullptr ? qobject_cast<QListWidget*>(m_list.GetSafeHwnd()) : nullptr;
}

QComboBox* CEMFSystemDlg::Combo(int id) const
{
    CWnd* control = const_cast<CEMFSystemDlg*>(this)->GetDlgItem(id);
    return control != nullptr ? qobject_cast<QComboBox*>(control->GetSafeHwnd()) : nullptr;
}

void CEMFSystemDlg::SetEnabled(int id, bool on)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(on ? 1 : 0);
}

int CEMFSystemDlg::Visible(int local) const
{
    return local >= 0 && local < static_cast<int>(m_pVisible->size()) ? (*m_pVisible)[static_cast<std::size_t>(local)]
                                                                        : 0;
}

void CEMFSystemDlg::DoDataExchange(CDataExchange* pDX)
{
    CEMFPrevNextDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Text(pDX, kAbbrEditor, m_strAbbr);
    DDX_CBIndex(pDX, kScopeCombo, m_nScope);
    DDX_CBIndex(pDX, kApplyScopeCombo, m_nApplyScope);
    DDX_Text(pDX, kNameEditor, m_strPartName);
    for (int v = 0; v < 4; ++v)
        DDX_Check(pDX, kFirstVoiceCheck + v, m_anVoiceChecks[v]);
}

void CEMFSystemDlg::SizeTables()
{
    const std::size_t n = static_cast<std::size_t>(std::max(m_nStaves, kScoreTableRows));
    m_anSuperVisible.assign(n, 0);
    m_anSystemVisible.assign(n, 0);
    m_anOrigIndex.assign(n, -1);
    if (m_anKeepVoice.size() < n)
        m_anKeepVoice.resize(n, std::array<int, 4>{1, 1, 1, 1});
    m_anPartVoiceUsage.assign(n, std::array<int, 4>{});
    m_anSystemVoiceUsage.assign(n, std::array<int, 4>{});
}

int CEMFSystemDlg::OnInitDialog()
{
    CEMFPrevNextDialog::OnInitDialog();
    const CScore* score = Score();
    const INSTR_IDENT set = score != nullptr ? static_cast<INSTR_IDENT>(score->GetVoices().m_nInstrSet)
                                             : static_cast<INSTR_IDENT>(0);
    for (int p = 0; p < 128; ++p)
        m_astrInstrNames[p] = CMidiInstruments::GetInstrName(p, set);
    if (QComboBox* voices = Combo(kVoiceEditor)) {
        voices->hide();
        for (const CString& name : m_astrInstrNames)
            voices->addItem(Q(name));
    }
    m_list.SetupCustomDrawing();
    m_list.SetTabStops(7, m_anTabStops);
    InitData(true);
    m_nApplyScope = MapApplyContextIndex(kLevelAll);
    m_nScope = m_bVisMaster ? 1 : MapContextIndex(kLevelSystem);
    if (QComboBox* scope = Combo(kScopeCombo)) {
        const QSignalBlocker block(scope);
        scope->setCurrentIndex(m_nScope);
    }
    if (QComboBox* apply = Combo(kApplyScopeCombo)) {
        const QSignalBlocker block(apply);
        apply->setCurrentIndex(m_nApplyScope);
    }
    InitPartChecks();
    DisplayAllParts();
    if (QListWidget* list = ListWidget(); list != nullptr && m_nFirstRow >= 0 && m_nFirstRow < list->count())
        list->scrollToItem(list->item(m_nFirstRow), QAbstractItemView::PositionAtTop);
    ChangeScope();
    std::fill(m_anKeepVoice.begin(), m_anKeepVoice.end(), std::array<int, 4>{1, 1, 1, 1});
    m_bApplyVisibility = m_bApplyPartNames = m_bApplyVoices = 0;
    EnableEditControls();
    EnableApplyControls();
    // The tip once the window shows, and the tab stops once it is laid out.
    QTimer::singleShot(0, GetSafeHwnd(), [this] {
        AdjustTabStops();
        OnDialogShown();
    });
    return 1;
}

int CEMFSystemDlg::OnDialogShown()
{
    // The tip tells how a staff is added to the super system: it comes when
    // the dialog shows the super system (opened on it, or switched to it),
    // once a run, until its box has been ticked.
    if (m_bTipShown || MapContextLevel(m_nScope) != kLevelSuper || !CGProperties::GetBool(kTipSetting, true))
        return 0;
    m_bTipShown = true;
    CCheckedMessageBox box(this);
    box.DoMessageBox(kTipTitle, kTipText, kDoNotDisplayInformation, MB_ICONINFORMATION, 0);
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetPropertyValue_bool(kTipSetting, box.GetCheck() == 0);
    return 0;
}

void CEMFSystemDlg::AdjustTabStops()
{
    auto* ui = GetSafeHwnd() != nullptr ? dynamic_cast<QNQtDialog*>(GetSafeHwnd()) : nullptr;
    QListWidget* list = ListWidget();
    if (ui == nullptr || list == nullptr)
        return;
    const auto& form = static_cast<FormImpl*>(ui->GetUI())->GetForm();
    const QLabel* labels[6] = {form.labelPartName, form.labelAbbr, form.labelVoice[0], form.labelVoice[1],
                               form.labelVoice[2], form.labelVoice[3]};
    for (int i = 0; i < 6; ++i)
        m_anTabStops[i] = labels[i]->mapTo(form.widgetList, QPoint(0, 0)).x() -
                          list->viewport()->mapTo(form.widgetList, QPoint(0, 0)).x();
    m_anTabStops[6] = list->width();
    m_list.SetTabStops(7, m_anTabStops);
    list->viewport()->update();
}

void CEMFSystemDlg::ReadCurrentPosition(int scopeIndex, int applyScopeIndex)
{
    m_nScope = std::clamp(scopeIndex, 0, 1);
    m_nApplyScope = std::clamp(applyScopeIndex, 0, 4);
    InitData(true);
    InitPartChecks();
    ChangeScope();
}

void CEMFSystemDlg::InitData(bool readPart)
{
    if (readPart) {
        m_infoMaster.GetFromPart(CurrentPart());
        m_nStaves = m_infoMaster.GetCount();
    }
    CENFSystem* line = CurrentLine();
    m_infoSystem.GetFromSystem(line);
    if (m_infoSystem.m_pPart == nullptr)
        m_infoSystem.m_pPart = m_infoMaster.m_pPart;
    m_infoSystemMaster = m_infoMaster;
    m_infoSystemMaster.GetFromCurrSystem(&m_infoSystem);
    SizeTables();
    for (int i = 0; i < m_nStaves; ++i) {
        m_anSuperVisible[static_cast<std::size_t>(i)] = m_infoMaster.HasVisibleMeasures(i) ? 1 : 0;
        m_anOrigIndex[static_cast<std::size_t>(i)] = i;
    }
    for (const CMasterSystemInfoStaff& entry : m_infoSystem.m_entries) {
        const int m = entry.GetMasterIndex();
        if (m >= 0 && m < m_nStaves) {
            m_anSystemVisible[static_cast<std::size_t>(m)] = 1;
            m_anSuperVisible[static_cast<std::size_t>(m)] = 1;
        }
    }
    m_nChanged = 0;
    m_bVisibilityReduced = false;
    for (int i = 0; i < m_nStaves; ++i) {
        const CStaff* staff = m_infoMaster.GetStaff(i);
        const std::vector<CMeasure*> all = MeasuresOf(staff);
        const CENFStaff* shown = m_infoSystemMaster.m_entries[static_cast<std::size_t>(i)].m_pENFStaff;
        for (int v = 0; v < 4; ++v) {
            m_anPartVoiceUsage[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)] = UsesVoice(all, v) ? 1 : 0;
            m_anSystemVoiceUsage[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)] =
                shown != nullptr && UsesVoice(shown->GetMeasures(), v) ? 1 : 0;
        }
    }
}

void CEMFSystemDlg::InitPartChecks()
{
    const CScore* score = Score();
    const CPart* current = CurrentPart();
    m_nFirstRow = -1;
    m_nRows = 0;
    for (int p = 0; score != nullptr && p < score->GetPartCount(); ++p) {
        const CPart* part = score->GetPart(p);
        if (part == current)
            m_nFirstRow = m_nRows;
        const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        m_nRows += manager != nullptr ? manager->GetNumOfNoOssiaStaffs() : 0;
    }
    m_abyRowFlags.assign(static_cast<std::size_t>(m_nRows), 0);
    for (int row = 0; row < m_nRows; ++row)
        if (!IsCurrentPartRow(row))
            m_abyRowFlags[static_cast<std::size_t>(row)] = kRowOtherPart;
}

void CEMFSystemDlg::DisplayAllParts()
{
    QListWidget* list = ListWidget();
    const CScore* score = Score();
    if (list == nullptr || score == nullptr)
        return;
    const ListFill filling(m_nListFilling);
    list->clear();
    for (int p = 0; p < score->GetPartCount(); ++p) {
        CPart* part = score->GetPart(p);
        const bool current = part == m_infoMaster.m_pPart;
        CMasterSystemInfo other;
        if (!current)
            other.GetFromPart(part);
        const CMasterSystemInfo& info = current ? m_infoMaster : other;
        for (int i = 0; i < info.GetCount(); ++i) {
            auto* item = new QListWidgetItem(
                Q(current ? FormatItemString(i, nullptr, nullptr, 1) : FormatItemString(i, &info, &info, 0)));
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                           (current && !info.m_entries[static_cast<std::size_t>(i)].m_bOssia ? Qt::ItemIsEnabled
                                                                                              : Qt::NoItemFlags));
            item->setCheckState(Qt::Unchecked);
            list->addItem(item);
        }
    }
}

CString CEMFSystemDlg::FormatItemString(int row)
{
    return FormatItemString(LocalOf(row), nullptr, nullptr, 1);
}

CString CEMFSystemDlg::FormatItemString(int i, const CMasterSystemInfo* names, const CMasterSystemInfo* index,
                                        int withVoices)
{
    if (index == nullptr)
        index = m_pDisplayInfo;
    if (names == nullptr)
        names = &m_infoMaster;
    const int m = index->IsValidIndex(i) ? index->m_entries[static_cast<std::size_t>(i)].GetMasterIndex() : -1;
    if (!names->IsValidIndex(m))
        return CString("\t\t\t\t\t\t");
    const CMasterSystemInfoStaff& entry = names->m_entries[static_cast<std::size_t>(m)];
    const std::vector<std::array<int, 4>>& usage = m_bVisMaster ? m_anPartVoiceUsage : m_anSystemVoiceUsage;
    CString voice[4];
    for (int v = 0; v < 4; ++v) {
        const int program = entry.m_anInstr[v];
        const bool used = m < static_cast<int>(usage.size()) && usage[static_cast<std::size_t>(m)][static_cast<std::size_t>(v)] != 0;
        if (withVoices != 0 && used)
            voice[v] = program >= 0 && program < 128 ? m_astrInstrNames[program] : CString(std::to_string(program).c_str());
    }
    const std::string text = std::string("\t") + entry.m_strName.GetString() + "\t" + entry.m_strAbbr.GetString() +
                             "\t" + voice[0].GetString() + "\t" + voice[1].GetString() + "\t" + voice[2].GetString() +
                             "\t" + voice[3].GetString();
    return CString(text.c_str());
}

void CEMFSystemDlg::RewriteRow(int local)
{
    QListWidget* list = ListWidget();
    const int row = m_nFirstRow + local;
    if (list == nullptr || m_nFirstRow < 0 || row < 0 || row >= list->count())
        return;
    const ListFill filling(m_nListFilling);
    list->item(row)->setText(Q(FormatItemString(local, nullptr, nullptr, 1)));
}

int CEMFSystemDlg::SelectedRow() const
{
    QListWidget* list = ListWidget();
    return list != nullptr ? list->currentRow() : -1;
}

void CEMFSystemDlg::SelectRow(int row)
{
    QListWidget* list = ListWidget();
    if (list == nullptr || row < 0 || row >= list->count())
        return;
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
}

// ---------------------------------------------------------------------------
// Modes and enable rules

void CEMFSystemDlg::ChangeScope()
{
    for (unsigned char& flags : m_abyRowFlags)
        flags = static_cast<unsigned char>(flags & ~kRowShown);
    if (MapContextLevel(m_nScope) == kLevelSuper) {
        m_pDisplayInfo = &m_infoMaster;
        m_pVisible = &m_anSuperVisible;
        m_bVisMaster = true;
    } else {
        m_pDisplayInfo = &m_infoSystemMaster;
        m_pVisible = &m_anSystemVisible;
        m_bVisMaster = false;
    }
    for (int row = 0; row < m_nRows; ++row)
        if (!IsCurrentPartRow(row) || Visible(LocalOf(row)) != 0)
            m_abyRowFlags[static_cast<std::size_t>(row)] |= kRowShown;
    for (int i = 0; i < m_nStaves; ++i)
        RewriteRow(i);
    EnableEditControls();
    EnableApplyControls();
    EnableApplyButtons();
}

void CEMFSystemDlg::EnableEditControls()
{
    const int scope = std::clamp(m_nScope, 0, 1);
    const int level = MapContextLevel(m_nScope);
    const int apply = MapApplyContextLevel(m_nApplyScope);
    for (int c : {kAllowRowChecks, kAllowNames, kAllowInstruments, kAllowTail, kAllowInsertAbove, kAllowInsertBelow,
                  kAllowRemove})
        m_anAllow[c] = m_abAllowTable[scope][c];
    m_anAllow[kAllowVoiceChecks] = m_abAllowTable[scope][kAllowVoiceChecks];
    if (level == kLevelSystem && (apply == kLevelSuper || apply == kLevelAll || apply == kLevelPart))
        m_anAllow[kAllowNames] = 1;
    if (apply == kLevelSuper)
        m_anAllow[kAllowRowChecks] = 0;
    for (int row = 0; row < m_nRows; ++row) {
        if (!IsCurrentPartRow(row))
            continue;
        unsigned char& flags = m_abyRowFlags[static_cast<std::size_t>(row)];
        flags = static_cast<unsigned char>(m_anAllow[kAllowRowChecks] == 0 ? flags | kRowLocked : flags & ~kRowLocked);
    }
    SetPartCheck();
    EnableMSButtons();
    if (m_bVisMaster)
        for (int v = 0; v < 4; ++v) {
            CheckDlgButton(kFirstVoiceCheck + v, 0);
            SetEnabled(kFirstVoiceCheck + v, false);
        }
    else
        DisplayVoiceChecks();
}

void CEMFSystemDlg::EnableApplyControls()
{
    const int scope = std::clamp(m_nScope, 0, 1);
    // The names and visibility boxes follow the adjusted allow columns.
    SetEnabled(kApplyVoices, m_abAllowTable[scope][kApplicableVoices] != 0);
    SetEnabled(kApplyPartNames, m_anAllow[kAllowNames] != 0);
    SetEnabled(kApplyVisibility, m_anAllow[kAllowRowChecks] != 0);
    if (m_abAllowTable[scope][kApplicableVisibility] == 0 || m_anAllow[kAllowRowChecks] == 0)
        m_bApplyVisibility = 0;
    if (m_anAllow[kAllowNames] == 0)
        m_bApplyPartNames = 0;
    if (m_abAllowTable[scope][kApplicableVoices] == 0)
        m_bApplyVoices = 0;
    CheckDlgButton(kApplyVisibility, static_cast<unsigned int>(m_bApplyVisibility));
    CheckDlgButton(kApplyPartNames, static_cast<unsigned int>(m_bApplyPartNames));
    CheckDlgButton(kApplyVoices, static_cast<unsigned int>(m_bApplyVoices));
    EnableApplyButtons();
}

void CEMFSystemDlg::EnableApplyButtons()
{
    if (IsListEditMode()) {
        SetEnabled(kApplyButton, false);
        SetEnabled(kApplyToNewButton, false);
        SetEnabled(IDOK, true);
        return;
    }
    const bool pending = m_bApplyVisibility != 0 || m_bApplyPartNames != 0 || m_bApplyVoices != 0 || m_nChanged != 0;
    const int apply = MapApplyContextLevel(m_nApplyScope);
    SetEnabled(kApplyButton, pending);
    SetEnabled(IDOK, pending);
    SetEnabled(kApplyToNewButton, pending && (apply == kLevelPart || apply == kLevelAll) && !m_bVisMaster);
}

void CEMFSystemDlg::EnableMSButtons()
{
    const int row = SelectedRow();
    const bool usable = row >= 0 && !IsListEditMode() && IsCurrentPartRow(row) &&
                        !m_infoMaster.m_entries[static_cast<std::size_t>(LocalOf(row))].m_bOssia;
    SetEnabled(kInsertAbove, usable && m_anAllow[kAllowInsertAbove] != 0);
    SetEnabled(kInsertBelow, usable && m_anAllow[kAllowInsertBelow] != 0);
    bool another = false;
    for (int i = 0; usable && i < m_nStaves; ++i)
        if (i != LocalOf(row) && m_anSuperVisible[static_cast<std::size_t>(i)] != 0)
            another = true;
    SetEnabled(kRemove, usable && m_anAllow[kAllowRemove] != 0 && m_infoMaster.CanRemove() && another);
}

void CEMFSystemDlg::DisplayVoiceChecks()
{
    const int row = SelectedRow();
    const int scope = std::clamp(m_nScope, 0, 1);
    const bool on = row >= 0 && IsCurrentPartRow(row) && MapApplyContextLevel(m_nApplyScope) != kLevelSuper &&
                    (m_abyRowFlags[static_cast<std::size_t>(row)] & kRowShown) != 0 &&
                    m_abAllowTable[scope][kAllowVoiceChecks] != 0 && m_anAllow[kAllowRowChecks] != 0;
    for (int v = 0; v < 4; ++v) {
        const int keep = on ? m_anKeepVoice[static_cast<std::size_t>(LocalOf(row))][static_cast<std::size_t>(v)] : 0;
        CheckDlgButton(kFirstVoiceCheck + v, static_cast<unsigned int>(keep));
        m_anVoiceChecks[v] = keep;
        SetEnabled(kFirstVoiceCheck + v, on);
    }
}

void CEMFSystemDlg::SetPartCheck(int)
{
    if (QListWidget* list = ListWidget()) {
        const ListFill filling(m_nListFilling);
        for (int row = 0; row < list->count() && row < m_nRows; ++row) {
            QListWidgetItem* item = list->item(row);
            const bool checked = IsCurrentPartRow(row) && Visible(LocalOf(row)) != 0;
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            const unsigned char flags = m_abyRowFlags[static_cast<std::size_t>(row)];
            const bool enabled = (flags & (kRowOtherPart | kRowLocked)) == 0;
            item->setFlags(enabled ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    EnableApplyButtons();
    EnableMSButtons();
    DisplayVoiceChecks();
}

void CEMFSystemDlg::OnSelChangeScope()
{
    if (QComboBox* scope = Combo(kScopeCombo))
        m_nScope = scope->currentIndex();
    ChangeScope();
    if (GetSafeHwnd() != nullptr && GetSafeHwnd()->isVisible())
        OnDialogShown();
}

void CEMFSystemDlg::OnSelChangeApplyScope()
{
    if (QComboBox* apply = Combo(kApplyScopeCombo))
        m_nApplyScope = apply->currentIndex();
    EnableApplyButtons();
    ChangeScope();
}

void CEMFSystemDlg::OnSetFocusScope()
{
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::OnRangePartCheck(unsigned int id)
{
    const int row = static_cast<int>(id) - kFirstRowCheck;
    const int local = LocalOf(row);
    if (!IsCurrentPartRow(row))
        return;
    if (IsListEditMode())
        OnOK();
    QListWidget* list = ListWidget();
    const bool checked = list != nullptr && row < list->count() && list->item(row)->checkState() == Qt::Checked;
    m_abyRowFlags[static_cast<std::size_t>(row)] = checked ? 1 : 0;
    const auto at = static_cast<std::size_t>(local);
    if (m_anSystemVisible[at] != 0) {
        for (int i = 0; i < m_infoSystem.GetCount(); ++i)
            if (m_infoSystem.m_entries[static_cast<std::size_t>(i)].GetMasterIndex() == local)
                m_infoSystem.HideStaff(i);
        m_anSystemVisible[at] = 0;
        m_bVisibilityReduced = true;
        m_anSuperVisible[at] = m_anOrigIndex[at] != -1 ? 1 : 0;
    } else {
        m_infoSystem.ShowStaff(m_infoSystem.InsertStaveFromMaster(local));
        m_anSystemVisible[at] = 1;
        m_anSuperVisible[at] = 1;
    }
    SelectRow(row);
    RewriteRow(local);
    // A staff ticked or unticked is a visibility change to apply: the
    // "Visibility" box follows where it can be applied, so that OK does
    // not pass over what the user just changed.
    if (m_anAllow[kAllowRowChecks] != 0 && m_abAllowTable[std::clamp(m_nScope, 0, 1)][kApplicableVisibility] != 0) {
        m_bApplyVisibility = 1;
        CheckDlgButton(kApplyVisibility, 1);
    }
    EnableEditControls();
    EnableApplyButtons();
}

void CEMFSystemDlg::OnRangeVoiceCheck(unsigned int id)
{
    const int v = static_cast<int>(id) - kFirstVoiceCheck;
    if (v < 0 || v > 3)
        return;
    m_anVoiceChecks[v] = IsDlgButtonChecked(static_cast<int>(id)) != 0 ? 1 : 0;
    if (m_anVoiceChecks[v] == 0)
        m_bVisibilityReduced = true;
    const int row = SelectedRow();
    if (IsCurrentPartRow(row))
        m_anKeepVoice[static_cast<std::size_t>(LocalOf(row))][static_cast<std::size_t>(v)] = m_anVoiceChecks[v];
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::OnRangeApplyCheck(unsigned int id)
{
    if (id == static_cast<unsigned int>(kApplyVisibility)) {
        m_bApplyVisibility = IsDlgButtonChecked(kApplyVisibility) != 0 ? 1 : 0;
    } else if (id == static_cast<unsigned int>(kApplyPartNames)) {
        const int on = IsDlgButtonChecked(kApplyPartNames) != 0 ? 1 : 0;
        CheckDlgButton(kApplyVoices, static_cast<unsigned int>(on));
        m_bApplyPartNames = m_bApplyVoices = on;
    } else if (id == static_cast<unsigned int>(kApplyVoices)) {
        m_bApplyVoices = IsDlgButtonChecked(kApplyVoices) != 0 ? 1 : 0;
    }
    EnableApplyButtons();
    if (IsListEditMode())
        OnOK();
}

void CEMFSystemDlg::ReadApplyChecks()
{
    if (GetSafeHwnd() == nullptr)
        return;
    m_bApplyVisibility = IsDlgButtonChecked(kApplyVisibility) != 0 ? 1 : 0;
    m_bApplyPartNames = IsDlgButtonChecked(kApplyPartNames) != 0 ? 1 : 0;
    m_bApplyVoices = IsDlgButtonChecked(kApplyVoices) != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Buttons

void CEMFSystemDlg::OnAddPart()
{
    if (MapContextLevel(m_nScope) == kLevelSuper)
        return;
    if (QComboBox* scope = Combo(kScopeCombo)) {
        const QSignalBlocker block(scope);
        scope->setCurrentIndex(MapContextIndex(kLevelSuper));
    }
    OnSelChangeScope();
}

bool CEMFSystemDlg::OpenInstrumentTemplates()
{
    CScore* score = Score();
    CScoreOperator* op = Operator();
    if (score == nullptr || op == nullptr)
        return false;
    CInstrumentTemplatesDialog dialog(nullptr);
    dialog.m_voices = score->GetVoices();
    dialog.m_bAddOnStart = 0;
    if (dialog.DoModal() != IDOK)
        return false;
    op->BeginOperation(kCaptionScoreVoices);
    op->ExecuteAtom(new COpScoreVoicesChange(score, dialog.m_voices));
    op->FinishOperation();
    return true;
}

void CEMFSystemDlg::OnFormatScore()
{
    QNQtActionManager::Get().PostAction(kFormatScoreCommand);
    OnCancel();
}

int CEMFSystemDlg::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    // The score view is not reachable from here yet: the wheel scrolls the
    // dialog's own list.
    return CEMFPrevNextDialog::OnMouseWheel(nFlags, zDelta, pt);
}

void CEMFSystemDlg::OnInsertAbove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    Apply(0, nullptr);
    SelectRow(row);
    if (IsCurrentPartRow(row))
        InsertStave(LocalOf(row));
}

void CEMFSystemDlg::OnInsertBelow()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    Apply(0, nullptr);
    SelectRow(row);
    if (IsCurrentPartRow(row))
        InsertStave(LocalOf(row) + 1);
}

void CEMFSystemDlg::InsertStave(int k)
{
    CPart* part = CurrentPart();
    CScoreOperator* op = Operator();
    if (part == nullptr || op == nullptr || part->GetSystemManager() == nullptr)
        return;
    // Staves are placed among the part's staves: after the staff above the
    // new one (its ossia staves below it kept with it).
    CSystemManager* manager = part->GetSystemManager();
    CStaff* above = k > 0 ? manager->GetNoOssiaStaffRef(k - 1) : nullptr;
    const int position = above != nullptr ? static_cast<int>(manager->FindStaffPosition(above)) + 1 +
                                                above->GetBottomOssiasCount()
                                          : 0;
    if (m_pInsertionOp == nullptr) {
        op->BeginOperation(kCaptionSystemManager);
        m_pInsertionOp = op;
    }
    // It takes the clef and keys of its neighbour: the staff above, or
    // the first one for a staff inserted at the top.
    CStaff* model = above != nullptr ? above : manager->GetNoOssiaStaffRef(0);
    CStaff* created = part->CreateNewStaff(op, position, kStaffNormal, model);
    if (created == nullptr)
        return;
    m_pScoreContext->RearrangePages();
    RefreshEMFView();
    PostChangePrevNext();
    if (QComboBox* scope = Combo(kScopeCombo)) {
        const QSignalBlocker block(scope);
        scope->setCurrentIndex(MapContextIndex(kLevelSystem));
    }
    OnSelChangeScope();
    const int row = m_nFirstRow + k;
    if (QListWidget* list = ListWidget(); list != nullptr && row < list->count()) {
        const ListFill filling(m_nListFilling);
        list->item(row)->setCheckState(Qt::Checked);
    }
    OnRangePartCheck(static_cast<unsigned int>(kFirstRowCheck + row));
    CheckDlgButton(kApplyVisibility, 1);
    OnRangeApplyCheck(kApplyVisibility);
    SetEnabled(IDOK, true);
}

void CEMFSystemDlg::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    Apply(0, nullptr);
    SelectRow(row);
    CScoreOperator* op = Operator();
    CStaff* staff = IsCurrentPartRow(row) ? m_infoMaster.GetStaff(LocalOf(row)) : nullptr;
    if (staff == nullptr || op == nullptr)
        return;
    op->BeginOperation(kCaptionDeleteStaff);
    staff->Remove(op);
    op->FinishOperation();
    m_pScoreContext->RearrangePages();
    RefreshEMFView();
    PostChangePrevNext();
    SetEnabled(IDOK, true);
}

// ---------------------------------------------------------------------------
// Apply

int CEMFSystemDlg::Apply(int asOK, int* result)
{
    if (IsListEditMode()) {
        CommitListEdit();
        return 0;
    }
    ReadApplyChecks();
    const auto anyShown = [this] {
        return std::any_of(m_abyRowFlags.begin(), m_abyRowFlags.end(),
                           [](unsigned char flags) { return (flags & kRowShown) != 0; });
    };
    const auto noStaff = [this] {
        ::qn::AfxMessageBox(kNoStaffChecked, MB_ICONSTOP);
        return 0;
    };
    if (m_bApplyVisibility != 0 && !anyShown())
        return noStaff();
    if (result != nullptr) {
        *result = IDOK;
        if (asOK == 1 && m_bApplyVisibility != 0 && m_bVisibilityReduced &&
            CGProperties::GetBool(kDataLossSetting, true)) {
            CCheckedMessageBox box(this);
            // First label OK-New (IDYES), second OK (IDNO), third Cancel; a
            // box closed otherwise (Escape) is Cancel.
            const int answer = box.DoMessageBoxExt(kApplicationTitle, kDataLossQuestion, kDoNotDisplayDialog,
                                                   kOkNewLabel, kOkLabel, kCancelLabel, MB_ICONQUESTION, 0);
            if (IPropertiesOwner* settings = CGProperties::getInstance())
                settings->SetPropertyValue_bool(kDataLossSetting, box.GetCheck() == 0);
            if (answer == IDYES) {
                *result = kApplyToNew;
                return 1;
            }
            if (answer != IDNO) {
                *result = IDCANCEL;
                EnableMSButtons();
                EnableApplyButtons();
                return 0;
            }
        }
    }
    if (m_bApplyVisibility != 0 && !anyShown())
        return noStaff();
    CScoreOperator* op = Operator();
    CPart* part = CurrentPart();
    if (op == nullptr || part == nullptr)
        return 0;
    const int level = MapApplyContextLevel(m_nApplyScope);
    op->BeginOperation(kCaptionSystemManager);
    ChangeMasterSystem(part, op);
    bool full = false;
    if (m_bApplyVisibility != 0) {
        if (level != kLevelSuper) {
            DeleteVoiceLines(op, level == kLevelAll ? kLevelPart : level);
            if (level == kLevelSystemPlus)
                ChangeSystemAtSystemScope(op, true);
            else if (level == kLevelSystem)
                ChangeSystemAtSystemScope(op, false);
            else if (level == kLevelPart)
                ChangeSystemAtPartScope(op);
            else if (level == kLevelAll)
                ChangeSystemAtAllScope(part, op);
            full = true;
        }
    } else if (level != kLevelSuper && m_bApplyVoices != 0) {
        full = true;
    }
    const auto finish = [&] {
        ReadApplyChecks();
        m_nChanged = 0;
        m_bVisibilityReduced = false;
    };
    if (!full) {
        finish();
        EnableApplyButtons();
        op->FinishOperation();
        return 1;
    }
    op->FinishOperation();
    finish();
    RefreshEMFView();
    PostChangePrevNext();
    m_nChanged = 0;
    m_bVisibilityReduced = false;
    EnableApplyButtons();
    EnablePrevNextBtns(true);
    return 1;
}

void CEMFSystemDlg::ChangeMasterSystem(CPart* part, CScoreOperator* op)
{
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    const int staves = std::min(manager->GetNumOfNoOssiaStaffs(), m_infoMaster.GetCount());
    for (int f = 0; f < staves; ++f) {
        CStaff* staff = manager->GetNoOssiaStaffRef(f);
        const CMasterSystemInfoStaff& entry = m_infoMaster.m_entries[static_cast<std::size_t>(f)];
        if (staff == nullptr)
            continue;
        if (m_bApplyPartNames != 0) {
            if (staff->GetTemplateIndex() != entry.m_nTemplate)
                staff->SetTemplateIndex(op, entry.m_nTemplate);
            staff->ResetTranspositions(op);
            // Exactly "Drum", letter case included, makes a percussion staff.
            // A staff that already is one is left as it is.
            if (std::string(entry.m_strName.GetString()) == kDrumName) {
                if (!staff->IsPercussionStaff())
                    staff->MakePercussionStaff(op, nullptr);
            } else if (staff->IsTabulature() || staff->IsPercussionStaff()) {
                const bool tablature = staff->IsTabulature();
                staff->MakeMelodyStaff(op, nullptr);
                if (tablature)
                    staff->SetLineDistance(op, kTabLineDistance, 0, 2147483647);
            }
            if (staff->GetName() != entry.m_strName || staff->GetNameAbbr() != entry.m_strAbbr)
                staff->SetNameAndNameAbbr(op, entry.m_strName, entry.m_strAbbr);
        }
        // Only programs that differ: an Apply that changes nothing leaves
        // no step.
        if (m_bApplyVoices != 0)
            for (int v = 0; v < 4; ++v)
                if ((staff->GetInstrumentNumber(v) & 0xFF) != (entry.m_anInstr[v] & 0xFF))
                    staff->SetInstrumentNumber(op, v, entry.m_anInstr[v] & 0xFF);
    }
}

void CEMFSystemDlg::DeleteVoiceLines(CScoreOperator* op, int level)
{
    CPart* part = CurrentPart();
    std::vector<std::array<int, 4>> table = ByPosition(part, m_anKeepVoice);
    auto* rows = reinterpret_cast<int(*)[4]>(table.data());
    CENFSystem* line = CurrentLine();
    if (level == kLevelSystem && line != nullptr)
        line->RemoveVoice(op, rows, false);
    else if (level == kLevelSystemPlus && line != nullptr)
        line->RemoveVoice(op, rows, true);
    else if (level == kLevelPart && part != nullptr)
        part->RemoveVoice(op, rows);
    if (CScore* score = Score())
        score->RearrangePages(nullptr);
}

void CEMFSystemDlg::ChangeSystemAtSystemScope(CScoreOperator* op, bool following)
{
    if (m_bApplyVisibility == 0)
        return;
    CPart* part = CurrentPart();
    CENFSystem* line = CurrentLine();
    if (part == nullptr || line == nullptr)
        return;
    // Positions first: the line is laid out again after the edits.
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < m_nStaves; ++i) {
        const CStaff* staff = m_infoMaster.GetStaff(i);
        if (staff == nullptr || staff->IsOssia())
            continue;
        const int position = static_cast<int>(part->GetSystemManager()->FindStaffPosition(staff));
        changes.emplace_back(position, m_anSystemVisible[static_cast<std::size_t>(i)] != 0);
    }
    for (const auto& [position, shown] : changes) {
        if (shown)
            line->ShowStaff(op, position, following);
        else
            line->HideStaff(op, position, following);
    }
    m_pScoreContext->RearrangePages();
}

void CEMFSystemDlg::ChangeSystemAtPartScope(CScoreOperator* op)
{
    if (m_bApplyVisibility == 0)
        return;
    for (int i = 0; i < m_nStaves; ++i) {
        CStaff* staff = m_infoMaster.GetStaff(i);
        if (staff == nullptr || staff->IsOssia())
            continue;
        if (m_anSystemVisible[static_cast<std::size_t>(i)] != 0)
            staff->ShowAll(op);
        else
            staff->RemoveAllChunkAndHideMeasures(op);
    }
    m_pScoreContext->RearrangePages();
}

void CEMFSystemDlg::ChangeSystemAtAllScope(CPart* part, CScoreOperator* op)
{
    if (m_bApplyVisibility == 0 || part == nullptr || part->GetSystemManager() == nullptr)
        return;
    CSystemManager* manager = part->GetSystemManager();
    int j = 0;
    int removed = 0;
    while (j < manager->GetNumOfNoOssiaStaffs()) {
        CStaff* staff = manager->GetNoOssiaStaffRef(j);
        const int master = j + removed;
        if (staff == nullptr)
            break;
        if (master < static_cast<int>(m_anSystemVisible.size()) && m_anSystemVisible[static_cast<std::size_t>(master)] != 0) {
            staff->SetupClefKeyInFirstHiddenMeasure(op);
            staff->ShowAll(op);
            ++j;
        } else {
            const int before = manager->GetNumOfNoOssiaStaffs();
            staff->Remove(op);
            if (manager->GetNumOfNoOssiaStaffs() == before)
                ++j;  // refused: keep walking
            else
                ++removed;
        }
    }
    // Laid out again before the context reads its position: the line's
    // staves of the deleted staves are gone.
    part->RearrangePages();
    if (m_pScoreContext != nullptr && part == m_infoMaster.m_pPart)
        m_pScoreContext->RearrangePages();
}

void CEMFSystemDlg::ApplyToPart(CScoreOperator* op, CPart* part)
{
    CScore* score = part != nullptr ? part->GetScore() : nullptr;
    if (score == nullptr || op == nullptr)
        return;
    score->RearrangePages(nullptr);
    op->BeginOperation(kCaptionSystemManager);
    CMinimalizeReformating reformat(nullptr, part);
    reformat.Prepare(true);
    if (m_bApplyVisibility != 0) {
        std::vector<std::array<int, 4>> table = ByPosition(part, m_anKeepVoice);
        part->RemoveVoice(op, reinterpret_cast<int(*)[4]>(table.data()));
        score->RearrangePages(nullptr);
    }
    ChangeMasterSystem(part, op);
    if (m_bApplyVisibility != 0) {
        CScoreContext* context = m_pScoreContext;
        m_pScoreContext = nullptr;  // the copy is not the view's part
        ChangeSystemAtAllScope(part, op);
        m_pScoreContext = context;
        part->SetupSpacing(op, 914, 2743, 2743);
        part->SetupLineDistances(op, kTabLineDistance);
    }
    reformat.Reformat(op);
    op->FinishOperation();
    score->RearrangePages(nullptr);
}

void CEMFSystemDlg::OnApply()
{
    if (Apply(0, nullptr) == 1)
        CloseInsertion(true);
}

void CEMFSystemDlg::OnOK()
{
    int result = IDOK;
    if (Apply(1, &result) != 1)
        return;
    if (result == kApplyToNew) {
        OnOKNew();
        return;
    }
    CloseInsertion(true);
    EndDialog(result);
}

void CEMFSystemDlg::OnOKNew()
{
    UpdateData(1);
    ReadApplyChecks();
    m_bApplyPartNames = 1;
    CloseInsertion(true);
    EndDialog(kApplyToNew);
}

void CEMFSystemDlg::OnCancel()
{
    if (IsListEditMode()) {
        CancelListEdit();
        return;
    }
    CloseInsertion(false);
    CEMFPrevNextDialog::OnCancel();
}

bool CEMFSystemDlg::PreChangePrevNext()
{
    if (IsListEditMode())
        OnOK();
    return PreChangePrevNextWithAsk();
}

void CEMFSystemDlg::PostChangePrevNext()
{
    InitData(true);
    InitPartChecks();
    DisplayAllParts();
    if (QListWidget* list = ListWidget(); list != nullptr && m_nFirstRow >= 0 && m_nFirstRow < list->count())
        list->scrollToItem(list->item(m_nFirstRow), QAbstractItemView::PositionAtTop);
    ChangeScope();
}

// ---------------------------------------------------------------------------
// Cell editing

int CEMFSystemDlg::ColumnAt(int x) const
{
    for (int c = 0; c < 7; ++c)
        if (x < m_anTabStops[c])
            return c;
    return 7;
}

bool CEMFSystemDlg::IsListEditMode() const
{
    for (int id : {kDummyEdit, kAbbrEditor, kDummyCombo, kVoiceEditor, kNameEditor}) {
        CWnd* control = const_cast<CEMFSystemDlg*>(this)->GetDlgItem(id);
        if (control != nullptr && control->GetSafeHwnd() != nullptr && control->GetSafeHwnd()->isVisible())
            return true;
    }
    return false;
}

void CEMFSystemDlg::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    if (IsListEditMode())
        OnOK();
    CEMFPrevNextDialog::OnLButtonDown(nFlags, point);
}

void CEMFSystemDlg::TryToBeginListEdit(int column)
{
    const int row = SelectedRow();
    QListWidget* list = ListWidget();
    if (row < 0 || list == nullptr || !IsCurrentPartRow(row) ||
        m_infoMaster.m_entries[static_cast<std::size_t>(LocalOf(row))].m_bOssia)
        return;
    if (!m_bVisMaster && (m_abyRowFlags[static_cast<std::size_t>(row)] & kRowShown) == 0)
        return;
    const int local = LocalOf(row);
    int editor = 0;
    if (column >= 3 && column <= 6) {
        const int v = column - 3;
        const auto& usage = m_bVisMaster ? m_anPartVoiceUsage : m_anSystemVoiceUsage;
        QComboBox* voices = Combo(kVoiceEditor);
        if (m_anAllow[kAllowInstruments] == 0 || usage[static_cast<std::size_t>(local)][static_cast<std::size_t>(v)] == 0 ||
            voices == nullptr)
            return;
        voices->setCurrentIndex(std::clamp(m_infoMaster.GetVoiceInstrIdxMaster(local, v), 0, 127));
        editor = kVoiceEditor;
    } else if (column == 2) {
        if (m_anAllow[kAllowNames] == 0)
            return;
        m_strAbbr = m_infoMaster.m_entries[static_cast<std::size_t>(local)].m_strAbbr;
        if (CWnd* edit = GetDlgItem(kAbbrEditor))
            edit->SetWindowText(m_strAbbr.GetString());
        editor = kAbbrEditor;
    } else if (column == 1) {
        if (m_anAllow[kAllowNames] == 0)
            return;
        FillPartCombo(Combo(kNameEditor), Score(), local, &m_infoMaster);
        m_strPartName = m_infoMaster.m_entries[static_cast<std::size_t>(local)].m_strName;
        if (QComboBox* names = Combo(kNameEditor))
            names->setEditText(Q(m_strPartName));
        editor = kNameEditor;
    } else {
        return;
    }
    m_ptEditCell = CPoint(column, local);
    CPoint cell(column, row);
    CRect rect(0, 0, 0, 0);
    GetListCell(&m_list, nullptr, cell, rect, false);
    m_nEditID = editor;
    BeginListEdit(&m_list, static_cast<unsigned int>(editor), rect);
    SetEnabled(kApplyButton, false);
    SetEnabled(kApplyToNewButton, false);
    SetEnabled(IDOK, true);
    SetEnabled(IDCANCEL, true);
    SetPartCheck();
}

void CEMFSystemDlg::CommitListEdit()
{
    const int local = m_ptEditCell.y;
    const int column = m_ptEditCell.x;
    if (m_nEditID == kVoiceEditor) {
        if (QComboBox* voices = Combo(kVoiceEditor)) {
            const int program = voices->currentIndex();
            if (program >= 0 && program != m_infoMaster.GetVoiceInstrIdxMaster(local, column - 3))
                m_infoMaster.SetVoiceInstrIdxMaster(local, column - 3, program);
        }
        m_bApplyVoices = 1;
    } else if (m_nEditID == kAbbrEditor) {
        CString text;
        if (CWnd* edit = GetDlgItem(kAbbrEditor))
            edit->GetWindowText(text);
        m_strAbbr = Trimmed(text);
        if (column == 2)
            m_infoMaster.SetPartAbbr(local, m_strAbbr);
        m_bApplyPartNames = 1;
    } else if (m_nEditID == kNameEditor) {
        if (column == 1)
            ApplyPartName();
        m_bApplyPartNames = 1;
        m_bApplyVoices = 1;
    }
    m_nChanged = 1;
    const int id = m_nEditID;
    m_nEditID = 0;
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(SW_HIDE);
    m_list.m_rectEdit.SetRectEmpty();
    RewriteRow(local);
    SelectRow(m_nFirstRow + local);
    CheckDlgButton(kApplyPartNames, static_cast<unsigned int>(m_bApplyPartNames));
    CheckDlgButton(kApplyVoices, static_cast<unsigned int>(m_bApplyVoices));
    EnableApplyControls();
    EnableMSButtons();
    EnableApplyButtons();
    SetPartCheck();
}

void CEMFSystemDlg::CancelListEdit()
{
    const int id = m_nEditID;
    m_nEditID = 0;
    (void)id;
    for (int each : {kAbbrEditor, kNameEditor, kVoiceEditor})
        if (CWnd* control = GetDlgItem(each); control != nullptr && control->GetSafeHwnd() != nullptr)
            control->ShowWindow(SW_HIDE);
    m_list.m_rectEdit.SetRectEmpty();
    RewriteRow(m_ptEditCell.y);
    SetPartCheck();
}

void CEMFSystemDlg::ApplyPartName()
{
    QComboBox* names = Combo(kNameEditor);
    if (names == nullptr)
        return;
    const int row = m_ptEditCell.y;
    const CString name = Trimmed(FromQ(names->currentText()));
    CString abbreviation = name;
    if (name.GetLength() > kAbbrLength)
        abbreviation = CString((std::string(name.GetString(), static_cast<std::size_t>(kAbbrLength - 1)) + ".").c_str());
    bool matched = false;
    for (int i = 0; i < names->count(); ++i)
        if (FromQ(names->itemText(i)).CompareNoCase(name.GetString()) == 0) {
            const CScore* score = Score();
            SetClosestComboItem(row, name, &m_infoMaster, score != nullptr ? &score->GetVoices() : nullptr);
            matched = true;
            break;
        }
    if (!matched)
        m_infoMaster.SetPartAbbrName(row, abbreviation, name);
    m_strPartName = name;
}

void CEMFSystemDlg::FillPartCombo(QComboBox* combo, const CScore* score, int row, const CMasterSystemInfo* info)
{
    if (combo == nullptr || info == nullptr)
        return;
    combo->clear();
    for (int i = 0; i < info->GetCount(); ++i)
        if (IsPartNew(info, 0, i - 1, i))
            combo->addItem(Q(info->m_entries[static_cast<std::size_t>(i)].m_strName));
    if (score != nullptr) {
        const CVoices& voices = score->GetVoices();
        for (int t = 0; t < voices.m_nCount && t < CVoices::kMaxVoices; ++t) {
            const tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(t)];
            combo->addItem(QString::fromUtf8(voice.szName, static_cast<int>(strnlen(voice.szName, sizeof voice.szName))));
        }
    }
    if (info->IsValidIndex(row))
        combo->setEditText(Q(info->m_entries[static_cast<std::size_t>(row)].m_strName));
}

bool CEMFSystemDlg::IsPartNew(const CMasterSystemInfo* info, int first, int last, int i)
{
    if (info == nullptr || !info->IsValidIndex(i))
        return false;
    const CString& name = info->m_entries[static_cast<std::size_t>(i)].m_strName;
    for (int j = std::max(first, 0); j <= last && j < info->GetCount(); ++j)
        if (info->m_entries[static_cast<std::size_t>(j)].m_strName.CompareNoCase(name.GetString()) == 0)
            return false;
    return true;
}

bool CEMFSystemDlg::SetClosestComboItem(int row, const CString& name, CMasterSystemInfo* info, const CVoices* voices)
{
    if (info == nullptr)
        return false;
    for (int j = 0; j < info->GetCount(); ++j) {
        const CMasterSystemInfoStaff& known = info->m_entries[static_cast<std::size_t>(j)];
        if (known.m_strName.CompareNoCase(name.GetString()) != 0)
            continue;
        if (j != row) {
            const CString knownName = known.m_strName;
            const CString knownAbbr = known.m_strAbbr;
            info->SetPartAbbrName(row, knownAbbr, knownName);
            info->CopyData(row, j);
        }
        return true;
    }
    for (int t = 0; voices != nullptr && t < voices->m_nCount && t < CVoices::kMaxVoices; ++t) {
        const tagVoice& voice = voices->m_aVoices[static_cast<std::size_t>(t)];
        const std::string templateName(voice.szName, strnlen(voice.szName, sizeof voice.szName));
        if (name.CompareNoCase(templateName.c_str()) == 0) {
            info->SetDataFromVoices(row, t, voices);
            return true;
        }
    }
    return false;
}

void CEMFSystemDlg::OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* item)
{
    QListWidget* list = ListWidget();
    if (nIDCtl != kList || item == nullptr || item->hDC == nullptr || list == nullptr)
        return;
    const int row = static_cast<int>(item->itemID);
    if (row < 0 || row >= list->count())
        return;
    CDC* dc = item->hDC;
    const CRect rect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
    const QListWidgetItem* entry = list->item(row);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const QPalette palette = list->palette();
    const bool enabled = (entry->flags() & Qt::ItemIsEnabled) != 0;
    dc->FillSolidRect(&rect, FromQColor(palette.color(selected ? QPalette::Highlight : QPalette::Base)));
    dc->SetBkMode(TRANSPARENT);
    const QColor text = !enabled ? palette.color(QPalette::Disabled, QPalette::Text)
                                 : palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    dc->SetTextColor(FromQColor(text));
    // Pieces of the text at the tab stops (list coordinates).
    const QStringList pieces = entry->text().split('\t');
    const int origin = list->viewport()->mapTo(list, QPoint(0, 0)).x();
    for (int c = 1; c < pieces.size() && c <= 6; ++c) {
        const int x = m_anTabStops[c - 1] - (rect.left - origin) + rect.left - origin + 2;
        dc->TextOut(std::max<int>(x, rect.left + 2), rect.top + 1, FromQ(pieces[c]));
    }
}

} // namespace qn

void Ui::CEMFSystemDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CEMFSystemDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CEMFSystemDlg"));
    dialog->resize(705, 364);
    dialog->setWindowTitle(tr("System Manager"));
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    const auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(dialog);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(tr(text));
        b->setAutoDefault(false);
        return b;
    };
    btnAddPart = button("btnAddPart", "Add Part");
    gridLayout_2->addWidget(btnAddPart, 0, 0);
    btnInstrumentTemplates = button("btnInstrumentTemplates", "Open Instrument Templates");
    gridLayout_2->addWidget(btnInstrumentTemplates, 0, 1);
    btnFormatScore = button("btnFormatScore", "Format Score");
    gridLayout_2->addWidget(btnFormatScore, 0, 3);

    widgetList = new QWidget(dialog);
    widgetList->setObjectName(QStringLiteral("widgetList"));
    gridLayout = new QGridLayout(widgetList);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    const auto heading = [&](const char* name, const char* text) {
        auto* label = new QLabel(widgetList);
        label->setObjectName(QString::fromLatin1(name));
        label->setText(tr(text));
        label->setFrameShape(QFrame::StyledPanel);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    auto* labelNo = new QLabel(widgetList);
    labelNo->setObjectName(QStringLiteral("labelNo"));
    labelNo->setFixedWidth(16);
    gridLayout->addWidget(labelNo, 0, 0);
    auto* labelDot = new QLabel(widgetList);
    labelDot->setObjectName(QStringLiteral("labelDot"));
    labelDot->setFixedWidth(20);
    gridLayout->addWidget(labelDot, 0, 1);
    labelPartName = heading("labelPartName", "Part Name");
    gridLayout->addWidget(labelPartName, 0, 2, 1, 3);
    labelAbbr = heading("labelAbbr", "Abbr");
    gridLayout->addWidget(labelAbbr, 0, 5);
    const char* voiceNames[4] = {"labelVoice1", "labelVoice2", "labelVoice3", "labelVoice4"};
    const char* voiceTexts[4] = {"Voice 1", "Voice 2", "Voice 3", "Voice 4"};
    for (int v = 0; v < 4; ++v) {
        labelVoice[v] = heading(voiceNames[v], voiceTexts[v]);
        gridLayout->addWidget(labelVoice[v], 0, 6 + v);
    }
    listWidgetLayout = new QWidget(widgetList);
    listWidgetLayout->setObjectName(QStringLiteral("listWidgetLayout"));
    auto* listLayout = new QGridLayout(listWidgetLayout);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listWidget = new QListWidget(listWidgetLayout);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listLayout->addWidget(listWidget, 0, 0);
    gridLayout->addWidget(listWidgetLayout, 1, 0, 1, 10);
    popupLineEditAbbr = new QLineEdit(listWidgetLayout);
    popupLineEditAbbr->setObjectName(QStringLiteral("popupLineEditAbbr"));
    popupLineEditAbbr->setMaxLength(15);
    popupLineEditAbbr->hide();
    popupComboBoxPartName = new QComboBox(listWidgetLayout);
    popupComboBoxPartName->setObjectName(QStringLiteral("popupComboBoxPartName"));
    popupComboBoxPartName->setEditable(true);
    popupComboBoxPartName->lineEdit()->setMaxLength(127);
    popupComboBoxPartName->setInsertPolicy(QComboBox::NoInsert);
    popupComboBoxPartName->hide();
    popupComboBoxVoices = new QComboBox(listWidgetLayout);
    popupComboBoxVoices->setObjectName(QStringLiteral("popupComboBoxVoices"));
    popupComboBoxVoices->setMinimumContentsLength(6);
    popupComboBoxVoices->hide();
    popupLineEditDummy = new QLineEdit(listWidgetLayout);
    popupLineEditDummy->setObjectName(QStringLiteral("popupLineEditDummy"));
    popupLineEditDummy->hide();
    popupComboBoxDummy = new QComboBox(listWidgetLayout);
    popupComboBoxDummy->setObjectName(QStringLiteral("popupComboBoxDummy"));
    popupComboBoxDummy->hide();
    auto* legend = new QLabel(widgetList);
    legend->setObjectName(QStringLiteral("label_2"));
    legend->setFixedWidth(16);
    legend->setPixmap(QIcon(QStringLiteral(":/icons/other/relinkVisibilityLine.svg")).pixmap(16, 16));
    gridLayout->addWidget(legend, 2, 0);
    auto* visibility = new QLabel(widgetList);
    visibility->setObjectName(QStringLiteral("label"));
    visibility->setText(tr("Visibility"));
    gridLayout->addWidget(visibility, 2, 2);
    auto* line = new QLabel(widgetList);
    line->setObjectName(QStringLiteral("labelLine"));
    line->setAlignment(Qt::AlignCenter);
    line->setPixmap(QIcon(QStringLiteral(":/icons/other/systemVisibilityLine.svg")).pixmap(16, 16));
    gridLayout->addWidget(line, 2, 4, 1, 2);
    const char* checkNames[4] = {"checkBoxVoice1", "checkBoxVoice2", "checkBoxVoice3", "checkBoxVoice4"};
    for (int v = 0; v < 4; ++v) {
        checkBoxVoice[v] = new QCheckBox(widgetList);
        checkBoxVoice[v]->setObjectName(QString::fromLatin1(checkNames[v]));
        gridLayout->addWidget(checkBoxVoice[v], 2, 6 + v, Qt::AlignCenter);
    }
    gridLayout_2->addWidget(widgetList, 1, 0, 7, 3);

    btnInsertAbove = button("btnInsertAbove", "Insert Above");
    gridLayout_2->addWidget(btnInsertAbove, 1, 3);
    btnInsertBelow = button("btnInsertBelow", "Insert Below");
    gridLayout_2->addWidget(btnInsertBelow, 2, 3);
    btnRemove = button("btnRemove", "Remove");
    gridLayout_2->addWidget(btnRemove, 3, 3);
    auto* label10 = new QLabel(dialog);
    label10->setObjectName(QStringLiteral("label_10"));
    label10->setWordWrap(true);
    label10->setText(tr("Controlling System"));
    gridLayout_2->addWidget(label10, 4, 3);
    comboBoxControllingSystem = new QComboBox(dialog);
    comboBoxControllingSystem->setObjectName(QStringLiteral("comboBoxControllingSystem"));
    comboBoxControllingSystem->addItems({tr("Active"), tr("Super")});
    gridLayout_2->addWidget(comboBoxControllingSystem, 5, 3);
    btnApply = button("btnApply", "Apply");
    gridLayout_2->addWidget(btnApply, 7, 3);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setTitle(tr("Apply"));
    auto* horizontalLayout = new QHBoxLayout(groupBox);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    checkBoxVisibility = new QCheckBox(tr("Visibility"), groupBox);
    checkBoxVisibility->setObjectName(QStringLiteral("checkBoxVisibility"));
    checkBoxPartNames = new QCheckBox(tr("Part names"), groupBox);
    checkBoxPartNames->setObjectName(QStringLiteral("checkBoxPartNames"));
    checkBoxVoices = new QCheckBox(tr("Voices"), groupBox);
    checkBoxVoices->setObjectName(QStringLiteral("checkBoxVoices"));
    auto* label9 = new QLabel(tr("Apply To"), groupBox);
    label9->setObjectName(QStringLiteral("label_9"));
    comboBoxApplyTo = new QComboBox(groupBox);
    comboBoxApplyTo->setObjectName(QStringLiteral("comboBoxApplyTo"));
    comboBoxApplyTo->addItems({tr("System"), tr("System +"), tr("Score \\ Part"), tr("Super System"), tr("All")});
    for (QWidget* w : std::initializer_list<QWidget*>{checkBoxVisibility, checkBoxPartNames, checkBoxVoices, label9,
                                                     comboBoxApplyTo})
        horizontalLayout->addWidget(w);
    gridLayout_2->addWidget(groupBox, 8, 0, 2, 3);
    btnApplyToNew = button("btnApplyToNew", "Apply to New");
    gridLayout_2->addWidget(btnApplyToNew, 8, 3);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttonBox->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    gridLayout_2->addWidget(buttonBox, 9, 3, 2, 1);
    prevNextBtnLayout = new QHBoxLayout();
    prevNextBtnLayout->setObjectName(QStringLiteral("prevNextBtnLayout"));
    gridLayout_2->addLayout(prevNextBtnLayout, 10, 0, 1, 3);
}
