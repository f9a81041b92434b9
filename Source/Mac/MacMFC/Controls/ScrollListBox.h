// An owner-drawn list box whose rows carry records of their own (text
// colour, enabled flag, a user value) and whose row texts are split at tab
// characters into columns, each with a colour and an enabled flag.  Rows or
// columns can be shown greyed, long column texts cut with "...", one column
// can show a filled circle, and the background comes from a system colour.
//
// The list box owns every row record: a record lives from the row's
// insertion to its deletion (or the list's reset), and the row's item data
// is only ever compared against the records the list box holds, never
// followed blindly.  Scrolling keys, presses and selection changes are told
// to the owner window directly through its handlers.
#pragma once

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qn {

class CDC;

// The record of a row and of a column.
//
// The scroll list box (Mac/MacMFC/Controls/ScrollListBox.h: qn::CScrollListBox, rows drawn in tab
// columns with per-row and per-column colours and enabling, long texts cut at whole characters with
// "...", a dot column; it owns its row records and checks a row's item data against them; keys,
// presses and selection changes go to the owner's OnVScroll and OnLButtonDown directly) and the list
// box with check boxes on it (Mac/MacMFC/Controls/CheckScrollListBox.h: qn::CCheckScrollListBox, whose
// owners draw its rows and read its widget themselves)
struct tagSLB_ITEM_DATA
{
    uint32_t color = 0;        // colour word 0x00BBGGRR
    int32_t enabled = 1;       // nonzero: enabled
    uint64_t userValue = 0;    // free for the owner (rows only)
};

class CScrollListBox : public CListBox
{
    DECLARE_DYNAMIC(CScrollListBox)
public:
    // Display flags.
    static constexpr unsigned int kRowColours = 0x1;
    static constexpr unsigned int kEnabledByRowOrColumn = 0x2;
    static constexpr unsigned int kDisabledNotSelected = 0x4;
    static constexpr unsigned int kKeepColoursSelected = 0x8;
    static constexpr unsigned int kCutWithDots = 0x10;
    // Argument of SetFlags only: store without repainting.
    static constexpr unsigned int kNoRepaint = 0x10000;
    // The owner's separate vertical scroll bar, when it has one.
    static constexpr int kOwnerScrollBar = 1168;

    CScrollListBox();
    ~CScrollListBox() override;

    // --- Creation and settings -------------------------------------------------

    // The base Create with the owner-draw and has-strings styles added.
    int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID) override;
    // Stores the low 16 bits; unless kNoRepaint, repaints the selected row,
    // and the whole control when a colour or enabling bit (0x13) is set.
    void SetFlags(unsigned int flags);
    unsigned int GetFlags() const { return m_nFlags; }
    void SetListSysBkColor(int index);
    int GetListSysBkColor() const { return m_nSysBkColor; }
    // The previous margin; a negative margin changes nothing and gives -1.
    int SetRightMargin(int margin);
    int GetRightMargin() const { return m_nRightMargin; }

    // --- Rows (a row outside the list counts as a row without record) ---------

    unsigned int GetItemColor(unsigned int row) const;
    int SetItemColor(unsigned int row, unsigned int colour);
    int EnableItem(unsigned int row, int enabled);
    int IsItemEnabled(unsigned int row) const;
    // The row's user value (all bits set without record).  These hide the
    // base's functions, whose item data holds the record itself.
    unsigned long long GetItemData(int row) const;
    void* GetItemDataPtr(int row) const;
    int SetItemData(int row, unsigned long long value);
    int SetItemDataPtr(int row, void* value);
    // The row's own record, or null.
    tagSLB_ITEM_DATA* GetSlbItemDataPtr(int row) const;
    // Null frees the row's record; any other record's fields are copied into
    // a record the list box owns (a record of this list box is taken as is).
    // 0, or -1 for a row outside the list.
    int SetSlbItemDataPtr(int row, const tagSLB_ITEM_DATA* record);
    // The theme's text colour, enabled.
    static void SetDefaultItemData(tagSLB_ITEM_DATA* record);
    // Replaces a row's text in place: the row keeps its record, its place
    // and the selection.  The row, or -1.
    int SetText(unsigned int row, const CString& text);
    void InvalidateItem(int row);
    // 1 when the control's vertical scroll range is not empty.
    int IsVScrollBar();

    // --- Columns (0 to the tab count; above it refused) -----------------------

    int EnableTab(unsigned int column, int enabled);
    int IsTabEnabled(unsigned int column) const;
    int SetTabColor(unsigned int column, unsigned int colour);
    unsigned int GetTabColor(unsigned int column) const;
    int GetTabCount() const { return m_nTabCount; }
    // The pixel position of tab stop i (0 ... count-1), or -1.
    int GetTabPosition(int i) const;

    // --- Drawing -----------------------------------------------------------------

    void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct) override;
    void MeasureItem(tagMEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    // The text cut at a whole character with "..." added so that it fits the
    // cell less the right margin; empty when nothing is left of the cell.
    CString TruncTextWithDots(CDC* dc, CRect cell, const CString& text) const;
    // The colour a cell of the row is drawn in.
    unsigned int GetDrawCellColor(const tagSLB_ITEM_DATA* record, unsigned int column, bool selected) const;
    // Whether the row is drawn selected, given its drawing state.
    bool IsDrawnSelected(const tagSLB_ITEM_DATA* record, unsigned int itemState) const;

    // --- Handlers of the base list box ---------------------------------------

    int OnSetTabStops(int count, const int* stops) override;
    int OnAddString(int row, unsigned long long data) override;
    int OnInsertString(int row, unsigned long long data) override;
    int OnDeleteString(int row, unsigned long long data) override;
    int OnResetContent(int row, unsigned long long data) override;

    // --- Window handlers ---------------------------------------------------------

    void OnDestroy() override;
    int OnEraseBkgnd(CDC* pDC) override;
    // Each tells the owner: scrolling and keys as its OnVScroll with the
    // scroll code, presses as its OnLButtonDown in its own coordinates.
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    // The owner hears SB_ENDSCROLL with the top row, to follow the list.
    virtual void OnSelChange();
    // For SB_VERT, the owner's scroll bar 1168 (null without owner).
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    // The first column's content moves right by this much.
    virtual int GetDrawingOffset() const { return 0; }
    // The scroll code a key tells the owner.
    static unsigned int ScrollCodeOfKey(unsigned int key);

    // An area of the client that row drawing leaves untouched while it is
    // not empty (the cell being edited).
    CRect m_rectEdit{0, 0, 0, 0};
    // The column drawn as a filled circle; -1 for none.
    int m_nDotColumn = -1;

protected:
    void InstallHandlers() override;
    // Whether presses, keys and selection changes are told to the owner;
    // a list box whose owner reads its widget itself turns this off.
    virtual bool TellsOwnerOfInput() const { return true; }

private:
    tagSLB_ITEM_DATA* AttachRecord(int row);
    void FreeRecord(int row);
    void RepaintList();
    void RepaintRow(int row);

    std::vector<int> m_tabPositions;
    int m_nTabCount = 0;
    std::vector<tagSLB_ITEM_DATA> m_columns;
    unsigned int m_nFlags = 0;
    int m_nSysBkColor = 5;
    int m_nRightMargin = 0;
    std::unordered_map<const tagSLB_ITEM_DATA*, std::unique_ptr<tagSLB_ITEM_DATA>> m_records;
    QPointer<QWidget> m_pWatched;
    QMetaObject::Connection m_selectionConnection;
};

} // namespace qn
