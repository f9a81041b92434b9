// Button controls: push buttons, check boxes, radio buttons (single or of a
// group) and the bitmap button.
#pragma once

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

// Button styles.
enum : unsigned int
{
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4,
    BS_3STATE = 0x5,
    BS_AUTO3STATE = 0x6,
    BS_GROUPBOX = 0x7,
    BS_USERBUTTON = 0x8,
    BS_AUTORADIOBUTTON = 0x9,
    BS_GROUPRADIOBUTTON = 0xC,
    BS_OWNERDRAW = 0xB
};

// The control object of a button widget.  Values set from the program raise
// no Qt signals; the dialog connects the widget's signals itself.
class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    ~CButton() override;

    // Builds the button for the style's low four bits (push button, check
    // box, group box, radio button, grouped radio button); FALSE otherwise.
    virtual int Create(const char* lpszCaption, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                       unsigned int nID);
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;

    // 1 when checked, else 0.
    int GetCheck() const;
    // Makes the button checkable; a state above 0 checks it.
    void SetCheck(int nCheck);
    unsigned int GetState() const { return 0; }
    // Shows the button pressed or released.
    void SetState(int bHighlight);
    // A grouped radio button: the index of its group's checked button (-1
    // when none); any other button: 1 when checked, else 0.
    int Mac_GetValue() const;
    void Mac_SetValue(int value);
    unsigned int GetButtonStyle() const;
    void SetButtonStyle(unsigned int nStyle, int bRedraw = 1);

    void* SetIcon(void*) { return nullptr; }
    void* GetIcon() const { return nullptr; }
    void* SetBitmap(void*) { return nullptr; }
    void* GetBitmap() const { return nullptr; }
    void SetCursor(void*) override {}
    void* GetCursor() const { return nullptr; }

    // Buttons make no Qt connections of their own.
    void SetControlAction() override {}
    // WM_DRAWITEM goes to DrawItem; the rest to the window.
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}
};

// A button drawn from four images: normal, selected, focused and disabled.
class CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton() = default;
    ~CBitmapButton() override;

    // Releases the four images, then loads the named ones (the last three
    // may be null); TRUE only when every named image loaded.
    int LoadBitmaps(const char* lpszBitmapResource, const char* lpszBitmapResourceSel = nullptr,
                    const char* lpszBitmapResourceFocus = nullptr, const char* lpszBitmapResourceDisabled = nullptr);
    // Binds to the parent's control nID and loads the images named after
    // its caption with the endings U, D, F and X.
    int AutoLoad(unsigned int nID, CWnd* pParent);
    void SizeToContent();
    void DrawItem(tagDRAWITEMSTRUCT* lpDIS) override;

    CBitmap& NormalImage() { return m_bitmap; }

protected:
    void ReleaseImages();

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;
};

} // namespace qn
