// The page range, the printer and the state of one print job or preview.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <memory>

class QPrinter;
class QPrintDialog;

namespace qn {

// Printing (CPrintInfo, the print dialog, the page loop over a QPrinter) and the preview view.
class CPrintInfo
{
public:
    // The maximum page of a job whose pages have not been counted yet.
    static constexpr unsigned int kUncountedMaxPage = 0xFFFF;
    // By default a job without a page count stops after this many pages
    // even when its view never says that it has no more.
    static constexpr unsigned int kOpenEndedPageLimit = 1000;

    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    // The range a view offers (minimum and maximum page) and the part of it
    // the user chose (from and to page; 0 stands for the range's end).
    void SetMinPage(unsigned int nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(unsigned int nMaxPage) { m_nMaxPage = nMaxPage; }
    unsigned int GetMinPage() const { return m_nMinPage; }
    unsigned int GetMaxPage() const { return m_nMaxPage; }
    void SetFromPage(unsigned int nFromPage) { m_nFromPage = nFromPage; }
    void SetToPage(unsigned int nToPage) { m_nToPage = nToPage; }
    unsigned int GetFromPage() const { return m_nFromPage; }
    unsigned int GetToPage() const { return m_nToPage; }
    // Whether the pages are counted: a maximum page other than the
    // uncounted mark.
    bool HasPageCount() const { return m_nMaxPage != kUncountedMaxPage; }

    QPrinter* GetPrinter() const { return m_pPrinter.get(); }
    // The print dialog on the printer, without parent, made on first use.
    QPrintDialog* GetPrintDialog();

    int m_bContinuePrinting = 1;
    unsigned int m_nCurPage = 1;
    unsigned int m_nNumPreviewPages;   // not used
    CString m_strPageDesc;
    void* m_lpUserData = nullptr;
    // The printer's page rectangle, taken on the first printed page.
    CRect m_rectDraw{0, 0, 0, 0};
    int m_nJobNumber = -1;
    // Set for a preview: preparing it shows no print dialog.
    int m_bPreview = 0;
    // The most pages one pass of a job without a page count prints.
    unsigned int m_nOpenEndedPageLimit = kOpenEndedPageLimit;

private:
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<QPrintDialog> m_pPD;   // destroyed before the printer
    unsigned int m_nMinPage = 1;
    unsigned int m_nMaxPage = kUncountedMaxPage;
    unsigned int m_nFromPage = 0;
    unsigned int m_nToPage = 0;
};

} // namespace qn
