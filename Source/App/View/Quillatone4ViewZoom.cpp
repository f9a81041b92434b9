// The score view: zoom, scrolling, page steps and status-bar texts.
#include "Quillatone4View.h"

#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Editor/PointEx.h"
#include "Score/Pagging/ScoreContext.h"
#include "UI/Views/EMFSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace qn {

namespace {

// The English page format, used when a translation cannot be trusted.
constexpr const char* kEnglishPageFormat = " Page %d / %d";
// The buffer the page format is read into holds 31 bytes and the zero.
constexpr std::size_t kPageFormatBytes = 31;

// The printf conversions of a format, in order ("%%" is none).
std::vector<std::string> Conversions(const std::string& format)
{
    std::vector<std::string> conversions;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        std::size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.lhzjtL*", format[j]) != nullptr)
            ++j;
        if (j >= format.size()) {
            conversions.push_back("%");  // a lone % at the end
            break;
        }
        if (format[j] != '%')
            conversions.push_back(format.substr(i, j - i + 1));
        i = j;
    }
    return conversions;
}

} // namespace

// ---------------------------------------------------------------------------
// Status-bar texts

CString CQuillatone4View::CutPageFormat(const CString& translated)
{
    std::string text = translated.GetString();
    if (text.size() > kPageFormatBytes) {
        // Cut at 31 bytes, but never inside a character: back to the first
        // byte of the character that the cut would split.
        std::size_t cut = kPageFormatBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    // Two numbers are formatted: a format that does not read exactly two
    // ints (the cut took one away, or the translation asks for another
    // kind) is not used.
    if (Conversions(text) != std::vector<std::string>{"%d", "%d"})
        return CString(kEnglishPageFormat);
    return CString(text.c_str());
}

CString CQuillatone4View::PageFormat()
{
    CString translated;
    translated.LoadStringA(kPageFormatString);
    return CutPageFormat(translated);
}

void CQuillatone4View::StatusBarPage(int page, int count)
{
    const CString format = PageFormat();
    CString text;
    text.Format(format.GetString(), page, count);
    SetStatusText(kPanePage, text);
}

void CQuillatone4View::StatusBarPosition(const CPointEx& point)
{
    const CPoint origin = GetCurrentPageOrigin(false);
    const double x = std::fabs(static_cast<double>(point.GetLogicalPoint().x - origin.x));
    const double y = std::fabs(static_cast<double>(point.GetLogicalPoint().y - origin.y));
    CString text;
    switch (CGProperties::GetInt(kPageUnitsSetting, 0)) {
    case 1: text.Format(" %.1lf,%.1lf cm", x / 3600.0, y / 3600.0); break;
    case 0: text.Format(" %.2lf,%.2lf inches", x / 9144.0, y / 9144.0); break;
    default: break;
    }
    SetStatusText(kPanePosition, text);
}

void CQuillatone4View::UpdateStatusBarTexts()
{
    if (m_pScoreContext == nullptr)
        return;
    StatusBarPage(m_pScoreContext->GetCurrentPageIndexInPart() + 1, m_pScoreContext->GetNumberOfPagesInPart());
    CString size;
    size.Format(" %s", m_pScoreContext->GetCurrentPageTemplateSizeDescription().GetString());
    SetStatusText(kPaneSize, size);
    CString zoom;
    zoom.Format("%3d%%", static_cast<int>(std::ceil(GetEffectiveZoom() - 1e-9)));
    SetStatusText(kPaneZoom, zoom);
}

// ---------------------------------------------------------------------------
// Zoom

void CQuillatone4View::Zoom(double zoom, CView* pSender, tagPOINT* point)
{
    CScrollZoomView::Zoom(zoom, pSender, point);
    // The context takes the zoom before the views are updated: the update
    // sizes the scroll range from the workspace at the context's zoom.
    if (m_pScoreContext != nullptr)
        m_pScoreContext->SetZoom(GetZoom());
    if (CQuillatone4Doc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, kHintRefresh, nullptr);
    Invalidate(1);
}

void CQuillatone4View::ZoomScroll(double zoom, CPoint point, int mode, bool passOn)
{
    CScrollZoomView::ZoomScroll(zoom, point, mode, passOn);
    CQuillatone4View* other = GetOtherPane();
    if (passOn && HasTwoPanes() && other != this)
        other->ZoomScroll(zoom, point, mode, false);
}

void CQuillatone4View::ZoomedScroll(CPoint point, int mode, bool passOn)
{
    CScrollZoomView::ZoomedScroll(point, mode, passOn);
    CQuillatone4View* other = GetOtherPane();
    if (passOn && HasTwoPanes() && other != this)
        other->ZoomedScroll(point, mode, false);
}

CSize CQuillatone4View::GetCurrentPageDimension()
{
    return m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentPageDimension() : CSize(0, 0);
}

CPoint CQuillatone4View::GetCurrentPageOrigin(bool zoomed)
{
    return m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentPageOrigin(zoomed) : CPoint(0, 0);
}

CPoint CQuillatone4View::GetContentShift() const
{
    return m_contentShift;
}

double CQuillatone4View::GetUnitSizeInSsdiu()
{
    switch (CGProperties::GetInt(kPageUnitsSetting, 0)) {
    case 1: return 3600.0 * GetZoom() / 100.0;
    case 0: return 9144.0 * GetZoom() / 100.0;
    default: return 1.0;
    }
}

// ---------------------------------------------------------------------------
// Scrolling

void CQuillatone4View::GuardedScroll(bool vertical, bool mirror, unsigned int nSBCode, unsigned int nPos,
                                     CScrollBar* pScrollBar)
{
    if (!mirror) {
        if (vertical)
            CScrollZoomView::OnVScroll(nSBCode, nPos, pScrollBar);
        else
            CScrollZoomView::OnHScroll(nSBCode, nPos, pScrollBar);
        RedrawWindow(nullptr, nullptr, 1);
        FollowPageInView();
        return;
    }
    // A request that comes back from the other pane is dropped.
    if (m_bScrollSync)
        return;
    m_bScrollSync = true;
    CQuillatone4View* other = GetOtherPane();
    if (HasTwoPanes() && other != this) {
        if (vertical)
            other->OnVScroll(nSBCode, nPos, other->GetScrollBarCtrl(1));
        else
            other->OnHScroll(nSBCode, nPos, other->GetScrollBarCtrl(0));
    }
    if (vertical)
        CScrollZoomView::OnVScroll(nSBCode, nPos, pScrollBar);
    else
        CScrollZoomView::OnHScroll(nSBCode, nPos, pScrollBar);
    m_bScrollSync = false;
    RedrawWindow(nullptr, nullptr, 1);
    FollowPageInView();
}

void CQuillatone4View::OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    // Panes side by side scroll up and down each on its own.
    const bool columns = GetSplitter() != nullptr && GetSplitter()->HasColumns();
    GuardedScroll(true, !columns, nSBCode, nPos, pScrollBar);
}

void CQuillatone4View::OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar)
{
    const bool columns = GetSplitter() != nullptr && GetSplitter()->HasColumns();
    GuardedScroll(false, columns, nSBCode, nPos, pScrollBar);
}

int CQuillatone4View::OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt)
{
    if (m_bScrollSync)
        return 0;
    m_bScrollSync = true;
    Invalidate(1);
    const int result = CScrollZoomView::OnMouseWheel(nFlags, zDelta, pt);
    if (m_pScoreContext != nullptr) {
        m_pScoreContext->MarkShadowNoteOffScreen();
        m_pScoreContext->EraseAndDrawShadowNote(pt);
    }
    // A zoom turn has reached the other pane already (the zoom passes to it
    // with the scroll); given it again, it would zoom a second step.
    CQuillatone4View* other = GetOtherPane();
    if (HasTwoPanes() && other != this && (nFlags & kWheelControl) == 0)
        other->OnMouseWheel(nFlags, zDelta, pt);
    m_bScrollSync = false;
    FollowPageInView();
    return result;
}

// ---------------------------------------------------------------------------
// Page steps

void CQuillatone4View::FollowPageInView()
{
    if (m_pScoreContext == nullptr || IsImagePane())
        return;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    const CPoint scroll = GetViewOrigin();
    const CRect visible(scroll.x, scroll.y, scroll.x + std::max(client.Width() - m_nLeftMargin, 1),
                        scroll.y + std::max(client.Height() - m_nTopMargin, 1));
    const int page = m_pScoreContext->PageIndexAt(visible);
    if (page < 0 || page == m_pScoreContext->GetCurrentPageIndex())
        return;
    m_pScoreContext->SetCurrentPageIndexInScore(page);
    UpdateStatusBarTexts();
}

void CQuillatone4View::ScrollToCurrentPage()
{
    const CPoint position = m_pScoreContext->GetCurrentPagePos();
    OnVScroll2(5, position.y);
    OnHScroll2(5, position.x);
    CQuillatone4View* other = GetOtherPane();
    if (HasTwoPanes() && other != this) {
        other->OnVScroll2(5, position.y);
        other->OnHScroll2(5, position.x);
    }
}

void CQuillatone4View::OnNextPage()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->NextPage();
    if (CQuillatone4Doc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, kHintRefresh, nullptr);
    ScrollToCurrentPage();
}

void CQuillatone4View::OnPrevPage()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->PrevPage();
    if (CQuillatone4Doc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, kHintRefresh, nullptr);
    ScrollToCurrentPage();
}

void CQuillatone4View::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(m_pScoreContext != nullptr && !m_pScoreContext->IsCurrentPageLast());
}

void CQuillatone4View::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(m_pScoreContext != nullptr && m_pScoreContext->GetCurrentPageIndex() != 0);
}

} // namespace qn
