#include "App/MidiViews/GrCtControllerCmb.h"

#include "App/MidiViews/MidiControllersView.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <algorithm>
#include <cstdint>

namespace qn {

IMPLEMENT_DYNAMIC(CGrCtControllerCmb, CComboBox)

namespace {

constexpr std::uintptr_t kArrowCursor = 0x7F00;
constexpr unsigned int kHighlightStates = ODS_SELECTED | ODS_FOCUS;
constexpr int kRowsTall = 18;
constexpr int kControllers = 127;
constexpr int kTextIndent = 5;
// DT_NOCLIP | DT_VCENTER.
constexpr unsigned int kTextFormat = 0x104;
constexpr int kR2NotCopyPen = 4;
constexpr int kWhite = 0xFFFFFF;

} // namespace

CGrCtControllerCmb::CGrCtControllerCmb()
    : m_hArrow(LoadCursorA(nullptr, reinterpret_cast<const char*>(kArrowCursor)))
{
}

int CGrCtControllerCmb::CreateControllerCmb(CMidiControllersView* view, int width, int height)
{
    m_pView = view;
    const CRect rect(0, 0, width, kRowsTall * height);
    if (Create(kStyle, rect, view, kControlId) == 0) {
        m_pView = nullptr;
        return 0;
    }
    return 1;
}

int CGrCtControllerCmb::ItemHeightForBottom(int bottom)
{
    if (bottom < 17)
        return 15;
    if (bottom < 20)
        return 17;
    return 20;
}

void CGrCtControllerCmb::AdjustControllerCmb(int right, int bottom)
{
    if (GetSafeHwnd() == nullptr)
        return;
    const int h = ItemHeightForBottom(bottom);
    m_nItemHeight = h;
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    rect.top = bottom - h;
    rect.right = right;
    rect.bottom = bottom;
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), 1);
}

CString CGrCtControllerCmb::LaneText(unsigned long long itemData)
{
    if (itemData == kTempoData)
        return CString::LoadString_(kTempoText);
    if (itemData == kVelocityData)
        return CString::LoadString_(kVelocityText);
    return CString::LoadString_(kControllerTextBase + static_cast<unsigned int>(itemData));
}

int CGrCtControllerCmb::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    ResetContent();
    auto add = [this](unsigned int data) {
        const int row = AddString(LaneText(data).GetString());
        if (row >= 0)
            SetItemData(row, data);
    };
    add(kVelocityData);
    add(kTempoData);
    for (unsigned int controller = 1; controller <= kControllers; ++controller)
        add(controller);
    return 0;
}

void CGrCtControllerCmb::MeasureItem(tagMEASUREITEMSTRUCT* record)
{
    if (record == nullptr)
        return;
    if (m_pView == nullptr) {
        record->itemWidth = 64;
        record->itemHeight = 12;
    } else {
        record->itemWidth = 167;
        record->itemHeight = 15;
    }
}

void CGrCtControllerCmb::DrawItem(tagDRAWITEMSTRUCT* record)
{
    if (record == nullptr || record->hDC == nullptr)
        return;
    CDC* dc = record->hDC;
    CBrush white(kWhite);
    CBrush* previousBrush = dc->SelectObject(&white);
    const bool highlighted = (record->itemState & kHighlightStates) != 0 && GetDroppedState() != 0;
    const int previousMode = dc->SetROP2(highlighted ? kR2NotCopyPen : R2_COPYPEN);
    if (record->itemData > 0) {
        CRect r(record->rcItem);
        const int bkMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF previousText = dc->SetTextColor(highlighted ? kWhite : 0x000000);
        CFont font;
        font.CreateFont(std::min(r.Width(), r.Height()), 0, 0, 0, 300, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
        CFont* previousFont = dc->SelectObject(&font);
        CGdiObject* previousPen = dc->SelectStockObject(NULL_PEN);
        r.left += kTextIndent;
        dc->DrawText(LaneText(record->itemData), &r, kTextFormat);
        if (auto* pen = dynamic_cast<CPen*>(previousPen))
            dc->SelectObject(pen);
        dc->SelectObject(previousFont);
        dc->SetBkMode(bkMode);
        dc->SetTextColor(previousText);
    }
    dc->SetROP2(previousMode);
    dc->SelectObject(previousBrush);
}

int CGrCtControllerCmb::OnSetCursor(CWnd*, unsigned int, unsigned int)
{
    if (m_hArrow != nullptr)
        ::qn::SetCursor(m_hArrow, GetSafeHwnd());
    return 1;
}

} // namespace qn
