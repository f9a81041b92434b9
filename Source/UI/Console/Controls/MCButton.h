// The console's bitmap button: three alternative bitmap sets (normal,
// pressed, disabled and hover images of bitmap-table identifiers) shown
// through a tool-button style sheet; the set in use changes with the
// transport state.  Hover is tracked, a double click counts as a second
// press; all drawing is the style sheet's.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"

namespace qn {

class CBitmap;
class CDC;

class CMCButton : public CButton
{
    DECLARE_DYNAMIC(CMCButton)
public:
    static constexpr int kSetCount = 3;

    CMCButton();
    // Creates the button as a child window and, on success, takes the six
    // identifiers in the order of SetBitmaps.
    CMCButton(const char* text, const RECT& rect, CWnd* parent, unsigned int id, unsigned int normal0,
              unsigned int pressed0, unsigned int normal1, unsigned int pressed1, unsigned int normal2,
              unsigned int pressed2);
    ~CMCButton() override;

    // The framework button's Create with the owner-draw style.
    int Create(const char* lpszCaption, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
               unsigned int nID) override;
    // Nothing: the style sheet draws.
    void DrawItem(tagDRAWITEMSTRUCT*) override {}
    // Applies the images of the set to the widget; nothing when the set has
    // no normal image.
    virtual void SetStyleSheet(int set);

    int SetBitmaps(unsigned int normal0, unsigned int pressed0, unsigned int normal1, unsigned int pressed1,
                   unsigned int normal2, unsigned int pressed2);
    int SetDisableBitmaps(unsigned int d0, unsigned int d1, unsigned int d2);
    int SetOverBitmaps(unsigned int h0, unsigned int h1, unsigned int h2);
    // A set outside 0 to 2, or the current one, is ignored.
    void UseBitmap(int set);
    int GetBitmapSet() const { return m_nCurrentSet; }
    // Binds to the parent's control; FALSE (nothing changed) without one.
    int SubclassDlgItem(unsigned int nID, CWnd* pParent);
    // Back to set 0, no hover, no identifiers (the style sheet stays).
    void Init();
    // The union of the sizes of the given images at the origin.
    CSize GetMaxBitmapSize() const;
    void DrawBitmap(CDC*, CBitmap*, CRect, CSize) {}
    bool IsHovered() const { return m_bHover != 0; }

    unsigned int GetNormalId(int set) const { return m_normal[set]; }
    unsigned int GetPressedId(int set) const { return m_pressed[set]; }
    unsigned int GetDisabledId(int set) const { return m_disabled[set]; }
    unsigned int GetHoverId(int set) const { return m_hover[set]; }

    void InstallHandlers() override;
    int OnEraseBkgnd(CDC*) override { return 1; }
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;

protected:
    // The owner-draw flag joins the button style without a redraw.
    void MarkOwnerDraw();
    // One identifier per set into the array, then the current set applied.
    int SetSetIds(unsigned int (&ids)[kSetCount], unsigned int id0, unsigned int id1, unsigned int id2);

    unsigned int m_normal[kSetCount] = {};
    unsigned int m_pressed[kSetCount] = {};
    unsigned int m_disabled[kSetCount] = {};
    unsigned int m_hover[kSetCount] = {};
    CSize m_normalSize[kSetCount] = {};
    CSize m_pressedSize[kSetCount] = {};
    CSize m_disabledSize[kSetCount] = {};
    CSize m_hoverSize[kSetCount] = {};
    int m_nCurrentSet = 0;
    unsigned char m_bHover = 0;
};

} // namespace qn
