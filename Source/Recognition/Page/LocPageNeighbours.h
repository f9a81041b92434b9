// The page's small symbol managers that have no header of their own: ossia
// areas, grace notes, multi-measure rests and guitar chord frames.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/LocStick.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Recognition/Page/LocMgr.h"
#include "Recognition/Page/LocMgrBeam.h"
#include "Recognition/Page/LocMgrClef.h"
#include "Recognition/Page/LocMgrFingering.h"
#include "Recognition/Page/LocMgrJumps.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Page/LocMgrLongPedal.h"
#include "Recognition/Page/LocMgrMeasureRepeat.h"
#include "Recognition/Page/LocMgrRest.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Page/LocMgrTrill.h"
#include "Recognition/Page/LocSingleDigits.h"
#include "Recognition/Symbols/Arpeggio.h"
#include "Recognition/Symbols/DynamicSymbol.h"
#include "Recognition/Symbols/LocOttava.h"
#include "Recognition/Symbols/PedalSymbol.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <memory>
#include <string>
#include <vector>

namespace qn {

class CRLE;
class CStaffCuts;

// A manager that writes each of its symbols by naming it to the builder.
class CLocMgrRecording : public CLocMgr
{
public:
    CLocMgrRecording(CLocPage* page, const char* name) : CLocMgr(page), m_name(name) {}
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};

// Ossia areas: nothing of the page pass adds one, and none is written.
class CLocMgrOssia : public CLocMgrPlain
{
public:
    using CLocMgrPlain::CLocMgrPlain;
    void Add(int stave, const CRect& rect) { AddSymbol(stave, rect); }
};

// Grace notes: each group holds its box and the recognition stems of its
// notes, filled by the stem that found it.
class CLocMgrGraceNotes : public CLocMgrRecording
{
public:
    struct TLocMgrGraceNotesData : TLocMgrData
    {
        using TLocMgrData::TLocMgrData;
        std::vector<CLocStem> stems;
        // 1 slashed (an acciaccatura), 2 unslashed (an appoggiatura).
        int kind = 1;
    };

    explicit CLocMgrGraceNotes(CLocPage* page) : CLocMgrRecording(page, "CLocMgrGraceNotes") {}
    // A new group for r on the stave; none when r overlaps a held group's
    // box by at least half of the smaller of the two areas.
    TLocMgrGraceNotesData* Add(int stave, const CRect& r);
    TLocMgrGraceNotesData* GetGroup(int i);
    // The boxes of the groups held on the stave.
    std::vector<CRect> BoxesOnStave(int stave) const;
    // Writes group i as a grace note of its kind at its box with the pitch
    // of its first stem's first note; a group without a stem or note has no
    // pitch and is not written.
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

// Multi-measure rests: each bar with the count of measures read above it,
// written into the builder as its system's multi-rest count.
class CLocMgrMultiMeasureRests : public CLocMgrRecording
{
public:
    struct TLocMgrMultiMeasureRestsData : TLocMgrData
    {
        TLocMgrMultiMeasureRestsData(int s, const CRect& r, int n, const CRect& c)
            : TLocMgrData(s, r), count(n), countRect(c)
        {
        }
        int count;
        CRect countRect;   // where the count stands, empty when not known
    };

    explicit CLocMgrMultiMeasureRests(CLocPage* page) : CLocMgrRecording(page, "CLocMgrMultiMeasureRests") {}
    void Add(int stave, const CRect& rect, int count, const CRect& countRect = CRect(0, 0, 0, 0));
    // Erases each sign and its count: the count's digits are no symbols of
    // their own for the passes after it.
    void RemoveFromImage(CLocRemover& remover) override;
    // The count of record i; 0 for a record added without one.
    int GetCount(int i) const;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

// Guitar chord frames: each with the chord its diagram shows, handed to
// the builder with its rectangle (the builder writes no frame into the
// score).
class CLocMgrGuitarChord : public CLocMgrRecording
{
public:
    struct TLocMgrGuitarChordData : TLocMgrData
    {
        TLocMgrGuitarChordData(int s, const CRect& r, const CGuitarChunkData& c) : TLocMgrData(s, r), chord(c) {}
        CGuitarChunkData chord;
    };

    explicit CLocMgrGuitarChord(CLocPage* page) : CLocMgrRecording(page, "CLocMgrGuitarChord") {}
    void Add(int stave, const CRect& rect, const CGuitarChunkData& chord);
    // The chord of record i; an empty one for a record added without it.
    CGuitarChunkData GetChord(int i) const;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot) override;
};

} // namespace qn
