// The page's symbol passes whose recognizers are not built yet: each records
// its call and answers as the tests set (StageStandIns.h); what of them is
// built runs after the call.  The managers' adds keep the symbol so that the
// page writes it into the builder.
#include "Recognition/Page/LocPage.h"

#include "Recognition/StageStandIns.h"

#include <algorithm>
#include <memory>

namespace qn {

#define QN_PAGE_PASS(Name)                   \
    void CLocPage::Name()                    \
    {                                        \
        StageStandInCall("CLocPage::" #Name); \
    }

QN_PAGE_PASS(RecognizeFingerings)
QN_PAGE_PASS(ResolveTupletFingeringsCollisions)
#undef QN_PAGE_PASS

void CLocPage::ResolveTABNumbersFingeringsCollisions() {}

void CLocPage::RecognizeTABNumbers(RECOGNIZED_PAGE_INFO*, PageDescr*, short (*)[36][150][5], CProgressInterface*)
{
    StageStandInCall("CLocPage::RecognizeTABNumbers");
}

void CLocPage::RecognizeOttavas(PageDescr* pageDescr, CProgressInterface* progress)
{
    m_ottava.Localize(pageDescr, progress);
}

void CLocPage::RecognizeArches(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr, short** traces)
{
    // Arches cross what was erased: they are looked for on the page as it
    // was.  The run-length image keeps showing it afterwards.
    CUnerasedImage unerased(*this, false);
    m_arches.Localize(page, pageDescr, traces);
}

CLocMgrGraceNotes::TLocMgrGraceNotesData* CLocMgrGraceNotes::Add(int stave, const CRect& r)
{
    const vireo::Rect b = VireoUtil::toVireoRect(r);
    const long long areaB = static_cast<long long>(b.width) * b.height;
    for (const auto& held : m_symbols) {
        const vireo::Rect a = VireoUtil::toVireoRect(held->rect);
        const long long m = std::min(static_cast<long long>(a.width) * a.height, areaB);
        if (m > 0 && static_cast<long long>(a.intersectionArea(b)) * 1000 / m >= 500)
            return nullptr;
    }
    auto group = std::make_unique<TLocMgrGraceNotesData>(stave, r);
    TLocMgrGraceNotesData* out = group.get();
    Append(std::move(group));
    return out;
}

CLocMgrGraceNotes::TLocMgrGraceNotesData* CLocMgrGraceNotes::GetGroup(int i)
{
    return static_cast<TLocMgrGraceNotesData*>(GetSymbol(i));
}


} // namespace qn
