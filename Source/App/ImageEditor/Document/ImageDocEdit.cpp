// The image document's editing operations on the current page: the
// floating clip and the clipboard, crop, rotations, deskew, strokes,
// erasing, inversion and the conversion to black and white.
#include "ImageDoc.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

QRect ToQRect(const CRect& rect)
{
    const int left = std::min(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom);
    return QRect(left, top, std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
}

// The library turns quarter and half turns and bitonal pages
// counter-clockwise for a positive angle, grey pages at other angles
// clockwise; this gives the angle that turns the page counter-clockwise.
double LibraryAngle(const IMGSTRUCT* page, double angle)
{
    double normal = std::fmod(angle, 360.0);
    if (normal > 180.0)
        normal -= 360.0;
    else if (normal <= -180.0)
        normal += 360.0;
    const bool exact = normal == 0.0 || normal == 90.0 || normal == -90.0 || normal == 180.0;
    return IsBitonal(page) || exact ? normal : -normal;
}

} // namespace

int CImageDoc::CreateClip(const CRect& rect)
{
    const IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr)
        return 0;
    m_clip.reset();
    if (MakeUndoCopy() == 0)
        return 0;
    const QRect area = ToQRect(rect).intersected(PageRect(page));
    if (!area.isEmpty())
        m_clip.reset(ExtractImgArea(page, area.left(), area.top(), area.width(), area.height()));
    SetModifiedFlag(1);
    UpdateAllViews(nullptr);
    return m_clip != nullptr ? 1 : 0;
}

int CImageDoc::ReleaseClip()
{
    if (m_clip == nullptr)
        return 0;
    m_clip.reset();
    UpdateAllViews(nullptr);
    return 1;
}

QImage CImageDoc::ClipPicture(const CRect& rect) const
{
    if (rect.Width() == 0 || rect.Height() == 0 || GetCurrPage() == nullptr)
        return {};
    if (m_clip != nullptr)
        return PageAreaToGrey(m_clip.get(), PageRect(m_clip.get()));
    return PageAreaToGrey(GetCurrPage(), ToQRect(rect));
}

int CImageDoc::CopyClip(const CRect& rect)
{
    const QImage picture = ClipPicture(rect);
    if (picture.isNull())
        return 0;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return 0;
    clipboard->setImage(picture);
    return 1;
}

int CImageDoc::SetClipFromPicture(const QImage& picture)
{
    const IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr || picture.isNull())
        return 0;
    int x = 0;
    int y = 0;
    GetImgRes(page, &x, &y);
    ImgPtr clip = GreyToNewPage(ToGrey(picture), IsBitonal(page), DpiToPelsPerMeter(x), DpiToPelsPerMeter(y));
    if (clip == nullptr)
        return 0;
    m_clip = std::move(clip);
    m_editMode = kModeSelect;
    return 1;
}

int CImageDoc::PasteClip()
{
    ReleaseClip();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return 0;
    const QImage picture = clipboard->image();
    return picture.isNull() ? 0 : SetClipFromPicture(picture);
}

ImgPtr CImageDoc::ClipAsPageKind() const
{
    if (m_clip == nullptr)
        return nullptr;
    if (!IsPageBW() || IsBitonal(m_clip.get()))
        return CopyPage(m_clip.get());
    ImgPtr bitonal(CreateImg());
    if (bitonal == nullptr || GRAYToBINARY(bitonal.get(), m_clip.get(), OptimalThreshold(m_clip.get())) != 0)
        return nullptr;
    return bitonal;
}

int CImageDoc::DropClip(const CPoint& topLeft, int makeUndo)
{
    IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr || m_clip == nullptr || !PrepareUndo(makeUndo))
        return 0;
    const ImgPtr clip = ClipAsPageKind();
    if (clip == nullptr)
        return 0;
    const QImage picture = PageAreaToGrey(clip.get(), PageRect(clip.get()));
    // Transparent laying keeps the page's ink under the clip's white.
    const bool inkOnly = m_pasteMode == kPasteTransparent && IsBitonal(page);
    GreyToPage(page, picture, QPoint(topLeft.x, topLeft.y), inkOnly);
    m_clip.reset();
    Changed();
    return 1;
}

int CImageDoc::EraseRect(const CRect& rect, int makeUndo)
{
    IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr)
        return 0;
    const QRect area = ToQRect(rect).intersected(PageRect(page));
    if (area.isEmpty() || !PrepareUndo(makeUndo))
        return 0;
    QImage white(area.size(), QImage::Format_Grayscale8);
    white.fill(255);
    GreyToPage(page, white, area.topLeft(), false);
    Changed();
    return 1;
}

int CImageDoc::Crop(const CRect& rect, int makeUndo)
{
    const IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr || rect.left == rect.right || rect.top == rect.bottom)
        return 0;
    if (!PrepareUndo(makeUndo))
        return 0;
    ImgPtr cut;
    if (m_clip != nullptr) {
        cut = std::move(m_clip);
    } else {
        // The rectangle reaches the page's last column and row, so that
        // a selection of the whole page leaves the page as it was.
        const QRect area = ToQRect(rect).intersected(PageRect(page));
        if (area.isEmpty())
            return 0;
        cut.reset(ExtractImgArea(page, area.left(), area.top(), area.width(), area.height()));
    }
    if (cut == nullptr)
        return 0;
    ReplaceCurrPage(std::move(cut));
    Changed();
    return 1;
}

int CImageDoc::Rotate(double angle, int expand, int makeUndo)
{
    IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr)
        return 0;
    const CWaitStatusText wait;
    if (!PrepareUndo(makeUndo))
        return 0;
    const int oldWidth = GetWidth(page);
    const int oldHeight = GetHeight(page);
    // Turned on a copy, so that a failure leaves the page as it was.
    ImgPtr turned = CopyPage(page);
    bool ok = turned != nullptr && RotateImg(turned.get(), LibraryAngle(page, angle)) == 0;
    if (ok && expand == 0) {
        const int width = GetWidth(turned.get());
        const int height = GetHeight(turned.get());
        const int left = std::max(0, (width - oldWidth) / 2);
        const int top = std::max(0, (height - oldHeight) / 2);
        if (width != oldWidth || height != oldHeight) {
            ImgPtr middle(ExtractImgArea(turned.get(), left, top, std::min(oldWidth, width),
                                         std::min(oldHeight, height)));
            ok = middle != nullptr;
            turned = std::move(middle);
        }
    }
    if (ok)
        ReplaceCurrPage(std::move(turned));
    Changed();
    return ok ? 1 : 0;
}

int CImageDoc::Deskew(const CPoint& start, const CPoint& end)
{
    if (start.x == end.x || start.y == end.y || GetCurrPage() == nullptr) {
        UpdateAllViews(nullptr);
        return 0;
    }
    if (MakeUndoCopy() == 0)
        return 0;
    // Rows grow downwards: a line falling to the right turns
    // counter-clockwise as seen.
    const double angle = std::atan(static_cast<double>(end.y - start.y) / (end.x - start.x)) * 180.0 / M_PI;
    return Rotate(angle, 0, 0);
}

int CImageDoc::DrawStroke(const std::vector<CPoint>& points)
{
    IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr || points.empty())
        return 0;
    // Only the stroke's bounding area travels through a picture.
    int left = points.front().x;
    int right = left;
    int top = points.front().y;
    int bottom = top;
    for (const CPoint& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    const int margin = m_penWidth + 1;
    const QRect area = QRect(QPoint(left - margin, top - margin), QPoint(right + margin, bottom + margin))
                           .intersected(PageRect(page));
    if (area.isEmpty() || MakeUndoCopy() == 0)
        return 0;
    QImage picture = PageAreaToGrey(page, area).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return 0;
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor colour = m_penColor == kPenWhite ? Qt::white : Qt::black;
        QPen pen(colour, m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.translate(-area.left(), -area.top());
        if (points.size() == 1) {
            painter.drawPoint(points.front().x, points.front().y);
        } else {
            QPainterPath path(QPointF(points.front().x, points.front().y));
            for (std::size_t i = 1; i < points.size(); ++i)
                path.lineTo(points[i].x, points[i].y);
            painter.drawPath(path);
        }
    }
    GreyToPage(page, picture, area.topLeft(), false);
    Changed();
    return 1;
}

int CImageDoc::ConvertToBW(int threshold, bool allPages)
{
    if (GetCurrPage() == nullptr || IsPageBW() || MakeUndoCopy() == 0)
        return 0;
    const CWaitStatusText wait;
    const auto convert = [threshold](ImgPtr& slot) {
        ImgPtr bitonal(CreateImg());
        if (bitonal == nullptr ||
            GRAYToBINARY(bitonal.get(), slot.get(), static_cast<unsigned char>(std::clamp(threshold, 0, 255))) != 0)
            return false;
        slot = std::move(bitonal);
        return true;
    };
    bool ok = true;
    if (!allPages) {
        ok = convert(m_pages[static_cast<std::size_t>(m_current)]);
    } else {
        for (ImgPtr& slot : m_pages) {
            if (!IsBitonal(slot.get()) && !convert(slot)) {
                ok = false;
                break;
            }
        }
    }
    Changed();
    SwitchOffTemporaryModes();
    return ok ? 1 : 0;
}

void CImageDoc::OnInvert()
{
    IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr)
        return;
    {
        const CWaitStatusText wait;
        if (MakeUndoCopy() != 0 && InvertImg(page) == 0)
            Changed();
    }
    SwitchOffTemporaryModes();
}

} // namespace qn
