// A drop-down list whose rows are a colour and a text: each row inserts
// itself into the Qt combo box as a square icon filled with its colour and
// its text.  The combo owns its rows.  The channel list of the MIDI event
// controls derives from it.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CColorCombo : public CComboBox
{
    DECLARE_DYNAMIC(CColorCombo)
public:
    // The side of a row's icon, in pixels.
    static constexpr int kIconSide = 50;

    class ColorComboItem : public QNQtComboBoxItem
    {
    public:
        ColorComboItem(unsigned int colour, CString text) : m_nColour(colour), m_strText(std::move(text)) {}
        ~ColorComboItem() override = default;
        void InsertSelf(QComboBox* box, int index) const override;

        unsigned int m_nColour;  // 0x00BBGGRR
        CString m_strText;
    };

    CColorCombo() = default;
    ~CColorCombo() override;
    CColorCombo(const CColorCombo&) = delete;
    CColorCombo& operator=(const CColorCombo&) = delete;

    // A drop-down list of owner-drawn rows of one height, without stored
    // strings.
    int PreCreateWindow(CREATESTRUCT& cs) override;
    // Appends a row; its index, or -1.
    int AddItem(unsigned int colour, CString text);
    // Inserts a row at the index (the item is kept in insertion order).
    int InsertItem(int index, unsigned int colour, CString text);
    // Removes the row and deletes its item.
    void RemoveItem(int index);
    ColorComboItem* GetItem(int index) const;
    // The combo's client height less its row height.
    static int GetBorder(CComboBox* combo);
    // The rows in insertion order.
    const std::vector<ColorComboItem*>& GetItems() const { return m_items; }

    // The font's height; with a row, its text's width + the height + 3.
    // Without a font the default measuring applies.
    void MeasureItem(tagMEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    // The measuring of a colour row of a control (the combo's and the colour
    // list box's): false, nothing set, when the control has no font.
    static bool MeasureColorRow(CWnd* control, tagMEASUREITEMSTRUCT* record, const CString* text);

private:
    std::vector<ColorComboItem*> m_items;
};

} // namespace qn
