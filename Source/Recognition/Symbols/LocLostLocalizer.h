// The second look at a page: the black objects (blobs) that no earlier pass
// claimed are cut out of the run-length image by projection profiles, then
// a fixed series of recognizers is tried on each of them, on pairs of
// neighbouring ones and, for rests, with the neural recognizer.  What
// survives is handed back as the candidate list of the neural bridge.
//
// One localizer serves one page on the page's recognition thread; it keeps
// nothing after it is destroyed (its results land in the recognition
// page's managers).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Symbols/LocMeasureRepeat.h"
#include "vireo/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CLocDynamic;
class CEmfWholeNote;
class CLocPage;
class CLocRest;
class CLocWholeNote;
class CProgressInterface;
class CRLE;
class CStaffCuts;
struct PageDescr;
struct RECOGNIZED_PAGE_INFO;
struct StaveDescr;

class CLocLostLocalizer
{
public:
    // The switches of the pass mask.
    enum : uint32_t {
        kStaveAreas = 0x1,      // localize in the stave areas
        kOuterAreas = 0x2,      // above, between and below the staves
        kRests = 0x4,           // rest recognizer, neural rest passes
        kWholeNotes = 0x8,
        kArpeggios = 0x10,
        kDynamics = 0x40,
        kMeasureRepeats = 0x80,
        kJoin = 0x4000,         // the pass over pairs of candidates
    };
    // The mask of the early pass that looks for dynamics and pedal marks
    // outside the staves.
    static constexpr uint32_t kEarlyMask = 0xC042;

    // A blob: right and bottom exclusive, 16-bit as the page's run tables.
    struct Candidate
    {
        short left = 0;
        short top = 0;
        short right = 0;
        short bottom = 0;
        bool marked = false;
    };

    // The page must outlive the localizer; nothing is owned.  Whole notes
    // found go to `wholeNotes` when one is given.
    CLocLostLocalizer(CRLE& rle, CStaffCuts* cuts, RECOGNIZED_PAGE_INFO* info, PageDescr* descr, CLocPage* page,
                      CEmfWholeNote* wholeNotes = nullptr);
    virtual ~CLocLostLocalizer();
    CLocLostLocalizer(const CLocLostLocalizer&) = delete;
    CLocLostLocalizer& operator=(const CLocLostLocalizer&) = delete;

    uint32_t GetMask() const { return m_mask; }
    void SetMask(uint32_t mask) { m_mask = mask; }
    void ClearMaskBits(uint32_t bits) { m_mask &= ~bits; }

    // Localization, then recognition; recognition is skipped when the run
    // was cancelled after localization.
    void StartRecognition(CProgressInterface* progress);
    // Localization only; the blobs into `out`.
    void LocalizeAndFill(std::vector<vireo::Rect>& out);
    // The candidates left, in list order, as (x, y, width, height) with
    // width and height counted inclusive of the right and bottom edges.
    void FillWithFoundRects(std::vector<vireo::Rect>& out) const;

    // --- Steps (public for the tests) -------------------------------------
    void StartLocalization();
    // Cuts one area into candidates; w is the longest strip's window.
    void LocalizeInRect(const Candidate& area, int w);
    void CallRecognize(CProgressInterface* progress);
    const std::vector<Candidate>& Candidates() const { return m_list; }
    std::vector<Candidate>& MutableCandidates() { return m_list; }
    // The stave nearest to the point (stave 0 when the page has none).
    int NearestStave(int x, int y) const;
    // The first unmarked candidate standing just above r (a separate flag
    // over a stem); -1 for none.
    int SearchAboveRect(const Candidate& r) const;
    void RecognizeWithJoin(int averageLineDistance, CProgressInterface* progress);
    void DeleteCheckedRectangles();
    // Whether a corner of one lies inside the other, edges included.
    static bool CheckForRectCollision(const Candidate& a, const Candidate& b);
    // Whether two candidates that do not contain one another fit a square
    // of side D together.
    static bool ShouldConnectRects(const Candidate& a, const Candidate& b, int D);
    static Candidate Union(const Candidate& a, const Candidate& b);
    // Each unmarked candidate fitted to the page and asked whether it is a
    // trill sign; a sign clear of the trills held goes to the nearest
    // stave's trills and its candidate leaves the list.
    void RecognizeTrillsWithVireo();

    // The rest recognizer of the running recognition; null outside it.
    CLocRest* RestRecognizer() const { return m_rest.get(); }

protected:
    // Tries the recognizers in turn on a candidate (adjusted in place);
    // true when one took it.
    virtual bool RecognizeInRect(Candidate& rect);

private:
    struct JoinAnswer;
    struct JoinForecast;
    // The answer of the rest and whole-note recognizers for the union of
    // candidates i and j, worked out ahead for the next pairs the join
    // pass will visit (side by side when the run has idle workers); null
    // when there is none to rely on and the pair is recognized as it comes.
    const JoinAnswer* ForeseenJoin(JoinForecast& forecast, size_t i, size_t j, int D);
    // RecognizeInRect's recognizers after the rest and whole-note ones.
    bool RecognizeOthersInRect(Candidate& rect, int stave);
    void LocalizeInRectSt2(const Candidate& r);
    void LocalizeInRectSt3(const Candidate& band);
    void LocalizeInRectSt4(const Candidate& strip);
    // Merges r into the candidate it touches (transitively); false when it
    // touches none.
    bool AddToSimilarRect(const Candidate& r);
    void RemoveAt(size_t i);
    // Row bands of rows holding black: a band starts at a row of at least
    // 2 pixels, goes on while rows hold at least 1.
    template <class F>
    void RowBands(const Candidate& r, std::vector<short>& buffer, F&& each);
    bool RecognizeRest(Candidate& rect, int stave);
    bool RecognizeWholeNote(Candidate& rect, int stave);
    bool RecognizeArpeggio(Candidate& rect, int stave);
    // A measure-repeat sign the neural recognizer confirms goes to the
    // page's measure-repeat manager.
    bool RecognizeMeasureRepeat(Candidate& rect, int stave);
    // The page-wide whole-note search over the given blobs and along the
    // ledger lines; its notes go to the whole-note manager and the
    // candidates they cover leave the list.
    void RecognizeWholeNotesOverPage(const std::vector<vireo::Rect>& blobs);
    void DeleteWholeNotesRectangles(const std::vector<vireo::Rect>& notes);
    void RecognizeRestsWithVireo();
    // Whether candidate i has a neighbour of a letter's make: another blob
    // at its height, at least half as tall, closer beside it than letters of
    // a word stand apart (a rest keeps its distance from its neighbours).
    bool StandsInAWord(size_t i, int lineSpacing) const;
    void RecognizeSingleDigitsWithVireo();

    CRLE& m_rle;
    CStaffCuts* m_cuts;
    RECOGNIZED_PAGE_INFO* m_info;
    PageDescr* m_descr;
    CLocPage* m_page;
    int m_width = 0;
    int m_height = 0;
    uint32_t m_mask = 0xFFFFFFFFu;
    std::vector<Candidate> m_list;
    std::vector<short> m_columns;
    std::vector<short> m_rows2;
    std::vector<short> m_columns3;
    std::vector<short> m_rows4;
    std::unique_ptr<CLocRest> m_rest;
    CEmfWholeNote* m_wholeNotes;
    std::unique_ptr<CLocWholeNote> m_wholeNote;
    std::unique_ptr<CLocDynamic> m_dynamic;
    CLocMeasureRepeat m_measureRepeat;
    // The arpeggio test's scratch: one value per page column.
    std::vector<short> m_arpeggioScratch;
};

} // namespace qn
