// The bridge's notes and time signatures into the recognition page.  A
// stemmed note's record covers notehead and stem together: the head is
// taken at the stem's end and the stem as a strip along its side, both
// checked against the notehead size the stave expects.
#include "Recognition/Symbols/VireoRecognizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"

namespace qn {

ENF_DURATION VireoRecognizer::toEnfDuration(vireo::SymbolType type)
{
    switch (type) {
    case vireo::Note0: return kBreve;
    case vireo::Note1:
    case vireo::Rest1: return kWhole;
    case vireo::Note2Up:
    case vireo::Note2Down:
    case vireo::Rest2: return kHalf;
    case vireo::Note4Up:
    case vireo::Note4Down:
    case vireo::Rest4: return kQuarter;
    case vireo::Note8Up:
    case vireo::Note8Down:
    case vireo::Rest8: return kEighth;
    case vireo::Note16Up:
    case vireo::Note16Down:
    case vireo::Rest16: return k16th;
    case vireo::Note32Up:
    case vireo::Note32Down:
    case vireo::Rest32: return k32nd;
    case vireo::Note64Up:
    case vireo::Note64Down:
    case vireo::Rest64: return k64th;
    case vireo::Note128Up:
    case vireo::Note128Down:
    case vireo::Rest128: return k128th;
    default: return static_cast<ENF_DURATION>(0);
    }
}

bool VireoRecognizer::gatherNoteInfo(const vireo::SymbolData& d, CRect& r, CLocStave*& stave, StaveVCut& cut,
                                     CSize& notehead) const
{
    r = VireoUtil::toCRect(d.rect);
    stave = findStaveForSymbol(d, nullptr);
    if (stave == nullptr)
        return false;
    cut = cutAtCentre(*stave, d.rect);
    CLocStem::CalculateNoteHeadSize(stave->GetParams(), cut, notehead);
    return true;
}

bool VireoRecognizer::checkHalfAndQuarterNoteDimensions(const CRect& r, CSize notehead,
                                                        const CLocStaveParams& params) const
{
    const int w = r.Width();
    const int h = r.Height();
    if (!(notehead.cx / 2 < w && w < 2 * notehead.cx))
        return false;
    if (!(h > static_cast<int>(static_cast<float>(notehead.cy) * 1.5f)))
        return false;
    if (h > params.GetLineSpacing() + params.m_nStaveHeight)
        return false;
    // Much taller than wide (w is positive here: above half a notehead).
    return w > 0 && static_cast<float>(h) / static_cast<float>(w) > 1.8f;
}

bool VireoRecognizer::verifyStemmedNote(const vireo::SymbolData& d, StemInfo& info, bool up, bool fullSizeTest) const
{
    CRect R;
    CLocStave* stave = nullptr;
    StaveVCut cut{};
    CSize head;
    if (!gatherNoteInfo(d, R, stave, cut, head))
        return false;
    info.stave = stave;
    const CLocStaveParams& params = stave->GetParams();
    if (fullSizeTest ? !checkHalfAndQuarterNoteDimensions(R, head, params) : R.Height() < head.cy)
        return false;
    const float k = static_cast<float>(head.cy) * 0.5f + 0.5f;
    if (up) {
        info.noteRect = CRect(R.left, static_cast<int>(static_cast<float>(R.bottom) - 2 * k), R.right, R.bottom);
        info.stemRect = CRect(R.right - 5, R.top, R.right, R.bottom);
        info.pitch = CLocStem::CalculatePitch(params, cut, static_cast<int>(static_cast<float>(R.bottom) - k));
    } else {
        info.noteRect = CRect(R.left, R.top, R.right, static_cast<int>(static_cast<float>(R.top) + 2 * k));
        info.stemRect = CRect(R.left, R.top, R.left + 5, R.bottom);
        info.pitch = CLocStem::CalculatePitch(params, cut, static_cast<int>(static_cast<float>(R.top) + k));
    }
    return true;
}

bool VireoRecognizer::verifyNote4Up(const vireo::SymbolData& d, StemInfo& info) const
{
    return verifyStemmedNote(d, info, true, true);
}

bool VireoRecognizer::verifyNote4Down(const vireo::SymbolData& d, StemInfo& info) const
{
    return verifyStemmedNote(d, info, false, true);
}

bool VireoRecognizer::verifyNote8Up(const vireo::SymbolData& d, StemInfo& info) const
{
    return verifyStemmedNote(d, info, true, false);
}

bool VireoRecognizer::verifyNote8Down(const vireo::SymbolData& d, StemInfo& info) const
{
    return verifyStemmedNote(d, info, false, true);
}

bool VireoRecognizer::verifyNote16Up(const vireo::SymbolData& d, StemInfo& info) const
{
    return verifyStemmedNote(d, info, true, false);
}

bool VireoRecognizer::verifyNote16Down(const vireo::SymbolData& d, StemInfo& info) const
{
    return verifyStemmedNote(d, info, false, true);
}

bool VireoRecognizer::checkIfAlreadyRecognized(const vireo::SymbolData&, const StemInfo&) const
{
    return false;
}

bool VireoRecognizer::insertNoteToLocPage(CLocStave& stave, const CRect& noteRect, int pitch, ENF_DURATION duration,
                                          vireo::Rect stemRect, CLocStem::TVertDirection direction)
{
    // Without an accidental, so that one the network names beside it can
    // still be attached (the written byte is the same either way).
    CLocNote note(page, noteRect, pitch, 255, 0);
    note.m_dwAccidental = CLocNote::kNoAccidental;
    CLocStem stem(page, duration, direction);
    stem.m_rcVertStick = VireoUtil::toCRect(stemRect);
    stem.m_rcFull = stem.m_rcVertStick;
    stem.InsertNote(note, true);
    if (stave.IsPositionOccupied(stem))
        return false;
    stave.InsertExternalStem(stem);
    return true;
}

bool VireoRecognizer::insertStemmedNote(const vireo::SymbolData& d, bool up, bool fullSizeTest,
                                        ENF_DURATION duration)
{
    StemInfo info;
    if (!verifyStemmedNote(d, info, up, fullSizeTest))
        return false;
    return insertNoteToLocPage(*info.stave, info.noteRect, info.pitch, duration,
                               VireoUtil::toVireoRect(info.stemRect), up ? CLocStem::UPPER : CLocStem::LOWER);
}

bool VireoRecognizer::insertNote1ToLocPage(const vireo::SymbolData& d)
{
    CRect R;
    CLocStave* stave = nullptr;
    StaveVCut cut{};
    CSize head;
    if (!gatherNoteInfo(d, R, stave, cut, head))
        return false;
    const int w = R.Width();
    const int h = R.Height();
    const auto scaled = [](int v, float f) { return static_cast<int>(static_cast<float>(v) * f); };
    if (!(scaled(head.cy, 0.6f) < h && h < scaled(head.cy, 1.5f)))
        return false;
    if (!(scaled(head.cx, 0.6f) < w && w < scaled(head.cx, 1.8f)))
        return false;
    const int pitch = CLocStem::CalculatePitch(stave->GetParams(), cut, R.CenterPoint().y);
    return insertNoteToLocPage(*stave, R, pitch, kWhole, d.rect, CLocStem::UPPER);
}

bool VireoRecognizer::insertNote2UpToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, true, true, kHalf);
}

bool VireoRecognizer::insertNote2DownToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, false, true, kHalf);
}

bool VireoRecognizer::insertNote4UpToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, true, true, kQuarter);
}

bool VireoRecognizer::insertNote4DownToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, false, true, kQuarter);
}

bool VireoRecognizer::insertNote8UpToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, true, false, kEighth);
}

bool VireoRecognizer::insertNote8DownToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, false, true, kEighth);
}

bool VireoRecognizer::insertNote16UpToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, true, false, k16th);
}

bool VireoRecognizer::insertNote16DownToLocPage(const vireo::SymbolData& d)
{
    return insertStemmedNote(d, false, true, k16th);
}

void VireoRecognizer::insertStemsToStaves()
{
    inserted.clear();
    notInserted.clear();
    for (const auto& record : accepted) {
        const vireo::SymbolData& d = *record;
        StemInfo info;
        bool done = false;
        switch (d.type) {
        case vireo::Note4Up: done = verifyNote4Up(d, info); break;
        case vireo::Note4Down: done = verifyNote4Down(d, info); break;
        case vireo::Note8Up: done = verifyNote8Up(d, info); break;
        case vireo::Note8Down: done = verifyNote8Down(d, info); break;
        case vireo::Note16Up: done = verifyNote16Up(d, info); break;
        case vireo::Note16Down: done = verifyNote16Down(d, info); break;
        default: break;
        }
        if (done) {
            // A stave without parameters or without a free slot keeps the
            // record out; the other records go on.
            try {
                info.stave->StoreStem(info.stemRect);
            } catch (const CLocExc&) {
                done = false;
            }
        }
        (done ? inserted : notInserted).push_back(&d);
    }
}

bool VireoRecognizer::insertTime(const vireo::SymbolData& d, bool narrow, int numerator, int denominator)
{
    int n = -1;
    CLocStave* stave = findStaveForSymbol(d, &n);
    if (stave == nullptr)
        return false;
    const int s = stave->GetParams().GetLineSpacing();
    const int H = stave->GetParams().m_nStaveHeight;
    const vireo::Rect& r = d.rect;
    if (!(narrow ? 2 * r.width < r.height : r.width < r.height))
        return false;
    CRect R = VireoUtil::toCRect(r);
    if (!(r.height >= H - s) || !stave->Contains(R, s / 2))
        return false;
    page->m_mgrTimeSign.Add(n == 0, n, R, numerator, denominator);
    return true;
}

bool VireoRecognizer::insertTimeSignature(const vireo::SymbolData& d, int numerator, int denominator)
{
    return insertTime(d, true, numerator, denominator);
}

bool VireoRecognizer::insertTimeSignature128(const vireo::SymbolData& d)
{
    return insertTime(d, false, 12, 8);
}

bool VireoRecognizer::insertNoteOrTime(const vireo::SymbolData& d)
{
    switch (d.type) {
    case vireo::Note1: return insertNote1ToLocPage(d);
    case vireo::Note2Up: return insertNote2UpToLocPage(d);
    case vireo::Note2Down: return insertNote2DownToLocPage(d);
    case vireo::Note4Up: return insertNote4UpToLocPage(d);
    case vireo::Note4Down: return insertNote4DownToLocPage(d);
    case vireo::Note8Up: return insertNote8UpToLocPage(d);
    case vireo::Note8Down: return insertNote8DownToLocPage(d);
    case vireo::Note16Up: return insertNote16UpToLocPage(d);
    case vireo::Note16Down: return insertNote16DownToLocPage(d);
    // Shorter values and breves are not taken from the network.
    case vireo::Note0:
    case vireo::Note32Up:
    case vireo::Note32Down:
    case vireo::Note64Up:
    case vireo::Note64Down:
    case vireo::Note128Up:
    case vireo::Note128Down: return false;
    // Common and cut time as the time-signature manager holds them.
    case vireo::TimeSignCommon: return insertTimeSignature(d, 0, 4);
    case vireo::TimeSignCut: return insertTimeSignature(d, 0, 2);
    case vireo::TimeSign128: return insertTimeSignature128(d);
    default: break;
    }
    const auto [numerator, denominator] = vireo::SymbolTypeQuery::toTimeSignature(d.type);
    return numerator > 0 && insertTimeSignature(d, numerator, denominator);
}

} // namespace qn
