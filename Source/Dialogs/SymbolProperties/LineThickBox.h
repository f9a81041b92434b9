// An owner-drawn combo box that shows line thicknesses (each item's data
// value, in pixels) as black bars with their numbers.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"

namespace qn {

class CLineThickBox : public CComboBox
{
public:
    static constexpr unsigned int kItemHeight = 16;
    // The thickest bar drawn; thicker values are drawn this thick.
    static constexpr int kThickestBar = 10;

    // Every item is kItemHeight pixels high.
    void MeasureItem(tagMEASUREITEMSTRUCT* item) override;
    // The item's background (the highlight when selected), and for a value
    // above 0 its bar inset 7 on the left and 21 on the right, with the
    // value written beside it.
    void DrawItem(tagDRAWITEMSTRUCT* item) override;
};

} // namespace qn
