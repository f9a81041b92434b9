// The score drawing context: construction, painting bracket, colours and
// drawing-object stacks, the calculation pass, page queries and the
// drawing of a page's frame, margins, number and image.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Drawing/OrlaneFont.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Pagging/ENFPage.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

// Each colour slot's setting and the colour used when there is none.
struct ColourSetting
{
    unsigned int property;
    unsigned int fallback;
};

constexpr ColourSetting kColourSettings[CScoreDC::kColourSlotCount] = {
    {1552, 0x000000},  // default
    {1554, 0x000000},  // 1st voice
    {1555, 0x0000CC},  // 2nd voice
    {1556, 0x00CC00},  // 3rd voice
    {1557, 0xCC0000},  // 4th voice
    {1558, 0x999999},  // hidden symbol
    {1559, 0x999999},  // 1st hidden voice
    {1560, 0x9999FF},  // 2nd hidden voice
    {1562, 0x99FF99},  // 3rd hidden voice
    {1563, 0xFF9999},  // 4th hidden voice
    {1564, 0x6DA4F4},  // selected
    {1565, 0x1FCD63},  // highlighted
    {1567, 0xFF008E},  // highlighted vertical event
    {1566, 0xFFFFFF},  // page background
    {1561, 0xC0FFFF},  // image page background
    {1553, 0xCCFFFF},  // error
    {1568, 0xF9EDD7},  // selected measure
    {1569, 0x86C888},  // margins
    {1570, 0xA44142},  // slurs
};

constexpr unsigned kShadowColour = 0x888888;
constexpr int kPageNumberSize = 1000;
// Height of one line of a page image's replacement text (pixels).
constexpr int kAltTextLine = 20;
// DrawText: one line, left-aligned, vertically centred.
constexpr unsigned kTextSingleLineCentred = 4;

// Each byte of `colour` taken `part` of the way toward `toward`:
// (byte * keep + toward byte * part) / (keep + part), truncated.
unsigned Blend(unsigned colour, unsigned toward, unsigned keep, unsigned part)
{
    unsigned result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned a = (colour >> shift) & 0xFF;
        const unsigned b = (toward >> shift) & 0xFF;
        result |= ((a * keep + b * part) / (keep + part)) << shift;
    }
    return result;
}

// Selects the last `count` displaced pens or brushes back, most recent
// first, and deletes the ones the context had made.
template <typename T>
void ReselectDisplaced(CDC* dc, std::vector<T*>& stack, int count)
{
    if (dc == nullptr)
        return;
    for (; count > 0 && !stack.empty(); --count) {
        T* displaced = stack.back();
        stack.pop_back();
        delete dc->SelectObject(displaced);
    }
}

} // namespace

CScoreDC::CScoreDC(CETextStyleMgr* styles) : m_pFont(std::make_unique<COrlaneFont>()), m_pTextStyles(styles)
{
    for (int slot = 0; slot < kColourSlotCount; ++slot)
        m_colours[slot] = kColourSettings[slot].fallback;
}

// The pens and brushes still on the stacks belong to the device.
CScoreDC::~CScoreDC() = default;

// The music font's text fonts follow the document's text-symbol settings;
// without a document it takes its fixed fallbacks.
void CScoreDC::SetDocument(CQuillatone4Doc* document)
{
    m_pFont->SetDocument(GetDocumentProperties(document));
}

int CScoreDC::Zoomed(int u) const
{
    return static_cast<int>(u * m_fZoom / 100.0);
}

int CScoreDC::DeviceX(int x) const
{
    return Zoomed(x + m_nCurrentX);
}

// ---------------------------------------------------------------------------
// Painting bracket

void CScoreDC::BeginPainting(CDC* dc, bool blackPrint, bool printing)
{
    m_pDC = dc;
    m_hDC = dc != nullptr ? dc->GetSafeHdc() : nullptr;
    m_bBlackPrint = blackPrint;
    m_bPrintMode = printing;
    m_bSuppressTabulatureRests = printing;
    for (int slot = 0; slot < kColourSlotCount; ++slot)
        m_colours[slot] = CGProperties::GetDword(kColourSettings[slot].property, kColourSettings[slot].fallback);
    m_nLineThickness = std::max(1, static_cast<int>(m_fZoom * kStemWidth / 100.0));
    m_pFont->Reset();
}

void CScoreDC::EndPainting()
{
    m_pDC = nullptr;
    m_hDC = nullptr;
}

// ---------------------------------------------------------------------------
// Colours and drawing-object stacks

void CScoreDC::SetPen(unsigned colour, int width, int style)
{
    if (m_pDC == nullptr)
        return;
    m_penStack.push_back(m_pDC->SelectObject(new CPen(style, width, colour)));
}

CPen* CScoreDC::GetPen() const
{
    return m_penStack.empty() ? nullptr : m_penStack.back();
}

void CScoreDC::RestorePen(int count)
{
    ReselectDisplaced(m_pDC, m_penStack, count);
}

void CScoreDC::SetBrush(unsigned colour)
{
    if (m_pDC == nullptr)
        return;
    m_brushStack.push_back(m_pDC->SelectObject(new CBrush(colour)));
}

CBrush* CScoreDC::GetBrush() const
{
    return m_brushStack.empty() ? nullptr : m_brushStack.back();
}

void CScoreDC::RestoreBrush(int count)
{
    ReselectDisplaced(m_pDC, m_brushStack, count);
}

void CScoreDC::SetTextColor(unsigned colour)
{
    if (m_pDC == nullptr)
        return;
    m_textColourStack.push_back(m_pDC->SetTextColor(colour));
}

void CScoreDC::RestoreTextColor(int count)
{
    if (m_pDC == nullptr)
        return;
    for (; count > 0 && !m_textColourStack.empty(); --count) {
        m_pDC->SetTextColor(m_textColourStack.back());
        m_textColourStack.pop_back();
    }
}

void CScoreDC::SetColor(unsigned colour)
{
    SetPen(colour, 0, PS_SOLID);
    SetBrush(colour);
    SetTextColor(colour);
}

void CScoreDC::RestoreColor(int count)
{
    RestoreTextColor(count);
    RestoreBrush(count);
    RestorePen(count);
}

void CScoreDC::SetROP2(int mode)
{
    if (m_pDC == nullptr)
        return;
    m_ropStack.push_back(m_pDC->SetROP2(mode));
}

void CScoreDC::RestoreROP2(int count)
{
    if (m_pDC == nullptr)
        return;
    for (; count > 0 && !m_ropStack.empty(); --count) {
        m_pDC->SetROP2(m_ropStack.back());
        m_ropStack.pop_back();
    }
}

unsigned CScoreDC::GetDefaultColor(int voice, unsigned flags, unsigned colour) const
{
    if ((flags & kStatePrintBlack) != 0)
        return 0x000000;
    const bool byVoice = m_bColorByVoice && voice >= 0 && voice < 4;
    unsigned result;
    if ((flags & kStateErase) != 0)
        result = m_colours[kColourPageBackground];
    else if ((flags & kStateHighlightedEvent) != 0)
        result = m_colours[kColourHighlightedEvent];
    else if ((flags & kStateHighlighted) != 0)
        result = m_colours[kColourHighlighted];
    else if ((flags & kStateSelected) != 0)
        result = m_colours[kColourSelected];
    else if ((flags & kStateSlur) != 0)
        result = m_colours[kColourSlurs];
    else if ((flags & kStateHidden) != 0)
        result = byVoice ? m_colours[kColourHiddenVoice1 + voice] : m_colours[kColourHidden];
    else if ((flags & kStateOwnColour) != 0)
        result = colour;
    else
        result = byVoice ? m_colours[kColourVoice1 + voice] : m_colours[kColourDefault];
    // Symbols off the active staff: two thirds of the way to the page.
    if ((flags & (kStateSelected | kStateHighlighted | kStateActiveStaff | kStateErase)) == 0)
        result = Blend(result, m_colours[kColourPageBackground], 1, 2);
    return result;
}

void CScoreDC::SetDefaultColor(unsigned flags, int voice, int colour)
{
    SetColor(GetDefaultColor(voice, flags, static_cast<unsigned>(colour)));
}

unsigned CScoreDC::GetBackSystemColor() const
{
    return Blend(m_colours[kColourDefault], m_colours[kColourPageBackground], 1, 7);
}

// ---------------------------------------------------------------------------
// Calculation pass

void CScoreDC::BeginCalculations(ViewModeType mode)
{
    m_pages.clear();
    m_keptPages.clear();
    m_staffMap.clear();
    m_pageMap.clear();
    m_lineDistanceCounts.clear();
    m_nCurrentX = 0;
    m_nRunningY = 0;
    m_nViewMode = static_cast<int>(mode);
    m_nNextPageX = m_nViewMode == 4 ? 0 : kPageStart;
    m_nNextPageY = m_nNextPageX;
    m_nWorkspaceBottom = 0;
    m_nWorkspaceRight = 0;
    m_nRowHeight = 0;
    m_nPagesInRow = 0;
    m_nCurrentPage = 0;
    m_nCurrentStaffIndex = -1;
    // The staves of the last pass may be gone with their pagination.
    m_pCurrentStaff = nullptr;
}

void CScoreDC::CalculatePage(const CENFPage* page, int width, int height, int leftMargin, int topMargin,
                             int rightMargin, int bottomMargin, int titleHeight, int composerHeight, bool closesRow)
{
    m_nCurrentX = m_nNextPageX + leftMargin;
    m_nRunningY = m_nNextPageY + topMargin + titleHeight + composerHeight;
    m_nCurrentPage = static_cast<int>(m_pages.size());
    m_nCurrentStaffIndex = -1;
    m_pageMap[page] = m_nCurrentPage;

    CDCPageInfo info;
    info.m_pPage = page;
    info.m_nSerial = page != nullptr ? page->GetSerial() : 0;
    info.m_before = CurrentState();
    info.m_nStartX = m_nCurrentX;
    info.m_rect = CRect(m_nNextPageX, m_nNextPageY, m_nNextPageX + width, m_nNextPageY + height);
    info.m_nTopMargin = topMargin;
    info.m_nLeftMargin = leftMargin;
    info.m_nBottomMargin = bottomMargin;
    info.m_nRightMargin = rightMargin;
    m_pages.push_back(std::move(info));

    m_nWorkspaceBottom = std::max(m_nWorkspaceBottom, m_nNextPageY + height);
    m_nWorkspaceRight = std::max(m_nWorkspaceRight, m_nNextPageX + width);
    m_nRowHeight = std::max(m_nRowHeight, height);
    const bool firstOfRow = m_nPagesInRow == 0;
    ++m_nPagesInRow;

    switch (m_nViewMode) {
    case 0:  // horizontal
        m_nNextPageX += width + kPageGap;
        break;
    case 1:  // vertical
    case 3:  // long
        m_nNextPageY += m_nRowHeight + kPageGap;
        m_nRowHeight = 0;
        break;
    case 2:  // facing
        if (firstOfRow && !closesRow) {
            m_nNextPageX += width + kPageGap;
        } else {
            m_nNextPageX = kPageStart;
            m_nNextPageY += m_nRowHeight + kPageGap;
            m_nRowHeight = 0;
            m_nPagesInRow = 0;
        }
        break;
    case 4:
        m_nNextPageX = 0;
        m_nNextPageY = 0;
        break;
    default:
        break;
    }
}

void CScoreDC::CalculateStaff(int staffNumber, const CENFStaff* staff, int lineX, int spaceAbove, int lineDistance,
                              int spaceBelow, int stavesInLine, bool joinedAbove, bool notLastOfGroup, bool first,
                              bool last, bool ossia, const std::vector<CENFOssiaEnds>& ossiaZones, int topPitch,
                              int bottomPitch)
{
    if (m_pages.empty())
        return;
    CDCPageInfo& page = m_pages[static_cast<std::size_t>(m_nCurrentPage)];
    m_nCurrentStaffIndex = static_cast<int>(page.m_staves.size());
    m_staffMap[staff] = {m_nCurrentPage, m_nCurrentStaffIndex};
    page.m_staffObjects.push_back(staff);

    m_nRunningY += spaceAbove;
    CDCStaffInfo info;
    info.m_nTop = Zoomed(m_nRunningY);
    info.m_nLineDistance = std::max(2, Zoomed(lineDistance));
    info.m_fLineDistance = lineDistance * m_fZoom / 100.0;
    info.m_nStaffX = m_nCurrentX + lineX;
    info.m_nSpaceAbove = Zoomed(spaceAbove);
    info.m_nSpaceBelow = Zoomed(spaceBelow);
    info.m_nStavesInLine = stavesInLine;
    info.m_nStaffNumber = staffNumber;
    info.m_bOssia = ossia;
    info.m_ossiaZones = ossiaZones;
    info.m_nTopPitch = topPitch;
    info.m_nBottomPitch = bottomPitch;
    info.m_nPositionFlags = (first ? CDCStaffInfo::kFirstInLine : 0) | (last ? CDCStaffInfo::kLastInLine : 0) |
                            (joinedAbove ? CDCStaffInfo::kJoinedAbove : 0) |
                            (notLastOfGroup ? CDCStaffInfo::kNoLastOfGroup : 0);
    ++m_lineDistanceCounts[info.m_nLineDistance];
    page.m_staves.push_back(std::move(info));

    m_nRunningY += (topPitch - bottomPitch) * lineDistance / 2 + spaceBelow;
}

CDCCalculationState CScoreDC::CurrentState() const
{
    CDCCalculationState state;
    state.m_nNextPageX = m_nNextPageX;
    state.m_nNextPageY = m_nNextPageY;
    state.m_nRowHeight = m_nRowHeight;
    state.m_nPagesInRow = m_nPagesInRow;
    state.m_nWorkspaceBottom = m_nWorkspaceBottom;
    state.m_nWorkspaceRight = m_nWorkspaceRight;
    return state;
}

void CScoreDC::RestoreState(const CDCCalculationState& state)
{
    m_nNextPageX = state.m_nNextPageX;
    m_nNextPageY = state.m_nNextPageY;
    m_nRowHeight = state.m_nRowHeight;
    m_nPagesInRow = state.m_nPagesInRow;
    m_nWorkspaceBottom = state.m_nWorkspaceBottom;
    m_nWorkspaceRight = state.m_nWorkspaceRight;
}

void CScoreDC::ForgetRecord(const CDCPageInfo& page)
{
    for (const CENFStaff* staff : page.m_staffObjects)
        m_staffMap.erase(staff);
    m_pageMap.erase(page.m_pPage);
    for (const CDCStaffInfo& staff : page.m_staves) {
        const auto counted = m_lineDistanceCounts.find(staff.m_nLineDistance);
        if (counted != m_lineDistanceCounts.end() && --counted->second <= 0)
            m_lineDistanceCounts.erase(counted);
    }
}

void CScoreDC::ResumeCalculations(int from, int kept)
{
    const std::size_t count = m_pages.size();
    const auto begin = std::min(static_cast<std::size_t>(std::max(from, 0)), count);
    const auto tail = std::min(static_cast<std::size_t>(std::max(kept, 0)), count - begin);
    // Records an earlier resumed pass set aside and never took back.
    for (const CDCPageInfo& page : m_keptPages)
        ForgetRecord(page);
    m_keptPages.assign(std::make_move_iterator(m_pages.end() - static_cast<std::ptrdiff_t>(tail)),
                       std::make_move_iterator(m_pages.end()));
    m_nKeptAt = count - tail;
    for (std::size_t i = begin; i < count - tail; ++i)
        ForgetRecord(m_pages[i]);
    const CDCCalculationState resume = begin < count ? m_pages[begin].m_before : m_finalState;
    m_pages.resize(begin);
    RestoreState(resume);
    // The current x a whole pass leaves: the last page's; the next page
    // registered sets its own.
    if (begin > 0)
        m_nCurrentX = m_pages.back().m_nStartX;
    m_nCurrentPage = static_cast<int>(begin);
    m_nCurrentStaffIndex = -1;
    // The staves of the pages that go may be gone with their pagination.
    m_pCurrentStaff = nullptr;
}

bool CScoreDC::AppendKeptPages()
{
    std::vector<CDCPageInfo> kept;
    kept.swap(m_keptPages);
    if (kept.empty())
        return true;
    if (m_pages.size() != m_nKeptAt || !(CurrentState() == kept.front().m_before)) {
        for (const CDCPageInfo& page : kept)
            ForgetRecord(page);
        return false;
    }
    for (CDCPageInfo& page : kept)
        m_pages.push_back(std::move(page));
    RestoreState(m_finalState);
    m_nCurrentX = m_nFinalX;
    m_nRunningY = m_nFinalRunningY;
    m_nCurrentPage = static_cast<int>(m_pages.size()) - 1;
    m_nCurrentStaffIndex = static_cast<int>(m_pages.back().m_staves.size()) - 1;
    return true;
}

unsigned long CScoreDC::GetPageSerial(int page) const
{
    const CDCPageInfo* info = GetPageInfo(page);
    return info != nullptr ? info->m_nSerial : 0;
}

void CScoreDC::FinishCalculations()
{
    m_finalState = CurrentState();
    m_nFinalX = m_nCurrentX;
    m_nFinalRunningY = m_nRunningY;
    // Records set aside that the pass did not take back are gone.
    for (const CDCPageInfo& page : m_keptPages)
        ForgetRecord(page);
    m_keptPages.clear();
    // The mean of the distances between the smallest and the largest; the
    // smallest when there is none between.
    if (m_lineDistanceCounts.empty()) {
        m_nTypicalLineDistance = INT_MAX;
        return;
    }
    const int smallest = m_lineDistanceCounts.begin()->first;
    const int largest = m_lineDistanceCounts.rbegin()->first;
    long long sum = 0;
    long long count = 0;
    for (const auto& [distance, staves] : m_lineDistanceCounts) {
        if (distance != smallest && distance != largest) {
            sum += static_cast<long long>(distance) * staves;
            count += staves;
        }
    }
    m_nTypicalLineDistance = count > 0 ? static_cast<int>(sum / count) : smallest;
}

const CDCPageInfo* CScoreDC::GetPageInfo(int page) const
{
    if (page < 0 || page >= static_cast<int>(m_pages.size()))
        return nullptr;
    return &m_pages[static_cast<std::size_t>(page)];
}

const CDCStaffInfo* CScoreDC::GetStaffInfo(int page, int staff) const
{
    const CDCPageInfo* info = GetPageInfo(page);
    if (info == nullptr || staff < 0 || staff >= static_cast<int>(info->m_staves.size()))
        return nullptr;
    return &info->m_staves[static_cast<std::size_t>(staff)];
}

void CScoreDC::PopCurrentX()
{
    if (m_savedX.empty())
        return;
    m_nCurrentX = m_savedX.back();
    m_savedX.pop_back();
}

int CScoreDC::PageIndexOf(const CENFPage* page) const
{
    const auto found = m_pageMap.find(page);
    return found != m_pageMap.end() ? found->second : 0;
}

// ---------------------------------------------------------------------------
// Page queries

int CScoreDC::FindPageForPoint(const CPoint& point) const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].m_rect.PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

int CScoreDC::FindPageBesidePoint(const CPoint& point) const
{
    int best = -1;
    long long nearest = 0;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const CRect& rect = m_pages[i].m_rect;
        if (point.y < rect.top || point.y > rect.bottom)
            continue;
        const long long away = point.x < rect.left    ? static_cast<long long>(rect.left) - point.x
                               : point.x > rect.right ? static_cast<long long>(point.x) - rect.right
                                                      : 0;
        if (best < 0 || away < nearest) {
            best = static_cast<int>(i);
            nearest = away;
        }
    }
    return best;
}

CPoint CScoreDC::GetPagePos(int page) const
{
    const CDCPageInfo* info = GetPageInfo(page);
    if (info == nullptr)
        return CPoint(0, 0);
    return CPoint(Zoomed(info->m_rect.left), Zoomed(info->m_rect.top));
}

CRect CScoreDC::GetPageWithoutShadowRect(int page) const
{
    const CDCPageInfo* info = GetPageInfo(page);
    if (info == nullptr)
        return CRect(0, 0, 0, 0);
    return CRect(Zoomed(info->m_rect.left), Zoomed(info->m_rect.top), Zoomed(info->m_rect.right),
                 Zoomed(info->m_rect.bottom));
}

CRect CScoreDC::GetPageWithShadowRect(int page) const
{
    CRect rect = GetPageWithoutShadowRect(page);
    if (GetPageInfo(page) == nullptr)
        return rect;
    const int shadow = Zoomed(kShadowSize) + 1;
    rect.right += shadow;
    rect.bottom += shadow;
    return rect;
}

CPoint CScoreDC::GetPageOrigin(int page) const
{
    const CDCPageInfo* info = GetPageInfo(page);
    return info != nullptr ? CPoint(info->m_rect.left, info->m_rect.top) : CPoint(0, 0);
}

CPoint CScoreDC::GetPageZoomedOrigin(int page) const
{
    return GetPagePos(page);
}

// ---------------------------------------------------------------------------
// Page drawing

void CScoreDC::PageRectangle(const CENFPage* page, bool imagePage)
{
    if (m_pDC == nullptr)
        return;
    m_nCurrentPage = PageIndexOf(page);
    const CDCPageInfo* info = GetPageInfo(m_nCurrentPage);
    if (info == nullptr)
        return;
    const int left = Zoomed(info->m_rect.left);
    const int top = Zoomed(info->m_rect.top);
    const int right = left + Zoomed(info->m_rect.Width());
    const int bottom = top + Zoomed(info->m_rect.Height());

    SetPen(0x000000, 0, PS_SOLID);
    SetBrush(m_colours[imagePage ? kColourImagePageBackground : kColourPageBackground]);
    m_pDC->Rectangle(left, top, right, bottom);
    RestoreBrush(1);
    RestorePen(1);

    const int shadow = Zoomed(kShadowSize) + 1;
    SetColor(kShadowColour);
    m_pDC->Rectangle(left + shadow, bottom, right + shadow, bottom + shadow);
    m_pDC->Rectangle(right, top + shadow, right + shadow, bottom + shadow);
    RestoreColor(1);
}

void CScoreDC::DrawMargins(const CENFPage* page, int top, int bottom, int left, int right)
{
    if (m_pDC == nullptr)
        return;
    const CDCPageInfo* info = GetPageInfo(PageIndexOf(page));
    if (info == nullptr)
        return;
    const int x0 = Zoomed(info->m_rect.left + left);
    const int y0 = Zoomed(info->m_rect.top + top);
    const int y1 = y0 + Zoomed(info->m_rect.Height() - top - bottom);
    const int x1 = x0 + Zoomed(info->m_rect.Width() - left - right);
    SetColor(m_colours[kColourMargins]);
    m_pDC->MoveTo(x0, y0);
    m_pDC->LineTo(x0, y1);
    m_pDC->LineTo(x1, y1);
    m_pDC->LineTo(x1, y0);
    m_pDC->LineTo(x0, y0);
    RestoreColor(1);
}

void CScoreDC::DrawPageNumber(const CENFPage* page, bool atTop, int offset, int leftMargin, int rightMargin,
                              int alignment, int number)
{
    if (m_pDC == nullptr)
        return;
    const CDCPageInfo* info = GetPageInfo(PageIndexOf(page));
    if (info == nullptr)
        return;
    const CRect& rect = info->m_rect;
    const double pageY = atTop ? static_cast<double>(rect.top) + offset
                               : static_cast<double>(rect.top) + rect.Height() - offset;
    const int y = static_cast<int>(pageY * m_fZoom / 100.0);
    SetColor(m_colours[kColourDefault]);
    const int size = Zoomed(kPageNumberSize);
    m_pFont->Use(m_pDC, size, size, m_fZoom);
    CString text;
    text.Format("%i", number);
    const int x0 = Zoomed(rect.left + leftMargin);
    const int w = Zoomed(rect.Width() - leftMargin - rightMargin);
    if (alignment == 0)
        m_pFont->DrawCenteredText((w + 2 * x0) / 2, y, COrlaneFont::kPageNumberSlot, text);
    else if (alignment < 0)
        m_pFont->DrawLeftAlignedText(x0, y, COrlaneFont::kPageNumberSlot, text);
    else
        m_pFont->DrawRightAlignedText(x0 + w, y, COrlaneFont::kPageNumberSlot, text);
    RestoreColor(1);
}

void CScoreDC::DrawPageImage(const CENFPage* page, CBitmap* image, CRect* /*clip*/)
{
    if (m_pDC == nullptr || image == nullptr)
        return;
    const CDCPageInfo* info = GetPageInfo(PageIndexOf(page));
    if (info == nullptr)
        return;
    const CPoint origin = m_pDC->GetViewportOrg();
    const int left = Zoomed(info->m_rect.left) + origin.x;
    const int top = Zoomed(info->m_rect.top) + origin.y;
    const CSize size = image->GetSize();
    m_pDC->DrawBitmap(CRect(left, top, left + size.cx, top + size.cy), *image, CRect(0, 0, 0, 0));
}

void CScoreDC::DrawPageImageAltText(const CENFPage* page, const CString& text, CRect* clip)
{
    if (m_pDC == nullptr)
        return;
    const CRect zoomed = GetPageWithoutShadowRect(PageIndexOf(page));
    if (GetPageInfo(PageIndexOf(page)) == nullptr)
        return;
    const int left = zoomed.left;
    const int right = clip != nullptr ? std::min(clip->right, zoomed.right) : zoomed.right;
    const int limit = clip != nullptr ? std::min(clip->bottom, zoomed.bottom) : zoomed.bottom;
    int y = zoomed.top;
    const char* bytes = text.GetString();
    const int length = text.GetLength();
    int start = 0;
    while (start <= length) {
        int end = start;
        while (end < length && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end > start) {
            if (y + kAltTextLine >= limit)
                return;
            CRect line(left, y + kAltTextLine, right, y + 2 * kAltTextLine);
            m_pDC->DrawText(bytes + start, end - start, &line, kTextSingleLineCentred);
            y += kAltTextLine;
        }
        start = end + 1;
    }
}

void CScoreDC::DrawDragRect(const CRect* rect, CSize /*size*/, const CRect* /*lastRect*/, CSize /*lastSize*/,
                            const CRect* clip, const CRect* /*clipLast*/)
{
    if (m_pDC == nullptr || rect == nullptr)
        return;
    CRect normal = *rect;
    normal.NormalizeRect();
    if (clip != nullptr) {
        CRect bounds = *clip;
        bounds.NormalizeRect();
        normal.IntersectRect(&normal, &bounds);
    }
    m_pDC->Mac_DragRect(&normal);
}

void CScoreDC::Rectangle(int left, int top, int right, int bottom)
{
    if (m_pDC == nullptr)
        return;
    const int x = Zoomed(left);
    const int y = Zoomed(top);
    int w = Zoomed(right - left);
    int h = Zoomed(bottom - top);
    if (w == 0)
        w = 1;
    if (h == 0)
        h = 1;
    m_pDC->Rectangle(x, y, x + w, y + h);
}

} // namespace qn
