// Property sheets and their pages: a dialog whose form is a tab per page
// over OK, Cancel and Apply.
//
// The sheet runs modally like any dialog (through the modal seam with the
// request kind Dialog and the text "CPropertySheet").  Each page builds its
// form when the sheet's form is made and is initialised on its first
// activation.  Leaving a page asks its OnKillActive; a page whose controls
// fail to validate keeps the sheet open on that page.  OK and Apply hand
// OnApply to every page initialised so far, Cancel asks the active page's
// OnQueryCancel and then resets the initialised pages.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <vector>

class QTabWidget;

namespace qn {

class CPropertySheet;

class CPropertyPage : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CPropertyPage)
public:
    static constexpr unsigned int kRecordSizeWithHeader = 72;

    CPropertyPage();
    explicit CPropertyPage(unsigned int nIDTemplate, unsigned int nIDCaption = 0);
    CPropertyPage(unsigned int nIDTemplate, unsigned int nIDCaption, unsigned int nIDHeaderTitle,
                  unsigned int nIDHeaderSubTitle = 0, unsigned int dwSize = 0);
    CPropertyPage(const char* lpszTemplateName, unsigned int nIDCaption = 0);

    void Construct(unsigned int, unsigned int = 0) {}
    void Construct(unsigned int nIDTemplate, unsigned int nIDCaption, unsigned int nIDHeaderTitle,
                   unsigned int nIDHeaderSubTitle = 0);
    void CommonConstruct(const char*, unsigned int) {}
    void CommonConstruct(const char* lpszTemplateName, unsigned int nIDCaption, unsigned int nIDHeaderTitle,
                         unsigned int nIDHeaderSubTitle);

    // The tab's text.
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    const CString& GetCaption() const { return m_strCaption; }
    const CString& GetHeaderTitle() const { return m_strHeaderTitle; }
    const CString& GetHeaderSubTitle() const { return m_strHeaderSubTitle; }
    unsigned int GetRecordSize() const { return m_dwRecordSize; }
    // Whether the page has been initialised in the running sheet.
    bool IsInitialized() const { return m_bInitialized; }

    // Loads the controls (the sheet calls it on the first activation).
    int OnInitDialog() override;
    virtual int OnSetActive();
    virtual int OnKillActive();
    virtual int OnApply();
    virtual void OnReset();
    void OnOK() override {}
    void OnCancel() override {}
    virtual int OnQueryCancel() { return 1; }
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardFinish() { return UpdateData(1); }
    void CancelToClose() {}
    void SetModified(int = 1) {}
    int QuerySiblings(WPARAM, LPARAM) { return 0; }
    int PreTranslateMessage(tagMSG* pMsg) override;
    void EndDialog(int nResult);

    DECLARE_MESSAGE_MAP()

protected:
    // Builds the page's form on the sheet's tab widget; a page with its
    // own controls overrides it.  The default is an empty widget.
    virtual QWidget* CreatePageForm(QWidget* parent);

private:
    friend class CPropertySheet;

    void LoadHeaders(unsigned int nIDHeaderTitle, unsigned int nIDHeaderSubTitle);
    // Makes the form the page's window; the page deletes it again.
    void AttachForm(QWidget* form);
    void DetachForm();

    unsigned int m_dwRecordSize = 0;
    CString m_strCaption;
    int m_bFirstSetActive = 0;
    CString m_strHeaderTitle;
    CString m_strHeaderSubTitle;
    bool m_bInitialized = false;
};

class CPropertySheet : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(unsigned int nIDCaption, CWnd* pParentWnd = nullptr, unsigned int iSelectPage = 0);
    explicit CPropertySheet(const char* pszCaption, CWnd* pParentWnd = nullptr, unsigned int iSelectPage = 0);
    ~CPropertySheet() override;

    void Construct(unsigned int nIDCaption, CWnd* pParentWnd = nullptr, unsigned int iSelectPage = 0);
    void Construct(const char* pszCaption, CWnd* pParentWnd = nullptr, unsigned int iSelectPage = 0);

    // Pages are not owned; each may be added once.
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    // The active page while the sheet runs, else the page it starts on.
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (which may refuse) and activates the page.
    int SetActivePage(int nPage);
    int SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(const char* lpszText);
    const CString& GetTitle() const { return m_strCaption; }
    void EnableStackedTabs(int bStacked) { m_bStacked = bStacked; }
    QTabWidget* GetTabControl() const;

    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Hands the changes to the pages without ending the sheet; FALSE when
    // the active page refused to be left or a page refused them.
    virtual int OnApply();
    int DestroyWindow() override;

    DECLARE_MESSAGE_MAP()

private:
    void CommonConstruct(CWnd* pParentWnd, unsigned int iSelectPage);
    QNQtDialog* BuildSheetForm();
    void OnTabChanged(int index);
    // Shows the page's tab with the tab's signal blocked.
    void ShowTab(int nPage);
    // Applies to the initialised pages; FALSE with the refusing page active.
    bool ApplyPages();

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    int m_nActive = 0;
    int m_bStacked = 1;
};

} // namespace qn
