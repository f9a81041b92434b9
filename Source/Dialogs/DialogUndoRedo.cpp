#include "Dialogs/DialogUndoRedo.h"

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <string>

namespace Ui {

// The history's list with the count of steps under it.
class CDialogUndoRedo
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* label = nullptr;

    void setupUi(QWidget* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CDialogUndoRedo"));
        dialog->resize(282, 193);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 0, 0, 6);
        listWidget = new QListWidget(dialog);
        listWidget->setObjectName(QStringLiteral("listWidget"));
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

} // namespace

IMPLEMENT_DYNAMIC(CDialogUndoRedo, CDialog)

CDialogUndoRedo::CDialogUndoRedo(CWnd* pParent) : CDialog(kTemplate, pParent)
{
    // A list row is a line of the application's font with its margins.
    m_nItemHeight = QFontMetrics(QApplication::font()).height() + 2;
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new FormUI, parentWidget, this);
        dialog->setWindowFlags((dialog->windowFlags() & ~Qt::Dialog) | Qt::Popup);
        const Ui::CDialogUndoRedo& form = static_cast<FormUI*>(dialog->GetUI())->GetForm();
        SetControlID(form.listWidget, kListBox, kControlKindListBox);
        SetControlID(form.label, kStatusText, kControlKindStatic);
        return dialog;
    });
}

CListBox* CDialogUndoRedo::GetListBox()
{
    return GetSafeHwnd() != nullptr ? dynamic_cast<CListBox*>(GetDlgItem(kListBox)) : nullptr;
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

int CDialogUndoRedo::DoModal()
{
    RecordStandInCall("CDialogUndoRedo::DoModal(" + std::to_string(m_nID) + ")");
    return CDialog::DoModal();
}

} // namespace qn
