// The lane chooser in the top-left corner of the controllers view:
// "VELOCITY", "TEMPO" and the 127 MIDI controllers by number and name.  A
// row's item data is its lane number: 255 velocity, 254 tempo, 1 ... 127
// the controller.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"

namespace qn {

class CMidiControllersView;

class CGrCtControllerCmb : public CComboBox
{
    DECLARE_DYNAMIC(CGrCtControllerCmb)
public:
    static constexpr unsigned int kControlId = 32972;
    static constexpr unsigned int kStyle = 0x50200013;
    static constexpr unsigned int kVelocityData = 255;
    static constexpr unsigned int kTempoData = 254;
    static constexpr unsigned int kVelocityText = 33128;
    static constexpr unsigned int kTempoText = 33129;
    static constexpr unsigned int kControllerTextBase = 33000;

    CGrCtControllerCmb();

    // Made as a child of the view, as wide as its left margin.
    int CreateControllerCmb(CMidiControllersView* view, int width, int height);
    // Lays the control out in the view's corner: the row height follows the
    // corner's height (15 below 17, 17 up to 19, else 20) and the control
    // ends at (right, bottom).
    void AdjustControllerCmb(int right, int bottom);
    // The row height the last layout chose (0 before any).
    int GetAdjustedItemHeight() const { return m_nItemHeight; }
    static int ItemHeightForBottom(int bottom);
    // The text of a row's lane.
    static CString LaneText(unsigned long long itemData);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void MeasureItem(tagMEASUREITEMSTRUCT* lpMeasureItemStruct) override;
    void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct) override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;

private:
    CMidiControllersView* m_pView = nullptr;
    void* m_hArrow = nullptr;
    int m_nItemHeight = 0;
};

} // namespace qn
