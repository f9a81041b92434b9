// The colour dialog: Qt's colour dialog behind the Win32 shape, colours
// crossing its interface as 0x00BBGGRR.
//
// DoModal asks the modal seam first (request kind Other, text
// "CColorDialog", detail the initial colour as a QColor): a QColor (or a
// number 0x00BBGGRR) answers with the chosen colour, anything else cancels.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/GDI/Colors.h"

#include <QtWidgets/QColorDialog>

namespace qn {

class CWnd;

// The custom colours kept for the dialog: 16 entries, white at first.
struct _AFX_COLOR_STATE
{
    _AFX_COLOR_STATE();
    COLORREF m_crSavedCustom[16];
};

class CColorDialog : public QColorDialog
{
    Q_OBJECT
public:
    // Its own run-time class record, based on CObject's: the dialog is a Qt
    // dialog, not a framework window.
    static CRuntimeClass classCColorDialog;
    CRuntimeClass* GetRuntimeClass() const;

    explicit CColorDialog(COLORREF clrInit = 0, unsigned long dwFlags = 0, CWnd* pParentWnd = nullptr);
    ~CColorDialog() override;

    // 1 (IDOK) when a colour was chosen, else 2 (IDCANCEL).
    virtual int DoModal();
    COLORREF GetColor() const;
    void SetCurrentColor(COLORREF) {}
    static COLORREF* GetSavedCustomColors() { return nullptr; }
};

} // namespace qn
