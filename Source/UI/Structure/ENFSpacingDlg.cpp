#include "UI/Structure/ENFSpacingDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtStepSpinFilter.h"
#include "Mac/MacMFC/Window/QNQtWidgetHelpers.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Ui {

struct CENFSpacingDlg
{
    QGridLayout* gridLayout = nullptr;
    QWidget* widgetTab = nullptr;
    std::array<QLabel*, 7> headers{};  // dummy, name, &, abbr, top, bottom, line
    QVBoxLayout* listWidgetLayout = nullptr;
    QListWidget* listWidget = nullptr;
    // Per column 3 to 5: container, edit, spin.
    std::array<QWidget*, 3> containers{};
    std::array<QLineEdit*, 3> distanceEdits{};
    std::array<QSpinBox*, 3> distanceSpins{};
    QWidget* widgetSpacing = nullptr;
    QLineEdit* lineEditSpacing = nullptr;
    QSpinBox* spinBoxSpacing = nullptr;
    QWidget* widgetTopOffset = nullptr;
    QLineEdit* lineEditTopOffset = nullptr;
    QSpinBox* spinBoxTopOffset = nullptr;
    QGroupBox* groupBox = nullptr;
    QComboBox* comboBoxCopySettings = nullptr;
    QPushButton* btnCopySettings = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QHBoxLayout* prevNextLayout_2 = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CENFSpacingDlg, CEMFPrevNextDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CENFSpacingDlg>;

constexpr double kPageUnitsPerMillimetre = 360.0;
constexpr double kPageUnitsPerTenthInch = 9144.0 / 10.0;
constexpr int kFirstDistanceColumn = 3;
constexpr int kLastDistanceColumn = 5;
// The in-place editors' controls: container, spin and edit of a column.
constexpr int kContainerBase = 1110;
constexpr int kSpinBase = 2058;
constexpr int kEditBase = 1149;
constexpr int kSpinWidth = 15;
constexpr int kEditToSpin = 909;

// Truncates toward zero after adding half of the last digit kept.
double RoundTo(double value, double scale)
{
    return std::trunc(value * scale + 0.5) / scale;
}

CString Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CString(text);
}

// A number in an edit, or false.
bool ReadNumber(CWnd* dialog, int id, double& value)
{
    CWnd* control = dialog->GetDlgItem(id);
    auto* edit = control != nullptr ? qobject_cast<QLineEdit*>(control->GetSafeHwnd()) : nullptr;
    if (edit == nullptr)
        return false;
    bool ok = false;
    const double read = edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

} // namespace

CENFSpacingDlg::CENFSpacingDlg(CWnd* pParent) : CEMFPrevNextDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        KeepDesignedSizeOnShow(dialog);
        const Ui::CENFSpacingDlg& form = ui->GetForm();
        form.prevNextLayout_2->addWidget(GetPrevNextWidget());
        SetControlID(form.listWidget, kList, kControlKindListBox);
        for (int i = 0; i < 3; ++i) {
            SetControlID(form.containers[static_cast<std::size_t>(i)], kTopContainer + i, kControlKindWidget);
            SetControlID(form.distanceEdits[static_cast<std::size_t>(i)], kTopEdit + i, kControlKindEdit);
            SetControlID(form.distanceSpins[static_cast<std::size_t>(i)], kTopSpin + i, kControlKindSpin);
        }
        SetControlID(form.lineEditSpacing, kSpacingEdit, kControlKindEdit);
        SetControlID(form.spinBoxSpacing, kSpacingSpin, kControlKindSpin);
        SetControlID(form.lineEditTopOffset, kTopOffsetEdit, kControlKindEdit);
        SetControlID(form.spinBoxTopOffset, kTopOffsetSpin, kControlKindSpin);
        SetControlID(form.comboBoxCopySettings, kCopyCombo, kControlKindCombo);
        SetControlID(form.btnCopySettings, kCopyButton, kControlKindButton);
        const std::array<QLineEdit*, 5> edits = {form.distanceEdits[0], form.distanceEdits[1], form.distanceEdits[2],
                                                 form.lineEditSpacing, form.lineEditTopOffset};
        const std::array<QSpinBox*, 5> spins = {form.distanceSpins[0], form.distanceSpins[1], form.distanceSpins[2],
                                                form.spinBoxSpacing, form.spinBoxTopOffset};
        for (std::size_t i = 0; i < edits.size(); ++i) {
            edits[i]->installEventFilter(new QNQtStepSpinFilter(spins[i], edits[i]));
            const bool distance = i < 3;
            QObject::connect(edits[i], &QLineEdit::textChanged, dialog, [this, distance] {
                if (distance)
                    OnChangeDist();
                else
                    OnChangeSysSpacing();
            });
            const unsigned int id = static_cast<unsigned int>(kTopSpin) + static_cast<unsigned int>(i);
            QObject::connect(spins[i], QOverload<int>::of(&QSpinBox::valueChanged), dialog,
                             [this, id] { OnRangeDeltaPos(id); });
        }
        QObject::connect(form.btnCopySettings, &QPushButton::clicked, dialog, [this] { OnCopyTo(); });
        auto* header = form.widgetTab;
        auto* resizeFilter = new LambdaEventFilter(header);
        resizeFilter->RegisterLambdaFilterImpl(QEvent::Resize, [this](QObject*, QEvent*) {
            AdjustTabStops();
            return false;
        });
        header->installEventFilter(resizeFilter);
        return dialog;
    });
}

CENFSpacingDlg::~CENFSpacingDlg()
{
    EndAction(false);
}

QListWidget* CENFSpacingDlg::ListWidget() const
{
    return m_list.GetSafeHwnd() != nullptr ? qobject_cast<QListWidget*>(m_list.GetSafeHwnd()) : nullptr;
}

// ---------------------------------------------------------------------------
// Units

bool CENFSpacingDlg::MillimetreUnits()
{
    return CGProperties::GetInt(kUnitsSetting, 0) != 0;
}

double CENFSpacingDlg::ToDisplay(int pageUnits)
{
    return MillimetreUnits() ? pageUnits / kPageUnitsPerMillimetre : pageUnits * 10.0 / 9144.0;
}

int CENFSpacingDlg::FromDisplay(double value)
{
    const double units = value * (MillimetreUnits() ? kPageUnitsPerMillimetre : kPageUnitsPerTenthInch);
    if (!std::isfinite(units))
        return 0;
    return static_cast<int>(std::trunc(std::fmax(-2147483647.0, std::fmin(2147483647.0, units))));
}

// ---------------------------------------------------------------------------
// The open action

void CENFSpacingDlg::BeginAction()
{
    if (m_pOperator == nullptr || m_bActionOpen)
        return;
    m_pOperator->BeginOperation(kCaption);
    m_bActionOpen = true;
}

void CENFSpacingDlg::EndAction(bool keep)
{
    if (m_pOperator == nullptr || !m_bActionOpen)
        return;
    m_bActionOpen = false;
    if (keep)
        m_pOperator->FinishOperation();
    else
        m_pOperator->CancelOperation();
}

void CENFSpacingDlg::Repaginate()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->RearrangePages();
    m_pScoreContext->ValidateIfNeeded();
    RefreshEMFView();
}

// ---------------------------------------------------------------------------
// Running

int CENFSpacingDlg::DoModal()
{
    const int result = CEMFPrevNextDialog::DoModal();
    if (m_bActionOpen) {
        EndAction(false);
        Repaginate();
    }
    return result;
}

void CENFSpacingDlg::DoDataExchange(CDataExchange* pDX)
{
    CEMFPrevNextDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Text(pDX, kTopEdit, m_dTopDistance);
    DDX_Text(pDX, kBottomEdit, m_dBottomDistance);
    DDX_Text(pDX, kLineEdit, m_dLineDistance);
    DDX_Text(pDX, kSpacingEdit, m_dSystemSpacing);
    DDX_Text(pDX, kTopOffsetEdit, m_dTopOffset);
    DDX_CBIndex(pDX, kCopyCombo, m_nCopyTarget);
}

int CENFSpacingDlg::OnInitDialog()
{
    ++m_nQuiet;
    CEMFPrevNextDialog::OnInitDialog();
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::Resize});
    m_list.SetupCustomDrawing();
    m_list.ResetContent();
    m_list.SetTabStops(kTabs, m_anTabStops);
    m_list.SetFlags(0x10015);
    m_list.SetListSysBkColor(15);
    m_list.SetRightMargin(0);
    DisplaySystem();
    const std::array<std::array<int, 3>, 5> ranges = {{{kTopSpin, 1, 1000},
                                                       {kBottomSpin, 1, 1000},
                                                       {kLineSpin, 1, 1000},
                                                       {kSpacingSpin, 1, 100},
                                                       {kTopOffsetSpin, -3200, 3200}}};
    for (const auto& range : ranges)
        if (CWnd* control = GetDlgItem(range[0]))
            if (auto* spin = qobject_cast<QSpinBox*>(control->GetSafeHwnd())) {
                const QSignalBlocker block(spin);
                spin->setRange(range[1], range[2]);
            }
    --m_nQuiet;
    StartOnContext();
    return 1;
}

void CENFSpacingDlg::StartOnContext()
{
    m_pOperator = m_pScoreContext != nullptr ? m_pScoreContext->GetScoreOperator() : nullptr;
    PostChangePrevNext();
    m_bInitialised = true;
}

void CENFSpacingDlg::CommitChanges()
{
    EndAction(true);
}

void CENFSpacingDlg::DisplaySystem()
{
    if (m_pScoreContext == nullptr || ListWidget() == nullptr)
        return;
    m_pScoreContext->ValidateIfNeeded();
    QListWidget* list = ListWidget();
    const QSignalBlocker block(list);
    m_list.ResetContent();
    const CENFSystem* line = m_pScoreContext->GetCurrentSystem();
    for (int i = 0; line != nullptr && i < line->GetNumOfStaffs(); ++i) {
        const CENFStaff* row = line->GetStaff(i);
        const CStaff* staff = row != nullptr ? row->GetStaff() : nullptr;
        if (row == nullptr)
            continue;
        char text[512];
        std::snprintf(text, sizeof text, "%i.\t%s\t%s\t%.1lf\t%.1lf\t%.2lf", i + 1,
                      staff != nullptr ? staff->GetName().GetString() : "",
                      staff != nullptr ? staff->GetNameAbbr().GetString() : "", ToDisplay(row->m_nTopDistance),
                      ToDisplay(row->m_nBottomDistance), ToDisplay(row->GetLineDistance()));
        const int added = m_list.AddString(text);
        m_list.EnableItem(static_cast<unsigned int>(added), 1);
    }
}

void CENFSpacingDlg::PostChangePrevNext()
{
    BeginAction();
    if (m_pScoreContext != nullptr)
        m_pScoreContext->ValidateIfNeeded();
    const CENFSystem* line = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentSystem() : nullptr;
    const int spacing = line != nullptr ? line->GetSystemDistance() : 0;
    const int topOffset = line != nullptr ? line->GetTopOffset() : 0;
    m_dSystemSpacing = RoundTo(ToDisplay(spacing), 10.0);
    m_dTopOffset = std::trunc(ToDisplay(topOffset) + 0.5);
    m_shownSpacing = {m_dSystemSpacing, spacing};
    m_shownTopOffset = {m_dTopOffset, topOffset};
    DisplaySystem();
    WriteControls();
    SetupSpins();
}

bool CENFSpacingDlg::PreChangePrevNext()
{
    FinishEditMode();
    m_nEditedRow = -1;
    EndAction(true);
    return true;
}

void CENFSpacingDlg::WriteControls()
{
    if (GetSafeHwnd() == nullptr)
        return;
    ++m_nQuiet;
    UpdateData(0);
    --m_nQuiet;
}

void CENFSpacingDlg::SetupSpins()
{
    if (GetSafeHwnd() == nullptr)
        return;
    const std::array<std::pair<int, double>, 5> positions = {{{kTopSpin, m_dTopDistance * 10.0},
                                                              {kBottomSpin, m_dBottomDistance * 10.0},
                                                              {kLineSpin, m_dLineDistance * 100.0},
                                                              {kSpacingSpin, m_dSystemSpacing * 10.0},
                                                              {kTopOffsetSpin, m_dTopOffset}}};
    for (const auto& position : positions)
        if (CWnd* control = GetDlgItem(position.first))
            if (auto* spin = qobject_cast<QSpinBox*>(control->GetSafeHwnd())) {
                const QSignalBlocker block(spin);
                spin->setValue(static_cast<int>(std::lround(position.second)));
            }
}

// ---------------------------------------------------------------------------
// In-place editing

void CENFSpacingDlg::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    if (IsListEditMode())
        OnOK();
    QListWidget* list = ListWidget();
    if (list != nullptr && GetSafeHwnd() != nullptr) {
        const QPoint at = list->viewport()->mapFromGlobal(GetSafeHwnd()->mapToGlobal(QPoint(point.x, point.y)));
        if (list->viewport()->rect().contains(at))
            if (QListWidgetItem* item = list->itemAt(at)) {
                {
                    const QSignalBlocker block(list);
                    list->setUpdatesEnabled(false);
                    m_list.SetCurSel(list->row(item));
                    list->setUpdatesEnabled(true);
                }
                TryToBeginListEdit();
            }
    }
    CEMFPrevNextDialog::OnLButtonDown(nFlags, point);
}

void CENFSpacingDlg::OnSize(unsigned int nType, int cx, int cy)
{
    CEMFPrevNextDialog::OnSize(nType, cx, cy);
    if (m_bInitialised)
        FinishEditMode();
}

bool CENFSpacingDlg::TryToBeginListEdit()
{
    if (!ReadValues())
        return false;
    CPoint cell(0, 0);
    CRect rect(0, 0, 0, 0);
    const int column = GetListCell(&m_list, nullptr, cell, rect, true);
    const int row = m_list.GetCurSel();
    if (column < 0 || row < 0 || m_list.IsItemEnabled(static_cast<unsigned int>(row)) != 1 ||
        column < kFirstDistanceColumn || column > kLastDistanceColumn || m_pScoreContext == nullptr)
        return false;
    if (!TakeRow(row))
        return false;
    m_list.Invalidate(0);
    WriteControls();
    BeginListEdit(&m_list, static_cast<unsigned int>(kContainerBase + column), rect);
    // The container now lies over the cell: its editors fill it.
    if (CWnd* container = GetDlgItem(kContainerBase + column))
        if (QWidget* widget = container->GetSafeHwnd()) {
            widget->show();
            const int height = widget->height();
            if (CWnd* spin = GetDlgItem(kSpinBase + column))
                if (QWidget* spinWidget = spin->GetSafeHwnd()) {
                    spinWidget->setGeometry(widget->width() - kSpinWidth, 0, kSpinWidth, height);
                    spinWidget->show();
                    spinWidget->update();
                }
            if (CWnd* edit = GetDlgItem(kEditBase + column))
                if (auto* editor = qobject_cast<QLineEdit*>(edit->GetSafeHwnd())) {
                    editor->setGeometry(0, 0, std::max(1, widget->width() - kSpinWidth), height);
                    editor->show();
                    editor->selectAll();
                    editor->setFocus();
                    editor->update();
                }
        }
    SetupSpins();
    return true;
}

bool CENFSpacingDlg::TakeRow(int row)
{
    if (m_pScoreContext == nullptr)
        return false;
    m_pScoreContext->ValidateIfNeeded();
    const CENFSystem* line = m_pScoreContext->GetCurrentSystem();
    const CENFStaff* staff = line != nullptr ? line->GetStaff(row) : nullptr;
    if (staff == nullptr)
        return false;
    m_nEditedRow = row;
    m_dTopDistance = RoundTo(ToDisplay(staff->m_nTopDistance), 10.0);
    m_dBottomDistance = RoundTo(ToDisplay(staff->m_nBottomDistance), 10.0);
    m_dLineDistance = RoundTo(ToDisplay(staff->GetLineDistance()), 100.0);
    m_shownTop = {m_dTopDistance, staff->m_nTopDistance};
    m_shownBottom = {m_dBottomDistance, staff->m_nBottomDistance};
    m_shownLine = {m_dLineDistance, staff->GetLineDistance()};
    return true;
}

bool CENFSpacingDlg::IsListEditMode() const
{
    for (int id = kTopEdit; id <= kLineEdit; ++id)
        if (CWnd* control = GetDlgItem(id))
            if (control->GetSafeHwnd() != nullptr && control->GetSafeHwnd()->isVisible())
                return true;
    return false;
}

void CENFSpacingDlg::FinishEditMode()
{
    ReadValues();
    for (int column = kFirstDistanceColumn; column <= kLastDistanceColumn; ++column) {
        CWnd* edit = GetDlgItem(kEditBase + column);
        if (edit == nullptr || edit->GetSafeHwnd() == nullptr || !edit->GetSafeHwnd()->isVisible())
            continue;
        for (int id : {kEditBase + column, kSpinBase + column, kContainerBase + column})
            if (CWnd* control = GetDlgItem(id))
                if (QWidget* widget = control->GetSafeHwnd())
                    widget->hide();
    }
    DisplaySystem();
    if (m_nEditedRow >= 0)
        m_list.SetCurSel(m_nEditedRow);
    m_list.EnableWindow(1);
}

// ---------------------------------------------------------------------------
// Changes

bool CENFSpacingDlg::ReadValues()
{
    // Without a window the members are the values.
    if (GetSafeHwnd() == nullptr)
        return true;
    double values[5] = {m_dTopDistance, m_dBottomDistance, m_dLineDistance, m_dSystemSpacing, m_dTopOffset};
    for (int i = 0; i < 5; ++i)
        if (!ReadNumber(this, kTopEdit + i, values[i]))
            return false;
    m_dTopDistance = values[0];
    m_dBottomDistance = values[1];
    m_dLineDistance = values[2];
    m_dSystemSpacing = values[3];
    m_dTopOffset = values[4];
    int index = m_nCopyTarget;
    if (CWnd* control = GetDlgItem(kCopyCombo))
        if (auto* combo = qobject_cast<QComboBox*>(control->GetSafeHwnd()))
            index = combo->currentIndex();
    m_nCopyTarget = index;
    return true;
}

void CENFSpacingDlg::OnRangeDeltaPos(unsigned int id)
{
    if (m_nQuiet > 0 || id < static_cast<unsigned int>(kTopSpin) || id > static_cast<unsigned int>(kTopOffsetSpin))
        return;
    CWnd* spinControl = GetDlgItem(static_cast<int>(id));
    auto* spin = spinControl != nullptr ? qobject_cast<QSpinBox*>(spinControl->GetSafeHwnd()) : nullptr;
    CWnd* editControl = GetDlgItem(static_cast<int>(id) - kEditToSpin);
    auto* edit = editControl != nullptr ? qobject_cast<QLineEdit*>(editControl->GetSafeHwnd()) : nullptr;
    if (spin == nullptr || edit == nullptr)
        return;
    const double position = spin->value();
    CString text;
    if (id == static_cast<unsigned int>(kTopOffsetSpin))
        text = Format("%.0lf", position);
    else if (id == static_cast<unsigned int>(kLineSpin))
        text = Format("%.02f", position / 100.0);
    else
        text = Format("%.1lf", position / 10.0);
    {
        ++m_nQuiet;
        edit->setText(QString::fromUtf8(text.GetString()));
        --m_nQuiet;
    }
    if (id <= static_cast<unsigned int>(kLineSpin))
        OnChangeDist();
    else
        OnChangeSysSpacing();
}

void CENFSpacingDlg::OnChangeDist()
{
    if (!m_bInitialised || m_nQuiet > 0 || m_nEditedRow < 0 || !IsListEditMode())
        return;
    Apply(false);
    SetupSpins();
}

void CENFSpacingDlg::OnChangeSysSpacing()
{
    if (!m_bInitialised || m_nQuiet > 0)
        return;
    Apply(false);
    SetupSpins();
}

void CENFSpacingDlg::Apply(bool following)
{
    if (m_pScoreContext == nullptr || m_pOperator == nullptr)
        return;
    m_pScoreContext->ValidateIfNeeded();
    // A value being typed that is no number yet changes nothing.
    if (!ReadValues())
        return;
    const CENFSystem* line = m_pScoreContext->GetCurrentSystem();
    if (line == nullptr)
        return;
    struct Distances
    {
        int top, bottom, line;
    };
    std::vector<Distances> staves;
    for (int i = 0; i < line->GetNumOfStaffs(); ++i) {
        const CENFStaff* staff = line->GetStaff(i);
        if (i == m_nEditedRow)
            staves.push_back({m_shownTop.Resolve(m_dTopDistance), m_shownBottom.Resolve(m_dBottomDistance),
                              std::max(1, m_shownLine.Resolve(m_dLineDistance))});
        else
            staves.push_back({staff->m_nTopDistance, staff->m_nBottomDistance, staff->GetLineDistance()});
    }
    const int spacing = m_shownSpacing.Resolve(m_dSystemSpacing);
    const int topOffset = m_shownTopOffset.Resolve(m_dTopOffset);
    // Undo what the action holds, then apply the whole system again; the
    // laid-out line is read again after the undo re-laid the part out.
    EndAction(false);
    BeginAction();
    m_pScoreContext->ValidateIfNeeded();
    CENFSystem* current = m_pScoreContext->GetCurrentSystem();
    if (current == nullptr)
        return;
    for (int i = 0; i < static_cast<int>(staves.size()) && i < current->GetNumOfStaffs(); ++i) {
        const Distances& d = staves[static_cast<std::size_t>(i)];
        current->ChangeDistances(m_pOperator, i, d.top, d.bottom, d.line, following);
    }
    current->ChangeSystemDistance(m_pOperator, spacing, following);
    current->ChangeSystemTopModifier(m_pOperator, topOffset);
    Repaginate();
}

void CENFSpacingDlg::ApplyToPart()
{
    Apply(false);
    if (m_pScoreContext == nullptr || m_pOperator == nullptr)
        return;
    m_pScoreContext->ValidateIfNeeded();
    CPart* part = m_pScoreContext->GetCurrentPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    const CENFSystem* line = m_pScoreContext->GetCurrentSystem();
    if (manager == nullptr || line == nullptr)
        return;
    struct StaffDistances
    {
        CStaff* staff;
        int top, bottom, line;
    };
    std::vector<StaffDistances> staves;
    for (int i = 0; i < line->GetNumOfStaffs(); ++i)
        if (const CENFStaff* row = line->GetStaff(i))
            if (row->GetStaff() != nullptr)
                staves.push_back({row->GetStaff(), row->m_nTopDistance, row->m_nBottomDistance, row->GetLineDistance()});
    manager->SetSystemDistances(m_pOperator, m_shownSpacing.Resolve(m_dSystemSpacing));
    for (const StaffDistances& s : staves)
        s.staff->SetDistances(m_pOperator, s.top, s.bottom, s.line);
    Repaginate();
}

void CENFSpacingDlg::OnCopyTo()
{
    if (!ReadValues())
        return;
    if (m_nCopyTarget == kAllSystems)
        ApplyToPart();
    else
        Apply(true);
    PreChangePrevNext();
    PostChangePrevNext();
    Repaginate();
}

void CENFSpacingDlg::AdjustTabStops()
{
    if (GetSafeHwnd() == nullptr)
        return;
    QListWidget* list = ListWidget();
    auto* header = GetSafeHwnd()->findChild<QWidget*>(QStringLiteral("widgetTab"));
    if (list == nullptr || header == nullptr)
        return;
    const int origin = list->viewport()->mapToGlobal(QPoint(0, 0)).x();
    int at = 0;
    for (const char* name : {"labelPartName", "labelAbbr", "labelTopDistance", "labelBottomDistance", "labelLineDistance"})
        if (auto* label = header->findChild<QLabel*>(QString::fromLatin1(name)))
            m_anTabStops[at++] = label->mapToGlobal(QPoint(0, 0)).x() - origin;
    m_anTabStops[at++] = header->mapToGlobal(QPoint(header->width(), 0)).x() - origin;
    if (at == kTabs)
        m_list.SetTabStops(kTabs, m_anTabStops);
}

void CENFSpacingDlg::OnOK()
{
    if (IsListEditMode()) {
        FinishEditMode();
        return;
    }
    if (!UpdateData(1))
        return;
    CommitChanges();
    EndDialog(IDOK);
}

void CENFSpacingDlg::OnCancel()
{
    EndAction(false);
    Repaginate();
    EndDialog(IDCANCEL);
}

} // namespace qn

void Ui::CENFSpacingDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CENFSpacingDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CENFSpacingDlg"));
    dialog->resize(640, 330);
    dialog->setWindowTitle(tr("Spacing"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    widgetTab = new QWidget(dialog);
    widgetTab->setObjectName(QStringLiteral("widgetTab"));
    auto* tabLayout = new QHBoxLayout(widgetTab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(6);
    const char* names[7] = {"labelDummy",       "labelPartName",       "labelAnd",         "labelAbbr",
                            "labelTopDistance", "labelBottomDistance", "labelLineDistance"};
    const char* texts[7] = {"", "Part Name", "&", "Abbr", "Top distance", "Bottom distance", "Line distance"};
    const int stretches[7] = {0, 3, 0, 2, 2, 2, 2};
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(tr(texts[i]), widgetTab);
        label->setObjectName(QString::fromLatin1(names[i]));
        if (i == 0)
            label->setFixedWidth(15);
        tabLayout->addWidget(label, stretches[i]);
        headers[static_cast<std::size_t>(i)] = label;
    }
    gridLayout->addWidget(widgetTab, 0, 0);

    listWidgetLayout = new QVBoxLayout();
    listWidgetLayout->setObjectName(QStringLiteral("listWidgetLayout"));
    listWidget = new QListWidget(dialog);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setUniformItemSizes(true);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidgetLayout->addWidget(listWidget);
    gridLayout->addLayout(listWidgetLayout, 1, 0, 6, 1);

    // The in-place editors lie over the list, hidden until a cell is edited.
    const char* containerNames[3] = {"widgetTopDistance", "widgetBottomDistance", "widgetLineDistance"};
    const char* editNames[3] = {"lineEditTopDistance", "lineEditBottomDistance", "lineEditLineDistance"};
    const char* spinNames[3] = {"spinBoxTopDistance", "spinBoxBottomDistance", "spinBoxLineDistance"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* container = new QWidget(dialog);
        container->setObjectName(QString::fromLatin1(containerNames[i]));
        auto* edit = new QLineEdit(container);
        edit->setObjectName(QString::fromLatin1(editNames[i]));
        auto* spin = new QSpinBox(container);
        spin->setObjectName(QString::fromLatin1(spinNames[i]));
        spin->setMaximumWidth(17);
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        edit->hide();
        spin->hide();
        container->hide();
        containers[i] = container;
        distanceEdits[i] = edit;
        distanceSpins[i] = spin;
    }

    const auto valueRow = [&](const char* labelName, const char* labelText, const char* widgetName,
                              const char* editName, const char* spinName, int row, QWidget*& holder,
                              QLineEdit*& edit, QSpinBox*& spin) {
        auto* label = new QLabel(tr(labelText), dialog);
        label->setObjectName(QString::fromLatin1(labelName));
        gridLayout->addWidget(label, row, 1);
        holder = new QWidget(dialog);
        holder->setObjectName(QString::fromLatin1(widgetName));
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(holder);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setMaximumWidth(75);
        layout->addWidget(edit);
        spin = new QSpinBox(holder);
        spin->setObjectName(QString::fromLatin1(spinName));
        spin->setMaximumWidth(17);
        layout->addWidget(spin);
        gridLayout->addWidget(holder, row, 2);
    };
    valueRow("label_7", "System spacing", "widgetSpacing", "lineEditSpacing", "spinBoxSpacing", 1, widgetSpacing,
             lineEditSpacing, spinBoxSpacing);
    valueRow("label_8", "System Top offset", "widgetTopOffset", "lineEditTopOffset", "spinBoxTopOffset", 2,
             widgetTopOffset, lineEditTopOffset, spinBoxTopOffset);

    groupBox = new QGroupBox(tr("Copy settings to:"), dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* groupLayout = new QVBoxLayout(groupBox);
    comboBoxCopySettings = new QComboBox(groupBox);
    comboBoxCopySettings->setObjectName(QStringLiteral("comboBoxCopySettings"));
    comboBoxCopySettings->addItems({tr("Next systems"), tr("All systems")});
    groupLayout->addWidget(comboBoxCopySettings);
    btnCopySettings = new QPushButton(tr("Copy"), groupBox);
    btnCopySettings->setObjectName(QStringLiteral("btnCopySettings"));
    btnCopySettings->setAutoDefault(false);
    groupLayout->addWidget(btnCopySettings);
    gridLayout->addWidget(groupBox, 3, 1, 1, 2);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    gridLayout->addWidget(buttonBox, 5, 1, 1, 2);

    prevNextLayout_2 = new QHBoxLayout();
    prevNextLayout_2->setObjectName(QStringLiteral("prevNextLayout_2"));
    gridLayout->addLayout(prevNextLayout_2, 7, 0, 1, 3);
    gridLayout->setColumnStretch(0, 1);
}
