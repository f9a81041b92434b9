#include "Dialogs/ParamControls/ColorCombo.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>

#include <algorithm>
#include <cstdlib>

namespace qn {

IMPLEMENT_DYNAMIC(CColorCombo, CComboBox)

namespace {

// The styles a colour combo clears and sets: a drop-down list of owner-drawn
// rows of one height, without stored strings.
constexpr unsigned int kClearedStyles = 0x233;
constexpr unsigned int kOwnerDrawnList = 0x13;

QColor FromColorRef(unsigned int colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace

void CColorCombo::ColorComboItem::InsertSelf(QComboBox* box, int index) const
{
    if (box == nullptr)
        return;
    QImage swatch(kIconSide, kIconSide, QImage::Format_RGB32);
    swatch.fill(FromColorRef(m_nColour));
    box->insertItem(index, QIcon(QPixmap::fromImage(swatch)), QString::fromUtf8(m_strText.GetString()));
}

CColorCombo::~CColorCombo()
{
    for (ColorComboItem* item : m_items)
        delete item;
    m_items.clear();
}

int CColorCombo::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = (cs.style & ~kClearedStyles) | kOwnerDrawnList;
    return CComboBox::PreCreateWindow(cs);
}

int CColorCombo::AddItem(unsigned int colour, CString text)
{
    auto* item = new ColorComboItem(colour, std::move(text));
    m_items.push_back(item);
    return AddString(reinterpret_cast<const char*>(static_cast<QNQtComboBoxItem*>(item)));
}

int CColorCombo::InsertItem(int index, unsigned int colour, CString text)
{
    auto* item = new ColorComboItem(colour, std::move(text));
    m_items.push_back(item);
    return InsertString(index, reinterpret_cast<const char*>(static_cast<QNQtComboBoxItem*>(item)));
}

void CColorCombo::RemoveItem(int index)
{
    ColorComboItem* item = GetItem(index);
    if (item == nullptr)
        return;
    DeleteString(static_cast<unsigned int>(index));
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    delete item;
}

CColorCombo::ColorComboItem* CColorCombo::GetItem(int index) const
{
    auto* item = static_cast<QNQtComboBoxItem*>(GetItemDataPtr(index));
    if (item == nullptr || GetItemData(index) == kNoItemData)
        return nullptr;
    // Only rows this combo made are its items.
    auto it = std::find(m_items.begin(), m_items.end(), item);
    return it != m_items.end() ? *it : nullptr;
}

int CColorCombo::GetBorder(CComboBox* combo)
{
    if (combo == nullptr)
        return 0;
    CRect client;
    combo->GetClientRect(&client);
    return client.Height() - combo->GetItemHeight(0);
}

bool CColorCombo::MeasureColorRow(CWnd* control, tagMEASUREITEMSTRUCT* record, const CString* text)
{
    CFont* font = control != nullptr ? control->GetFont() : nullptr;
    if (record == nullptr || font == nullptr)
        return false;
    const int height = std::abs(font->GetLogFontRecord().lfHeight);
    record->itemHeight = static_cast<unsigned int>(height);
    if (text == nullptr || control->GetSafeHwnd() == nullptr)
        return true;
    if (CDC* dc = control->GetDC()) {
        CFont* previous = dc->SelectObject(font);
        const CSize extent = dc->GetTextExtent(*text);
        dc->SelectObject(previous);
        control->ReleaseDC(dc);
        record->itemWidth = static_cast<unsigned int>(extent.cx + height + 3);
    }
    return true;
}

void CColorCombo::MeasureItem(tagMEASUREITEMSTRUCT* record)
{
    const auto* item = record != nullptr
                           ? reinterpret_cast<const ColorComboItem*>(static_cast<std::uintptr_t>(record->itemData))
                           : nullptr;
    if (!MeasureColorRow(this, record, item != nullptr ? &item->m_strText : nullptr))
        SetHandlerResult(false);
}

} // namespace qn
