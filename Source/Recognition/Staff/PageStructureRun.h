// The staff detection of one bitonal page outside a recognition run, for
// tests, benchmarks and diagnostics: the page header and both run tables
// built from the page image, the page description and barline tables
// obtained, and the page-structure step run; then the page description as
// text.  The recognition run's own page entry does the same within its
// page pipeline.
#pragma once

#include <string>

namespace qn {

struct IMGSTRUCT;
struct PageDescr;
class CRecogRoutines;

enum class PageStructureResult {
    Done,           // the step ran (with any number of staves)
    NoLines,        // no staff-line handle, or the handle list overflowed
    NotBitonal,     // not a 1-bit page
    TooLarge,       // the padded width or the height does not fit the run tables
    NoMemory,       // a table or block could not be obtained
};

// How the staves are found: the staff-line handles (the recognition run's
// way) or the staff-line pieces of CPageStructLocalizer.
enum class PageStructureMethod { Handles, Pieces };

// Runs the staff detection of a 1-bit page (1 = ink) at the given
// resolution (0: the page's own).  The context keeps the tables and the page
// description until its next page or ReleasePageBlocks.
PageStructureResult RunPageStructure(CRecogRoutines& context, const IMGSTRUCT* page, int dpi = 0,
                                     PageStructureMethod method = PageStructureMethod::Handles);

// One line per stave: index, start and end x, spacing, flags, cuts with
// their line rows; the skew first.
std::string DescribePageDescr(const PageDescr& page);

} // namespace qn
