#include "Mac/MacMFC/Controls/ScrollListBox.h"

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "UIResources/Theme.h"

#include <QtCore/QEvent>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CScrollListBox, CListBox)

namespace {

using Role = CTheme::PaletteRole;

constexpr unsigned int kDrawEntire = 0x1;
constexpr unsigned int kDrawSelect = 0x2;
constexpr unsigned int kDrawFocus = 0x4;
constexpr unsigned int kTextFormat = DT_VCENTER | DT_SINGLELINE | 0x200;  // external leading
constexpr int kTextIndent = 5;
constexpr unsigned int kStyleOwnerDraw = 0x60;
constexpr unsigned int kRepaintAllFlags = 0x13;

// Key codes the list box turns into scroll codes.
constexpr unsigned int kKeyPrior = 0x21;
constexpr unsigned int kKeyNext = 0x22;
constexpr unsigned int kKeyEnd = 0x23;
constexpr unsigned int kKeyHome = 0x24;
constexpr unsigned int kKeyDown = 0x28;

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// The byte length of the first `characters` whole UTF-8 characters.
std::size_t PrefixOfCharacters(const std::string& text, std::size_t characters)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && IsContinuation(text[at]))
            ++at;
    }
    return at;
}

int Measure(CDC* dc, const std::string& text)
{
    return dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
}

} // namespace

CScrollListBox::CScrollListBox() = default;

CScrollListBox::~CScrollListBox()
{
    if (m_selectionConnection)
        QObject::disconnect(m_selectionConnection);
}

// ---------------------------------------------------------------------------
// Creation and settings

int CScrollListBox::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CListBox::Create(dwStyle | kStyleOwnerDraw, rect, pParentWnd, nID);
}

void CScrollListBox::SetFlags(unsigned int flags)
{
    m_nFlags = flags & 0xFFFFu;
    if ((flags & kNoRepaint) != 0)
        return;
    if (GetCurSel() >= 0)
        RepaintRow(GetCurSel());
    if ((flags & kRepaintAllFlags) != 0)
        RepaintList();
}

void CScrollListBox::SetListSysBkColor(int index)
{
    m_nSysBkColor = index;
    RepaintList();
}

int CScrollListBox::SetRightMargin(int margin)
{
    if (margin < 0)
        return -1;
    const int previous = m_nRightMargin;
    m_nRightMargin = margin;
    RepaintList();
    return previous;
}

void CScrollListBox::RepaintList()
{
    if (QListWidget* list = List())
        list->viewport()->update();
}

void CScrollListBox::RepaintRow(int row)
{
    if (QListWidgetItem* item = Row(row))
        List()->viewport()->update(List()->visualItemRect(item));
}

// ---------------------------------------------------------------------------
// Rows

tagSLB_ITEM_DATA* CScrollListBox::GetSlbItemDataPtr(int row) const
{
    if (Row(row) == nullptr)
        return nullptr;
    const auto address = static_cast<std::uintptr_t>(CListBox::GetItemData(row));
    const auto found = m_records.find(reinterpret_cast<const tagSLB_ITEM_DATA*>(address));
    return found != m_records.end() ? found->second.get() : nullptr;
}

tagSLB_ITEM_DATA* CScrollListBox::AttachRecord(int row)
{
    auto record = std::make_unique<tagSLB_ITEM_DATA>();
    SetDefaultItemData(record.get());
    tagSLB_ITEM_DATA* raw = record.get();
    if (CListBox::SetItemData(row, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(raw))) != 0)
        return nullptr;
    m_records.emplace(raw, std::move(record));
    return raw;
}

void CScrollListBox::FreeRecord(int row)
{
    tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(row);
    if (record == nullptr)
        return;
    CListBox::SetItemData(row, 0);
    m_records.erase(record);
}

int CScrollListBox::SetSlbItemDataPtr(int row, const tagSLB_ITEM_DATA* record)
{
    if (Row(row) == nullptr)
        return -1;
    tagSLB_ITEM_DATA* own = GetSlbItemDataPtr(row);
    if (record == nullptr) {
        FreeRecord(row);
        return 0;
    }
    if (own == record)
        return 0;
    const tagSLB_ITEM_DATA copy = *record;
    if (own == nullptr)
        own = AttachRecord(row);
    if (own == nullptr)
        return -1;
    *own = copy;
    RepaintRow(row);
    return 0;
}

void CScrollListBox::SetDefaultItemData(tagSLB_ITEM_DATA* record)
{
    if (record == nullptr)
        return;
    record->color = CTheme::GetColorRef(Role::Text);
    record->enabled = 1;
}

unsigned int CScrollListBox::GetItemColor(unsigned int row) const
{
    const tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(static_cast<int>(row));
    return record != nullptr ? record->color : 0xFFFFFFFFu;
}

int CScrollListBox::SetItemColor(unsigned int row, unsigned int colour)
{
    tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(static_cast<int>(row));
    if (record == nullptr)
        return -1;
    record->color = colour;
    InvalidateItem(static_cast<int>(row));
    return static_cast<int>(row);
}

int CScrollListBox::EnableItem(unsigned int row, int enabled)
{
    tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(static_cast<int>(row));
    if (record == nullptr)
        return -1;
    record->enabled = enabled;
    InvalidateItem(static_cast<int>(row));
    return static_cast<int>(row);
}

int CScrollListBox::IsItemEnabled(unsigned int row) const
{
    const tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(static_cast<int>(row));
    return record != nullptr ? record->enabled : -1;
}

unsigned long long CScrollListBox::GetItemData(int row) const
{
    const tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(row);
    return record != nullptr ? record->userValue : ~0ull;
}

void* CScrollListBox::GetItemDataPtr(int row) const
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetItemData(row)));
}

int CScrollListBox::SetItemData(int row, unsigned long long value)
{
    tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(row);
    if (record == nullptr)
        return -1;
    record->userValue = value;
    return 0;
}

int CScrollListBox::SetItemDataPtr(int row, void* value)
{
    return SetItemData(row, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(value)));
}

int CScrollListBox::SetText(unsigned int row, const CString& text)
{
    QListWidget* list = List();
    if (list == nullptr || row >= static_cast<unsigned int>(list->count()))
        return -1;
    const int selection = GetCurSel();
    const tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(static_cast<int>(row));
    const unsigned int colour = record != nullptr ? record->color : 0xFFFFFFFFu;
    {
        QNQtSignalBlock block{list->model()};
        list->item(static_cast<int>(row))->setText(QString::fromUtf8(text.GetString()));
    }
    SetItemColor(row, colour);
    if (selection >= 0 && GetCurSel() != selection) {
        QNQtSignalBlock block{list};
        SetCurSel(selection);
    }
    RepaintList();
    return static_cast<int>(row);
}

void CScrollListBox::InvalidateItem(int row)
{
    RepaintRow(row);
}

int CScrollListBox::IsVScrollBar()
{
    if (GetScrollBarCtrl(SB_VERT) != nullptr)
        return GetScrollLimit(SB_VERT) != 0 ? 1 : 0;
    const QListWidget* list = List();
    return list != nullptr && list->verticalScrollBar()->maximum() != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Columns

int CScrollListBox::GetTabPosition(int i) const
{
    return i >= 0 && i < static_cast<int>(m_tabPositions.size()) ? m_tabPositions[static_cast<std::size_t>(i)] : -1;
}

int CScrollListBox::EnableTab(unsigned int column, int enabled)
{
    if (column >= m_columns.size())
        return -1;
    m_columns[column].enabled = enabled;
    RepaintList();
    return static_cast<int>(column);
}

int CScrollListBox::IsTabEnabled(unsigned int column) const
{
    return column < m_columns.size() ? m_columns[column].enabled : 0;
}

int CScrollListBox::SetTabColor(unsigned int column, unsigned int colour)
{
    if (column >= m_columns.size())
        return -1;
    m_columns[column].color = colour;
    RepaintList();
    return static_cast<int>(column);
}

unsigned int CScrollListBox::GetTabColor(unsigned int column) const
{
    return column < m_columns.size() ? m_columns[column].color : 0xFFFFFFFFu;
}

int CScrollListBox::OnSetTabStops(int count, const int* stops)
{
    m_nTabCount = std::max(count, 0);
    if (stops == nullptr)
        m_nTabCount = 0;
    m_tabPositions.clear();
    auto* dialog = dynamic_cast<CDialog*>(GetParent());
    for (int i = 0; i < m_nTabCount; ++i) {
        CRect stop(stops[i], 0, stops[i], 0);
        if (dialog != nullptr)
            dialog->MapDialogRect(&stop);
        m_tabPositions.push_back(stop.left);
    }
    tagSLB_ITEM_DATA column;
    SetDefaultItemData(&column);
    m_columns.assign(static_cast<std::size_t>(m_nTabCount) + 1, column);
    RepaintList();
    return 1;
}

// ---------------------------------------------------------------------------
// Drawing

bool CScrollListBox::IsDrawnSelected(const tagSLB_ITEM_DATA* record, unsigned int itemState) const
{
    const bool enabled = GetSafeHwnd() == nullptr || IsWindowEnabled() != 0;
    return enabled && (itemState & ODS_SELECTED) != 0 && record != nullptr &&
           (record->enabled != 0 || (m_nFlags & kDisabledNotSelected) == 0);
}

unsigned int CScrollListBox::GetDrawCellColor(const tagSLB_ITEM_DATA* record, unsigned int column,
                                              bool selected) const
{
    if (GetSafeHwnd() != nullptr && IsWindowEnabled() == 0)
        return CTheme::GetColorRef(Role::DisabledText);
    static const tagSLB_ITEM_DATA kNone{};
    const tagSLB_ITEM_DATA& row = record != nullptr ? *record : kNone;
    const tagSLB_ITEM_DATA& cell = column < m_columns.size() ? m_columns[column] : kNone;
    const bool rowColours = (m_nFlags & kRowColours) != 0;
    unsigned int colour = rowColours ? row.color : cell.color;
    if (selected && (m_nFlags & kKeepColoursSelected) == 0)
        colour = CTheme::GetColorRef(Role::HighlightedText);
    if (rowColours && row.color != cell.color)
        colour = row.color;
    const bool enabled = (m_nFlags & kEnabledByRowOrColumn) != 0 ? (row.enabled != 0 || cell.enabled != 0)
                                                                  : (row.enabled != 0 && cell.enabled != 0);
    return enabled ? colour : CTheme::GetColorRef(Role::DisabledText);
}

CString CScrollListBox::TruncTextWithDots(CDC* dc, CRect cell, const CString& text) const
{
    cell.right -= m_nRightMargin;
    cell.NormalizeRect();
    if (cell.IsRectEmpty() || dc == nullptr)
        return CString();
    const std::string whole(text.GetString());
    const int width = cell.Width();
    if (Measure(dc, whole) <= width)
        return text;
    // Grow a prefix one character at a time up to the first that no longer
    // fits with the dots; a character is never split.
    std::size_t fitting = 0;
    for (std::size_t characters = 1;; ++characters) {
        const std::size_t bytes = PrefixOfCharacters(whole, characters);
        if (Measure(dc, whole.substr(0, bytes) + "...") > width || bytes >= whole.size())
            break;
        fitting = bytes;
    }
    return CString((whole.substr(0, fitting) + "...").c_str());
}

void CScrollListBox::DrawItem(tagDRAWITEMSTRUCT* item)
{
    if (item == nullptr || item->hDC == nullptr)
        return;
    CDC* dc = item->hDC;
    const int row = static_cast<int>(item->itemID);
    CRgn clip;
    bool clipped = false;
    if (!m_rectEdit.IsRectEmpty()) {
        CRect excluded = m_rectEdit;
        excluded.OffsetRect(dc->GetViewportOrg());
        CRect box(0, 0, 0, 0);
        dc->GetClipBox(&box);
        CRect parts[4] = {box, box, box, box};
        parts[0].right = excluded.left;
        parts[1].left = excluded.right;
        parts[2].top = excluded.bottom;
        parts[3].bottom = excluded.top;
        clip.CreateRectRgn(0, 0, 0, 0);
        for (const CRect& part : parts) {
            if (part.IsRectEmpty())
                continue;
            CRgn piece;
            piece.CreateRectRgnIndirect(&part);
            clip.CombineRgn(&clip, &piece, RGN_OR);
        }
        dc->SelectClipRgn(&clip);
        clipped = true;
    }
    if ((item->itemAction & (kDrawEntire | kDrawSelect)) != 0) {
        const tagSLB_ITEM_DATA* record = GetSlbItemDataPtr(row);
        if (record == nullptr) {
            if (clipped)
                dc->SelectClipRgn(nullptr);
            return;
        }
        const COLORREF oldText = dc->GetTextColor();
        const COLORREF oldBack = dc->GetBkColor();
        const int oldMode = dc->GetBkMode();
        const bool selected = IsDrawnSelected(record, item->itemState);
        const COLORREF back = CTheme::GetColorRef(selected ? Role::Highlight : Role::Base);
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(back);
        CString text;
        GetText(row, text);
        const CRect rect(item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom);
        if (m_nTabCount == 0) {
            dc->FillSolidRect(&rect, back);
            dc->SetTextColor(GetDrawCellColor(record, 0, selected));
            CRect cell = rect;
            dc->DrawText(text, &cell, kTextFormat);
        } else {
            const std::string whole(text.GetString());
            std::size_t at = 0;
            for (int c = 0; c <= m_nTabCount; ++c) {
                std::string piece;
                if (at < whole.size()) {
                    const std::size_t tab = whole.find('\t', at);
                    piece = whole.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
                    at = tab == std::string::npos ? whole.size() : tab + 1;
                }
                CRect cell(c == 0 ? rect.left : m_tabPositions[static_cast<std::size_t>(c - 1)], rect.top,
                           c == m_nTabCount ? rect.right : m_tabPositions[static_cast<std::size_t>(c)], rect.bottom);
                dc->FillSolidRect(&cell, back);
                dc->SetTextColor(GetDrawCellColor(record, static_cast<unsigned int>(c), selected));
                if (c == 0)
                    cell.left += GetDrawingOffset();
                if (c == m_nDotColumn) {
                    CRect dot = cell;
                    dot.DeflateRect(2, 2);
                    if (dot.Width() > dot.Height()) {
                        dot.right = dot.left + dot.Height();
                    } else if (dot.Height() > dot.Width()) {
                        dot.top += (dot.Height() - dot.Width()) / 2;
                        dot.bottom = dot.top + dot.Width();
                    }
                    const COLORREF ink = CTheme::GetColorRef(Role::Text);
                    CBrush brush(ink);
                    CPen pen(PS_SOLID, 1, ink);
                    CBrush* oldBrush = dc->SelectObject(&brush);
                    CPen* oldPen = dc->SelectObject(&pen);
                    dc->Ellipse(&dot);
                    dc->SelectObject(oldBrush);
                    dc->SelectObject(oldPen);
                    continue;
                }
                CString shown(piece.c_str());
                if ((m_nFlags & kCutWithDots) != 0)
                    shown = TruncTextWithDots(dc, cell, shown);
                CRect textCell = cell;
                textCell.left += kTextIndent;
                dc->DrawText(shown, &textCell, kTextFormat);
                if (m_nRightMargin > 0) {
                    const CRect strip(std::max<long>(0, cell.left - m_nRightMargin), cell.top, cell.left, cell.bottom);
                    if (!strip.IsRectEmpty())
                        dc->FillSolidRect(&strip, back);
                }
            }
        }
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBack);
        dc->SetBkMode(oldMode);
    }
    if ((item->itemAction & kDrawFocus) != 0)
        dc->DrawFocusRect(&item->rcItem);
    if (clipped)
        dc->SelectClipRgn(nullptr);
}

void CScrollListBox::MeasureItem(tagMEASUREITEMSTRUCT* measure)
{
    if (measure == nullptr || GetSafeHwnd() == nullptr)
        return;
    const QFontMetrics metrics(GetSafeHwnd()->font());
    measure->itemWidth = static_cast<unsigned int>(-1);
    measure->itemHeight = static_cast<unsigned int>(metrics.height());
}

// ---------------------------------------------------------------------------
// Handlers of the base list box

int CScrollListBox::OnInsertString(int row, unsigned long long)
{
    if (row < 0)
        return row;
    return AttachRecord(row) != nullptr ? row : -1;
}

int CScrollListBox::OnAddString(int row, unsigned long long data)
{
    return OnInsertString(row, data);
}

int CScrollListBox::OnDeleteString(int row, unsigned long long)
{
    if (GetSlbItemDataPtr(row) == nullptr)
        return -1;
    FreeRecord(row);
    return 0;
}

int CScrollListBox::OnResetContent(int, unsigned long long)
{
    for (int row = 0; row < GetCount(); ++row)
        FreeRecord(row);
    m_records.clear();
    return 0;
}

// ---------------------------------------------------------------------------
// Window handlers

void CScrollListBox::OnDestroy()
{
    ResetContent();
    CListBox::OnDestroy();
}

int CScrollListBox::OnEraseBkgnd(CDC* pDC)
{
    if (pDC != nullptr) {
        CRect client(0, 0, 0, 0);
        GetClientRect(&client);
        pDC->FillSolidRect(&client, GetSysColor(m_nSysBkColor));
    }
    return 1;
}

unsigned int CScrollListBox::ScrollCodeOfKey(unsigned int key)
{
    switch (key) {
    case kKeyPrior: return SB_PAGEUP;
    case kKeyNext: return SB_PAGEDOWN;
    case kKeyEnd: return SB_BOTTOM;
    case kKeyHome: return SB_TOP;
    case kKeyDown: return SB_LINEDOWN;
    default: return SB_LINEUP;
    }
}

void CScrollListBox::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    if (CWnd* owner = GetParent())
        owner->OnVScroll(nSBCode & 0xFFFFu, nPos & 0xFFFFu, nullptr);
}

void CScrollListBox::OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
{
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    if (CWnd* owner = GetParent())
        owner->OnVScroll(ScrollCodeOfKey(nChar), 0, nullptr);
}

void CScrollListBox::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CListBox::OnLButtonDown(nFlags, point);
    CWnd* owner = GetParent();
    QListWidget* list = List();
    if (owner == nullptr || list == nullptr || owner->GetSafeHwnd() == nullptr)
        return;
    // From the list's client through the screen to the owner's client.
    const QPoint inOwner =
        owner->GetSafeHwnd()->mapFromGlobal(list->viewport()->mapToGlobal(QPoint(point.x, point.y)));
    owner->OnLButtonDown(nFlags, CPoint(inOwner.x(), inOwner.y()));
}

void CScrollListBox::OnSelChange()
{
    if (CWnd* owner = GetParent())
        owner->OnVScroll(SB_ENDSCROLL, static_cast<unsigned int>(std::max(GetTopIndex(), 0)) & 0xFFFFu, nullptr);
}

CScrollBar* CScrollListBox::GetScrollBarCtrl(int bar) const
{
    CWnd* owner = GetParent();
    if (owner == nullptr)
        return nullptr;
    if (bar == SB_VERT)
        return dynamic_cast<CScrollBar*>(owner->GetDlgItem(kOwnerScrollBar));
    return CListBox::GetScrollBarCtrl(bar);
}

void CScrollListBox::InstallHandlers()
{
    CListBox::InstallHandlers();
    QListWidget* list = List();
    if (list == nullptr || !TellsOwnerOfInput() || m_pWatched == list)
        return;
    if (m_selectionConnection)
        QObject::disconnect(m_selectionConnection);
    m_pWatched = list;
    RegisterForQtEvents({QEvent::KeyPress}, list);
    RegisterForQtEvents({QEvent::MouseButtonPress}, list->viewport());
    m_selectionConnection = QObject::connect(list, &QListWidget::currentRowChanged, list, [this] { OnSelChange(); });
}

} // namespace qn
