#include "Mac/MacMFC/Core/VireoUtil.h"

namespace qn {

namespace {

int16_t Low16(long long value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

QNRECT MakeQNRECT(long long left, long long top, long long right, long long bottom)
{
    return QNRECT{Low16(left), Low16(top), Low16(right), Low16(bottom)};
}

// A sum that wraps around as the 32-bit values of the rectangles do.
int WrappingSum(int a, int b)
{
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

vireo::Rect VireoUtil::toVireoRect(const CRect& rect)
{
    vireo::Rect out;
    toVireoRect(rect, out);
    return out;
}

void VireoUtil::toVireoRect(const CRect& rect, vireo::Rect& out)
{
    out.x = rect.left;
    out.y = rect.top;
    out.width = rect.Width();
    out.height = rect.Height();
}

CRect VireoUtil::toCRect(const vireo::Rect& rect)
{
    CRect out;
    toCRect(rect, out);
    return out;
}

void VireoUtil::toCRect(const vireo::Rect& rect, CRect& out)
{
    out.SetRect(rect.x, rect.y, WrappingSum(rect.x, rect.width), WrappingSum(rect.y, rect.height));
}

CRect VireoUtil::toCRect(const QNRECT& rect)
{
    return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

QNRECT VireoUtil::toQNRECT(const vireo::Rect& rect)
{
    return MakeQNRECT(rect.x, rect.y, static_cast<long long>(rect.x) + rect.width,
                      static_cast<long long>(rect.y) + rect.height);
}

QNRECT VireoUtil::toQNRECT(const CRect& rect)
{
    return MakeQNRECT(rect.left, rect.top, rect.right, rect.bottom);
}

void VireoUtil::toVireoPoint(const CPoint& point, vireo::Point& out)
{
    out.x = point.x;
    out.y = point.y;
}

} // namespace qn
