// The bridge's records into the recognition page: each is checked against
// the stave it lies on (size against the line distance, position against
// the staff lines, a note for an accidental) before it is added.
#include "Recognition/Symbols/VireoRecognizer.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Symbols/LocRest.h"
#include "Recognition/Raster/PageDescr.h"

namespace qn {

namespace {

// The accidental's point on its note: the right edge at the middle (sharps,
// naturals, double sharps) or two thirds down, the belly of a flat.
CPoint AccidentalPoint(const vireo::Rect& r, bool flatShape)
{
    const int x = r.x + r.width - 1;
    return flatShape ? CPoint(x, r.y + (2 * r.height) / 3 - 1) : CPoint(x, (2 * r.y + r.height - 1) / 2);
}

// Whether a box the network names a flat or a double flat (code 32 or 48)
// is too short for one: a flat's stick rises about two line distances over
// its bowl, the whole sign two and a half high, where a fingering digit
// beside a head (a 4, its upright and crossbar) is about one.
bool TooShortForAFlat(unsigned code, const vireo::Rect& r, int spacing)
{
    return (code == 32u || code == 48u) && 2 * r.height < 3 * spacing;
}

// Whether a box the network names an accidental reaches a quarter of the
// head's width or more into the head of the note it would go to: an
// accidental stands before its head, and ink inside the head (what the
// passes left of a head beside a clef's foot) is none.
bool ReachesIntoHead(const vireo::Rect& r, const CRect& head)
{
    return r.x + r.width > head.left + head.Width() / 4 && r.x < head.right;
}

} // namespace

StaveVCut VireoRecognizer::cutAtCentre(const CLocStave& stave, const vireo::Rect& r)
{
    StaveVCut cut{};
    cut.x = (2 * r.x + r.width - 1) / 2;
    cut.lineCount = 5;
    if (const StaveDescr* descr = stave.GetParams().m_pStaveDescr)
        CStaffCuts::GetStaveCutForDescr(&cut, descr);
    return cut;
}

bool VireoRecognizer::verifyRest1OrRest2(const vireo::SymbolData& d, RestInfo& info) const
{
    const vireo::Rect& r = d.rect;
    info.rect = VireoUtil::toCRect(r);
    int n = -1;
    const CLocStave* stave = findStaveForSymbol(d, &n);
    if (stave == nullptr || stave->GetParams().m_pStaveDescr == nullptr)
        return false;
    info.stave = n;
    const StaveVCut cut = cutAtCentre(*stave, r);
    if (cut.lineCount != 5)
        return false;
    const int upper = cut.GetLine(1);
    const int middle = cut.GetLine(2);
    if (middle <= upper)
        return false;
    const vireo::Rect band{r.x, upper, r.width, middle - upper + 1};
    const int v = r.verticalIntersection(band);
    const int s = stave->GetParams().GetLineSpacing();
    // A record without height is no rest (and would divide by zero below).
    if (r.height <= 0 || r.height > s)
        return false;
    if (static_cast<double>(static_cast<float>(v) / static_cast<float>(r.height)) < 0.7)
        return false;
    if (r.width <= r.height || r.width > 2 * s)
        return false;
    // Nearer the upper line it hangs from it: a whole rest; else a half.
    info.duration = (middle - (r.y + r.height) + 1) > (r.y - upper) ? 2 : 3;
    return true;
}

// Whole and half rests alike: where the rest stands decides which it is.
bool VireoRecognizer::insertRest1Or2(const vireo::SymbolData& d)
{
    RestInfo info;
    if (!verifyRest1OrRest2(d, info))
        return false;
    page->m_mgrRest.Add(info.stave, info.rect, info.duration, 0);
    return true;
}

bool VireoRecognizer::insertRest1ToLocPage(const vireo::SymbolData& d)
{
    return insertRest1Or2(d);
}

bool VireoRecognizer::insertRest2ToLocPage(const vireo::SymbolData& d)
{
    return insertRest1Or2(d);
}

bool VireoRecognizer::insertShortRest(const vireo::SymbolData& d, bool checkWidth, bool halfMargin, int duration)
{
    int n = -1;
    CLocStave* stave = findStaveForSymbol(d, &n);
    if (stave == nullptr)
        return false;
    const int s = stave->GetParams().GetLineSpacing();
    const CRect R = VireoUtil::toCRect(d.rect);
    if (!(d.rect.height > CLocRest::MinimumHeightInSpaces(duration) * s))
        return false;
    if (checkWidth && !(d.rect.width > s / 2))
        return false;
    if (!stave->Contains(R, halfMargin ? s / 2 : 0))
        return false;
    page->m_mgrRest.Add(n, R, duration, 0);
    return true;
}

bool VireoRecognizer::insertRest4ToLocPage(const vireo::SymbolData& d)
{
    return insertShortRest(d, true, true, 4);
}

bool VireoRecognizer::insertRest8ToLocPage(const vireo::SymbolData& d)
{
    return insertShortRest(d, false, true, 5);
}

bool VireoRecognizer::insertRest16ToLocPage(const vireo::SymbolData& d)
{
    return insertShortRest(d, false, true, 6);
}

bool VireoRecognizer::insertRest32ToLocPage(const vireo::SymbolData& d)
{
    return insertShortRest(d, false, false, 7);
}

bool VireoRecognizer::insertRest64ToLocPage(const vireo::SymbolData& d)
{
    return insertShortRest(d, false, false, 8);
}

bool VireoRecognizer::insertRest128ToLocPage(const vireo::SymbolData& d)
{
    return insertShortRest(d, false, false, 9);
}

bool VireoRecognizer::insertPedal(const vireo::SymbolData& d, bool up)
{
    int n = -1;
    const CLocStave* stave = findStaveForSymbol(d, &n);
    if (stave == nullptr || stave->GetParams().m_pStaveDescr == nullptr)
        return false;
    const vireo::Rect& r = d.rect;
    const StaveVCut cut = cutAtCentre(*stave, r);
    // A pedal mark lies below the stave.
    if (cut.lineCount <= 0 || cut.GetLine(cut.lineCount - 1) >= r.y)
        return false;
    const int s = stave->GetParams().GetLineSpacing();
    const int H = stave->GetParams().m_nStaveHeight;
    if (!(r.width < H && r.height < H && r.height > s))
        return false;
    const CRect R = VireoUtil::toCRect(r);
    return up ? page->m_pedalStar.Add(n, R) : page->m_pedalPed.Add(n, R);
}

bool VireoRecognizer::insertPedalUpToLocPage(const vireo::SymbolData& d)
{
    return insertPedal(d, true);
}

bool VireoRecognizer::insertPedalDownToLocPage(const vireo::SymbolData& d)
{
    return insertPedal(d, false);
}

void VireoRecognizer::insertAccidentals(const std::vector<Accidental>& list)
{
    for (const auto& [d, code, point] : list) {
        int n = -1;
        CLocStave* stave = findStaveForSymbol(*d, &n);
        CLocNote* note = nullptr;
        if (stave != nullptr && d->rect.width > stave->GetParams().GetLineSpacing() / 2)
            note = stave->FindNoteForAccidental(point);
        if (note == nullptr || note->HasAccidental() ||
            TooShortForAFlat(code, d->rect, stave->GetParams().GetLineSpacing()) ||
            ReachesIntoHead(d->rect, note->m_rcNoteHead)) {
            notInserted.push_back(d);
            continue;
        }
        note->SetAccidental(code, VireoUtil::toQNRECT(d->rect), 0);
        inserted.push_back(d);
    }
}

void VireoRecognizer::insertSymbolsToLocPage()
{
    notInserted.clear();
    inserted.clear();
    std::vector<Accidental> accidentals;
    const bool pedals = CGProperties::GetHiddenBool(kSettingPedals, false);
    for (const auto& record : accepted) {
        const vireo::SymbolData& d = *record;
        bool done = false;
        // A beam level the beam stage missed stays on the cleaned page, and
        // the network takes such a band for a symbol (a whole rest mostly).
        if (page == nullptr || page->IsBeamNeighbourhood(VireoUtil::toCRect(d.rect), 0)) {
            notInserted.push_back(&d);
            continue;
        }
        switch (d.type) {
        case vireo::Rest1:
        case vireo::Rest2: done = insertRest1Or2(d); break;
        case vireo::Rest4: done = insertRest4ToLocPage(d); break;
        case vireo::Rest8: done = insertRest8ToLocPage(d); break;
        case vireo::Rest16: done = insertRest16ToLocPage(d); break;
        case vireo::Rest32: done = insertRest32ToLocPage(d); break;
        case vireo::Rest64: done = insertRest64ToLocPage(d); break;
        case vireo::Rest128: done = insertRest128ToLocPage(d); break;
        case vireo::Sharp: accidentals.emplace_back(&d, 128u, AccidentalPoint(d.rect, false)); continue;
        case vireo::Flat: accidentals.emplace_back(&d, 32u, AccidentalPoint(d.rect, true)); continue;
        case vireo::Natural: accidentals.emplace_back(&d, 8u, AccidentalPoint(d.rect, false)); continue;
        case vireo::DoubleFlat: accidentals.emplace_back(&d, 48u, AccidentalPoint(d.rect, true)); continue;
        case vireo::DoubleSharp: accidentals.emplace_back(&d, 192u, AccidentalPoint(d.rect, false)); continue;
        case vireo::PedalDown: done = pedals && insertPedalDownToLocPage(d); break;
        case vireo::PedalUp: done = pedals && insertPedalUpToLocPage(d); break;
        default: done = notesAndTimes && insertNoteOrTime(d); break;
        }
        (done ? inserted : notInserted).push_back(&d);
    }
    insertAccidentals(accidentals);
}

} // namespace qn
