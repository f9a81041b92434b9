// The score view's side of the magnifier: pointing it at the position under
// the mouse, its picture, zoom and visibility commands, and painting its
// content on request.
#include "Quillatone4View.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Structure/AssociatedImage.h"
#include "Score/Structure/Part.h"
#include "UI/Views/EMFSplitter.h"
#include "UI/Views/ZoomWnd.h"

#include <climits>
#include <cmath>

namespace qn {

namespace {

// The magnifier's background where no picture is drawn, and behind the
// score picture.
constexpr unsigned int kPaleYellow = 0xC0FFFF;
constexpr unsigned int kGrey = 0xCCCCCC;

// The score picture of the magnifier: the score drawn at the scale of the
// scanned page whose zoomed bitmap is `bitmap`, the magnifier position p
// at the window's centre, on grey.
void PaintMagnifierScore(CQuillatone4View& view, CDC* pDC, const CSize& bitmap, const CSize& pageSize, const CPoint& p,
                         const CSize& client)
{
    CBrush brush(kGrey);
    CPen pen(PS_SOLID, 1, kGrey);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(0, 0, client.cx, client.cy);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    // The score at the scale of the scanned page, with the point under the
    // mouse at the window's centre.
    const CSize imageSize = theZoomWnd->GetImageSize();
    const double scale = CAssociatedImagePage::GetScale(imageSize, pageSize, theZoomWnd->GetImageResolution());
    double scoreZoom = 0.0;
    CPoint origin(0, 0);
    if (!CQuillatone4View::MagnifierScoreZoom(bitmap.cx, scale, imageSize.cx, scoreZoom) ||
        !CQuillatone4View::MagnifierScoreOrigin(p, view.GetZoomFactor(), scoreZoom, view.GetEffectiveZoom(), client,
                                               origin))
        return;
    const CRect rect(origin.x, origin.y, origin.x + client.cx, origin.y + client.cy);
    pDC->SetViewportOrg(-origin.x, -origin.y);
    // No shape handles in the picture.
    CEMFPalettes& palettes = *CEMFPalettes::GetInstance();
    CScoreContext& context = *view.GetScoreContext();
    palettes.StoreCurrentState();
    palettes.Flags(CQuillatone4View::kModeEditShape, 0);
    context.SetZoom(scoreZoom);
    context.DrawScore(pDC, &rect);
    context.SetZoom(view.GetZoom());
    palettes.RestoreCurrentState();
}

} // namespace

void CQuillatone4View::SetupZoomWnd(CPoint q)
{
    if (theZoomWnd == nullptr || !theZoomWnd->IsWindowVisible() ||
        (theZoomWnd->GetFlags() & CZoomWnd::kFollowMouse) == 0)
        return;
    const int remembered = m_nZoomImageIndex;
    theZoomWnd->SetActiveServer(GetSafeHwnd());
    if ((theZoomWnd->GetFlags() & CZoomWnd::kScorePicture) != 0) {
        m_nZoomImageIndex = 0;
        theZoomWnd->Update(&q, 1, 0);
    } else {
        CPoint position(0, 0);
        m_nZoomImageIndex = -1;
        if (m_pScoreContext != nullptr)
            position = m_pScoreContext->GetPosForZoomWnd(q, m_nZoomImageIndex);
        if (m_nZoomImageIndex == -1)
            theZoomWnd->AssignImage(nullptr, 0);
        else
            theZoomWnd->Update(&position, 1, 0);
    }
    if (m_nZoomImageIndex != remembered)
        theZoomWnd->Update(nullptr, 0, 1);
}

bool CQuillatone4View::ChangeZoomWndView(unsigned int command)
{
    if (theZoomWnd == nullptr)
        return false;
    unsigned int flags = theZoomWnd->GetFlags() & ~(CZoomWnd::kImagePicture | CZoomWnd::kScorePicture);
    if (command == kMagnifierImageCommand)
        flags |= CZoomWnd::kImagePicture;
    else if (command == kMagnifierScoreCommand)
        flags |= CZoomWnd::kScorePicture;
    theZoomWnd->SetFlags(flags);
    // Pointed again for the new picture.
    CPoint cursor(0, 0);
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    OnMouseMove(0, cursor);
    theZoomWnd->Update(nullptr, 0, 1);
    return true;
}

void CQuillatone4View::OnRangeChangeZoomWndView(unsigned int nID)
{
    if (ChangeZoomWndView(nID))
        theZoomWnd->Update(nullptr, 0, 1);
}

void CQuillatone4View::OnUpdateRangeChangeZoomWndView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(theZoomWnd != nullptr ? 1 : 0);
    if (theZoomWnd == nullptr)
        return;
    const unsigned int bit = pCmdUI->m_nID == kMagnifierImageCommand ? CZoomWnd::kImagePicture : CZoomWnd::kScorePicture;
    pCmdUI->SetRadio((theZoomWnd->GetFlags() & bit) != 0 ? 1 : 0);
}

void CQuillatone4View::OnRangeZoomWnd(unsigned int nID)
{
    if (theZoomWnd == nullptr)
        return;
    if (IsImagePane()) {
        CQuillatone4View* other = GetOtherPane();
        if (other != this)
            other->OnRangeZoomWnd(nID);
        return;
    }
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    if (nID == kMagnifierShowCommand) {
        if (theZoomWnd->IsWindowVisible()) {
            // Hidden again: the top pane closed for it opens at half height.
            theZoomWnd->ShowWindow(SW_HIDE);
            if (CEMFSplitter* splitter = GetSplitter())
                splitter->OnSplitENFPanes(static_cast<WPARAM>(client.Height() / 2), 0);
            return;
        }
    } else {
        const int option = theZoomWnd->SetZoomWndOpt(CZoomWnd::FindMenuCmd(nID));
        if (option == -1 || theZoomWnd->IsWindowVisible())
            return;
    }
    if (HasTwoPanes())
        if (CEMFSplitter* splitter = GetSplitter())
            splitter->CloseTopView();
    theZoomWnd->ShowWindow(SW_SHOW);
}

void CQuillatone4View::OnUpdateRangeZoomWnd(CCmdUI* pCmdUI)
{
    if (theZoomWnd == nullptr) {
        pCmdUI->Enable(0);
        return;
    }
    if (pCmdUI->m_nID == kMagnifierShowCommand)
        pCmdUI->SetCheck(theZoomWnd->IsWindowVisible() ? 1 : 0);
    else
        pCmdUI->SetRadio(theZoomWnd->GetZoomWndMode(CZoomWnd::FindMenuCmd(pCmdUI->m_nID)) ? 1 : 0);
}

bool CQuillatone4View::OnZoomWindowPaint(unsigned long long dc, long long)
{
    auto* pDC = reinterpret_cast<CDC*>(dc);
    if (CWnd::GetCapture() == this || pDC == nullptr || theZoomWnd == nullptr || !theZoomWnd->IsWindowVisible() ||
        m_pScoreContext == nullptr)
        return false;
    const int zoom = theZoomWnd->GetZoom();
    const CPoint position = theZoomWnd->GetPosition();
    const CSize client = theZoomWnd->GetClientSize();
    // The image point at the zoom, rounded.
    const long long cx = (static_cast<long long>(position.x) * zoom + (position.x < 0 ? -50 : 50)) / 100;
    const long long cy = (static_cast<long long>(position.y) * zoom + (position.y < 0 ? -50 : 50)) / 100;
    m_pScoreContext->ValidateIfNeeded();
    const CENFPage* scorePage = m_pScoreContext->GetCurrentPage();
    const CSize pageSize = scorePage != nullptr ? scorePage->GetDimensions() : CSize(0, 0);
    // The image of the current part under the mouse, loaded when it is
    // another.
    CString path;
    int page = 0;
    const CPart* part = m_pScoreContext->GetCurrentPart();
    if (part != nullptr && part->GetImageData(m_nZoomImageIndex, path, page))
        theZoomWnd->AssignImage(path.GetString(), page + 1);
    // The zoomed copy made last when it was made for this zoom, else a new one.
    CBitmap* bitmap = nullptr;
    if (theZoomWnd->HasImage())
        bitmap = theZoomWnd->GetZoomedPercentage() == zoom ? theZoomWnd->GetZoomedBitmap()
                                                           : theZoomWnd->Mac_CreateZoomedBitmap(zoom);
    if ((theZoomWnd->GetFlags() & CZoomWnd::kScorePicture) != 0 && bitmap != nullptr) {
        PaintMagnifierScore(*this, pDC, bitmap->GetSize(), pageSize, position, client);
        return true;
    }
    // The image picture: the image point at the window's centre, on pale
    // yellow.
    CBrush brush(kPaleYellow);
    CBrush* old = pDC->SelectObject(&brush);
    pDC->Rectangle(0, 0, client.cx, client.cy);
    pDC->SelectObject(old);
    if (bitmap != nullptr) {
        const CSize size = bitmap->GetSize();
        const long long left = (client.cx >> 1) - cx;
        const long long top = (client.cy >> 1) - cy;
        if (left > INT_MIN / 2 && left < INT_MAX / 2 && top > INT_MIN / 2 && top < INT_MAX / 2) {
            const CRect destination(static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + size.cx,
                                    static_cast<int>(top) + size.cy);
            pDC->DrawBitmap(destination, *bitmap, CRect(0, 0, 0, 0));
        }
    }
    return true;
}

bool CQuillatone4View::MagnifierScoreZoom(int bitmapWidth, double scale, int imageWidth, double& zoom)
{
    const double scaled = scale * imageWidth;
    if (!(std::fabs(scaled) > 0.0) || !std::isfinite(scaled))
        return false;
    zoom = bitmapWidth * 100.0 / scaled;
    return std::isfinite(zoom);
}

bool CQuillatone4View::MagnifierScoreOrigin(const CPoint& p, double factor, double scoreZoom, double effectiveZoom,
                                            const CSize& client, CPoint& origin)
{
    if (!(std::fabs(effectiveZoom) > 0.0))
        return false;
    const double ratio = (factor * scoreZoom / 100.0) / (effectiveZoom / 100.0);
    const double x = p.x * ratio;
    const double y = p.y * ratio;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9)
        return false;
    origin = CPoint(static_cast<int>(x) - client.cx / 2, static_cast<int>(y) - client.cy / 2);
    return true;
}

} // namespace qn
