// The drawing of the score structure tree: four columns of boxes joined by
// lines to their parents, in a white frame with a vertical scroll position.
// Column c spans c * width to (c + 1) * width; its boxes end kGap pixels
// before the next column, the gap carrying the connection lines.  Row r
// spans r * kRowHeight to (r + 1) * kRowHeight, shifted up by the scroll
// position.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/Font.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qn {

class CDC;
class CScrStrucTree;

// Up to four solid brushes pushed on a drawing context, each with its
// background colour; what is left is popped on destruction.
class CBrushStack
{
public:
    static constexpr int kDepth = 4;
    explicit CBrushStack(CDC* dc) : m_pDC(dc) {}
    ~CBrushStack();
    CBrushStack(const CBrushStack&) = delete;
    CBrushStack& operator=(const CBrushStack&) = delete;

    // The new depth; 0 (nothing changed) on a full stack or without a
    // context.
    int Push(uint32_t colour);
    // The new depth; 0 on an empty stack.
    int Pop();
    int GetDepth() const { return m_nDepth; }

private:
    int m_nDepth = 0;
    CDC* m_pDC;
    std::array<std::unique_ptr<CBrush>, kDepth> m_made;
    std::array<CBrush*, kDepth> m_replaced{};
    std::array<uint32_t, kDepth> m_background{};
};

// What a left-button press found.
struct CClickState
{
    static constexpr unsigned kWasSelected = 0x1;
    static constexpr unsigned kDragged = 0x2;

    CPoint m_index{-1, -1};  // the pressed element (column, index)
    CPoint m_cell{-1, -1};   // the cell recorded last (column, row)
    int m_nCount = 0;        // selected elements at the press
    unsigned m_nFlags = 0;

    void Reset() { *this = CClickState(); }
    void Set(const CPoint& index, const CPoint& cell, int selected, int count);
    bool Pressed() const { return m_index.x >= 0; }
};

class CScrStrucCtrl : public CStatic
{
    DECLARE_DYNAMIC(CScrStrucCtrl)
public:
    static constexpr int kRowHeight = 19;
    static constexpr int kGap = 40;
    static constexpr uint32_t kBoxFill = 0xF0FFF0;
    static constexpr uint32_t kSelectedFill = 0xFFF0F0;
    static constexpr uint32_t kSelectedBorder = 0xFF0000;

    CScrStrucCtrl();
    ~CScrStrucCtrl() override;

    void SetTree(CScrStrucTree* tree) { m_pTree = tree; }
    CScrStrucTree* GetTree() const { return m_pTree; }
    int GetColumnWidth() const { return m_nColumnWidth; }
    void SetColumnWidth(int width) { m_nColumnWidth = width; }
    // The visible part of the drawing: top is the scroll position.
    CRect& ViewRect() { return m_rcView; }
    int GetScrollPos() const { return m_rcView.top; }

    // The cell under a window point; false (and (-1, -1)) in a gap, left of
    // the first column, in a hidden column or without a tree.
    bool Locate(CPoint& cell, CPoint point) const;
    // The window rectangle of an element's box.
    bool GetCellRect(CRect& rect, const CPoint& index) const;
    // Moves the view so that the row is visible; true when it moved.
    bool MakeRowVisible(int row);

    int OnEraseBkgnd(CDC*) override { return 1; }
    void OnDraw(CDC* pDC) override;

private:
    CScrStrucTree* m_pTree = nullptr;  // not owned
    int m_nColumnWidth = 0;
    CRect m_rcView{0, 0, 0, 0};
    CFont m_font;
};

} // namespace qn
