// A second search for the symbols that a page's passes left unrecognized,
// on a page that has been through them: the page bitmap and the stave
// localizers are saved, a few passes run again on a copy of the bitmap,
// the lost-symbol localizer appends what it finds, and the page is put
// back as it was.  No stage of the run calls it.
#pragma once

#include "Recognition/Run/RecogRoutines.h"
#include "vireo/Geometry.h"

#include <memory>
#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
struct RECOGNIZED_PAGE_INFO;

class RecognitionDataCopy
{
public:
    RecognitionDataCopy(CLocPage& locPage, RECOGNIZED_PAGE_INFO& page, const PageDescr& pageDescr,
                        const short (*barlineTable)[36][150][5], std::vector<vireo::Rect>& found);
    ~RecognitionDataCopy();

    // store, run and restore in turn.
    void retrieveUnrecognizedSymbols();

    // The bitmap copied and the staves saved; the number of staves.
    int store();
    void run();
    void restore();

private:
    CLocPage& m_locPage;
    RECOGNIZED_PAGE_INFO& m_page;
    const PageDescr& m_pageDescr;
    const short (*m_barlineTable)[36][150][5];
    std::vector<vireo::Rect>& m_found;
    std::vector<unsigned char> m_bitmap;
    std::vector<std::unique_ptr<CLocStave>> m_staves;
};

} // namespace qn
