#include "Dialogs/Structure/BracketDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Score/Structure/BracketingInfo.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>

#include <string>

namespace Ui {

struct CBracketDlg
{
    QListWidget* listWidget = nullptr;
    QPushButton* buttons[7] = {};
    QPushButton* btnBreakBarlinesByStaff = nullptr;
    QCheckBox* checkBoxGroupsCorrection = nullptr;
    QCheckBox* checkBoxByBrackets = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CBracketDlg, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CBracketDlg>;

constexpr uint32_t kMember = 1;
constexpr uint32_t kBegin = 2;
constexpr uint32_t kEnd = 4;
// The colours of the three columns.
constexpr COLORREF kBraceColour = 0x00E0C8A0;
constexpr COLORREF kGrandStaffColour = 0x0090C8F0;
constexpr COLORREF kBarlineColour = 0x00808080;

// Rows of 24 pixels, drawn by the dialog.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), CBracketDlg::kRowHeight);
    }
};

// One kind's repair over the row list (Bracket_VerifyBrackets' table).
bool CheckKind(CBracketingInfo* info, int row, uint32_t shift, bool& inside, bool correct)
{
    const uint32_t value = (info->GetFlags(row) >> shift) & 7u;
    const auto add = [&](int at, uint32_t bits) { info->SetFlags(at, info->GetFlags(at) | (bits << shift)); };
    if (value == kMember || value == (kMember | kEnd)) {
        if (inside) {
            if (value == (kMember | kEnd))
                inside = false;
            return true;
        }
        // Repaired, it begins a group, and the scan goes on as inside one.
        if (correct) {
            add(row, kBegin);
            inside = true;
        }
        return false;
    }
    if (value == (kMember | kBegin)) {
        if (!inside) {
            inside = true;
            return true;
        }
        if (correct && row > 0)
            add(row - 1, kEnd);
        return false;
    }
    if (!inside)
        return true;
    if (correct) {
        if (row > 0)
            add(row - 1, kEnd);
        inside = false;
    }
    return false;
}

} // namespace

bool CBracketDrawer::DoDrawing()
{
    if (m_pDC == nullptr)
        return false;
    const RECT& o = m_rcOuter;
    const RECT& i = m_rcInner;
    switch (m_nKind & 7u) {
    case 1:
        m_pDC->FillSolidRect(i.left, o.top, i.right - i.left, o.bottom - o.top, m_crFill);
        m_pDC->MoveTo(i.left, o.top);
        m_pDC->LineTo(i.left, o.bottom);
        m_pDC->MoveTo(i.right, o.top);
        m_pDC->LineTo(i.right, o.bottom);
        return true;
    case 3:
        m_pDC->FillSolidRect(i.left, i.top, i.right - i.left, o.bottom - i.top, m_crFill);
        m_pDC->MoveTo(i.right, o.bottom);
        m_pDC->LineTo(i.right, i.top);
        m_pDC->LineTo(i.left, i.top);
        m_pDC->LineTo(i.left, o.bottom);
        return true;
    case 5:
        m_pDC->FillSolidRect(i.left, o.top, i.right - i.left, i.bottom - o.top, m_crFill);
        m_pDC->MoveTo(i.left, o.top);
        m_pDC->LineTo(i.left, i.bottom);
        m_pDC->LineTo(i.right, i.bottom);
        m_pDC->LineTo(i.right, o.top - 1);
        return true;
    case 7:
        m_pDC->FillSolidRect(&i, m_crFill);
        m_pDC->MoveTo(i.left, i.top);
        m_pDC->LineTo(i.right, i.top);
        m_pDC->LineTo(i.right, i.bottom);
        m_pDC->LineTo(i.left, i.bottom);
        m_pDC->LineTo(i.left, i.top);
        return true;
    default: return false;
    }
}

int Bracket_VerifyBrackets(CBracketingInfo* info, int correct)
{
    if (info == nullptr)
        return -1;
    bool inBrace = false;
    bool inGrand = false;
    int wrong = -1;
    for (int row = 0; row < info->GetCount(); ++row) {
        bool right = CheckKind(info, row, 4, inBrace, correct != 0);
        // A brace begins or ends only where a grand staff it lies in does.
        const uint32_t flags = info->GetFlags(row);
        if ((flags & 0x320u) == 0x120u) {
            right = false;
            if (correct != 0)
                info->SetFlags(row, info->GetFlags(row) | 0x200u);
        }
        if ((info->GetFlags(row) & 0x540u) == 0x140u) {
            right = false;
            if (correct != 0)
                info->SetFlags(row, info->GetFlags(row) | 0x400u);
        }
        right = CheckKind(info, row, 8, inGrand, correct != 0) && right;
        if (!right) {
            wrong = row;
            if (correct == 0)
                return row;
        }
    }
    return wrong;
}

CBracketDlg::CBracketDlg(CBracketingInfo* info, CWnd* pParent) : CDialog(kTemplateId, pParent), m_pInfo(info)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CBracketDlg& form = ui->GetForm();
        SetControlID(form.listWidget, kList, kControlKindListBox);
        const struct
        {
            int id;
            void (CBracketDlg::*handler)();
        } buttons[] = {{kBraceSet, &CBracketDlg::OnBrace},          {kBraceClear, &CBracketDlg::OnClearBrace},
                       {kGrandStaffSet, &CBracketDlg::OnGrandStaff}, {kGrandStaffClear, &CBracketDlg::OnClearGrndStaff},
                       {kBarlineSet, &CBracketDlg::OnBarline},       {kBarlineClear, &CBracketDlg::OnClearBarline},
                       {kClearSelected, &CBracketDlg::OnClear}};
        for (int b = 0; b < 7; ++b) {
            SetControlID(form.buttons[b], buttons[b].id, kControlKindButton);
            const auto handler = buttons[b].handler;
            QObject::connect(form.buttons[b], &QPushButton::clicked, dialog, [this, handler] { (this->*handler)(); });
        }
        QObject::connect(form.btnBreakBarlinesByStaff, &QPushButton::clicked, dialog,
                         [this] { OnBreakBarlineByStaff(); });
        SetControlID(form.checkBoxGroupsCorrection, kGroupsCorrection, kControlKindCheckBox);
        SetControlID(form.checkBoxByBrackets, kByBrackets, kControlKindCheckBox);
        QObject::connect(form.checkBoxGroupsCorrection, &QCheckBox::clicked, dialog, [this] { OnAutoVerify(); });
        QObject::connect(form.checkBoxByBrackets, &QCheckBox::clicked, dialog, [this] { OnBreakBarlineByBracket(); });
        QObject::connect(form.listWidget, &QListWidget::itemSelectionChanged, dialog, [this] { GrayOut(); });
        return dialog;
    });
}

std::vector<int> CBracketDlg::SelectedRows() const
{
    std::vector<int> rows;
    CWnd* control = const_cast<CBracketDlg*>(this)->GetDlgItem(kList);
    auto* list = control != nullptr ? qobject_cast<QListWidget*>(control->GetSafeHwnd()) : nullptr;
    if (list == nullptr)
        return rows;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void CBracketDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

int CBracketDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* control = GetDlgItem(kList);
    auto* list = control != nullptr ? qobject_cast<QListWidget*>(control->GetSafeHwnd()) : nullptr;
    if (list != nullptr && m_pInfo != nullptr) {
        list->setItemDelegate(new RowDelegate(list));
        for (int row = 0; row < m_pInfo->GetCount(); ++row) {
            auto* item = new QListWidgetItem;
            item->setData(Qt::UserRole, row);
            item->setSizeHint(QSize(0, kRowHeight));
            list->addItem(item);
        }
        // The rows are drawn by OnDrawItem.
        m_list.SetupCustomDrawing();
    }
    CheckDlgButton(kGroupsCorrection, 1);
    GrayOut();
    return 1;
}

void CBracketDlg::ModifyItemData(int row, uint32_t setBits, uint32_t clearBits)
{
    if (m_pInfo != nullptr && row >= 0 && row < m_pInfo->GetCount())
        m_pInfo->SetFlags(row, (m_pInfo->GetFlags(row) & ~clearBits) | setBits);
}

int CBracketDlg::ModifyBrackets(unsigned kind, int fromSelection, int set)
{
    if (m_pInfo == nullptr)
        return 0;
    std::vector<int> rows;
    if (fromSelection != 0) {
        rows = SelectedRows();
    } else {
        for (int row = 0; row < m_pInfo->GetCount(); ++row)
            rows.push_back(row);
    }
    if (rows.empty())
        return 0;
    uint32_t shift = 0;
    if (kind == kClear) {
        for (int row : rows)
            ModifyItemData(row, 0, 0x770u);
    } else if (kind == kBarline || kind == kBrace || kind == kGrandStaff) {
        shift = kind == kBarline ? 0 : kind == kBrace ? 4 : 8;
        const uint32_t all = 7u << shift;
        if (set != 0 && rows.size() == 1) {
            ModifyItemData(rows.front(), all, 0);
        } else if (set != 0) {
            for (int row : rows)
                ModifyItemData(row, kMember << shift, all);
            ModifyItemData(rows.front(), (kMember | kBegin) << shift, 0);
            ModifyItemData(rows.back(), (kMember | kEnd) << shift, 0);
        } else {
            for (int row : rows)
                ModifyItemData(row, 0, all);
            if (kind == kBarline) {
                // The rows are cut apart; the barlines above and below stay.
                ModifyItemData(rows.front(), (kMember | kEnd) << shift, 0);
                ModifyItemData(rows.back(), (kMember | kBegin) << shift, 0);
            }
        }
    } else {
        return static_cast<int>(rows.size());
    }
    if (GetSafeHwnd() != nullptr) {
        if (fromSelection != 0 && IsDlgButtonChecked(kGroupsCorrection) != 0)
            Bracket_VerifyBrackets(m_pInfo, 1);
        if (IsDlgButtonChecked(kByBrackets) != 0)
            RebuildBarlines();
        else if (kind == kBarline)
            VerifyBarlines();
        Repaint();
    }
    return static_cast<int>(rows.size());
}

void CBracketDlg::RebuildBarlines()
{
    if (m_pInfo == nullptr)
        return;
    int previous = -1;
    const int count = m_pInfo->GetCount();
    for (int row = 0; row < count; ++row) {
        const uint32_t flags = m_pInfo->GetFlags(row);
        const int key = static_cast<int>(flags & 0x110u);
        if (key != previous || (flags & 0x220u) != 0) {
            if (row > 0)
                ModifyItemData(row - 1, kEnd, 0);
            ModifyItemData(row, kMember | kBegin, 7u);
        } else {
            ModifyItemData(row, kMember, 7u);
        }
        previous = key;
    }
    if (count > 0)
        ModifyItemData(count - 1, kEnd, 0);
}

int CBracketDlg::BreakBarlines()
{
    if (GetSafeHwnd() == nullptr || IsDlgButtonChecked(kByBrackets) == 0 || m_pInfo == nullptr)
        return 0;
    RebuildBarlines();
    return m_pInfo->GetCount();
}

void CBracketDlg::VerifyBarlines()
{
    if (m_pInfo == nullptr)
        return;
    std::vector<int> group;
    const auto close = [&] {
        if (group.empty())
            return;
        for (int row : group)
            ModifyItemData(row, kMember, 0);
        ModifyItemData(group.front(), kBegin, 0);
        ModifyItemData(group.back(), kEnd, 0);
        group.clear();
    };
    const int count = m_pInfo->GetCount();
    for (int row = 0; row < count; ++row) {
        const uint32_t flags = m_pInfo->GetFlags(row);
        const bool member = (flags & kMember) != 0;
        if (member)
            group.push_back(row);
        const bool nextBegins = row + 1 < count && (m_pInfo->GetFlags(row + 1) & kBegin) != 0;
        if (!member || nextBegins || (flags & kEnd) != 0)
            close();
        if (!member)
            ModifyItemData(row, 7u, 0);
    }
    close();
}

int CBracketDlg::VerifyBrackets(int correct)
{
    const int wrong = Bracket_VerifyBrackets(m_pInfo, correct);
    if (correct != 0 || wrong < 0)
        return 1;
    if (CWnd* control = GetDlgItem(kList))
        if (auto* list = qobject_cast<QListWidget*>(control->GetSafeHwnd())) {
            list->clearSelection();
            if (wrong < list->count())
                list->item(wrong)->setSelected(true);
        }
    CString text;
    AfxFormatString2(text, kErrorAtPart, std::to_string(wrong + 1).c_str(), m_pInfo->GetPartName(wrong).GetString());
    return ::qn::AfxMessageBox(text.GetString(), MB_RETRYCANCEL | MB_ICONERROR);
}

void CBracketDlg::GrayOut()
{
    const bool selected = !SelectedRows().empty();
    const bool byBrackets = IsDlgButtonChecked(kByBrackets) != 0;
    for (int id : {kBraceSet, kBraceClear, kGrandStaffSet, kGrandStaffClear, kClearSelected})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(selected ? 1 : 0);
    if (CWnd* control = GetDlgItem(kBarlineSet))
        control->EnableWindow(selected && !byBrackets ? 1 : 0);
    if (CWnd* control = GetDlgItem(kBarlineClear))
        control->EnableWindow(!byBrackets ? 1 : 0);
}

void CBracketDlg::OnClearBarline()
{
    ModifyBrackets(kBarline, 1, 0);
    Repaint();
}

void CBracketDlg::OnAutoVerify()
{
    if (IsDlgButtonChecked(kGroupsCorrection) != 0) {
        Bracket_VerifyBrackets(m_pInfo, 1);
        Repaint();
    }
}

void CBracketDlg::OnBreakBarlineByBracket()
{
    if (IsDlgButtonChecked(kByBrackets) != 0)
        RebuildBarlines();
    Repaint();
    GrayOut();
}

void CBracketDlg::OnBreakBarlineByStaff()
{
    for (int row = 0; m_pInfo != nullptr && row < m_pInfo->GetCount(); ++row)
        ModifyItemData(row, 7u, 0);
    Repaint();
}

void CBracketDlg::Repaint()
{
    if (CWnd* control = GetDlgItem(kList))
        if (auto* list = qobject_cast<QListWidget*>(control->GetSafeHwnd()))
            list->viewport()->update();
}

void CBracketDlg::OnOK()
{
    const int answer = VerifyBrackets(0);
    if (answer == 1 || answer == IDOK) {
        CDialog::OnOK();
        return;
    }
    if (answer != IDRETRY)
        CDialog::OnCancel();
}

void CBracketDlg::OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* item)
{
    if (nIDCtl != kList || item == nullptr || item->hDC == nullptr || m_pInfo == nullptr)
        return;
    const int row = static_cast<int>(item->itemData);
    if (row < 0 || row >= m_pInfo->GetCount())
        return;
    CDC* dc = item->hDC;
    const RECT rect = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const QPalette palette = QGuiApplication::palette();
    dc->FillSolidRect(&rect, FromQColor(palette.color(selected ? QPalette::Highlight : QPalette::Base)));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(FromQColor(palette.color(selected ? QPalette::HighlightedText : QPalette::Text)));
    const uint32_t flags = m_pInfo->GetFlags(row);
    const auto column = [&](int dx, int dy, bool strip, COLORREF colour, unsigned kind) {
        CBracketDrawer drawer;
        drawer.m_pDC = dc;
        drawer.m_rcOuter = rect;
        drawer.m_rcInner = {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
        if (strip)
            drawer.m_rcInner.left = drawer.m_rcInner.right - 3;
        else
            drawer.m_rcInner.right -= 6;
        drawer.m_crFill = colour;
        drawer.m_nKind = kind;
        drawer.DoDrawing();
    };
    column(8, 2, false, kBraceColour, flags >> 4);
    column(12, 5, false, kGrandStaffColour, flags >> 8);
    column(6, 2, true, kBarlineColour, flags);
    dc->TextOut(rect.left + 20, rect.top + 5, CString(std::to_string(row + 1).c_str()));
    dc->TextOut(rect.left + 40, rect.top + 5, m_pInfo->GetPartName(row));
}

} // namespace qn

void Ui::CBracketDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CBracketDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CBracketDlg"));
    dialog->resize(725, 433);
    dialog->setWindowTitle(tr("Bracketing Options"));
    auto* grid = new QGridLayout(dialog);
    auto* label = new QLabel(tr("Part List:"), dialog);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    listWidget = new QListWidget(dialog);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(listWidget, 1, 0, 8, 1);
    const struct
    {
        const char* group;
        const char* groupName;
        const char* names[2];
        const char* texts[2];
    } groups[] = {{"Brace Group", "groupBox", {"btnBraceSet", "btnBraceClear"}, {"[ Set Sel ]", "[ Clear Sel ]"}},
                  {"Grand Staff Group", "groupBox_2", {"btnGrandStaffSet", "btnGrandStaffClear"},
                   {"{ Set Sel }", "{ Clear Sel }"}},
                  {"Barline Group", "groupBox_3", {"btnBarlineSet", "btnBarlineClear"}, {"| Set Sel |", "| Clear Sel |"}}};
    // Order of `buttons`: brace set, clear, grand staff set, clear, barline
    // set, clear, clear selected parts.
    int b = 0;
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(tr(groups[g].group), dialog);
        box->setObjectName(QString::fromLatin1(groups[g].groupName));
        auto* row = new QHBoxLayout(box);
        for (int k = 0; k < 2; ++k) {
            buttons[b] = new QPushButton(tr(groups[g].texts[k]), box);
            buttons[b]->setObjectName(QString::fromLatin1(groups[g].names[k]));
            buttons[b]->setAutoDefault(false);
            row->addWidget(buttons[b]);
            ++b;
        }
        grid->addWidget(box, 1 + g, 1);
    }
    buttons[6] = new QPushButton(tr("Clear Selected Parts"), dialog);
    buttons[6]->setObjectName(QStringLiteral("btnClearSelectedParts"));
    buttons[6]->setAutoDefault(false);
    grid->addWidget(buttons[6], 4, 1);
    btnBreakBarlinesByStaff = new QPushButton(tr("Break all Barlines by Staff"), dialog);
    btnBreakBarlinesByStaff->setObjectName(QStringLiteral("btnBreakBarlinesByStaff"));
    btnBreakBarlinesByStaff->setAutoDefault(false);
    grid->addWidget(btnBreakBarlinesByStaff, 5, 1);
    checkBoxGroupsCorrection = new QCheckBox(tr("Groups Correction"), dialog);
    checkBoxGroupsCorrection->setObjectName(QStringLiteral("checkBoxGroupsCorrection"));
    grid->addWidget(checkBoxGroupsCorrection, 6, 1);
    checkBoxByBrackets = new QCheckBox(tr("Break Barlines by Brackets"), dialog);
    checkBoxByBrackets->setObjectName(QStringLiteral("checkBoxByBrackets"));
    grid->addWidget(checkBoxByBrackets, 7, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setCenterButtons(true);
    buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    grid->addWidget(buttonBox, 8, 1);
}
