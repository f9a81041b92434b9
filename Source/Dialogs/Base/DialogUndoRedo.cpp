#include "Dialogs/Base/DialogUndoRedo.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Ui {

// The history's list with the count of steps under it.
class CDialogUndoRedo
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    qn::QNQtAutoSizeListWidget* listWidget = nullptr;
    QLabel* label = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CDialogUndoRedo"));
        dialog->resize(282, 193);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 0, 0, 6);
        listWidget = new qn::QNQtAutoSizeListWidget(dialog);
        listWidget->setObjectName(QStringLiteral("listWidget"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setVerticalStretch(1);
        listWidget->setSizePolicy(policy);
        // Rows of one line each: the list lays out a long history at once.
        listWidget->setUniformItemSizes(true);
        listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
        verticalLayout->addWidget(listWidget, 1);
        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignCenter);
        label->setText(QCoreApplication::translate("CDialogUndoRedo", "Undo 1 action"));
        verticalLayout->addWidget(label);
        dialog->setWindowTitle(QCoreApplication::translate("CDialogUndoRedo", "Dialog"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using FormUI = QNQtDialogUIImpl<Ui::CDialogUndoRedo>;

constexpr unsigned int kUndoActions = 61600;  // "Undo %i actions"
constexpr unsigned int kRedoActions = 61601;  // "Redo %i actions"
constexpr unsigned int kUndoOneAction = 61602;
constexpr unsigned int kRedoOneAction = 61603;

} // namespace

// ---------------------------------------------------------------------------
// The list

int CMenuListBox::RowAt(CPoint point) const
{
    const int count = GetCount();
    if (count <= 0)
        return -1;
    int height = GetItemHeight(0);
    if (height <= 0)
        height = m_pOwner != nullptr ? m_pOwner->GetItemHeight() : 1;
    const int top = std::max(GetTopIndex(), 0);
    const int row = point.y / std::max(height, 1) + top;
    return std::min(row, count - 1);
}

void CMenuListBox::SelectUpTo(int row)
{
    SelItemRange(1, 0, row);
    SelItemRange(0, row + 1, GetCount() - 1);
}

void CMenuListBox::OnMouseMove(unsigned int, CPoint point)
{
    if (point.y < 0) {
        // Above the list: nothing chosen.
        SelItemRange(0, 0, GetCount() - 1);
        m_nLastRow = -1;
    } else {
        m_nLastRow = RowAt(point);
        SelectUpTo(m_nLastRow);
    }
    if (m_pOwner != nullptr)
        m_pOwner->ShowChosenCount(m_nLastRow);
}

void CMenuListBox::OnLButtonDown(unsigned int, CPoint) {}

void CMenuListBox::OnLButtonUp(unsigned int, CPoint point)
{
    if (point.y >= 0) {
        m_nLastRow = RowAt(point);
        SelectUpTo(m_nLastRow);
    } else {
        SelItemRange(0, 0, GetCount() - 1);
        m_nLastRow = -1;
    }
    if (m_pOwner != nullptr)
        m_pOwner->OnLbnSelchangeListUndoredo();
}

// ---------------------------------------------------------------------------
// The drop-down

IMPLEMENT_DYNAMIC(CDialogUndoRedo, CDialog)

CDialogUndoRedo::CDialogUndoRedo(CWnd* pParent) : CDialog(kTemplate, pParent), m_list(this)
{
    // A list row is a line of the application's font with its margins.
    m_nItemHeight = QFontMetrics(QApplication::font()).height() + 2;
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new FormUI, parentWidget, this);
        dialog->setWindowFlags((dialog->windowFlags() & ~Qt::Dialog) | Qt::Popup);
        dialog->setMouseTracking(true);
        const Ui::CDialogUndoRedo& form = static_cast<FormUI*>(dialog->GetUI())->GetForm();
        SetControlID(form.listWidget, kListBox, kControlKindListBox);
        SetControlID(form.label, kStatusText, kControlKindStatic);
        return dialog;
    });
}

CDialogUndoRedo::~CDialogUndoRedo() = default;

void CDialogUndoRedo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListBox, m_list);
}

int CDialogUndoRedo::OnInitDialog()
{
    CDialog::OnInitDialog();
    QWidget* dialog = GetSafeHwnd();
    auto* list = dialog != nullptr ? dialog->findChild<QListWidget*>(QStringLiteral("listWidget")) : nullptr;
    if (list == nullptr)
        return 1;
    // The pointer over the list moves the selection and a click chooses;
    // Qt's own selection by the mouse never runs.
    m_pFilter = new LambdaEventFilter(dialog);
    const auto pointOf = [list](QObject* watched, QEvent* event) {
        const QPoint local = static_cast<QMouseEvent*>(event)->pos();
        auto* widget = qobject_cast<QWidget*>(watched);
        const QPoint at = widget != nullptr && widget != list->viewport()
                              ? list->viewport()->mapFrom(widget, local)
                              : local;
        return CPoint(at.x(), at.y());
    };
    m_pFilter->RegisterLambdaFilterImpl(QEvent::MouseMove, [this, pointOf](QObject* watched, QEvent* event) {
        m_list.OnMouseMove(0, pointOf(watched, event));
        return false;
    });
    m_pFilter->RegisterLambdaFilterImpl(QEvent::MouseButtonPress, [this, pointOf](QObject* watched, QEvent* event) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_list.OnLButtonDown(0, pointOf(watched, event));
        return true;
    });
    m_pFilter->RegisterLambdaFilterImpl(QEvent::MouseButtonDblClick, [](QObject*, QEvent*) { return true; });
    m_pFilter->RegisterLambdaFilterImpl(QEvent::MouseButtonRelease, [this, pointOf](QObject* watched, QEvent* event) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_list.OnLButtonUp(0, pointOf(watched, event));
        return true;
    });
    list->viewport()->installEventFilter(m_pFilter);
    list->viewport()->setMouseTracking(true);
    list->setMouseTracking(true);
    // Another window taking the activation closes the list unchanged.
    auto* closer = new LambdaEventFilter(dialog);
    closer->RegisterLambdaFilterImpl(QEvent::WindowDeactivate, [this](QObject*, QEvent*) {
        OnActivate(0, nullptr, 0);
        return false;
    });
    closer->RegisterLambdaFilterImpl(QEvent::Hide, [this](QObject*, QEvent*) {
        if (m_nCloseCode == 0)
            m_nCloseCode = IDCANCEL;
        return false;
    });
    closer->RegisterLambdaFilterImpl(QEvent::Show, [this](QObject*, QEvent*) {
        m_nCloseCode = 0;
        return false;
    });
    dialog->installEventFilter(closer);
    return 1;
}

CListBox* CDialogUndoRedo::GetListBox()
{
    return GetSafeHwnd() != nullptr && m_list.GetSafeHwnd() != nullptr ? &m_list : nullptr;
}

void CDialogUndoRedo::SizeOnListLength(CRect* buttonRect, int length)
{
    if (buttonRect == nullptr)
        return;
    const int rows = std::min(std::max(length, 0), kMaxRows) + 1;
    m_placement = CRect(buttonRect->left, buttonRect->bottom, buttonRect->left + kWidth,
                        buttonRect->bottom + rows * m_nItemHeight + kExtraHeight);
    if (GetSafeHwnd() != nullptr)
        MoveWindow(&m_placement, 1);
}

void CDialogUndoRedo::ShowChosenCount(int row)
{
    if (GetSafeHwnd() == nullptr)
        return;
    const bool undo = m_nID == kUndoHistory;
    CString text;
    if (row == 0)
        text = CString::LoadString_(undo ? kUndoOneAction : kRedoOneAction);
    else if (row > 0)
        text.Format(CString::LoadString_(undo ? kUndoActions : kRedoActions).GetString(), row + 1);
    SetDlgItemText(kStatusText, text.GetString());
}

void CDialogUndoRedo::OnLbnSelchangeListUndoredo()
{
    const int row = m_list.GetNumOfSelected();
    if (row < 0 || !m_historyStep)
        return;
    if (!m_historyStep(m_nID == kRedoHistory ? kRedoHistory : kUndoHistory, row + 1))
        return;
    Close(IDOK);
}

void CDialogUndoRedo::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == 0)
        Close(IDCANCEL);
}

void CDialogUndoRedo::Close(int code)
{
    m_nCloseCode = code;
    ReleaseCapture();
    // Hidden, not ended: the main window shows the same list again.
    if (GetSafeHwnd() != nullptr)
        ShowWindow(SW_HIDE);
}

} // namespace qn
