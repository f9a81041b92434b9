// The control object of a label, frame or picture area, and the base of
// the program's custom-painted areas, which draw through OnDraw; and the
// colour swatch's control object.
#pragma once

#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

struct tagDRAWITEMSTRUCT;

// Static styles.
enum : unsigned int
{
    SS_LEFT = 0x0,
    SS_CENTER = 0x1,
    SS_RIGHT = 0x2,
    SS_BLACKFRAME = 0x7,
    SS_NOTIFY = 0x0100
};

class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();
    ~CStatic() override;

    virtual int Create(const char* lpszText, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                       unsigned int nID = 0xFFFF);
    // A QLabel with the caption, aligned by the style.
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
    // With SS_NOTIFY the click goes to the parent as a command and counts
    // as handled; otherwise Qt handles it.
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    // A black frame (SS_BLACKFRAME) is framed in black; other styles leave
    // the painting to Qt.
    void OnDraw(CDC* pDC) override;
    int OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}
};

class CStaticColor : public CStatic
{
    DECLARE_DYNAMIC(CStaticColor)
public:
    CStaticColor();
    ~CStaticColor() override = default;

    // Fills the swatch with the colour (0x00BBGGRR).
    void SetColor(COLORREF colour);
};

} // namespace qn
