// A list box whose rows are a colour and a text, drawn as a square swatch
// followed by the text in the theme's colours.  The list box owns its rows'
// records and frees them when its window goes.
#pragma once

#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CColorListBox : public CListBox
{
    DECLARE_DYNAMIC(CColorListBox)
public:
    struct Item
    {
        unsigned int m_nColour = 0;  // 0x00BBGGRR
        CString m_strText;
    };

    CColorListBox() = default;
    ~CColorListBox() override;
    CColorListBox(const CColorListBox&) = delete;
    CColorListBox& operator=(const CColorListBox&) = delete;

    // Owner-drawn rows of one height without stored strings.
    int PreCreateWindow(CREATESTRUCT& cs) override;
    // Appends a row; its index, or -1.
    int AddItem(unsigned int colour, CString text);
    int InsertItem(int index, unsigned int colour, CString text);
    void RemoveItem(int index);
    Item* GetItem(int index) const;

    void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct) override;
    // As the colour combo's; without a font nothing is set.
    void MeasureItem(tagMEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    void OnDestroy() override;

private:
    // Frees every row's record and empties the list.
    void FreeItems();
};

} // namespace qn
