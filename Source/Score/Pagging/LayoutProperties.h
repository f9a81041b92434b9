// The document properties that laid-out pages and lines read while they
// draw, with the value each takes when the score has no document.
#pragma once

#include "Mac/MacMFC/Properties/PropertiesOwner.h"

namespace qn {

// "Show part names:" 0 names and abbreviations .. 5 don't show.
constexpr unsigned kPartNamesProperty = 8240;
constexpr int kPartNamesDefault = 5;
// Page numbers: 8244 which pages (0 all, 1 without the first, 2 none),
// 8245 alignment (0 left, 1 right, 2 middle, 3 inside, 4 outside), 8246
// place (0 top, 1 bottom), 8300 the first page's number (1 to 10000).
constexpr unsigned kPageNumbersProperty = 8244;
constexpr int kPageNumbersDefault = 0;
constexpr unsigned kPageNumberAlignProperty = 8245;
constexpr int kPageNumberAlignDefault = 2;
constexpr unsigned kPageNumberPlaceProperty = 8246;
constexpr int kPageNumberPlaceDefault = 1;
constexpr unsigned kFirstPageNumberProperty = 8300;
constexpr int kFirstPageNumberDefault = 1;
// "Lyric Appearance": 1 don't show or print.
constexpr unsigned kLyricAppearanceProperty = 8247;
constexpr int kLyricAppearanceDefault = 0;
// "Minimize reformating": a changed indent or side margin keeps the line
// breaks.
constexpr unsigned kMinimizeReformatingProperty = 8251;
constexpr bool kMinimizeReformatingDefault = true;

// The property's value, or the default without properties.
inline int LayoutProperty(const IPropertiesOwner* properties, unsigned id, int fallback)
{
    return properties != nullptr ? properties->GetPropertyValue_int(id) : fallback;
}

// A yes-or-no property's value (a number kept for it reads as not zero), or
// the default when the owner has no such property.
bool LayoutFlag(const IPropertiesOwner* properties, unsigned id, bool fallback);

} // namespace qn
