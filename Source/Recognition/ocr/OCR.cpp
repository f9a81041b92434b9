#include "Recognition/ocr/OCR.h"

#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/ocr/Blob.h"
#include "Recognition/ocr/MacRoman.h"
#include "Recognition/ocr/OCRTables.h"

namespace qn {


COCR::COCR() : COCR(COCRTables::Shared()) {}

COCR::COCR(CImage* areaImage) : COCR(COCRTables::Shared())
{
    m_areaImage = areaImage;
}

COCR::COCR(std::shared_ptr<const COCRTables> tables) : CLinearClassification(std::move(tables))
{
    m_features.SetPictureInterface(&m_picture);
}

void COCR::SetImage(CImage* areaImage, int left, int top)
{
    m_areaImage = areaImage;
    m_areaX = left;
    m_areaY = top;
}

double COCR::Recognize(CImage* image, const CRect& rc, COCRInfo& info, bool split)
{
    m_parts.clear();
    if (info.Umlaut == 0)
        return -1;
    int count = 0;
    const double value = Recognize(image, rc, info, split, true, count, 0, 0);
    info.Rect = rc;
    if (info.Umlaut > 0) {
        if (!info.Recognized.IsEmpty())
            info.Recognized.SetAt(0, static_cast<char>(MacRomanUmlaut(static_cast<unsigned char>(info.Recognized[0]))));
        m_parts.clear();
        m_parts.push_back(info);
    }
    Add(count == 1 || (value >= 0.5 && count < 7), info);
    return value;
}

double COCR::Recognize(const CBlob& blob, COCRInfo& info)
{
    const std::unique_ptr<CImage> image = blob.InkImage();
    info.countBlack = blob.pixelCount;
    info.Umlaut = blob.umlaut;
    const CRect rect(blob.position.x, blob.position.y, blob.Right() + 1, blob.Bottom() + 1);
    return Recognize(image.get(), rect, info, true);
}

double COCR::Recognize(CImage* image, const CRect& rc, COCRInfo& info, bool split, bool keep, int& count, int dx,
                       int dy)
{
    if (rc.Height() < 2 || rc.Width() > 350) {
        info.Recognized = "*";
        info.Alternative.Empty();
        return 0;
    }
    const CRect r = SetCandidate(image, rc, dx, dy);
    const int F = m_picture.GetFirstY();

    if (r.Height() <= 11) {
        if (r.Width() <= 11 && RecognizeDot(r, image, dx, F) > 0) {
            info.Recognized = ".";
            info.Alternative.Empty();
            ++count;
            return 0.25;
        }
        if (RecognizeLine(r) > 0) {
            info.Recognized = "-";
            info.Alternative.Empty();
            ++count;
            return 0.25;
        }
        if (r.Height() <= 6) {
            info.Recognized = "*";
            info.Alternative.Empty();
            return 0;
        }
    }

    m_features.CalculateFeatures(false);
    // The fields the classifier decides; the caller's others (ink count,
    // umlaut mark, line) stay.
    const COCRInfo& result = ClassificationSVM(m_features, r, this, 0);
    info.Rect = result.Rect;
    info.Recognized = result.Recognized;
    info.Alternative = result.Alternative;
    info.Group = result.Group;
    info.iItalic = result.iItalic;
    const int entry = count;

    if (info.Group >= 0) {
        if (entry > 0)
            info.Group = 2;
        ++count;
        if (keep)
            m_parts.push_back(info);
        return TextHasOneOf(info.Recognized, ".-=_/") ? 0.25 : 1.0;
    }

    double value = 0;
    if (entry == 0 && keep && m_areaImage != nullptr) {
        const int n = CountBlackPixels(m_areaImage, r, r.left, r.top);
        if (0.95 * n > info.countBlack) {
            const CString alternative = info.Alternative;
            value = Recognize(m_areaImage, r, info, false, false, count, r.left, r.top);
            if (value > 0)
                info.Group = 3;
            else
                info.Alternative = alternative;
            info.countBlack = n;
            count = 0;
        }
    }
    if (split && info.Group < 0) {
        if (static_cast<double>(r.Width()) / r.Height() >= 0.5 && r.Width() >= 15) {
            const CString kept = count == 0 ? info.Alternative : CString();
            const double v = SplitSVM(m_features, r, image, info, count, dx, F);
            if (!kept.IsEmpty())
                info.Alternative = kept;
            return v;
        }
        ++count;
        if (keep)
            m_parts.push_back(info);
        return 0;
    }
    ++count;
    if (keep)
        m_parts.push_back(info);
    return value;
}

CRect COCR::SetCandidate(CImage* image, const CRect& rc, int dx, int dy)
{
    CRect r = rc;
    m_picture.SetImage(image, rc, dx, dy);
    const int F = m_picture.GetFirstY();
    const int L = m_picture.GetLastY();
    r.top = rc.top + F - dy;
    r.bottom = r.top + L - F + 1;
    m_features.SetPictureInterface(&m_picture);
    return r;
}

const CVector& COCR::CandidateFeatures(CImage* image, const CRect& rc, int dx, int dy, CRect* trimmed)
{
    const CRect r = SetCandidate(image, rc, dx, dy);
    if (trimmed != nullptr)
        *trimmed = r;
    m_features.CalculateFeatures(false);
    int width = 0;
    int height = 0;
    m_features.CreateFeaturesVector(183, m_vector, width, height);
    return m_vector;
}

double COCR::SplitSVM(CFeatures& features, const CRect& r, CImage* image, COCRInfo& info, int& count, int dx, int dy)
{
    int s = CalculateSplitPoint(features.GetPictureInterface());
    if (s < 3 || r.Width() - s <= 2)
        s = r.Width() / 2;
    CRect left = r;
    left.right = r.left + s;
    CRect right = r;
    right.left = r.left + s;
    int cL = count;
    const double vL = Recognize(image, left, info, true, true, cL, dx, dy);
    int cR = count;
    const double vR = Recognize(image, right, info, true, true, cR, dx + s, dy);
    count = cL + cR;
    const long long wL = static_cast<long long>(left.Width()) * left.Height() * cL;
    const long long wR = static_cast<long long>(right.Width()) * right.Height() * cR;
    // No piece reached a decision: nothing to weigh, the blob is not accepted.
    if (wL + wR == 0)
        return 0;
    return (vL * wL + vR * wR) / static_cast<double>(wL + wR);
}

void COCR::Add(bool accept, COCRInfo& info)
{
    if (!accept) {
        m_parts.clear();
        info.Group = -1;
    }
    const size_t n = m_parts.size();
    if (n == 0) {
        if (info.Recognized.IsEmpty())
            info.Recognized = "*";
        m_parts.push_back(info);
    }
    std::list<COCRInfo>& symbols = m_results.GetResults();
    for (COCRInfo& part : m_parts) {
        part.Rect.OffsetRect(m_areaX, m_areaY);
        auto at = symbols.begin();
        while (at != symbols.end() && at->Rect.left <= part.Rect.left)
            ++at;
        symbols.insert(at, part);
    }
    if (n >= 2)
        info.Recognized = "*";
}

double COCR::RecognizeTAB(CImage*, CRect rect, COCRInfo& info, bool)
{
    m_parts.clear();
    info.Rect = rect;
    Add(false, info);
    return 0;
}

int COCR::CountBlackPixels(const CImage* image, const CRect& rect, int x0, int y0) const
{
    const CImageInk ink(image);
    int n = 0;
    for (int y = y0; y < y0 + rect.Height(); ++y)
        for (int x = x0; x < x0 + rect.Width(); ++x)
            n += ink.At(x, y);
    return n;
}

int COCR::RecognizeDot(const CRect& r, const CImage* image, int x0, int y0)
{
    const int W = r.Width();
    const int H = r.Height();
    if (W < 3 || H < 3)
        return -1;
    const CImageInk ink(image);
    int n = 0;
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x)
            n += ink.At(x0 + x, y0 + y);
    const double ratio = static_cast<double>(W) / H;
    if (static_cast<double>(n) / ((W - 2) * (H - 2)) < 0.8 || ratio < 0.8 || ratio > 1.2)
        return -1;
    COCRInfo dot;
    dot.Rect = r;
    dot.Recognized = ".";
    dot.Alternative = ".";
    dot.Group = 1;
    m_parts.push_back(dot);
    return 1;
}

int COCR::RecognizeLine(const CRect& r)
{
    const int W = r.Width();
    const int H = r.Height();
    if (W < 3 || H < 3 || static_cast<double>(W) / H < 1.5)
        return -1;
    int n = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            n += m_picture.CPictureInterface::GetPixelValue(x, y) != 0 ? 1 : 0;
    if (static_cast<double>(n) / ((W - 2) * (H - 2)) <= 0.8)
        return -1;
    COCRInfo dash;
    dash.Rect = r;
    dash.Recognized = "-";
    dash.Group = 1;
    m_parts.push_back(dash);
    return 45;
}

} // namespace qn
