#include "Mac/MacMFC/Core/Unit.h"

namespace qn {

namespace {

constexpr double kMetresPerInch = 0.0254;

struct PageForm
{
    double width;
    double height;
};

// The A4 entry is the program's own approximation, kept for the page sizes
// derived from it.
constexpr PageForm kPageForms[] = {{8.5, 11.0}, {8.284, 11.716}, {8.5, 14.0}, {8.5, 11.0}};
constexpr int kPageFormCount = static_cast<int>(sizeof kPageForms / sizeof kPageForms[0]);

bool KnownUnit(int unit)
{
    return unit >= CUnit::Pixel && unit <= CUnit::Meter;
}

// The value in inches.
double ToInches(double value, int unit, double resolution)
{
    switch (unit) {
    case CUnit::Pixel: return value / resolution;
    case CUnit::Meter: return value / kMetresPerInch;
    default: return value;
    }
}

double FromInches(double inches, int unit, double resolution)
{
    switch (unit) {
    case CUnit::Pixel: return inches * resolution;
    case CUnit::Meter: return inches * kMetresPerInch;
    default: return inches;
    }
}

const PageForm* FindForm(int form)
{
    return form >= 0 && form < kPageFormCount ? &kPageForms[form] : nullptr;
}

} // namespace

double CUnit::Convert(double value, int fromUnit, int toUnit, double resolution)
{
    if (!KnownUnit(fromUnit) || !KnownUnit(toUnit))
        return 0.0;
    if (fromUnit == toUnit)
        return value;
    return FromInches(ToInches(value, fromUnit, resolution), toUnit, resolution);
}

double CUnit::PageFormWidth(int form)
{
    const PageForm* entry = FindForm(form);
    return entry != nullptr ? entry->width : 0.0;
}

double CUnit::PageFormHeight(int form)
{
    const PageForm* entry = FindForm(form);
    return entry != nullptr ? entry->height : 0.0;
}

int CUnit::PageFormWidth(int form, double resolution)
{
    return static_cast<int>(resolution * PageFormWidth(form));
}

int CUnit::PageFormHeight(int form, double resolution)
{
    return static_cast<int>(resolution * PageFormHeight(form));
}

} // namespace qn
