// The scan dialog's rules: resolution suggestion and warnings, scroll steps,
// labels, stored options, the selection's edges and scanner units.
#include "ScanDlg.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

// Win32 scroll actions.
constexpr int kLineLeft = 0;
constexpr int kLineRight = 1;
constexpr int kPageLeft = 2;
constexpr int kPageRight = 3;
constexpr int kThumbPosition = 4;
constexpr int kThumbTrack = 5;
constexpr int kLeft = 6;
constexpr int kRight = 7;

constexpr int kMinBrightness = -100;
constexpr int kMaxBrightness = 100;
constexpr int kResolutionPage = 25;
constexpr int kBrightnessPage = 10;
constexpr int kWarnDifference = 11;
constexpr int kMaxWarningsInARow = 2;
constexpr int kCorrectedAbove = 7000;
constexpr int kEdgeBand = 8;
constexpr int kSmallSelection = 31;
constexpr double kNoArea = 32767.0;

// The steps both bars share; `page` gives the paged value.
template <typename Page>
int Scroll(int value, int action, int thumb, Page page)
{
    switch (action) {
    case kLineLeft:
    case kLeft: return value - 1;
    case kLineRight:
    case kRight: return value + 1;
    case kPageLeft: return page(value, false);
    case kPageRight: return page(value, true);
    case kThumbPosition:
    case kThumbTrack: return thumb;
    default: return value;
    }
}

bool InZone(CPoint point, CRect zone, const CRect& client)
{
    zone.left = std::max(zone.left, client.left);
    zone.top = std::max(zone.top, client.top);
    zone.right = std::min(zone.right, client.right);
    zone.bottom = std::min(zone.bottom, client.bottom);
    return point.x >= zone.left && point.x < zone.right && point.y >= zone.top && point.y < zone.bottom;
}

} // namespace

CScanProfile CScanProfile::FromSettings(std::uint32_t options, int resolution, int brightness)
{
    CScanProfile profile;
    profile.resolution = resolution;
    profile.brightness = brightness;
    profile.deskew = (options & kDeskew) != 0;
    profile.preview = (options & kPreview) != 0;
    profile.cropping = (options & kCropping) != 0;
    profile.invert = (options & kInvert) != 0;
    profile.autoResolution = (options & kAutoResolution) != 0;
    profile.multiPage = (options & kMultiPage) != 0;
    return profile;
}

std::uint32_t CScanProfile::OptionsToStore(std::uint32_t stored) const
{
    constexpr std::uint32_t kOwn = kDeskew | kPreview | kCropping | kInvert | kAutoResolution;
    std::uint32_t word = stored & ~kOwn;
    word |= (deskew ? kDeskew : 0) | (preview ? kPreview : 0) | (cropping ? kCropping : 0) |
            (invert ? kInvert : 0) | (autoResolution ? kAutoResolution : 0);
    return word;
}

int CScanDlg::SuggestResolution(int spacing, int xResolution, int yResolution)
{
    if (spacing <= 0 || std::abs(spacing - kTargetSpacing) < 5)
        return xResolution;
    const int tens = yResolution * kTargetSpacing / spacing / 10;
    return std::clamp(tens * 10, kMinResolution, kMaxResolution);
}

int CScanDlg::CalcBestResolution(IMGSTRUCT** image)
{
    if (image == nullptr || *image == nullptr)
        return 0;
    int spacing = 0;
    GetSkewAngle(image, 1, spacing);
    return SuggestResolution(spacing, GetXres(*image), GetYres(*image));
}

bool CScanDlg::ShouldAskResolution(int suggested, int pageResolution, int& warningsInARow)
{
    if (std::abs(suggested - pageResolution) >= kWarnDifference && warningsInARow < kMaxWarningsInARow)
        return true;
    warningsInARow = 0;
    return false;
}

CPoint CScanDlg::CorrectResolution(IMGSTRUCT** image)
{
    if (!CGear::ImageIsValid(image))
        return CPoint(0, 0);
    unsigned xNumerator = 0, xDenominator = 1, yNumerator = 0, yDenominator = 1, unit = 0;
    if (CGear::ImageResolutionGet(image, &xNumerator, &xDenominator, &yNumerator, &yDenominator, &unit) != 0 ||
        xDenominator == 0 || yDenominator == 0)
        return CPoint(0, 0);
    double x = static_cast<double>(xNumerator) / xDenominator;
    double y = static_cast<double>(yNumerator) / yDenominator;
    if (x > kCorrectedAbove)
        x /= 100.0;
    if (y > kCorrectedAbove)
        y /= 100.0;
    CGear::ImageResolutionSet(image, static_cast<unsigned>(x), 1, static_cast<unsigned>(y), 1, 3);
    return CPoint(static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5)));
}

int CScanDlg::ResolutionScroll(int value, int action, int thumb)
{
    const int next = Scroll(value, action, thumb, [](int v, bool right) {
        return right ? v / kResolutionPage * kResolutionPage + kResolutionPage
                     : v - (v + kResolutionPage - 1) % kResolutionPage - 1;
    });
    return std::clamp(next, kMinResolution, kMaxResolution);
}

int CScanDlg::BrightnessScroll(int value, int action, int thumb)
{
    const int next = Scroll(value, action, thumb,
                            [](int v, bool right) { return right ? v + kBrightnessPage : v - kBrightnessPage; });
    return std::clamp(next, kMinBrightness, kMaxBrightness);
}

CString CScanDlg::ResolutionText(unsigned dpi)
{
    CString text;
    text.Format("%u dpi", dpi);
    return text;
}

CString CScanDlg::PercentageText(int percent)
{
    if (percent == 0)
        return CString("0");
    CString text;
    text.Format("%+d %%", percent);
    return text;
}

int CScanDlg::CalcSaturation(int value)
{
    return MulDiv(201, value, 256) - 100;
}

unsigned char CScanDlg::GetDragEdge(const CRect& selection, CPoint point, const CRect& client)
{
    const int width = selection.right - selection.left;
    const int height = selection.bottom - selection.top;
    if (width <= 0 || height <= 0)
        return 0;
    const int smaller = std::min(width, height);
    const int b = smaller <= kSmallSelection ? smaller >> 2 : kEdgeBand;
    const CRect& s = selection;
    unsigned char mask = 0;
    if (InZone(point, CRect(s.left - b, s.top - b, s.left + b, s.bottom + b), client))
        mask |= 1;
    if (InZone(point, CRect(s.left - b, s.top - b, s.right + b, s.top + b), client))
        mask |= 2;
    if (InZone(point, CRect(s.right - b, s.top - b, s.right + b, s.bottom + b), client))
        mask |= 4;
    if (InZone(point, CRect(s.left - b, s.bottom - b, s.right + b, s.bottom + b), client))
        mask |= 8;
    return mask;
}

bool CScanDlg::PreviewDimensions(bool previewPresent, const CRect& selection, int width, int height, int g,
                                 tagAT_DRECT* out)
{
    if (out == nullptr)
        return false;
    const double sw = static_cast<double>(width * g) / 100.0;
    const double sh = static_cast<double>(height * g) / 100.0;
    if (!previewPresent || selection.right - selection.left <= 0 || selection.bottom - selection.top <= 0 ||
        sw <= 0.0 || sh <= 0.0) {
        *out = tagAT_DRECT{0.0, 0.0, kNoArea, kNoArea};
        return false;
    }
    const double kx = width / sw;
    const double ky = height / sh;
    const int cx = (width + 1) >> 1;
    const int cy = (height + 1) >> 1;
    out->left = std::max(0.0, (selection.left - cx) / kx + sw / 2);
    out->top = std::max(0.0, (selection.top - cy) / ky + sh / 2);
    out->right = std::min(sw, (selection.right - cx) / kx + sw / 2);
    out->bottom = std::min(sh, (selection.bottom - cy) / ky + sh / 2);
    return true;
}

} // namespace qn
