// Lengths in pixels, inches and metres, and the sizes of the standard page forms.
#pragma once

namespace qn {

class CUnit
{
public:
    enum EnumUnit { Pixel = 0, Inch = 1, Meter = 2 };
    enum EnumPageForm { Letter = 0, A4 = 1, Legal = 2, LetterDefault = 3 };

    // Pixels are at the resolution in pixels per inch; a unit number outside
    // 0 to 2 gives 0.
    static double Convert(double value, int fromUnit, int toUnit, double resolution);

    // The form's size in inches; 0 for a form that does not exist.
    static double PageFormWidth(int form);
    static double PageFormHeight(int form);
    // The form's size in whole pixels at the resolution, cut toward zero.
    static int PageFormWidth(int form, double resolution);
    static int PageFormHeight(int form, double resolution);
};

} // namespace qn
