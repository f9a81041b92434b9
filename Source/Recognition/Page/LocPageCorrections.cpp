// The page-wide corrections between what different recognizers found:
// accidentals found again on the cleaned page and those lying on each other,
// augmentation dots that are rests or staccato marks, accidentals of the key
// signature, and articulation marks that are guitar frames, beams, rests or
// dynamics or that two stems claim.
#include "Recognition/Page/LocPage.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocStave.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

// Overlap with touching counting as overlap.
bool Overlaps(const CRect& a, const CRect& b)
{
    return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}

vireo::Point Centre(const vireo::Rect& r)
{
    return {(2 * r.x + r.width - 1) / 2, (2 * r.y + r.height - 1) / 2};
}

long long SquaredDistance(const vireo::Point& a, const vireo::Point& b)
{
    const long long dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool IsEighthRest(const CLocMgrRest::TLocMgrRestData& rest)
{
    return (rest.duration & 0xF) == 5;
}

} // namespace

int CLocPage::ReRecognizeAccidentals()
{
    int found = 0;
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.m_nFirstEmptyStem; ++k) {
            try {
                CLocStem& stem = stave.m_LocStems[k];
                stem.SortNotesByPitch();
                found += stem.RecognizeNotesAccidentals(stave.GetParams(), 1);
            } catch (const CLocExc&) {
            }
        }
    }
    return found;
}

void CLocPage::CorrectCollisionsAccAcc()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        const int h = stave.GetParams().m_nStaveHeight;
        for (int i = 0; i < stave.m_nFirstEmptyStem; ++i) {
            try {
                CLocStem& A = stave.m_LocStems[i];
                for (int j = i + 1; j < stave.m_nFirstEmptyStem; ++j) {
                    const CLocStem& B = stave.m_LocStems[j];
                    if (B.m_rcFull.right < A.m_rcFull.left - h)
                        break;
                    if (!(A.m_rcFull & B.m_rcFull).IsRectEmpty())
                        A.CorrectAccAccCollision(B, stave.GetParams());
                }
            } catch (const CLocExc&) {
            }
        }
    }
}

void CLocPage::CorrectCollisionsRestDot()
{
    if (GetStaveCount() == 0)
        return;
    int s = 0, k = 0;
    int h = m_apStaves[0]->GetParams().m_nStaveHeight / 2;
    for (int i = 0; i < m_mgrRest.GetSymbolCount(); ++i) {
        const CLocMgrRest::TLocMgrRestData* rest = m_mgrRest.GetRest(i);
        if (rest == nullptr)
            continue;
        const int kind = rest->duration & 0xF;
        if ((kind != 5 && kind != 6) || rest->stave < s)
            continue;
        if (rest->stave >= GetStaveCount())
            break;
        if (rest->stave > s) {
            s = rest->stave;
            k = 0;
            h = m_apStaves[s]->GetParams().m_nStaveHeight / 2;
        }
        CLocStave& stave = *m_apStaves[s];
        // Half of an eighth rest that never met its other half, no larger
        // than a dot, is no rest: where it is a note's dot (a blur rounds a
        // rest's hook and a dot alike), the dot stays.
        const int largestDot = (2 * stave.GetParams().GetLineSpacing() + 2) / 3;
        if (!CLocMgrRest::IsWritten(*rest) && rest->rect.Width() <= largestDot && rest->rect.Height() <= largestDot)
            continue;
        for (; k < stave.m_nFirstEmptyStem; ++k) {
            CLocStem& stem = stave.m_LocStems[k];
            if (stem.m_rcNotes.right < rest->rect.left - h)
                break;
            if (stem.m_rcNotes.right < rest->rect.left)
                stem.CorrectDotCollisionWith(rest->rect);
        }
    }
}

void CLocPage::CorrectCollisionsStaccatoDot()
{
    const int count = GetStaveCount();
    for (int i = 0; i < count; ++i) {
        CLocStave& staveA = *m_apStaves[i];
        for (int a = 0; a < staveA.m_nFirstEmptyStem; ++a) {
            CLocStem& A = staveA.m_LocStems[a];
            int index;
            if (A.m_nArticulation & CLocStem::ART_STACCATO_UP)
                index = 10;
            else if (A.m_nArticulation & CLocStem::ART_STACCATO_DOWN)
                index = 11;
            else
                continue;
            const CRect R = A.m_rcArticulation[index];
            const vireo::Rect r = VireoUtil::toVireoRect(R);
            const vireo::Point centre = Centre(r);
            bool dropped = false;
            for (int j = std::max(i - 1, 0); j <= i + 1 && j < count && !dropped; ++j) {
                CLocStave& staveB = *m_apStaves[j];
                for (int b = 0; b < staveB.m_nFirstEmptyStem && !dropped; ++b) {
                    CLocStem& B = staveB.m_LocStems[b];
                    for (int n = 0; n < B.m_nFirstEmptyNote; ++n) {
                        const CLocNote& N = B.GetLocNote(n);
                        const vireo::Rect dots = VireoUtil::toVireoRect(N.m_rcDots);
                        if (N.m_nNumDots != 1 || dots.horizontalIntersection(r) <= 0 ||
                            dots.verticalIntersection(r) <= 0)
                            continue;
                        long long dA = LLONG_MAX;
                        for (int m = 0; m < A.m_nFirstEmptyNote; ++m)
                            dA = std::min(dA, SquaredDistance(
                                                  centre, Centre(VireoUtil::toVireoRect(A.GetLocNote(m).m_rcNoteHead))));
                        const long long dN =
                            SquaredDistance(Centre(VireoUtil::toVireoRect(N.m_rcNoteHead)), Centre(dots));
                        if (dN < dA) {
                            A.m_nArticulation &= ~(CLocStem::ART_STACCATO_UP | CLocStem::ART_STACCATO_DOWN);
                            dropped = true;
                            break;
                        }
                        B.CorrectDotCollisionWith(R);
                    }
                }
            }
        }
    }
}

void CLocPage::CorrectCollisionsAccidentalDot()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        for (int a = 0; a < stave.m_nFirstEmptyStem; ++a) {
            CLocStem& A = stave.m_LocStems[a];
            if (A.m_nNumDots <= 0)
                continue;
            for (int n = 0; n < A.m_nFirstEmptyNote; ++n) {
                const CLocNote& dotted = A.GetLocNote(n);
                if (dotted.m_nNumDots <= 0)
                    continue;
                const CRect& dots = dotted.m_rcDots;
                const int x = (dots.left + dots.right) / 2, y = (dots.top + dots.bottom) / 2;
                for (int b = 0; b < stave.m_nFirstEmptyStem; ++b) {
                    const CLocStem& B = stave.m_LocStems[b];
                    if (b == a)
                        continue;
                    for (int m = 0; m < B.m_nFirstEmptyNote; ++m) {
                        const CLocNote& other = B.GetLocNote(m);
                        const CRect& acc = other.m_rcAccidental;
                        if (other.HasAccidental() && x >= acc.left && x < acc.right && y >= acc.top && y < acc.bottom)
                            A.CorrectDotCollisionWith(acc);
                    }
                }
            }
        }
    }
}

namespace {

// How well a dot sits for a head, from where its middle lies in steps of
// half a line spacing above the head's middle: in the head's own space
// (a head in a space), in the space above a head on a line, or in the
// space below one (where only a lower voice's dots go).  Lower is better;
// a dot two or more steps away from the head is placed for another one.
enum DotPlace { kDotInOwnSpace, kDotInSpaceAbove, kDotInSpaceBelow, kDotElsewhere };

DotPlace PlaceOfDot(const CRect& head, const CRect& dot, int lineSpacing)
{
    if (lineSpacing <= 0)
        return kDotElsewhere;
    // Twice the rise of the dot's middle over the head's, in half spacings,
    // rounded to the nearest step.
    const int rise = (head.top + head.bottom) - (dot.top + dot.bottom);
    const int steps = static_cast<int>(std::lround(static_cast<double>(rise) / lineSpacing));
    if (steps == 0)
        return kDotInOwnSpace;
    if (steps == 1)
        return kDotInSpaceAbove;
    if (steps == -1)
        return kDotInSpaceBelow;
    return kDotElsewhere;
}

} // namespace

void CLocPage::CorrectCollisionsSharedDot()
{
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        const int spacing = stave.GetParams().GetLineSpacing();
        for (int a = 0; a < stave.m_nFirstEmptyStem; ++a) {
            CLocStem& A = stave.m_LocStems[a];
            if (A.m_nNumDots <= 0)
                continue;
            bool lost = false;
            for (int n = 0; n < A.m_nFirstEmptyNote && !lost; ++n) {
                const CLocNote& mine = A.GetLocNote(n);
                if (mine.m_nNumDots <= 0)
                    continue;
                const DotPlace myPlace = PlaceOfDot(mine.m_rcNoteHead, mine.m_rcDots, spacing);
                if (myPlace != kDotInSpaceBelow)
                    continue;
                for (int b = 0; b < stave.m_nFirstEmptyStem && !lost; ++b) {
                    if (b == a)
                        continue;
                    const CLocStem& B = stave.m_LocStems[b];
                    for (int m = 0; m < B.m_nFirstEmptyNote; ++m) {
                        const CLocNote& other = B.GetLocNote(m);
                        if (other.m_nNumDots <= 0 || !Overlaps(other.m_rcDots, mine.m_rcDots) ||
                            Overlaps(other.m_rcNoteHead, mine.m_rcNoteHead))
                            continue;
                        if (PlaceOfDot(other.m_rcNoteHead, other.m_rcDots, spacing) < kDotInSpaceBelow) {
                            A.CorrectDotCollisionWith(other.m_rcDots);
                            lost = true;
                            break;
                        }
                    }
                }
            }
        }
    }
}

void CLocPage::CorrectCollisionsKeySignAccidental()
{
    int s = 0, k = 0;
    for (int i = 0; i < m_mgrKeySign.GetSymbolCount();) {
        CLocMgrKeySign::TLocMgrKeySignData* key = m_mgrKeySign.GetEntry(i);
        if (key == nullptr || key->stave < s) {
            ++i;
            continue;
        }
        if (key->stave > s) {
            s = key->stave;
            k = 0;
        }
        CLocStave* stave = FindLocStave(s);
        if (stave == nullptr || s >= GetStaveCount()) {
            ++i;
            continue;
        }
        bool deleted = false;
        for (; k < stave->m_nFirstEmptyStem; ++k) {
            CLocStem& stem = stave->m_LocStems[k];
            if (stem.m_rcFull.right < key->rect.right)
                break;
            if (stem.m_rcFull.left >= key->rect.right)
                continue;
            int remove = 0;
            if (stem.CorrectAccKeySignCollision(*key, remove) && remove != 0) {
                m_mgrKeySign.RemoveSymbol(i);
                deleted = true;
                break;
            }
        }
        if (!deleted)
            ++i;
    }
}

void CLocPage::CorrectCollisionsKeySignStems()
{
    m_mgrKeySign.RemoveKeySignStems();
}

void CLocPage::CorrectArticulation()
{
    // Whether a guitar frame meets r grown upwards by a sixth of its height.
    const auto onGuitarFrame = [this](const CRect& r) {
        for (int g = 0; g < m_mgrGuitar.GetSymbolCount(); ++g) {
            const CRect& G = m_mgrGuitar.GetSymbol(g)->rect;
            if (r.top <= G.bottom && r.bottom >= G.top - G.Height() / 6 && r.left <= G.right && r.right >= G.left)
                return true;
        }
        return false;
    };
    const auto onEighthRest = [this](const CRect& r) {
        for (int i = 0; i < m_mgrRest.GetSymbolCount(); ++i) {
            const CLocMgrRest::TLocMgrRestData* rest = m_mgrRest.GetRest(i);
            if (rest != nullptr && IsEighthRest(*rest) && Overlaps(rest->rect, r))
                return true;
        }
        return false;
    };
    static const int kClaims[][2] = {{0x10, 4},  {0x20, 5},   {0x1, 0},   {0x2, 1},     {0x4, 2},     {0x8, 3},
                                     {0x40, 6}, {0x80, 7}, {0x100, 8}, {0x200, 9}, {0x400, 10}, {0x800, 11}};
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *m_apStaves[s];
        for (int n = 0; n < stave.m_nFirstEmptyStem; ++n) {
            CLocStem& S = stave.m_LocStems[n];
            if (S.m_nArticulation == 0)
                continue;
            if (S.m_nArticulation & 0x2) {
                CRect r = S.m_rcArticulation[1];
                if (onGuitarFrame(r) || IsBeam(r, 0))
                    S.m_nArticulation &= ~0x2;
            }
            if ((S.m_nArticulation & 0x4) && onGuitarFrame(S.m_rcArticulation[2]))
                S.m_nArticulation &= ~0x4;
            if ((S.m_nArticulation & 0x1) && onEighthRest(S.m_rcArticulation[0]))
                S.m_nArticulation &= ~0x1;
            for (const auto& claim : kClaims)
                CorrectArticulationBetweenStemsInVertical(stave, n, claim[0], claim[1]);
            if (S.m_nArticulation & 0x80) {
                const CRect& r = S.m_rcArticulation[7];
                if (onEighthRest(r) || IsDynamic(r, nullptr))
                    S.m_nArticulation &= ~0x80;
            }
        }
    }
}

void CLocPage::CorrectArticulationBetweenStemsInVertical(CLocStave& stave, int n, int bit, int k)
{
    CLocStem& A = stave.GetLocStem(n);
    if ((A.m_nArticulation & bit) == 0)
        return;
    // Above the notes the mark's distance runs from its top to the stem's
    // top, below them from the stem's bottom to its bottom.
    const bool below = k >= 3 && k % 2 == 1;
    const auto distance = [&](const CLocStem& s) {
        return below ? s.m_rcArticulation[k].bottom - s.m_rcFull.bottom : s.m_rcFull.top - s.m_rcArticulation[k].top;
    };
    for (int j = n + 1; j < stave.m_nFirstEmptyStem; ++j) {
        CLocStem& B = stave.m_LocStems[j];
        if (B.m_rcFull.right < A.m_rcFull.left)
            break;
        if ((B.m_nArticulation & bit) == 0 || (A.m_rcArticulation[k] & B.m_rcArticulation[k]).IsRectEmpty())
            continue;
        if (distance(A) > distance(B)) {
            A.m_nArticulation &= ~bit;
            return;
        }
        B.m_nArticulation &= ~bit;
    }
}

void CLocPage::CorrectArticulationBetweenStaves()
{
    static const int kPairs[][4] = {{0x20, 0x10, 4, 5}, {0x80, 0x1, 0, 7}, {0x2000, 0x1000, 12, 13},
                                    {0x8000, 0x4000, 14, 15}};
    for (int i = 0; i + 1 < GetStaveCount(); ++i) {
        CLocStave& stave = *m_apStaves[i];
        for (int n = 0; n < stave.m_nFirstEmptyStem; ++n) {
            CLocStem& A = stave.m_LocStems[n];
            if (A.m_nArticulation == 0)
                continue;
            for (const auto& pair : kPairs) {
                if ((A.m_nArticulation & pair[0]) == 0)
                    continue;
                CRect r = A.m_rcArticulation[pair[3]];
                if (FindArticulationOnStave(r, pair[1], pair[2], i + 1, &A))
                    A.m_nArticulation &= ~pair[0];
            }
        }
    }
}

bool CLocPage::FindArticulationOnStave(CRect& r, int bit, int k, int n, CLocStem* owner)
{
    CLocStave& stave = *GetLocStave(n);
    const int W = stave.GetParams().m_nHalfNoteWidth;
    const int rx = r.CenterPoint().x;
    for (int j = 0; j < stave.m_nFirstEmptyStem; ++j) {
        CLocStem& B = stave.m_LocStems[j];
        if (std::abs(B.m_rcFull.CenterPoint().x - rx) >= W || (B.m_nArticulation & bit) == 0)
            continue;
        const CRect& Q = B.m_rcArticulation[k];
        if (Overlaps(r, Q)) {
            const int dA = owner != nullptr ? std::abs(owner->m_rcFull.CenterPoint().y - r.CenterPoint().y) : INT_MAX;
            const int dB = std::abs(B.m_rcFull.CenterPoint().y - Q.CenterPoint().y);
            if (dA >= dB)
                return true;
            B.m_nArticulation &= ~bit;
        }
        if (rx - Q.CenterPoint().x > 2 * W)
            return false;
    }
    return false;
}

} // namespace qn
