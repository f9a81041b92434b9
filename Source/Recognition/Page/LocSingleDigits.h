// The single digits of a recognition page, each with its rectangle: the
// fingering pass and the tuplet recognizer read them.  No digit is
// recognized yet: every candidate offered is refused and the list stays
// empty; the tests of a candidate are here for the recognizer to come.
#pragma once

#include "vireo/Geometry.h"

#include <vector>

namespace qn {

class CLocPage;
class CLocStaveParams;

class CLocSingleDigits
{
public:
    struct Digit
    {
        vireo::Rect rect;
        int digit;
    };

    explicit CLocSingleDigits(const CLocPage* page) : m_pLocPage(page) {}

    void Clear() { m_digits.clear(); }
    // Refuses every candidate; the list stays unchanged.
    bool Recognize(const vireo::Rect& rect, int stave, CLocStaveParams& params);
    const std::vector<Digit>& GetDigits() const { return m_digits; }
    // A digit found on the page, after those found before it.
    void Add(const vireo::Rect& rect, int digit) { m_digits.push_back(Digit{rect, digit}); }

    // A digit's size for the stave's line distance, and at least as high as
    // wide.
    bool TestDimensions(const vireo::Rect& rect, const CLocStaveParams& params) const;
    bool IsOnTextLine(const vireo::Rect&) const { return true; }
    // The square the digit network reads around the rectangle's centre; all
    // zeros when it leaves the page.
    vireo::Rect PrepareNetRect(const vireo::Rect& rect) const;

private:
    const CLocPage* m_pLocPage;
    std::vector<Digit> m_digits;
};

} // namespace qn
