#include "Dialogs/SymbolProperties/TextStylesLibDialog.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace Ui {

struct CTextStylesLibDialog
{
    QLabel* label = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* btnRemove = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTextStylesLibDialog", text); };
        dialog->setObjectName(QStringLiteral("CTextStylesLibDialog"));
        dialog->setWindowTitle(tr("Text Style Library"));
        auto* grid = new QGridLayout(dialog);
        label = new QLabel(tr("Select text styles, that you want to add to active ENF document and click 'OK'."), dialog);
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(true);
        grid->addWidget(label, 0, 0, 1, 2);
        listWidget = new QListWidget(dialog);
        listWidget->setObjectName(QStringLiteral("listWidget"));
        // Several styles are taken or removed at once.
        listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->addWidget(listWidget, 1, 0, 3, 1);
        btnRemove = new QPushButton(tr("Remove"), dialog);
        btnRemove->setObjectName(QStringLiteral("btnRemove"));
        grid->addWidget(btnRemove, 2, 1);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(buttonBox, 3, 1);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CTextStylesLibDialog, CDialog)

CTextStylesLibDialog::CTextStylesLibDialog(CETextStyleLib* library, CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_pLibrary(library)
{
    m_selected.KeepFirst(0);
    m_removed.KeepFirst(0);
    RegisterDialogForm<Ui::CTextStylesLibDialog>(this, [this](const Ui::CTextStylesLibDialog& form, QNQtDialog* dialog) {
        SetControlID(form.listWidget, kList, kControlKindListBox);
        SetControlID(form.btnRemove, kRemove, kControlKindButton);
        QObject::connect(form.btnRemove, &QPushButton::clicked, dialog,
                         [this] { OnBnClickedRemoveButton(); });
    });
}

void CTextStylesLibDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

int CTextStylesLibDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_selected.KeepFirst(0);
    m_removed.KeepFirst(0);
    UpdateTextStylesList();
    return 1;
}

void CTextStylesLibDialog::UpdateTextStylesList()
{
    m_list.ResetContent();
    if (m_pLibrary == nullptr)
        return;
    const CETextStyleLib& library = *m_pLibrary;
    for (int i = 0; i < library.GetSize(); ++i)
        m_list.AddString(library.GetAt(i).name);
}

std::vector<int> CTextStylesLibDialog::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_list.GetCount(); ++row)
        if (m_list.GetSel(row) > 0)
            rows.push_back(row);
    return rows;
}

void CTextStylesLibDialog::OnBnClickedRemoveButton()
{
    if (m_pLibrary == nullptr)
        return;
    int removed = 0;
    for (int row : SelectedRows()) {
        const int index = row - removed;
        if (index < 0 || index >= m_pLibrary->GetSize())
            break;
        const CETextStyleLib& library = *m_pLibrary;
        m_removed.Add(library.GetAt(index));
        m_pLibrary->RemoveAt(index);
        ++removed;
    }
    UpdateTextStylesList();
}

void CTextStylesLibDialog::OnOK()
{
    if (m_pLibrary != nullptr) {
        const CETextStyleLib& library = *m_pLibrary;
        for (int row : SelectedRows())
            if (row < library.GetSize())
                m_selected.Add(library.GetAt(row));
    }
    CDialog::OnOK();
}

void CTextStylesLibDialog::OnCancel()
{
    if (m_pLibrary != nullptr) {
        const CETextStyleMgr& removed = m_removed;
        for (int i = 0; i < removed.GetSize(); ++i)
            m_pLibrary->Add(removed.GetAt(i));
    }
    m_removed.KeepFirst(0);
    CDialog::OnCancel();
}

} // namespace qn
