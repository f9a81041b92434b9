// The font dialog: Qt's font dialog behind the Win32 shape, the chosen font
// crossing its interface as a LOGFONT.
//
// DoModal asks the modal seam first (request kind Other, text
// "CFontDialog", detail the current font as a QFont): a QFont answers with
// the chosen font, anything else cancels.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/GDI/LogFont.h"

#include <QtWidgets/QFontDialog>

namespace qn {

class CDC;
class CWnd;

// The Win32 font-choice record, as far as the dialog fills it.
struct tagCHOOSEFONTA
{
    unsigned int lStructSize = 0;
    void* hDC = nullptr;
    tagLOGFONTA* lpLogFont = nullptr;
    unsigned long Flags = 0;
    COLORREF rgbColors = 0;
    void* lpfnHook = nullptr;
    char* lpszStyle = nullptr;
};

class CFontDialog : public QFontDialog
{
    Q_OBJECT
public:
    // Its own run-time class record, based on CObject's: the dialog is a Qt
    // dialog, not a framework window.
    static CRuntimeClass classCFontDialog;
    CRuntimeClass* GetRuntimeClass() const;

    static constexpr unsigned int kRecordSize = 104;
    static constexpr unsigned long kPrinterFonts = 0x2;
    static constexpr unsigned long kEnableHook = 0x8;
    static constexpr unsigned long kInitFromLogFont = 0x40;

    explicit CFontDialog(tagLOGFONTA* lplfInitial = nullptr, unsigned long dwFlags = 0, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);
    ~CFontDialog() override;

    // 1 (IDOK) with the chosen font stored in the record's LOGFONT (the
    // caller's when one was given), else 2 (IDCANCEL) changing nothing.
    virtual int DoModal();
    void GetCurrentFont(tagLOGFONTA* lplf) const;

    // Closes the running font dialog, if any, as rejected.  TRUE.
    static int ReEnterModalLoop();
    void Dispose() { deleteLater(); }
    int InstallHandlersEx() { return 0; }
    int CreateEventTarget() { return 0; }

    const tagCHOOSEFONTA& GetRecord() const { return m_cf; }

    // The font dialog running modally, or null.
    static CFontDialog* sm_fontDialog;

    tagCHOOSEFONTA m_cf;
    tagLOGFONTA m_lf{};
    char m_szStyleName[64] = {};

private:
    // Stores the chosen font in the record's LOGFONT.
    void StoreFont(const QFont& font);

    CWnd* m_pParentWnd;
};

} // namespace qn
