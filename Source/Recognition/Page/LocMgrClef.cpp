#include "Recognition/Page/LocMgrClef.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocRemover.h"
#include "Score/Chunks/ClefChunk.h"

namespace qn {

void CLocMgrClef::Add(int stave, CRect& rect, int kind)
{
    Append(std::make_unique<TLocMgrClefData>(stave, rect, kind));
}

int CLocMgrClef::GetKind(int i) const
{
    const auto* clef = dynamic_cast<const TLocMgrClefData*>(GetSymbol(i));
    return clef != nullptr ? clef->kind : 0;
}

void CLocMgrClef::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    // A clef at a stave's start widens its measure's opening (where the
    // measure's time begins); a change inside the measure has its place
    // measured from that opening, so it goes in after it.
    Sort();
    int stave = -1;
    for (const bool changes : {false, true})
        for (int i = 0; i < GetSymbolCount(); ++i) {
            if (((GetKind(i) & 0x80) != 0) != changes)
                continue;
            if (GetSymbol(i)->stave != stave) {
                stave = GetSymbol(i)->stave;
                creator.SetStaveWithNumber(slot, stave);
            }
            InsertSymbolToEMF(i, creator, slot);
        }
}

void CLocMgrClef::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const int kind = GetKind(i);
    if (kind == 0)
        return;   // a plain record names no clef
    creator.InsertClefToCurrentStaff(slot, GetSymbol(i)->rect, kind);
}

void CLocMgrClef::RemoveFromImage(CLocRemover& remover)
{
    for (int i = 0; i < GetSymbolCount(); ++i) {
        CRect r = GetSymbol(i)->rect;
        const int kind = GetKind(i);
        if (kind == kClefTreble || kind == kClefTrebleOttavaAlta || kind == kClefTrebleOttavaBassa) {
            const int grow = r.Height() / 6;
            r.top -= grow;
            r.bottom += grow;
        }
        remover.RemoveRect(r);
    }
}

const CLocMgrClef::TLocMgrClefData* CLocMgrClef::GetLeftMostClef(int stave) const
{
    const TLocMgrClefData* best = nullptr;
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const auto* clef = dynamic_cast<const TLocMgrClefData*>(GetSymbol(i));
        if (clef == nullptr || clef->stave != stave)
            continue;
        if (best == nullptr || clef->rect.left < best->rect.left)
            best = clef;
    }
    return best;
}

} // namespace qn
