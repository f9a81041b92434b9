#include "Mac/MacOthers/Imaging/PreviewWnd.h"

#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace qn {

namespace {

bool Ink(const unsigned char* row, int x)
{
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

// The bit of a pixel that means ink: set, or clear for a page whose
// background is in set bits.
bool InkAs(const unsigned char* row, int x, bool inkInSetBits)
{
    return Ink(row, x) == inkInSetBits;
}

bool IsContent(double share)
{
    return share > 0.005 && share < 0.995;
}

// One refinement of the content rectangle (right and bottom exclusive):
// the content found inside it, or nothing when it holds none.
std::optional<CRect> Refine(const IMGSTRUCT* page, const CRect& rect)
{
    const int width = rect.Width();
    const int height = rect.Height();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // Strips of 8 columns.
    int firstStrip = -1;
    int lastStrip = -1;
    for (int x = rect.left, strip = 0; x < rect.right; x += 8, ++strip) {
        const int columns = std::min(8, rect.right - x);
        long long ink = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            const unsigned char* row = GetLine(page, y);
            for (int k = 0; k < columns; ++k)
                ink += Ink(row, x + k) ? 1 : 0;
        }
        if (IsContent(static_cast<double>(ink) / (static_cast<double>(columns) * height))) {
            if (firstStrip < 0)
                firstStrip = strip;
            lastStrip = strip;
        }
    }
    std::vector<bool> contentRows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetLine(page, rect.top + y);
        int ink = 0;
        for (int x = rect.left; x < rect.right; ++x)
            ink += Ink(row, x) ? 1 : 0;
        contentRows[static_cast<std::size_t>(y)] = IsContent(static_cast<double>(ink) / width);
    }
    constexpr int kRun = 7;
    int top = -1;
    for (int y = 0, run = 0; y < height && top < 0; ++y) {
        run = contentRows[static_cast<std::size_t>(y)] ? run + 1 : 0;
        if (run == kRun)
            top = y;
    }
    int bottom = -1;
    for (int y = height - 1, run = 0; y >= 1 && bottom < 0; --y) {
        run = contentRows[static_cast<std::size_t>(y)] ? run + 1 : 0;
        if (run == kRun)
            bottom = y;
    }
    if (firstStrip < 0 || top < 0 || bottom < 0)
        return std::nullopt;
    const CRect refined(rect.left + 8 * firstStrip, rect.top + top, rect.left + 8 * lastStrip, rect.top + bottom);
    if (refined.right <= refined.left || refined.bottom <= refined.top)
        return std::nullopt;
    return refined;
}

} // namespace

int CPreviewWnd::ReductionFactor(int cw, int ch, int w, int h)
{
    if (cw <= 0 || ch <= 0 || w <= 0 || h <= 0)
        return 0;
    int factor = h / ch < w / cw ? w / cw : h / ch;
    if (factor == 0)
        factor = 1;
    while (w / factor > cw || h / factor > ch)
        ++factor;
    return factor;
}

IMPLEMENT_DYNAMIC(CPreviewWnd, CStatic)

CPreviewWnd::CPreviewWnd() = default;

CPreviewWnd::~CPreviewWnd() = default;

void CPreviewWnd::SetClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
}

void CPreviewWnd::Clear()
{
    m_display = QImage();
    m_image = nullptr;
    m_factor = 0;
}

void CPreviewWnd::TakeClientSizeFromLabel()
{
    if (auto* label = qobject_cast<QLabel*>(GetSafeHwnd())) {
        const QRect client = label->contentsRect();
        SetClientSize(client.width(), client.height());
    }
}

void CPreviewWnd::Refresh()
{
    auto* label = qobject_cast<QLabel*>(GetSafeHwnd());
    if (label == nullptr)
        return;
    const QRect client = label->contentsRect();
    if (m_display.isNull() || client.isEmpty()) {
        label->clear();
        return;
    }
    QPixmap picture(client.size());
    {
        QPainter painter(&picture);
        Paint(painter, QRect(QPoint(0, 0), client.size()));
    }
    label->setPixmap(picture);
}

bool CPreviewWnd::SetPreviewImage(const char* path, int page)
{
    Clear();
    if (path == nullptr) {
        Refresh();
        return false;
    }
    CGear gear;
    // Raises CFileException* for a file that cannot be opened.
    gear.LoadImage(path, page, 0);
    TakeClientSizeFromLabel();
    // The facade's page keeps its background in set bits.
    const bool built = gear.GetImage() != nullptr && Build(gear.GetImage(), false);
    // The page goes with the facade: nothing is left to find content in.
    m_image = nullptr;
    Refresh();
    return built;
}

bool CPreviewWnd::SetPreviewImage(CGear& gear, bool keepCopy)
{
    Clear();
    const IMGSTRUCT* shown = gear.GetImage();
    if (keepCopy && shown != nullptr) {
        if (m_own == nullptr)
            m_own = std::make_unique<CGear>();
        m_own->DeleteImage();
        if (m_own->Copy(gear) == 0 && m_own->GetImage() != nullptr)
            shown = m_own->GetImage();
        else
            keepCopy = false;
    }
    TakeClientSizeFromLabel();
    const bool built = shown != nullptr && Build(shown, false);
    // Only the kept copy is the control's to look into later.
    if (!keepCopy)
        m_image = nullptr;
    Refresh();
    return built;
}

bool CPreviewWnd::SetPreviewImage(IMGSTRUCT** handle, bool keepCopy)
{
    if (handle == nullptr || *handle == nullptr) {
        Clear();
        Refresh();
        return false;
    }
    if (keepCopy) {
        CGear borrowed;
        if (borrowed.Copy(handle) != 0) {
            Clear();
            Refresh();
            return false;
        }
        return SetPreviewImage(borrowed, true);
    }
    Clear();
    TakeClientSizeFromLabel();
    const bool built = Build(*handle, false);
    // The page stays its owner's: nothing is kept to find content in.
    m_image = nullptr;
    Refresh();
    return built;
}

bool CPreviewWnd::SetPreviewImage(const IMGSTRUCT* image)
{
    Clear();
    TakeClientSizeFromLabel();
    const bool built = Build(image, true);
    Refresh();
    return built;
}

bool CPreviewWnd::Build(const IMGSTRUCT* image, bool inkInSetBits)
{
    if (image == nullptr || image->dib == nullptr)
        return false;
    const int w = GetWidth(image);
    const int h = GetHeight(image);
    m_factor = ReductionFactor(m_clientWidth, m_clientHeight, w, h);
    if (m_factor == 0)
        return false;
    const int dw = w / m_factor;
    const int dh = h / m_factor;
    if (dw <= 0 || dh <= 0)
        return false;
    m_display = QImage(dw, dh, QImage::Format_Grayscale8);
    m_display.fill(255);
    m_image = image;
    if (GetBitCount(image) != 1)
        return true;
    // Ink counted per block: a block without ink is white, the one with
    // the most ink black.
    std::vector<int> values(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    int most = 0;
    for (int i = 0; i < dh; ++i) {
        for (int j = 0; j < dw; ++j) {
            int ink = 0;
            for (int y = i * m_factor; y < std::min(h, (i + 1) * m_factor); ++y) {
                const unsigned char* row = GetLine(image, y);
                for (int x = j * m_factor; x < std::min(w, (j + 1) * m_factor); ++x)
                    ink += InkAs(row, x, inkInSetBits) ? 1 : 0;
            }
            const int value = ink * 255 / (m_factor * m_factor);
            values[static_cast<std::size_t>(i) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(j)] = value;
            most = std::max(most, value);
        }
    }
    for (int i = 0; i < dh; ++i) {
        uchar* out = m_display.scanLine(i);
        for (int j = 0; j < dw; ++j) {
            const int value = values[static_cast<std::size_t>(i) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(j)];
            if (most == 0) {
                out[j] = 255;
                continue;
            }
            const double share = 1.0 - static_cast<double>(value) / most;
            out[j] = static_cast<uchar>(255 - static_cast<int>(std::trunc((1.0 - share * share) * 255.0)));
        }
    }
    return true;
}

void CPreviewWnd::Paint(QPainter& painter, const QRect& client) const
{
    painter.fillRect(client, QApplication::palette().color(QPalette::Button));
    if (m_display.isNull())
        return;
    const int x = client.left() + (client.width() - m_display.width()) / 2;
    const int y = client.top() + (client.height() - m_display.height()) / 2;
    if (m_inverted) {
        QImage inverted = m_display.copy();
        inverted.invertPixels();
        painter.drawImage(x, y, inverted);
    } else {
        painter.drawImage(x, y, m_display);
    }
    if (m_selection.IsRectEmpty())
        return;
    painter.save();
    painter.setPen(QPen(QColor(0, 0, 125), 2));
    painter.setBrush(Qt::NoBrush);
    const int left = std::min(m_selection.left, m_selection.right);
    const int top = std::min(m_selection.top, m_selection.bottom);
    painter.drawRect(x + left, y + top, std::abs(m_selection.Width()), std::abs(m_selection.Height()));
    painter.restore();
}

bool CPreviewWnd::ContentRect(const IMGSTRUCT* page, CRect& rect)
{
    rect = CRect();
    if (page == nullptr || page->dib == nullptr || GetBitCount(page) != 1)
        return false;
    const CRect whole(0, 0, GetWidth(page), GetHeight(page));
    const std::optional<CRect> first = Refine(page, whole);
    if (!first)
        return false;
    rect = *first;
    // Once more when the first pass narrowed the page.
    if (*first != whole) {
        if (const std::optional<CRect> second = Refine(page, *first))
            rect = *second;
    }
    return true;
}

bool CPreviewWnd::GetImageRect(CRect& rect) const
{
    rect = CRect();
    CRect content;
    if (m_image == nullptr || m_factor == 0 || !ContentRect(m_image, content))
        return false;
    const int w = GetWidth(m_image);
    const int h = GetHeight(m_image);
    const int margin = std::min(h / 32, w / 32);
    rect.left = std::max(content.left - margin, 0) / m_factor;
    rect.top = std::max(content.top - margin, 0) / m_factor;
    rect.right = (content.right + margin < w ? content.right + margin : w - 1) / m_factor;
    rect.bottom = (content.bottom + margin < h ? content.bottom + margin : h - 1) / m_factor;
    return !rect.IsRectEmpty();
}

} // namespace qn
