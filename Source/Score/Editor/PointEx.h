// A mouse position held twice: the device point in pixels of the scrolled
// view and the logical point in layout units (1/360 mm), each coordinate
// device x 100 / zoom, truncated toward zero.  Every hit test of the
// editor takes one.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CPointEx
{
public:
    CPointEx() : m_device(0, 0), m_logical(0, 0) {}
    CPointEx(const CPoint& device, const CPoint& logical) : m_device(device), m_logical(logical) {}
    // The logical point of a device point at a zoom in percent (0 or less
    // gives the device point itself).
    CPointEx(const CPoint& device, double zoom) : m_device(device), m_logical(device)
    {
        if (zoom > 0.0)
            m_logical = CPoint(Logical(device.x, zoom), Logical(device.y, zoom));
    }

    const CPoint& GetDevicePoint() const { return m_device; }
    const CPoint& GetLogicalPoint() const { return m_logical; }

    CPoint m_device;
    CPoint m_logical;

private:
    // Held within the int range at tiny zooms.
    static int Logical(int device, double zoom)
    {
        const double value = device * 100.0 / zoom;
        return value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(value);
    }
};

} // namespace qn
