// The records of owner-drawn controls (the messages that carry them are
// in WinTypes.h).
#pragma once

#include "Mac/MacMFC/Core/WinTypes.h"

class QWidget;

namespace qn {

class CDC;

// Item states of a drawing record.
enum : unsigned int
{
    ODS_SELECTED = 0x0001,
    ODS_DISABLED = 0x0004,
    ODS_FOCUS = 0x0010
};

struct tagDRAWITEMSTRUCT
{
    unsigned int CtlType = 0;
    unsigned int CtlID = 0;
    unsigned int itemID = 0;
    unsigned int itemAction = 0;
    unsigned int itemState = 0;
    QWidget* hwndItem = nullptr;
    CDC* hDC = nullptr;
    tagRECT rcItem = {0, 0, 0, 0};
    unsigned long long itemData = 0;
};
using DRAWITEMSTRUCT = tagDRAWITEMSTRUCT;
using LPDRAWITEMSTRUCT = tagDRAWITEMSTRUCT*;

struct tagMEASUREITEMSTRUCT
{
    unsigned int CtlType = 0;
    unsigned int CtlID = 0;
    unsigned int itemID = 0;
    unsigned int itemWidth = 0;
    unsigned int itemHeight = 0;
    unsigned long long itemData = 0;
};
using MEASUREITEMSTRUCT = tagMEASUREITEMSTRUCT;
using LPMEASUREITEMSTRUCT = tagMEASUREITEMSTRUCT*;

struct tagDELETEITEMSTRUCT
{
    unsigned int CtlType = 0;
    unsigned int CtlID = 0;
    unsigned int itemID = 0;
    QWidget* hwndItem = nullptr;
    unsigned long long itemData = 0;
};
using DELETEITEMSTRUCT = tagDELETEITEMSTRUCT;
using LPDELETEITEMSTRUCT = tagDELETEITEMSTRUCT*;

struct tagCOMPAREITEMSTRUCT
{
    unsigned int CtlType = 0;
    unsigned int CtlID = 0;
    QWidget* hwndItem = nullptr;
    unsigned int itemID1 = 0;
    unsigned long long itemData1 = 0;
    unsigned int itemID2 = 0;
    unsigned long long itemData2 = 0;
    unsigned int dwLocaleId = 0;
};
using COMPAREITEMSTRUCT = tagCOMPAREITEMSTRUCT;
using LPCOMPAREITEMSTRUCT = tagCOMPAREITEMSTRUCT*;

} // namespace qn
