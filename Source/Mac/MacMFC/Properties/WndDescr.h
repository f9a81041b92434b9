// The description of one dialog control through which the properties dialog
// edits (or only shows beside) a property item.  The property generator
// fills it; the dialog builds its control from it.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <list>

namespace qn {

// The variant of a control: for an edit 0 plain, 7 with an up-down control,
// 2 with a push button; for a slider 1 with a value label.
using WndType = int;

// Control kinds.
enum WndKind : int
{
    kWndStatic = 1,
    kWndButton = 2,
    kWndCheck = 3,
    kWndRadio = 4,
    kWndEdit = 6,
    kWndSpinInt = 7,
    kWndSpinDouble = 8,
    kWndCombo = 9,
    kWndSlider = 10
};

// Control identifiers: an item's auxiliary controls sit this far above its
// own identifier; controls that are only shown get kUnboundControlId (a
// static text 0).
constexpr int kAuxControlOffset = 0x4000;
constexpr int kUnboundControlId = 0xFFFF;

struct SWndDescr
{
    int kind = 0;
    WndType wndType = 0;
    int sorted = 0;            // combo box: 1 sorts the entries
    int radioIndex = 0;        // radio button: position in its group
    int minimum = 0;           // edit with up-down control, integer spin, slider
    int maximum = 0;
    double doubleMinimum = 0.0; // double spin control
    double doubleMaximum = 0.0;
    std::list<CString> texts;  // caption, combo entries, button caption or label format
    CRect rect{0, 0, 0, 0};    // place inside the group
    CRect auxRect{0, 0, 0, 0}; // an edit's push button or a slider's value label
    int controlId = 0;
    int colourFlag = 0;        // static: 1 makes it a solid swatch of `colour`
    int colour = 0;            // 0x00BBGGRR
    int pageOrdinal = 0;       // the page current at declaration
};

} // namespace qn
