#include "Recognition/Run/RecognitionDataCopy.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Symbols/LocLostLocalizer.h"

#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

// The bitmap's bytes: header, two palette entries and the rows.
size_t BitmapBytes(const tagBITMAPINFO* bitmap)
{
    const tagBITMAPINFOHEADER& h = bitmap->bmiHeader;
    const size_t rowBytes = static_cast<size_t>(((h.biWidth + 31) >> 5) << 2);
    return h.biSize + 8 + rowBytes * static_cast<size_t>(std::abs(h.biHeight));
}

} // namespace

RecognitionDataCopy::RecognitionDataCopy(CLocPage& locPage, RECOGNIZED_PAGE_INFO& page, const PageDescr& pageDescr,
                                         const short (*barlineTable)[36][150][5], std::vector<vireo::Rect>& found)
    : m_locPage(locPage), m_page(page), m_pageDescr(pageDescr), m_barlineTable(barlineTable), m_found(found)
{
}

RecognitionDataCopy::~RecognitionDataCopy() = default;

void RecognitionDataCopy::retrieveUnrecognizedSymbols()
{
    store();
    run();
    restore();
}

int RecognitionDataCopy::store()
{
    m_bitmap.clear();
    if (m_page.bitonalDib != nullptr) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_page.bitonalDib);
        m_bitmap.assign(bytes, bytes + BitmapBytes(m_page.bitonalDib));
    }
    m_staves.clear();
    for (int k = 0; k < CLocPage::kMaxLocStaves && m_locPage.FindLocStave(k) != nullptr; ++k) {
        auto copy = std::make_unique<CLocStave>(&m_locPage, k);
        *copy = *m_locPage.FindLocStave(k);
        m_staves.push_back(std::move(copy));
    }
    return static_cast<int>(m_staves.size());
}

void RecognitionDataCopy::run()
{
    tagBITMAPINFO* own = m_page.bitonalDib;
    if (!m_bitmap.empty())
        m_page.bitonalDib = reinterpret_cast<tagBITMAPINFO*>(m_bitmap.data());
    auto* descr = const_cast<PageDescr*>(&m_pageDescr);
    auto* table = const_cast<short(*)[36][150][5]>(m_barlineTable);
    try {
        m_locPage.CorrectStemsAssignment();
        m_locPage.RecognizeFirstBeams();
        m_locPage.m_mgrBeam.Manage();
        m_locPage.RecognizeStems();
        m_locPage.ManageStems();
        m_locPage.RecognizeGraceNotes();
        m_locPage.RecognizeTABNumbers(&m_page, descr, table, nullptr);
        m_locPage.RecognizeOttavas(descr, nullptr);
        m_locPage.RemoveFromImage(&m_page, descr, nullptr);
        // The whole-note checker and the blobs of what is left.
        CEmfWholeNote wholeNotes(m_locPage.GetStaffCuts(), &m_locPage);
        if (m_locPage.GetRLE() != nullptr) {
            CLocLostLocalizer lost(*m_locPage.GetRLE(), m_locPage.GetStaffCuts(), &m_page, descr, &m_locPage,
                                   &wholeNotes);
            lost.LocalizeAndFill(m_found);
        }
    } catch (...) {
        m_page.bitonalDib = own;
        throw;
    }
    m_page.bitonalDib = own;
}

void RecognitionDataCopy::restore()
{
    m_locPage.ClearLocRemover();
    m_locPage.m_mgrBeam.m_aWork.clear();
    m_locPage.m_mgrBeam.m_aWork.shrink_to_fit();
    m_locPage.m_ottava.Clear();
    m_locPage.ClearStoredBmp();
    if (CRecogRoutines* context = m_locPage.GetContext(); context != nullptr && m_page.bitonalDib != nullptr) {
        const tagBITMAPINFOHEADER& h = m_page.bitonalDib->bmiHeader;
        const TiffStruct header = MakeTiffStruct(h.biWidth, std::abs(h.biHeight), true);
        if (RunTablesFit(header) && context->crle.rowRuns != nullptr) {
            context->pageHeader = header;
            const std::vector<unsigned char> rows = RunTableRows(m_page.bitonalDib, header);
            context->crle.RegenerateRLE(&context->pageHeader, reinterpret_cast<const char*>(rows.data()));
        }
    }
    for (std::size_t k = 0; k < m_staves.size(); ++k)
        if (CLocStave* stave = m_locPage.FindLocStave(static_cast<int>(k)))
            *stave = *m_staves[k];
}

} // namespace qn
