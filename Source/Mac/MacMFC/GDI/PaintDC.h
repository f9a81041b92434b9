// The paint context of a window's paint handler and the print-preview
// context.  Windows are painted through their Qt widget's own painting, so a
// paint context has no painter; the preview context draws nothing (print
// preview is Qt's).
#pragma once

#include "Mac/MacMFC/GDI/DC.h"

namespace qn {

class CWnd;

class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    // The window is not used: the context has neither painter nor window.
    explicit CPaintDC(CWnd* pWnd);
};

class CPreviewDC : public CDC
{
    DECLARE_DYNAMIC(CPreviewDC)
public:
    CPreviewDC();

    void SetScaleRatio(int nNumerator, int nDenominator);
    void SetTopLeftOffset(CSize sizeTopLeft);
    int GetScaleNum() const { return m_nScaleNum; }
    int GetScaleDen() const { return m_nScaleDen; }
    CSize GetTopLeftOffset() const { return m_sizeTopLeft; }

    void SetAttribDC(void* painter) override;
    // The output painter can only be given by Attach.
    void SetOutputDC(void*) override {}
    void ReleaseOutputDC() override {}

    // Nothing is drawn and no state changes: 0, the size (0, 0), or the
    // context's current value.
    int SaveDC() override { return 0; }
    int RestoreDC(int) override { return 0; }
    CGdiObject* SelectStockObject(int) override { return nullptr; }
    CFont* SelectObject(CFont*) override { return nullptr; }
    using CDC::SelectObject;
    COLORREF SetBkColor(COLORREF) override { return GetBkColor(); }
    COLORREF SetTextColor(COLORREF) override { return GetTextColor(); }
    int SetMapMode(int) override { return 0; }
    CPoint SetViewportOrg(int, int) override { return GetViewportOrg(); }
    CPoint OffsetViewportOrg(int, int) override { return GetViewportOrg(); }
    CSize SetViewportExt(int, int) override { return CSize(0, 0); }
    CSize ScaleViewportExt(int, int, int, int) override { return CSize(0, 0); }
    CSize SetWindowExt(int, int) override { return CSize(0, 0); }
    CSize ScaleWindowExt(int, int, int, int) override { return CSize(0, 0); }
    int TextOut(int x, int y, const char* lpszString, int nCount) override;
    int ExtTextOut(int, int, unsigned int, const tagRECT*, const char*, unsigned int, int*) override { return 0; }
    CSize TabbedTextOut(int, int, const char*, int, int, int*, int) override { return CSize(0, 0); }
    int DrawText(const char*, int, tagRECT*, unsigned int) override { return 0; }
    int DrawTextEx(char*, int, tagRECT*, unsigned int, tagDRAWTEXTPARAMS*) override { return 0; }
    int GrayString(CBrush* pBrush, int (*lpfnOutput)(void*, long long, int), long long lpData, int nCount, int x,
                   int y, int nWidth, int nHeight) override;
    int Escape(int, int, const char*, void*) override { return 0; }

    void ComputeDeltas(CPoint&, int, int&, int&) {}
    void MirrorMappingMode(int) {}
    void MirrorFont() {}
    void MirrorAttributes() {}
    void MirrorViewportOrg() {}
    void ClipToPage() {}
    void PrinterDPtoScreenDP(tagPOINT*) const {}

private:
    int m_nScaleNum = 1;
    int m_nScaleDen = 1;
    CSize m_sizeTopLeft{8, 8};
    void* m_hFont = nullptr;
    void* m_hPrinterFont = nullptr;
};

} // namespace qn
