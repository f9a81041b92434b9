#include "Mac/MacOthers/Imaging/ImgDeskew.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace qn {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kGold = 1.618034;
constexpr double kGlimit = 100.0;
constexpr double kTiny = 1.0e-20;
constexpr double kCgold = 0.381966;
constexpr double kZeps = 1.0e-10;
constexpr int kItmax = 100;

double Sign(double a, double b)
{
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// The score of a histogram: the negated rank-weighted mean of its occupied
// bins, sorted from the largest.
double Score(std::vector<std::int32_t>& bins)
{
    std::sort(bins.begin(), bins.end(), std::greater<std::int32_t>());
    const double n = static_cast<double>(bins.size());
    double weighted = 0.0;
    double weights = 0.0;
    for (std::size_t k = 0; k < bins.size() && bins[k] != 0; ++k) {
        const double weight = n - static_cast<double>(k);
        weighted += weight * bins[k];
        weights += weight;
    }
    return weights > 0.0 ? -weighted / weights : 0.0;
}

} // namespace

int img2ptimg(ptimg* pt, const IMGSTRUCT* img)
{
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    pt->width = width;
    pt->height = height;
    pt->rows = new (std::nothrow) ptimg_row[static_cast<std::size_t>(height)];
    if (pt->rows == nullptr) {
        Warning("img2ptimg", 1, "Allocation error 1");
        return -1;
    }
    std::vector<std::int16_t> scratch;
    try {
        scratch.resize(static_cast<std::size_t>(width));
    } catch (const std::bad_alloc&) {
        Warning("img2ptimg", 1, "Allocation error 2");
        FreePtimg(pt);
        return -1;
    }
    bool blank = true;
    const int bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetLine(img, y);
        int count = 0;
        for (int b = 0; b < bytes; ++b) {
            if (row[b] == 0)
                continue;
            for (int k = 0; k < 8; ++k) {
                const int x = 8 * b + k;
                if (x < width && (row[b] & (0x80u >> k)))
                    scratch[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(x);
            }
        }
        if (count == 0)
            continue;
        blank = false;
        pt->rows[y].xs = new (std::nothrow) std::int16_t[static_cast<std::size_t>(count)];
        if (pt->rows[y].xs == nullptr) {
            Warning("img2ptimg", 1, "Allocation error 3");
            FreePtimg(pt);
            return -1;
        }
        std::copy(scratch.begin(), scratch.begin() + count, pt->rows[y].xs);
        pt->rows[y].count = count;
    }
    return blank ? 1 : 0;
}

void FreePtimg(ptimg* pt)
{
    if (pt->rows == nullptr)
        return;
    for (int y = 0; y < pt->height; ++y)
        delete[] pt->rows[y].xs;
    delete[] pt->rows;
    pt->rows = nullptr;
}

double VertHistoAngle(const ptimg* pt, double angle)
{
    std::vector<std::int32_t> bins;
    if (angle == 0.0) {
        try {
            bins.resize(static_cast<std::size_t>(pt->height));
        } catch (const std::bad_alloc&) {
            Warning("VertHistoAngle", 1, "Allocation error 0");
            return -1;
        }
        for (int y = 0; y < pt->height; ++y)
            bins[static_cast<std::size_t>(y)] = pt->rows[y].count;
        return Score(bins);
    }
    const double a = angle / kDegreesPerRadian;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double w = pt->width;
    const double h = pt->height;
    const long n = static_cast<long>(std::fabs(c * h) + std::fabs(w * s) + 0.5);
    try {
        bins.resize(static_cast<std::size_t>(std::max(n, 0L)));
    } catch (const std::bad_alloc&) {
        Warning("VertHistoAngle", 1, "Allocation Error");
        return -1;
    }
    for (int y = 0; y < pt->height; ++y) {
        const ptimg_row& row = pt->rows[y];
        const double base = (y - h * 0.5) * c + n * 0.5;
        for (int k = 0; k < row.count; ++k) {
            const double position = base - (row.xs[k] - w * 0.5) * s;
            const long bin = static_cast<long>(position);
            if (bin >= 0 && bin < n)
                ++bins[static_cast<std::size_t>(bin)];
        }
    }
    return Score(bins);
}

double FMAX(double a, double b)
{
    return a > b ? a : b;
}

double brent(double ax, double bx, double cx, double fbx, const ptimg* pt, double tolerance, double* xmin)
{
    double a = ax < cx ? ax : cx;
    double b = ax > cx ? ax : cx;
    double x = bx;
    double w = bx;
    double v = bx;
    double fx = fbx;
    double fw = fbx;
    double fv = fbx;
    double d = 0.0;
    double e = 0.0;
    for (int iter = 0; iter < kItmax; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tolerance * std::fabs(x) + kZeps;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= (tol2 - 0.5 * (b - a))) {
            *xmin = x;
            return fx;
        }
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            if (std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
                e = x >= xm ? a - x : b - x;
                d = kCgold * e;
            } else {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = Sign(tol1, xm - x);
            }
        } else {
            e = x >= xm ? a - x : b - x;
            d = kCgold * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : x + Sign(tol1, d);
        const double fu = VertHistoAngle(pt, u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    *xmin = x;
    return fx;
}

double SearchSkewAngle(const ptimg* pt)
{
    double ax = -1.0;
    double bx = 0.0;
    double fa = VertHistoAngle(pt, ax);
    double fb = VertHistoAngle(pt, bx);
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    double cx = bx + kGold * (bx - ax);
    double fc = VertHistoAngle(pt, cx);
    int guard = 0;
    while (fb > fc && ++guard < 200) {
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * Sign(FMAX(std::fabs(q - r), kTiny), q - r));
        const double ulim = bx + kGlimit * (cx - bx);
        double fu;
        if ((bx - u) * (u - cx) > 0.0) {
            fu = VertHistoAngle(pt, u);
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                break;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                break;
            }
            u = cx + kGold * (cx - bx);
            fu = VertHistoAngle(pt, u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = VertHistoAngle(pt, u);
            if (fu < fc) {
                bx = cx;
                cx = u;
                u = cx + kGold * (cx - bx);
                fb = fc;
                fc = fu;
                fu = VertHistoAngle(pt, u);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = VertHistoAngle(pt, u);
        } else {
            u = cx + kGold * (cx - bx);
            fu = VertHistoAngle(pt, u);
        }
        ax = bx;
        bx = cx;
        cx = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
    double best = bx;
    brent(ax, bx, cx, fb, pt, 0.01, &best);
    return best;
}

double FindSkewing(const IMGSTRUCT* img)
{
    const int type = GetType(img);
    IMGSTRUCT temporary;
    const IMGSTRUCT* measured = img;
    bool ownTemporary = false;
    if (type == GRAY) {
        if (GRAYToBINARY(&temporary, img, 127) != 0)
            return -1000;
        measured = &temporary;
        ownTemporary = true;
    } else if (type == BINARY) {
        if (GetWidth(img) > 1000 && GetHeight(img) > 100) {
            IMGSTRUCT half;
            if (BWHalfSizeToGrayscale(&half, img) != 0) {
                Warning("Deskew", 1, "Error during resizing");
                return -1000;
            }
            const int code = GRAYToBINARY(&temporary, &half, 250);
            FreeImgstruct(&half);
            if (code != 0) {
                Warning("Deskew", 1, "Error during conversion to bilevel");
                return -1000;
            }
            measured = &temporary;
            ownTemporary = true;
        }
    } else {
        Warning("Deskew", 1, "Works only with BINARY or GRAY images");
        return -1000;
    }
    ptimg pt;
    const int code = img2ptimg(&pt, measured);
    double result = -1000;
    if (code == 1)
        result = 0;
    else if (code == 0)
        result = SearchSkewAngle(&pt);
    FreePtimg(&pt);
    if (ownTemporary)
        FreeImgstruct(&temporary);
    return result;
}

int Deskew(IMGSTRUCT* dst, const IMGSTRUCT* src)
{
    double angle = FindSkewing(src);
    if (angle == -1000)
        return -1;
    if (std::fabs(angle) < 0.01)
        angle = 0.0;
    return Rotate(dst, src, angle, 1);
}

int DeskewImg(IMGSTRUCT* img)
{
    IMGSTRUCT result;
    if (Deskew(&result, img) != 0)
        return -1;
    FreeImgstruct(img);
    *img = result;
    return 0;
}

namespace {

std::int32_t* Profile(const IMGSTRUCT* img, bool rows, const char* module)
{
    const int type = GetType(img);
    if (type != GRAY && type != BINARY) {
        Warning(module, 1, "Image type not supported");
        return nullptr;
    }
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    auto* profile = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(rows ? height : width), 4));
    if (profile == nullptr)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char* line = GetLine(img, y);
        if (type == GRAY) {
            for (int x = 0; x < width; ++x)
                profile[rows ? y : x] += line[x];
            continue;
        }
        for (int b = 0; b < (width + 7) / 8; ++b) {
            if (line[b] == 0)
                continue;
            for (int k = 0; k < 8; ++k) {
                const int x = 8 * b + k;
                if (x < width && (line[b] & (0x80u >> k)))
                    ++profile[rows ? y : x];
            }
        }
    }
    return profile;
}

int CountBands(const std::int32_t* profile, int length)
{
    int bands = 0;
    int start = -1;
    int peak = 0;
    for (int i = 0; i <= length; ++i) {
        const bool in = i < length && profile[i] >= 17;
        if (in) {
            if (start < 0) {
                start = i;
                peak = 0;
            }
            peak = std::max(peak, profile[i]);
        } else if (start >= 0) {
            if (i - start >= 8 && peak >= 100)
                ++bands;
            start = -1;
        }
    }
    return bands;
}

} // namespace

std::int32_t* VertHisto(const IMGSTRUCT* img)
{
    return Profile(img, true, "VertHisto");
}

std::int32_t* HorzHisto(const IMGSTRUCT* img)
{
    return Profile(img, false, "HorzHisto");
}

void FreeHisto(std::int32_t* profile)
{
    std::free(profile);
}

int FindOrientation(const IMGSTRUCT* img)
{
    std::int32_t* col = HorzHisto(img);
    std::int32_t* row = VertHisto(img);
    if (col == nullptr || row == nullptr) {
        FreeHisto(col);
        FreeHisto(row);
        return -1000;
    }
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const int vline = CountBands(row, height);
    const int hline = CountBands(col, width);
    long long ld = 0;
    long long rd = 0;
    long long ud = 0;
    long long dd = 0;
    for (int x = 0; x < width; ++x)
        (x < width / 2 ? ld : rd) += col[x];
    for (int y = 0; y < height; ++y)
        (y < height / 2 ? ud : dd) += row[y];
    const long long rl = ld != 0 ? rd * 100 / ld : (rd != 0 ? 1000 : 100);
    const long long du = ud != 0 ? dd * 100 / ud : (dd != 0 ? 1000 : 100);
    Warning("FixOrientation", 3, "hline=%d vline=%d ld=%d rd=%d ud=%d dd=%d rl=%d %% du=%d %%", hline, vline,
            static_cast<int>(ld), static_cast<int>(rd), static_cast<int>(ud), static_cast<int>(dd),
            static_cast<int>(rl), static_cast<int>(du));
    FreeHisto(col);
    FreeHisto(row);
    if (vline <= 9 && hline > vline && hline >= 6)
        return du < 100 ? 90 : -90;
    if (rl > 90 && du + 2 * rl > 300)
        return 180;
    return 0;
}

int FixOrientation(IMGSTRUCT* img)
{
    const int angle = FindOrientation(img);
    if (angle == -1000)
        return -1;
    if (angle == 0)
        return 0;
    IMGSTRUCT result;
    const int code = Rotate(&result, img, angle, 1);
    if (code != 0)
        return code;
    // The resolutions are left as they were.
    result.dib->bmiHeader.biXPelsPerMeter = img->dib->bmiHeader.biXPelsPerMeter;
    result.dib->bmiHeader.biYPelsPerMeter = img->dib->bmiHeader.biYPelsPerMeter;
    FreeImgstruct(img);
    *img = result;
    return 0;
}

} // namespace qn
