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
//
// Grace notes are found after the stem passes (CLocPage::RecognizeGraceNotes) and written by the
// grace-note manager (Recognition/Page/LocPageNeighbours.h) as one eighth each, an acciaccatura when
// the classifier names it slashed and an appoggiatura when unslashed. The ledger lines erased with a
// stem are copied back from the unerased page for the whole-note search (CLocStem::RedrawLedgerLines,
// WholeNotesRecognitionCenter::RedrawLedgerLines). The staccato search's area and largest dot are
// sized by the stave's staff-line thickness, which on thin-lined engraved pages misses a dot moved off
// a line into the space beyond the stave (figures in docs/recognition-accuracy.md).
//
// Guitar chord frames (Recognition/Traces/GuitarFrames.cpp): the string-line search runs on the first
// stave of each system when setting 513 is set (a split on a full trace list keeps its line and gives
// up the rest of the record); the grouping into frames and the frame analysis (fret lines, dots,
// rings, barre arch, kept with their chords by qn::CLocMgrGuitarChord,
// Recognition/Page/LocPageNeighbours.h) are called by no pass; the manager hands each frame to the
// builder's InsertGuitarToCurrentStaff, which writes it as a chord symbol with its diagram (no
// pass writes the manager; the stages are measured on the engraved frame pages,
// tests/recognition/pages/frames).
//
// The recognition page (Source/Recognition/Page/): the page, its staves, stave parameters, exceptions,
// manager base and barline manager are built, and so are its small symbol managers: the ossia manager
// (CLocMgrOssia, Recognition/Page/LocPageNeighbours.h), which the page pass never fills and which
// writes nothing; the fingering manager (Recognition/Page/LocMgrFingering.h: a page keeps its
// fingerings only when three of the fingers 1 to 5 occur more than twice, each handed to the builder
// as a text, which the builder does not write), filled by the page's RecognizeFingerings from the
// single digits that are no bracket's number and cleared of tuplet numbers by
// ResolveTupletFingeringsCollisions (Recognition/Page/LocPagePasses.cpp); no digit reaches them in a
// run while the single-digit recognizer refuses every candidate (Recognition/Page/LocSingleDigits.h).
//
// Of the page's symbol tests, those no pass calls are left out: the text above a guitar frame, the
// eighth rests at a place, the share of a rectangle an accidental covers, the area where a key
// signature may stand and the common-area helpers (the tablature recognizer has its own); the guitar
// chord manager (CLocMgrGuitarChord) hands each frame with its chord to the builder, which does not
// write it; the grace-note manager (CLocMgrGraceNotes) writes each group's note as a grace note of the
// builder; the measure-repeat manager (Recognition/Page/LocMgrMeasureRepeat.h) writes each sign with
// its weak flag, the long-pedal manager (Recognition/Page/LocMgrLongPedal.h) each line with a step per
// mark; the multi-measure-rest manager (CLocMgrMultiMeasureRests) keeps each bar with its count and
// writes it as its system's multi-rest count.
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
