// The fret numbers on the lines of tablature staves (four or six lines):
// digit candidates on each string line of each measure, read by the text
// engine, two-digit numbers joined, the numbers of one chord grouped into
// vertical events and written as tablature stems with their notes.  The
// page's tablature pass runs it on a page with such a stave.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <functional>
#include <list>
#include <memory>

namespace qn {

class CLocPage;
class CLocScoreCreator;
class CProgressInterface;
class CRLE;
class CTextOcr;
struct PageDescr;
struct RECOGNIZED_PAGE_INFO;

class CLocTABRecognizer
{
public:
    struct CRecognizedNumber
    {
        CRect rect{0, 0, 0, 0};
        int stave = 0;
        int string = 0;   // 0: the stave's top line
        int value = -1;   // -1 while unread or unreadable
    };
    struct VerticalEvent
    {
        CRect rect{0, 0, 0, 0};
        int stave = 0;
        std::list<CRecognizedNumber> numbers;
    };
    using BarlineTable = const short (*)[36][150][5];

    CLocTABRecognizer(CRLE* rle, CLocPage* page) : m_pLocPage(page), m_pRLE(rle) {}

    void Recognize(const RECOGNIZED_PAGE_INFO* info, const PageDescr* descr, BarlineTable barlines,
                   CProgressInterface* progress);
    // Every group, or those of the staves `written` accepts.
    void InsertToENF(CLocScoreCreator* creator, int slot, const std::function<bool(int stave)>& written = {});
    // Whether a number of a group shares at least half of the smaller area
    // with r.
    bool NumberCollidesWith(const CRect& r) const;
    void Clear();

    using EngineMaker = std::function<std::unique_ptr<CTextOcr>()>;
    // The engine that reads the numbers; unset: the process's maker when
    // one is set (tests set it), else the page's.
    void SetTextEngineMaker(EngineMaker maker) { m_engineMaker = std::move(maker); }
    static void SetDefaultTextEngineMaker(EngineMaker maker);

    // --- Steps (public for the tests) ----------------------------------------
    void SearchForRects(BarlineTable barlines, CProgressInterface* progress);
    void SearchForNumbersInRect(const CRect& r, int lineY, int string);
    void UpDownImproveRect(CRect& r, int unused) const;
    void OcrInRects(const RECOGNIZED_PAGE_INFO* info);
    void ManageOCRedRects();
    void CreateVEs();
    std::list<CRecognizedNumber>& Numbers() { return m_numbers; }
    const std::list<VerticalEvent>& Events() const { return m_events; }
    void SetPage(const PageDescr* descr);

private:
    CLocPage* m_pLocPage;
    CRLE* m_pRLE;
    std::list<CRecognizedNumber> m_numbers;
    std::list<VerticalEvent> m_events;
    const PageDescr* m_pDescr = nullptr;
    int m_nStave = -1;
    int m_nStaveCount = 0;
    std::function<std::unique_ptr<CTextOcr>()> m_engineMaker;
};

} // namespace qn
