#include "UI/Structure/RelinkDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Structure/EMFSystemDlg.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Ui {

struct CRelinkDlg
{
    QGridLayout* gridLayout_2 = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* labelAbbr = nullptr;
    QComboBox* comboBoxApply = nullptr;
    QComboBox* comboBoxString = nullptr;
    QLineEdit* lineEditString = nullptr;
    QPushButton* btnApply = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QHBoxLayout* prevNextLayout = nullptr;
    QCheckBox* checkBoxMerge = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CRelinkDlg, CEMFPrevNextDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CRelinkDlg>;

} // namespace

CRelinkDlg::CRelinkDlg(CWnd* pParent) : CEMFPrevNextDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CRelinkDlg& form = ui->GetForm();
        form.prevNextLayout->addWidget(GetPrevNextWidget());
        SetControlID(form.listWidget, kList, kControlKindListBox);
        SetControlID(form.comboBoxApply, kScopeCombo, kControlKindCombo);
        SetControlID(form.comboBoxString, kNameCombo, kControlKindEditCombo);
        SetControlID(form.lineEditString, kAbbrEdit, kControlKindEdit);
        SetControlID(form.checkBoxMerge, kMerge, kControlKindCheckBox);
        QObject::connect(form.btnApply, &QPushButton::clicked, dialog, [this] { OnApply(); });
        QObject::connect(form.listWidget->model(), &QAbstractItemModel::dataChanged, dialog,
                         [this](const QModelIndex& first, const QModelIndex&, const QVector<int>& roles) {
                             if (roles.contains(Qt::CheckStateRole))
                                 OnRangePartCheck(static_cast<unsigned int>(kFirstRowCheck + first.row()));
                         });
        return dialog;
    });
}

QListWidget* CRelinkDlg::ListWidget() const
{
    return m_list.GetSafeHwnd() != nullptr ? qobject_cast<QListWidget*>(m_list.GetSafeHwnd()) : nullptr;
}

void CRelinkDlg::DoDataExchange(CDataExchange* pDX)
{
    CEMFPrevNextDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kMerge, m_merge);
    DDX_Control(pDX, kList, m_list);
    DDX_CBIndex(pDX, kScopeCombo, m_nScope);
    DDX_CBString(pDX, kNameCombo, m_strPartName);
    DDX_Text(pDX, kAbbrEdit, m_strAbbr);
}

int CRelinkDlg::OnInitDialog()
{
    CEMFPrevNextDialog::OnInitDialog();
    m_nScope = 0;  // "System"
    if (CWnd* scope = GetDlgItem(kScopeCombo))
        if (auto* combo = qobject_cast<QComboBox*>(scope->GetSafeHwnd())) {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(m_nScope);
        }
    InitData();
    return 1;
}

CString CRelinkDlg::FormatItemString(int row)
{
    CPart* part = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentPart() : nullptr;
    const CStaff* staff = part != nullptr && part->GetSystemManager() != nullptr
                              ? part->GetSystemManager()->GetNoOssiaStaffRef(row)
                              : nullptr;
    if (staff == nullptr)
        return CString();
    return CString((std::string(staff->GetName().GetString()) + "\t" + staff->GetNameAbbr().GetString()).c_str());
}

void CRelinkDlg::InitData()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->ValidateIfNeeded();
    CENFSystem* line = m_pScoreContext->GetCurrentSystem();
    CPart* part = m_pScoreContext->GetCurrentPart();
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    m_nSystemStaves = line != nullptr ? line->GetNumENFNoOssiaStaffs() : 0;
    m_nChecked = m_nSystemStaves;
    m_nPartStaves = manager != nullptr ? manager->GetNumOfNoOssiaStaffs() : 0;
    m_anLinked.assign(static_cast<std::size_t>(m_nPartStaves), 0);
    for (int i = 0; line != nullptr && manager != nullptr && i < m_nSystemStaves; ++i) {
        const CENFStaff* shown = line->GetNoOssiaStaffOfNum(i);
        const unsigned long row =
            shown != nullptr ? manager->FindNoOssiaStaffPosition(shown->GetStaff()) : 0x7FFFFFFFul;
        if (row < m_anLinked.size())
            m_anLinked[row] = 1;
    }
    QListWidget* list = ListWidget();
    if (list == nullptr)
        return;
    const QSignalBlocker block(list->model());
    list->clear();
    for (int row = 0; row < m_nPartStaves; ++row) {
        auto* item = new QListWidgetItem(QString::fromUtf8(FormatItemString(row).GetString()).replace('\t', "    "));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_anLinked[static_cast<std::size_t>(row)] != 0 ? Qt::Checked : Qt::Unchecked);
        list->addItem(item);
    }
}

void CRelinkDlg::OnRangePartCheck(unsigned int id)
{
    const int row = static_cast<int>(id) - kFirstRowCheck;
    QListWidget* list = ListWidget();
    if (list == nullptr || row < 0 || row >= list->count() || row >= m_nPartStaves)
        return;
    const int checked = list->item(row)->checkState() == Qt::Checked ? 1 : 0;
    if (checked == m_anLinked[static_cast<std::size_t>(row)])
        return;
    m_anLinked[static_cast<std::size_t>(row)] = checked;
    {
        const QSignalBlocker block(list);
        list->setCurrentRow(row);
    }
    m_nChecked += checked != 0 ? 1 : -1;
    m_nChanged = 1;
}

int CRelinkDlg::Apply()
{
    UpdateData(1);
    if (m_nChecked != m_nSystemStaves) {
        const unsigned int difference = static_cast<unsigned int>(std::abs(m_nChecked - m_nSystemStaves));
        CString text;
        AfxFormatString1(text, m_nChecked < m_nSystemStaves ? kCheckMore : kCheckFewer,
                         std::to_string(difference).c_str());
        ::qn::AfxMessageBox(text.GetString());
        return 0;
    }
    m_nChanged = 0;
    m_anRelinkOrder.clear();
    for (int row = 0; row < m_nPartStaves; ++row)
        if (m_anLinked[static_cast<std::size_t>(row)] != 0)
            m_anRelinkOrder.push_back(row);
    CScoreOperator* op = m_pScoreContext != nullptr ? m_pScoreContext->GetScoreOperator() : nullptr;
    CENFSystem* line = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentSystem() : nullptr;
    CPart* part = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentPart() : nullptr;
    if (op == nullptr || line == nullptr || part == nullptr || m_anRelinkOrder.empty())
        return 1;
    op->BeginOperation(kCaptionRelink);
    line->RelinkStaves(m_anRelinkOrder.data(), static_cast<int>(m_anRelinkOrder.size()), op,
                       CEMFSystemDlg::MapContextLevel(m_nScope));
    if (CSystemManager* manager = part->GetSystemManager()) {
        manager->CorrectLongSymbols(op);
        manager->RemoveEmptyOssias(op);
    }
    op->FinishOperation();
    return 1;
}

void CRelinkDlg::OnApply()
{
    Apply();
    if (m_pScoreContext != nullptr) {
        m_pScoreContext->RearrangePages();
        m_pScoreContext->UpdateView();
    }
    InitData();
}

void CRelinkDlg::OnOK()
{
    UpdateData(1);
    if (Apply() == 0)
        return;
    if (m_pScoreContext != nullptr)
        m_pScoreContext->RearrangePages();
    CEMFPrevNextDialog::OnOK();
}

bool CRelinkDlg::PreChangePrevNext()
{
    return PreChangePrevNextWithAsk();
}

void CRelinkDlg::Merge(bool withPrevious)
{
    CENFSystem* line = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentSystem() : nullptr;
    CScoreOperator* op = m_pScoreContext != nullptr ? m_pScoreContext->GetScoreOperator() : nullptr;
    if (line == nullptr || op == nullptr)
        return;
    // Each check shows 61471 itself when the lines do not fit.
    if (withPrevious ? !line->CheckIfNumberOfBarlinesIsEqualWithPrevSystem()
                     : !line->CheckIfNumberOfBarlinesIsEqualWithNextSystem())
        return;
    op->BeginOperation(kCaptionMerge);
    const bool merged = withPrevious ? line->MergeWithPrevSystem(op) : line->MergeWithNextSystem(op);
    // A merge that stops part-way leaves nothing of itself.
    if (merged)
        op->FinishOperation();
    else
        op->CancelOperation();
    m_pScoreContext->RearrangePages();
    RefreshEMFView();
    PostChangePrevNext();
    EnablePrevNextBtns(true);
}

void CRelinkDlg::StepThenRead(void (CEMFPrevNextDialog::*step)())
{
    if (!PreChangePrevNext())
        return;
    (this->*step)();
    InitData();
}

void CRelinkDlg::OnPrevSystem()
{
    if (!PreChangePrevNext())
        return;
    if (IsDlgButtonChecked(kMerge) != 0)
        Merge(true);
    else
        CEMFPrevNextDialog::OnPrevSystem();
    InitData();
}

void CRelinkDlg::OnNextSystem()
{
    if (!PreChangePrevNext())
        return;
    if (IsDlgButtonChecked(kMerge) != 0)
        Merge(false);
    else
        CEMFPrevNextDialog::OnNextSystem();
    InitData();
}

void CRelinkDlg::OnPrevPage()
{
    StepThenRead(&CEMFPrevNextDialog::OnPrevPage);
}

void CRelinkDlg::OnNextPage()
{
    StepThenRead(&CEMFPrevNextDialog::OnNextPage);
}

void CRelinkDlg::OnPrevPart()
{
    StepThenRead(&CEMFPrevNextDialog::OnPrevPart);
}

void CRelinkDlg::OnNextPart()
{
    StepThenRead(&CEMFPrevNextDialog::OnNextPart);
}

} // namespace qn

void Ui::CRelinkDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CRelinkDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CRelinkDlg"));
    dialog->resize(540, 311);
    dialog->setWindowTitle(tr("Re-link parts"));
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    auto* widget = new QWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    auto* gridLayout = new QGridLayout(widget);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedWidth(16);
    gridLayout->addWidget(label, 0, 0);
    auto* labelPartName = new QLabel(tr("Part name "), widget);
    labelPartName->setObjectName(QStringLiteral("labelPartName"));
    gridLayout->addWidget(labelPartName, 0, 1);
    labelAbbr = new QLabel(tr("Abbr"), widget);
    labelAbbr->setObjectName(QStringLiteral("labelAbbr"));
    gridLayout->addWidget(labelAbbr, 0, 2);
    listWidget = new QListWidget(widget);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setUniformItemSizes(true);
    gridLayout->addWidget(listWidget, 1, 0, 1, 3);
    gridLayout_2->addWidget(widget, 0, 0, 9, 2);
    auto* label3 = new QLabel(tr("Apply to"), dialog);
    label3->setObjectName(QStringLiteral("label_3"));
    gridLayout_2->addWidget(label3, 2, 2);
    comboBoxApply = new QComboBox(dialog);
    comboBoxApply->setObjectName(QStringLiteral("comboBoxApply"));
    comboBoxApply->addItems({tr("System"), tr("System +")});
    gridLayout_2->addWidget(comboBoxApply, 3, 2);
    comboBoxString = new QComboBox(dialog);
    comboBoxString->setObjectName(QStringLiteral("comboBoxString"));
    comboBoxString->setEditable(true);
    comboBoxString->addItems({tr("Item 1"), tr("Item 2"), tr("Item 3")});
    comboBoxString->lineEdit()->setMaxLength(127);
    comboBoxString->hide();
    gridLayout_2->addWidget(comboBoxString, 4, 2);
    lineEditString = new QLineEdit(dialog);
    lineEditString->setObjectName(QStringLiteral("lineEditString"));
    lineEditString->setMaxLength(15);
    lineEditString->hide();
    gridLayout_2->addWidget(lineEditString, 5, 2);
    btnApply = new QPushButton(tr("Apply"), dialog);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setAutoDefault(false);
    gridLayout_2->addWidget(btnApply, 7, 2);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(true);
    buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    gridLayout_2->addWidget(buttonBox, 8, 2);
    auto* legend = new QLabel(dialog);
    legend->setObjectName(QStringLiteral("label_2"));
    legend->setFixedWidth(16);
    legend->setPixmap(QIcon(QStringLiteral(":/icons/other/relinkVisibilityLine.svg")).pixmap(16, 16));
    gridLayout_2->addWidget(legend, 9, 0);
    auto* visibility = new QLabel(tr("Visibility"), dialog);
    visibility->setObjectName(QStringLiteral("labelVisibility"));
    gridLayout_2->addWidget(visibility, 9, 1);
    prevNextLayout = new QHBoxLayout();
    prevNextLayout->setObjectName(QStringLiteral("prevNextLayout"));
    gridLayout_2->addLayout(prevNextLayout, 10, 0, 1, 2);
    checkBoxMerge = new QCheckBox(tr("Merge with"), dialog);
    checkBoxMerge->setObjectName(QStringLiteral("checkBoxMerge"));
    gridLayout_2->addWidget(checkBoxMerge, 10, 2);
}
