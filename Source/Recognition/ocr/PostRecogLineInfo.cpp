#include "Recognition/ocr/PostRecogLineInfo.h"

#include "Recognition/ocr/PictureInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

const char kMarks[] = "* .,-_'";
const char kDescenders[] = "qypjgJQ";
const char kThin[] = "iIl* .,-_'";
const char kSpecial[] = "()?!/=:;#$&";
const char kBig[] = "ABEFGHKMNRTY";
const char kSmall[] = "aemn";

int Mean(int a, int na, int b, int nb)
{
    return static_cast<int>((static_cast<double>(a) * na + static_cast<double>(b) * nb) * (1.0 / (na + nb)));
}

double CentreY(const CRect& r) { return (r.top + r.bottom) / 2.0; }

} // namespace

CPostRecogLineInfo::CPostRecogLineInfo(const CRect& line) : CLineInfoData(line), yp(line.bottom) {}

CPostRecogLineInfo::CPostRecogLineInfo(const COCRInfo& c)
{
    group = c.Group;
    rcLine = c.Rect;
    lastChar = c;
    yp = c.Rect.bottom;
    if (!TextHasOneOf(c.Recognized, kMarks) && c.IsPositive()) {
        avgCharHeight = c.Rect.Height();
        avgCharWidth = c.Rect.Width();
        nChar = 1;
        AnchorPoint = CPoint(c.Rect.left, c.Rect.top);
        if (!TextHasOneOf(c.Recognized, kDescenders))
            xp = c.Rect.CenterPoint().x;
    } else {
        AnchorPoint = CPoint(-1, -1);
    }
    if (TextHasOneOf(c.Recognized, kBig)) {
        nBigLetters = 1;
        probBigLettersHeight = c.Rect.Height();
    } else if (TextHasOneOf(c.Recognized, kSmall)) {
        nSmallLetters = 1;
        probSmallLettersHeight = c.Rect.Height();
    }
}

void CPostRecogLineInfo::Update(COCRInfo& c)
{
    if (group < 0)
        group = c.Group;
    RecognizeComa(c);
    c.Line = nLine;
    UpdateLine(c);
}

void CPostRecogLineInfo::UpdateLine(const COCRInfo& c)
{
    const int n = nChar;
    const CRect& r = c.Rect;
    if (c.IsBad()) {
        if (r.bottom > rcLine.top && rcLine.top > r.top)
            rcLine.right = r.right;
        return;
    }
    lastChar = c;
    if (!TextHasOneOf(c.Recognized, kMarks) && !TextHasOneOf(c.Recognized, kSpecial)) {
        UpdateLettersHeight(r.Height());
        if (!TextHasOneOf(c.Recognized, kDescenders)) {
            if (xp == xk) {
                xp = r.CenterPoint().x;
                yp = r.bottom;
            } else {
                xk = r.CenterPoint().x;
                yk = r.bottom;
            }
        }
    }
    rcLine.right = std::max(rcLine.right, r.right);
    if (TextHasOneOf(c.Recognized, kBig)) {
        ++nBigLetters;
        probBigLettersHeight += r.Height();
    } else if (TextHasOneOf(c.Recognized, kSmall)) {
        ++nSmallLetters;
        probSmallLettersHeight += r.Height();
    }
    if (!TextHasOneOf(c.Recognized, kThin) && r.Height() >= 5) {
        avgCharHeight = (avgCharHeight * nChar + r.Height()) / (n + 1);
        avgCharWidth = (avgCharWidth * nChar + r.Width()) / (n + 1);
        rcLine.top = r.top;
        rcLine.bottom = r.bottom;
        ++nChar;
    }
    if (AnchorPoint.x < 0 && !TextHasOneOf(c.Recognized, " .,-_"))
        AnchorPoint = CPoint(r.left, r.top);
}

void CPostRecogLineInfo::UpdateLettersHeight(int h)
{
    int& L = littleLetterHeight;
    int& H = hugeLetterHeight;
    int& nL = littleLetterWeight;
    int& nH = hugeLetterWeight;
    auto joinLittle = [&] {
        if (nL == 0) {
            L = h;
            nL = 1;
        } else {
            L = Mean(L, nL, h, 1);
            ++nL;
        }
    };
    if (h < 8)
        return;
    if (H == 0) {
        H = h;
        ++nH;
        return;
    }
    if (L == 0) {
        if (H < h) {
            L = H;
            H = h;
        } else {
            L = h;
        }
        ++nL;
        if (h > H) {
            H = Mean(H, nH, h, 1);
            ++nH;
        }
        return;
    }
    if (h > H) {
        if (H - L > h - H) {
            H = Mean(H, nH, h, 1);
            ++nH;
        } else {
            L = nL == 0 ? H : Mean(H, nH, L, nL);
            nL += nH;
            H = h;
            nH = 1;
        }
    } else if (h < L) {
        if (H - L > L - h) {
            joinLittle();
        } else {
            H = Mean(H, nH, L, nL);
            nH += nL;
            L = h;
            nL = 1;
        }
    } else if (h - L < H - h) {
        joinLittle();
    } else {
        H = Mean(H, nH, h, 1);
        ++nH;
    }
}

void CPostRecogLineInfo::RecognizeComa(COCRInfo& c) const
{
    const CRect& r = c.Rect;
    const double cy = CentreY(r);
    const double dM = std::fabs(cy - CentreY(rcLine));
    const double dT = std::fabs(cy - rcLine.top);
    const double dB = std::fabs(cy - rcLine.bottom);
    const bool shape = r.Height() >= 1.5 * r.Width() && 0.8 * avgCharHeight >= r.Height();
    if (!shape)
        return;
    if (dM > dT) {
        c.Recognized = "'";
        c.Group = 1;
    } else if (dM > dB) {
        c.Recognized = ",";
        c.Group = 1;
    }
}

int CPostRecogLineInfo::GetLineHeight() const
{
    if (nBigLetters > 0) {
        const int a = probBigLettersHeight / nBigLetters;
        if (2 * hugeLetterHeight > a)
            return my_round(a);
    }
    if (hugeLetterWeight > 0 && hugeLetterHeight > 1.2 * littleLetterHeight)
        return my_round(hugeLetterHeight);
    return my_round(avgCharHeight * 1.029 + 0.2);
}

double CPostRecogLineInfo::GetBase(int x) const
{
    if (x == -1 || xk == xp)
        return yp;
    return yp + static_cast<double>((x - xp) * (yk - yp)) / (xk - xp);
}

bool CPostRecogLineInfo::IsUnderLine(const COCRInfo& c) const
{
    const CRect& r = c.Rect;
    if (HasBaseline())
        return r.bottom >= GetBase(r.CenterPoint().x) + 5;
    if (xp != 0)
        return r.bottom >= yp + 5;
    return std::abs(r.bottom - rcLine.bottom) >= 0.1 * r.Height();
}

bool CPostRecogLineInfo::IsBigLetter(const COCRInfo& c) const
{
    const int h = c.Rect.Height();
    if (nBigLetters >= 5)
        return h >= 0.9 * probBigLettersHeight / nBigLetters;
    if (hugeLetterHeight - littleLetterHeight > 0.2 * littleLetterHeight)
        return std::abs(littleLetterHeight - h) > std::abs(hugeLetterHeight - h);
    return nBigLetters > 0;
}

bool CPostRecogLineInfo::NearerBottom(const CRect& r) const
{
    const double cy = CentreY(r);
    return std::fabs(cy - CentreY(rcLine)) > std::fabs(cy - rcLine.bottom);
}

void CPostRecogLineInfo::ClassifyLine(COCRInfo& c) const
{
    if (std::strcmp(c.Recognized, "-") != 0)
        return;
    const CRect& r = c.Rect;
    const int h = r.Height();
    bool low = false;
    if (HasBaseline()) {
        low = r.bottom > GetBase(r.CenterPoint().x) - h;
    } else if (yp != 0) {
        low = r.bottom > yp - 3 * h;
    } else {
        low = NearerBottom(r) && std::abs(r.bottom - rcLine.bottom) < h;
    }
    if (low)
        c.Recognized = "_";
}

void CPostRecogLineInfo::ClassifyDot(COCRInfo& c) const
{
    if (std::strcmp(c.Recognized, ".") != 0)
        return;
    const CRect& r = c.Rect;
    const int h = r.Height();
    bool keep = true;
    if (HasBaseline()) {
        keep = r.bottom > GetBase(r.CenterPoint().x) - h;
    } else if (xp != 0) {
        // As with the baseline: a dot stays a dot when it reaches down to it.
        keep = r.bottom > yp - h;
    } else {
        keep = !(NearerBottom(r) && std::abs(r.bottom - rcLine.bottom) >= h);
    }
    if (!keep)
        c.Recognized = "*";
}

void CPostRecogLineInfo::RecognizeP(COCRInfo& c) const
{
    if (std::strcmp(c.Recognized, "p") == 0 && nChar >= 2 && !IsUnderLine(c))
        c.Recognized = "P";
}

} // namespace qn
