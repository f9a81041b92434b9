#include "Mac/MacMFC/Controls/PropertySheet.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "UIResources/StringTable.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertyPage, CDialog)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
END_MESSAGE_MAP()

namespace {

// The sheet's form: the tabs over OK, Cancel and Apply.
class SheetForm
{
public:
    QTabWidget* tabWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("PropertySheet"));
        auto* layout = new QVBoxLayout(form);
        tabWidget = new QTabWidget(form);
        buttonBox = new QDialogButtonBox(form);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
        layout->addWidget(tabWidget);
        layout->addWidget(buttonBox);
    }
};

using SheetUI = QNQtDialogUIImpl<SheetForm>;

SheetForm* FormOf(const CDialog* dialog)
{
    QNQtDialog* widget = dialog->GetQDialog();
    if (widget == nullptr)
        return nullptr;
    return &static_cast<SheetUI*>(widget->GetUI())->GetForm();
}

CString StringOrEmpty(unsigned int id)
{
    return id != 0 ? CString(GetMFCString(id)) : CString();
}

} // namespace

// ---------------------------------------------------------------------------
// Pages

CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(unsigned int, unsigned int) {}

CPropertyPage::CPropertyPage(unsigned int, unsigned int, unsigned int nIDHeaderTitle, unsigned int nIDHeaderSubTitle,
                             unsigned int)
{
    LoadHeaders(nIDHeaderTitle, nIDHeaderSubTitle);
}

CPropertyPage::CPropertyPage(const char*, unsigned int) {}

void CPropertyPage::Construct(unsigned int, unsigned int, unsigned int nIDHeaderTitle, unsigned int nIDHeaderSubTitle)
{
    LoadHeaders(nIDHeaderTitle, nIDHeaderSubTitle);
}

void CPropertyPage::CommonConstruct(const char*, unsigned int, unsigned int nIDHeaderTitle,
                                    unsigned int nIDHeaderSubTitle)
{
    LoadHeaders(nIDHeaderTitle, nIDHeaderSubTitle);
}

void CPropertyPage::LoadHeaders(unsigned int nIDHeaderTitle, unsigned int nIDHeaderSubTitle)
{
    m_strHeaderTitle = StringOrEmpty(nIDHeaderTitle);
    m_strHeaderSubTitle = StringOrEmpty(nIDHeaderSubTitle);
    if (nIDHeaderTitle != 0 || nIDHeaderSubTitle != 0)
        m_dwRecordSize = kRecordSizeWithHeader;
}

QWidget* CPropertyPage::CreatePageForm(QWidget* parent)
{
    return new QWidget(parent);
}

void CPropertyPage::AttachForm(QWidget* form)
{
    m_hWnd = form;
    m_pWindowWidget = form;
    m_pControlWidget = nullptr;
    m_bOwnsWidget = true;
    RememberPtrToProperty();
    m_bInitialized = false;
}

void CPropertyPage::DetachForm()
{
    if (GetSafeHwnd() != nullptr)
        CWnd::DestroyWindow();
    m_bInitialized = false;
}

int CPropertyPage::OnInitDialog()
{
    return UpdateData(0);
}

int CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = 0;
    else
        UpdateData(0);
    return 1;
}

int CPropertyPage::OnKillActive()
{
    return UpdateData(1);
}

int CPropertyPage::OnApply()
{
    OnOK();
    return 1;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

int CPropertyPage::PreTranslateMessage(tagMSG* pMsg)
{
    CWnd::PreTranslateMessage(pMsg);
    return 0;
}

void CPropertyPage::EndDialog(int nResult)
{
    CWnd* parent = GetParent();
    if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
        static_cast<CPropertySheet*>(parent)->EndDialog(nResult);
}

// ---------------------------------------------------------------------------
// The sheet

CPropertySheet::CPropertySheet() : CDialog(static_cast<CWnd*>(nullptr))
{
    CommonConstruct(nullptr, 0);
}

CPropertySheet::CPropertySheet(unsigned int nIDCaption, CWnd* pParentWnd, unsigned int iSelectPage)
    : CDialog(pParentWnd)
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, unsigned int iSelectPage)
    : CDialog(pParentWnd)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet()
{
    if (GetSafeHwnd() != nullptr)
        CPropertySheet::DestroyWindow();
}

void CPropertySheet::Construct(unsigned int nIDCaption, CWnd* pParentWnd, unsigned int iSelectPage)
{
    m_strCaption = StringOrEmpty(nIDCaption);
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::Construct(const char* pszCaption, CWnd* pParentWnd, unsigned int iSelectPage)
{
    m_strCaption = CString(pszCaption != nullptr ? pszCaption : "");
    CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, unsigned int iSelectPage)
{
    m_pParentWnd = pParentWnd;
    m_nActive = static_cast<int>(iSelectPage);
    if (!HasRegisteredForm())
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] { return BuildSheetForm(); });
}

QNQtDialog* CPropertySheet::BuildSheetForm()
{
    QWidget* parent = GetParent() != nullptr ? GetParent()->GetSafeHwnd() : nullptr;
    return new QNQtDialog(new SheetUI, MainWindowIfNull(parent), this);
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (pPage == nullptr || GetPageIndex(pPage) >= 0)
        return;
    m_pages.push_back(pPage);
    pPage->m_pParentWnd = this;
    SheetForm* form = FormOf(this);
    if (form == nullptr)
        return;
    pPage->AttachForm(pPage->CreatePageForm(form->tabWidget));
    const QSignalBlocker blocker(form->tabWidget);
    form->tabWidget->addTab(pPage->GetSafeHwnd(), QString(pPage->GetCaption()));
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (page == nullptr)
        return;
    {
        SheetForm* form = FormOf(this);
        const QSignalBlocker blocker(form != nullptr ? form->tabWidget : nullptr);
        page->DetachForm();
    }
    page->m_pParentWnd = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    if (nPage < m_nActive || m_nActive >= GetPageCount())
        m_nActive = std::max(0, m_nActive - 1);
    if (GetSafeHwnd() == nullptr || m_pages.empty() || nPage != m_nActive)
        return;
    CPropertyPage* next = GetPage(m_nActive);
    if (!next->m_bInitialized) {
        next->m_bInitialized = true;
        next->m_bFirstSetActive = 1;
        next->OnInitDialog();
    }
    next->OnSetActive();
    ShowTab(m_nActive);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(nPage)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

QTabWidget* CPropertySheet::GetTabControl() const
{
    SheetForm* form = FormOf(this);
    return form != nullptr ? form->tabWidget : nullptr;
}

void CPropertySheet::SetTitle(const char* lpszText)
{
    m_strCaption = CString(lpszText != nullptr ? lpszText : "");
    if (QWidget* widget = GetSafeHwnd())
        widget->setWindowTitle(QString(m_strCaption));
}

void CPropertySheet::ShowTab(int nPage)
{
    QTabWidget* tabs = GetTabControl();
    if (tabs == nullptr)
        return;
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(nPage);
}

int CPropertySheet::SetActivePage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (page == nullptr)
        return 0;
    if (GetSafeHwnd() == nullptr) {
        m_nActive = nPage;
        return 1;
    }
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && active != page && active->m_bInitialized && !active->OnKillActive()) {
        ShowTab(m_nActive);
        return 0;
    }
    if (!page->m_bInitialized) {
        page->m_bInitialized = true;
        page->m_bFirstSetActive = 1;
        page->OnInitDialog();
    }
    m_nActive = nPage;
    page->OnSetActive();
    ShowTab(nPage);
    return 1;
}

void CPropertySheet::OnTabChanged(int index)
{
    if (index != m_nActive)
        SetActivePage(index);
}

int CPropertySheet::OnInitDialog()
{
    SheetForm* form = FormOf(this);
    if (form != nullptr) {
        GetSafeHwnd()->setWindowTitle(QString(m_strCaption));
        form->tabWidget->setUsesScrollButtons(!m_bStacked);
        const std::vector<CPropertyPage*> pages = m_pages;
        m_pages.clear();
        for (CPropertyPage* page : pages)
            AddPage(page);
        connect(form->tabWidget, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
        if (QPushButton* apply = form->buttonBox->button(QDialogButtonBox::Apply))
            connect(apply, &QAbstractButton::clicked, this, [this] { OnApply(); });
    }
    const int result = CDialog::OnInitDialog();
    if (m_nActive < 0 || m_nActive >= GetPageCount())
        m_nActive = 0;
    const int first = m_nActive;
    m_nActive = -1;
    if (GetPage(first) != nullptr)
        SetActivePage(first);
    m_nActive = first;
    return result;
}

bool CPropertySheet::ApplyPages()
{
    for (int index = 0; index < GetPageCount(); ++index) {
        CPropertyPage* page = GetPage(index);
        if (!page->m_bInitialized || page->OnApply())
            continue;
        if (index != m_nActive) {
            m_nActive = index;
            page->OnSetActive();
            ShowTab(index);
        }
        return false;
    }
    return true;
}

int CPropertySheet::OnApply()
{
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && active->m_bInitialized && !active->OnKillActive())
        return 0;
    return ApplyPages() ? 1 : 0;
}

void CPropertySheet::OnOK()
{
    if (OnApply())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && active->m_bInitialized && !active->OnQueryCancel())
        return;
    for (CPropertyPage* page : m_pages) {
        if (page->m_bInitialized)
            page->OnReset();
    }
    EndDialog(IDCANCEL);
}

int CPropertySheet::DestroyWindow()
{
    if (GetSafeHwnd() != nullptr) {
        for (CPropertyPage* page : m_pages)
            page->DetachForm();
    }
    return CDialog::DestroyWindow();
}

} // namespace qn
