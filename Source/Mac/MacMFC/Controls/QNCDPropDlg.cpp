#include "Mac/MacMFC/Controls/QNCDPropDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>

#include <cstdint>
#include <tuple>
#include <utility>

namespace qn {

IMPLEMENT_DYNAMIC(CQNCDPropDlg, CDialog)

BEGIN_MESSAGE_MAP(CQNCDPropDlg, CDialog)
    ON_NOTIFY(CQNCDPropDlg::kSelChangeCode, CQNCDPropDlg::kTabId, OnTcnSelchangeTab)
END_MESSAGE_MAP()

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CQNCDPropDlg>;

// The control of the form by identifier, or null.
QWidget* FormControl(CWnd* dialog, int nID)
{
    QWidget* form = dialog->GetSafeHwnd();
    return form != nullptr ? ::qn::GetDlgItem(form, nID) : nullptr;
}

void SetShown(CWnd* dialog, int nID, bool shown)
{
    if (QWidget* control = FormControl(dialog, nID))
        control->setVisible(shown);
}

} // namespace

CQNCDPropDlg::CQNCDPropDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        const Ui::CQNCDPropDlg& form = ui->GetForm();
        SetControlID(form.tabWidget, kTabId, kControlKindTabs);
        SetControlID(form.pageDisc, kFirstPageId, kControlKindWidget);
        SetControlID(form.pageDetails, kSecondPageId, kControlKindWidget);
        for (int i = 0; i < kFieldCount; ++i)
            SetControlID(form.edits[static_cast<std::size_t>(i)], kFirstFieldId + i, kControlKindEdit);
        QTabWidget* tabs = form.tabWidget;
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
            NMHDR header;
            header.hwndFrom = tabs;
            header.idFrom = kTabId;
            header.code = kSelChangeCode;
            WindowProc(WM_NOTIFY, static_cast<WPARAM>(kTabId),
                       static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&header)));
        });
        return dialog;
    });
}

CQNCDPropDlg::~CQNCDPropDlg() = default;

void CQNCDPropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kFieldCount; ++i)
        DDX_Text(pDX, kFirstFieldId + i, m_strFields[static_cast<std::size_t>(i)]);
    DDX_Control(pDX, kTabId, m_tabCtrl);
}

int CQNCDPropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    OnTcnSelchangeTab(nullptr, nullptr);
    return 1;
}

void CQNCDPropDlg::OnTcnSelchangeTab(NMHDR*, LRESULT*)
{
    const auto* tabs = qobject_cast<const QTabWidget*>(m_tabCtrl.GetSafeHwnd());
    if (tabs == nullptr)
        return;
    switch (tabs->currentIndex()) {
    case 0:
        SetShown(this, kFirstPageId, true);
        SetShown(this, kSecondPageId, false);
        break;
    case 1:
        SetShown(this, kFirstPageId, false);
        SetShown(this, kSecondPageId, true);
        break;
    default:
        break;
    }
}

} // namespace qn

void Ui::CQNCDPropDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CQNCDPropDlg", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CQNCDPropDlg"));
    dialog->resize(420, 300);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // Each tab holds one page of fields; the pages are the controls the
    // dialog shows and hides.
    const auto makePage = [&](const char* tabName, const char* pageName, QFormLayout** layout) {
        auto* tab = new QWidget();
        tab->setObjectName(QString::fromLatin1(tabName));
        auto* tabLayout = new QVBoxLayout(tab);
        auto* page = new QWidget(tab);
        page->setObjectName(QString::fromLatin1(pageName));
        *layout = new QFormLayout(page);
        tabLayout->addWidget(page);
        return std::make_pair(tab, page);
    };
    std::tie(tabDisc, pageDisc) = makePage("tabDisc", "pageDisc", &formDisc);
    std::tie(tabDetails, pageDetails) = makePage("tabDetails", "pageDetails", &formDetails);

    const char* const captions[qn::CQNCDPropDlg::kFieldCount] = {
        "Title", "Performer", "Songwriter", "Composer", "Arranger",
        "Message", "Genre", "Catalogue number", "Year"};
    constexpr int kFirstPageFields = 5;
    for (int i = 0; i < qn::CQNCDPropDlg::kFieldCount; ++i) {
        QWidget* page = i < kFirstPageFields ? pageDisc : pageDetails;
        QFormLayout* layout = i < kFirstPageFields ? formDisc : formDetails;
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edit%1").arg(i + 1));
        layout->addRow(tr(captions[i]), edit);
        edits[static_cast<std::size_t>(i)] = edit;
    }
    tabWidget->addTab(tabDisc, tr("Disc"));
    tabWidget->addTab(tabDetails, tr("Details"));
    verticalLayout->addWidget(tabWidget);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    dialog->setWindowTitle(tr("CD Properties"));
}
