// The hooks of alternative-ending brackets standing over a barline.
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kEndingEnds = 0x80;    // a bracket from the left ends here
constexpr int kEndingBegins = 0x40;  // a bracket begins here

QNRECT MakeRect(int left, int top, int right, int bottom)
{
    const auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    return QNRECT{c(left), c(top), c(right), c(bottom)};
}

} // namespace

int CRecogRoutines::LookForAlternativeEndings(const QNRECT& r, const StaveDescr& stave) const
{
    const int u = std::max<int>(lineUnit, 1);
    StaveVCut cut{};
    cut.x = r.left;
    CStaffCuts::GetStaveCutForDescr(&cut, &stave);
    if (cut.lineCount < 2)
        return 0;
    const int topLine = cut.lineY[0];
    const int d = cut.lineY[std::min(cut.lineCount, kMaxCutLines) - 1] - topLine;
    if (d <= 0)
        return 0;
    const int middle = (r.left + r.right) / 2;
    const int bandTop = r.top - 32 * u;
    const int bandBottom = r.top - u;
    if (bandBottom <= std::max(bandTop, 0))
        return 0;

    // A hook: a vertical line over the band whose length lies strictly
    // between a quarter of the stave's height and its height; its top.
    const auto hook = [&](int left, int right, tagQNPOINT& top) -> bool {
        QNRECT band = MakeRect(left, bandTop, right, bandBottom);
        tagQNPOINT a{}, b{};
        crle.FindVerticalLine(&band, 2, &a, &b, nullptr);
        const int lower = std::min<int>(b.y, topLine - u);
        const int length = lower - a.y;
        if (!(length > d / 4 && length < d))
            return false;
        top = a;
        return true;
    };
    const auto horizontal = [&](const tagQNPOINT& top, int before, int after, tagQNPOINT& s, tagQNPOINT& e) {
        QNRECT window = MakeRect(top.x - before, top.y - 2 * u, top.x + after, top.y + 2 * u);
        crle.FindHorizontalLine(&window, 2, &s, &e, nullptr);
        return e.x > s.x;
    };
    // The line's height at x, linear between its ends.
    const auto heightAt = [](const tagQNPOINT& s, const tagQNPOINT& e, int x) {
        return e.x == s.x ? s.y : s.y + (e.y - s.y) * (x - s.x) / (e.x - s.x);
    };
    const auto near = [&](int a, int b) { return std::abs(a - b) <= 2 * u; };

    int result = 0;
    tagQNPOINT top{}, s{}, e{};
    if (hook(r.left - std::max(2 * u, 6), r.right + std::max(u, 4), top) && horizontal(top, 3 * u, 2 * u, s, e) &&
        s.x < middle - 2 * d) {
        if (near(e.x, top.x) && near(e.y, top.y))
            result |= kEndingEnds;
        else if (e.x > middle + 2 * d && near(heightAt(s, e, top.x), top.y))
            result |= kEndingEnds | kEndingBegins;
    }
    if (hook(r.left - std::max(u, 4), r.right + std::max(2 * u, 6), top) && horizontal(top, 2 * u, 3 * u, s, e) &&
        e.x > middle + 2 * d) {
        if (near(s.x, top.x) && near(s.y, top.y))
            result |= kEndingBegins;
        else if (s.x < middle - 2 * d && near(heightAt(s, e, top.x), top.y))
            result |= kEndingEnds | kEndingBegins;
    }
    return result;
}

} // namespace qn
