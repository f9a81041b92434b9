// The frame of the karaoke view: a band across the top of the main window's
// document area, a third of its height.
#pragma once

#include "App/MidiViews/MidiViews.h"

namespace qn {

class CMidiKaraokeFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiKaraokeFrame)
public:
    // The child frame's own first; then the top-left corner of the main
    // window's maximised child area, its full width and a third of its
    // height.
    int PreCreateWindow(CREATESTRUCT& cs) override;
    // The area fits a new window to its contents when it takes it: the
    // band is placed again once the window is there.  An arrangement the
    // user chose for all windows comes after and wins.
    void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible) override;
    // The place within an area of that size.
    static CRect PlaceIn(const CRect& area);
};

} // namespace qn
