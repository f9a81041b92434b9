#include "Dialogs/MidiEvents/ColorListBox.h"

#include "Dialogs/ParamControls/ColorCombo.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "UIResources/Theme.h"

#include <cstdint>
#include <cstdlib>

namespace qn {

IMPLEMENT_DYNAMIC(CColorListBox, CListBox)

namespace {

constexpr unsigned int kClearedStyles = 0x70;
constexpr unsigned int kOwnerDrawFixed = 0x10;
constexpr unsigned int kSelectedOrFocused = ODS_SELECTED | ODS_FOCUS;
// DT_EXTERNALLEADING | DT_SINGLELINE | DT_VCENTER.
constexpr unsigned int kTextFormat = 0x224;

} // namespace

CColorListBox::~CColorListBox()
{
    FreeItems();
}

int CColorListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~kClearedStyles) | kOwnerDrawFixed;
    return CListBox::PreCreateWindow(cs);
}

int CColorListBox::AddItem(unsigned int colour, CString text)
{
    return InsertItem(-1, colour, std::move(text));
}

int CColorListBox::InsertItem(int index, unsigned int colour, CString text)
{
    // The row keeps its text too, so that the list reads the same where
    // Qt paints it; the record is the row's item data.
    auto* item = new Item{colour, std::move(text)};
    const int row = InsertString(index, item->m_strText.GetString());
    if (row < 0) {
        delete item;
        return -1;
    }
    SetItemDataPtr(row, item);
    return row;
}

void CColorListBox::RemoveItem(int index)
{
    Item* item = GetItem(index);
    if (DeleteString(static_cast<unsigned int>(index)) >= 0)
        delete item;
}

CColorListBox::Item* CColorListBox::GetItem(int index) const
{
    if (index < 0 || index >= GetCount() || GetItemData(index) == kNoItemData)
        return nullptr;
    return static_cast<Item*>(GetItemDataPtr(index));
}

void CColorListBox::DrawItem(tagDRAWITEMSTRUCT* record)
{
    if (record == nullptr || record->hDC == nullptr)
        return;
    const bool highlighted = (record->itemState & kSelectedOrFocused) != 0;
    const COLORREF background = CTheme::GetColorRef(highlighted ? CTheme::PaletteRole::Highlight
                                                                : CTheme::PaletteRole::Base);
    const COLORREF text = CTheme::GetColorRef(highlighted ? CTheme::PaletteRole::HighlightedText
                                                          : CTheme::PaletteRole::Text);
    const auto* item = reinterpret_cast<const Item*>(static_cast<std::uintptr_t>(record->itemData));
    if (item == nullptr || static_cast<int>(record->itemID) < 0)
        return;
    CDC* dc = record->hDC;
    CRect row(record->rcItem);

    CPen pen(PS_SOLID, 0, background);
    CBrush fill(background);
    CPen* previousPen = dc->SelectObject(&pen);
    CBrush* previousBrush = dc->SelectObject(&fill);
    const COLORREF previousText = dc->SetTextColor(text);
    dc->Rectangle(row.left, row.top, row.right, row.bottom);

    // The swatch: a square as high as the row less 2 pixels on each side,
    // outlined with the pen the context had before.
    CBrush swatchBrush(item->m_nColour);
    dc->SelectObject(&swatchBrush);
    const int mode = dc->SetBkMode(TRANSPARENT);
    CRect swatch = row;
    swatch.DeflateRect(2, 2);
    swatch.right = swatch.left + swatch.Height();
    dc->SelectObject(previousPen);
    dc->Rectangle(swatch.left, swatch.top, swatch.right, swatch.bottom);

    CRect label = row;
    label.left = swatch.right + 1;
    CFont* previousFont = GetFont() != nullptr ? dc->SelectObject(GetFont()) : nullptr;
    dc->DrawText(item->m_strText, &label, kTextFormat);
    if (previousFont != nullptr)
        dc->SelectObject(previousFont);

    dc->SelectObject(previousBrush);
    dc->SetBkMode(mode);
    dc->SetTextColor(previousText);
}

void CColorListBox::MeasureItem(tagMEASUREITEMSTRUCT* record)
{
    const auto* item =
        record != nullptr ? reinterpret_cast<const Item*>(static_cast<std::uintptr_t>(record->itemData)) : nullptr;
    CColorCombo::MeasureColorRow(this, record, item != nullptr ? &item->m_strText : nullptr);
}

void CColorListBox::FreeItems()
{
    const int count = GetSafeHwnd() != nullptr ? GetCount() : 0;
    for (int row = 0; row < count; ++row) {
        delete GetItem(row);
        SetItemDataPtr(row, nullptr);
    }
    if (count > 0)
        ResetContent();
}

void CColorListBox::OnDestroy()
{
    FreeItems();
    CListBox::OnDestroy();
}

} // namespace qn
