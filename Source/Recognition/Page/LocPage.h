// The recognition page of a worker: everything found on one scanned page
// while its recognition pass runs: the recognition staves (created on first
// use, at most 64), one manager per kind of symbol, the localizers, the stick
// finders, the image remover and a stored copy of the page bitmap.  Reused
// for every page of the worker; Clear empties it after each page.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Page/LocMgr.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Page/LocPageNeighbours.h"
#include "Recognition/Page/LocRemover.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vireo {
class Image;
class Vireo;
}

namespace qn {

class CRLE;
class ColumnCounts;
class CStaffCuts;
class CRecogRoutines;
class CVireoSlots;
class CImage;
class CLocStave;
class CLocStaveParams;
class CLocStem;
class CLocScoreCreator;
class CLocTABRecognizer;
class FloodFill;
struct StaveDescr;
struct TiffStruct;
struct tagBITMAPINFO;
struct PageDescr;
struct StaveVCut;
struct RECOGNIZED_PAGE_INFO;
class CProgressInterface;

// The neighbour stave descriptions handed to a stave's passes (previous,
// current, next; null for none) and the pair of stave-cut work records
// (first, none, second).
using StaveTriple = StaveDescr* [3];
using CutPair = StaveVCut* [3];

class CLocPage
{
public:
    static constexpr int kMaxLocStaves = 64;

    CLocPage(CRLE* rle, CStaffCuts* staffCuts, CRecogRoutines* context);
    ~CLocPage();
    CLocPage(const CLocPage&) = delete;
    CLocPage& operator=(const CLocPage&) = delete;

    void InitStaves();
    // Empties everything recognized on the page (the ossia manager stays),
    // resets the thin-stems flag and forgets the pass's recognizer and fill.
    void Clear();
    void ClearLocRemover();
    // Gives the page record back its own bitmap (swapped back when the
    // stored one is in its place) with the pixels it had before anything was
    // erased, and frees the stored copy.
    void ClearStoredBmp();
    // Takes a copy of the page bitmap as the stored one (header, colour
    // table and rows in one block).
    void StoreBmp(std::unique_ptr<uint8_t[]> bitmap);
    const tagBITMAPINFO* GetStoredBmp() const { return m_pStoredBmp; }
    // Exchanges the page record's bitmap and the stored one (the remover
    // follows); a second call exchanges them back.  The run-length image is
    // left as it is.
    void SwapDIBWithStoredAndUpdateLocRemover();
    // Erases every stem of every stave from the remover's bitmap (mode 1:
    // only the accidentals found again on the cleaned page).
    void RemoveStemsFromImage(CLocRemover& remover, int mode) const;

    // While it lives the page record shows the bitmap stored before anything
    // was erased and the run-length image is rebuilt from it; the erased one
    // comes back on every way out, its run-length image rebuilt only when
    // asked (nothing happens on a page not erased yet).
    class CUnerasedImage
    {
    public:
        CUnerasedImage(CLocPage& page, bool rebuildOnReturn);
        ~CUnerasedImage();
        CUnerasedImage(const CUnerasedImage&) = delete;
        CUnerasedImage& operator=(const CUnerasedImage&) = delete;

    private:
        CLocPage& m_page;
        bool m_rebuild;
        bool m_swapped = false;
    };

    // Stave n, created on first use; n outside 0..63 raises CLocExc_BadNumStave.
    CLocStave* GetLocStave(int n);
    // Stave n or null when never created; n outside 0..63 raises.
    const CLocStave* GetLocStave(int n) const;
    // Stave n or null (any n).
    CLocStave* FindLocStave(int n) const;
    // The stave vertically nearest to r (of equally near ones the lower).
    CLocStave* GetLocStave(const CRect& r, int* index);
    const CLocStave* GetLocStave(const CRect& r, int* index) const;
    CLocStave* GetLocStave(const CLocStaveParams& params);
    const CLocStave* GetLocStave(const CLocStaveParams& params) const;
    int GetIntersectedStaves(const vireo::Rect& r, int* out) const;
    // The stave count as the passes use it: the leading occupied slots.
    int GetStaveCount() const;

    CLocStem& GetLocStem(int s, int n);
    const CLocStem& GetLocStem(int s, int n) const;
    void RemoveStem(int s, int n);
    int InsertStemAndRefreshBeamsIds(int s, const CRect& r);
    void InsertStemFromDivided(int s, int n, CLocStem& stem);
    // Splits every stem carrying two voices, the lower voice becoming a new
    // stem after it; a stem whose division fails stays as it was.
    void DivideStems();
    std::pair<int, int>& GetAllowVisiting(int n);
    void SetStaveParams(int n, StaveDescr* descr, TiffStruct* tiff, int quarterWidth, int halfWidth,
                        int linesProjectionMedian);

    // First and last stave of a system (page order, from 0); (0, -1) for a
    // system the page does not hold.
    std::pair<int, int> GetSystemRange(int system) const;
    int GetSystemCount() const;
    int GetSystemOfStave(int stave) const;
    int GetStavesBoundary(int n, int x) const;

    int GetWidth() const;
    int GetHeight() const;
    bool IsWithinPageBoundaries(const vireo::Rect& r) const;
    void FitToBoundaries(vireo::Rect& r) const;
    void FitToBoundaries(CRect& r) const;

    void InsertToEMF(CLocScoreCreator& creator, int slot);
    void InsertStemsToEMF(CLocScoreCreator& creator, int slot);
    void InsertGuitarChordsToEMF(CLocScoreCreator& creator, int slot);

    bool IsBarline(const vireo::Rect& r, int threshold) const { return m_mgrBarline.IsSymbol(r, threshold); }
    bool IsKeySignature(const vireo::Rect& r, int threshold) const { return m_mgrKeySign.IsSymbol(r, threshold); }
    bool IsTimeSignature(const vireo::Rect& r, int threshold) const { return m_mgrTimeSign.IsSymbol(r, threshold); }
    bool IsAll8(const CRect& r) const { return m_ottava.IsAll8(r); }
    // Whether a recognized clef, guitar chord frame (grown upwards by a
    // sixth of its height; r then becomes the frame's rectangle), fermata or
    // long pedal line meets r (LocPageClaims.cpp).
    bool IsClef(CRect& r) const;
    bool IsGuitar(CRect& r) const;
    bool IsFermata(CRect& r) const;
    bool IsLongPedal(const CRect& r) const;
    // Whether r lies for the most part (half its area or more) inside a
    // recognized clef taller than it: a part of the clef, no sign of its own
    // (LocPageClaims.cpp).
    bool IsPartOfClef(const CRect& r) const;
    bool IsText(const vireo::Rect&) const { return false; }
    // Whether r meets the box of some beam group's end points at least
    // minWidth wide (any when minWidth <= 0); r then becomes that box.
    bool IsBeam(CRect& r, int minWidth) const;
    // Whether r lies next to the beam of some group at least minWidth long.
    bool IsBeamNeighbourhood(const CRect& r, int minWidth) const;
    // The first pedal or dynamic mark meeting r (edges included; pedal
    // press and release, then pppp to sfz, no fp), into mark when given.
    bool IsDynamic(const CRect& r, CRect* mark) const;
    // The same, a mark counting only when the text lying on it is no longer
    // than its own spelling (a pedal release whatever its length); r becomes
    // the mark's rectangle.
    bool IsDynamic(CRect& r, const std::string& text) const;
    // The first time signature meeting r (edges included); r becomes its
    // rectangle.
    bool IsTimeSignature(CRect& r) const;
    void AddGuitar(int stave, CRect& r);

    // --- The symbol passes of the page (the stem, note, beam and other
    // symbol recognizers; the stem passes in LocPageStems.cpp,
    // LocPagePasses.cpp holds those not built yet).
    void FindSteams(StaveTriple& triple, short** traces, QNRECT* rects, short k);
    void FindJumps(StaveDescr* stave, QNRECT* rect, short** traces, int* counter, int k, tagBITMAPINFO* bitmap);
    // One jump candidate of stave k: grown to its ink, classified, and kept
    // as a segno or a coda unless a larger jump already holds its place;
    // lastX gets its right edge (LocPageJumps.cpp).
    void ImproveJumps(QNRECT* r, StaveDescr* stave, int* lastX, int k, tagBITMAPINFO* bitmap);
    void StoreStemsOnStave(int k, short** traces);
    void ChooseSticksWidth();
    void CorrectStemsAssignment();
    void RemoveStemsOutsideBorders(int* minLeft, int staveCount);
    void RecognizeFirstBeams();
    void RecognizeNoteheads();
    void RemoveNoteheadsThatLieOnBeams();
    void JoinBrokenStemsWithNoteheads();
    void DecideIfThinStems();
    void RecognizeStems();
    void ManageStems();
    // The steps of ManageStems (LocPageStems.cpp).
    void RemoveStemsNoNotes();
    void RemoveDuplicatedStems();
    // The stave (s1 or s2) whose copy of a duplicated stem goes; -1 when
    // stem k of s1 and stem l of s2 are not copies of one stem.
    int DecideWhichDuplicationToRemove(int s1, int k, int s2, int l) const;
    void ChooseFlagsType();
    // Neighbouring stems of a stave whose notes, accidentals or flags
    // overlap: one of them is corrected or dropped.
    void CorrectStemsCollisionsOnStave();
    // Stems copied into the stave above keep one copy; stems that collide
    // with the stave above's are dropped.
    void CorrectStemsCollisionsBetweenStaves();
    // Every stem's own final correction; the stems it rejects are dropped.
    void CorrectStems();
    // The second stick finder's width bound for a stave whose lines sum to
    // `thickness` black pixels.
    static int SecondFinderWidth(int thickness);
    // Whether r meets an accidental (a notehead) of some note of the page.
    bool IsAccidental(const CRect& r) const;
    bool IsNotehead(const CRect& r) const;
    // Removes the regular noteheads of stave s that the grace-note box r
    // covers by half the smaller area (and a stem left without notes).
    void ResolveGraceVsRegularCollisions(const CRect& r, int s);
    void RecognizeGraceNotes();
    // --- Corrections between what different recognizers found
    // (LocPageCorrections.cpp).
    // Accidentals found again on the cleaned page; how many.
    int ReRecognizeAccidentals();
    void CorrectCollisionsAccAcc();
    // Dots of the stems just left of an eighth or sixteenth rest.
    void CorrectCollisionsRestDot();
    // A staccato mark that is a note's dot, or a dot that is a staccato mark.
    void CorrectCollisionsStaccatoDot();
    // A dot whose middle lies in the accidental of another stem's note on
    // the stave is a stroke of that accidental (a natural's or a sharp's
    // end beside the head before it), no dot.
    void CorrectCollisionsAccidentalDot();
    // A dot that the notes of two stems of a stave take, in the space below
    // the head of one and in the space of the other's head or just above it,
    // is the other's (two voices a third or a second apart, one of them
    // dotted): the first loses it.
    void CorrectCollisionsSharedDot();
    void CorrectCollisionsKeySignAccidental();
    void CorrectCollisionsKeySignStems();
    // Marks that are guitar frames, beams, rests or dynamics, and marks two
    // stems of a stave claim.
    void CorrectArticulation();
    void CorrectArticulationBetweenStemsInVertical(CLocStave& stave, int n, int bit, int k);
    // Marks below a stem that are marks above a stem of the next stave.
    void CorrectArticulationBetweenStaves();
    // Whether stave n has a stem whose mark k (with `bit`) meets r and lies
    // nearer its stem than r to `owner`'s; nearer marks lose their bit.
    bool FindArticulationOnStave(CRect& r, int bit, int k, int n, CLocStem* owner);
    // The fret numbers of the page's tablature staves (four or six lines;
    // a six-line stave the description keeps as five is read whole), kept
    // until the page is written into the score.
    void RecognizeTABNumbers(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr, short (*barlineTable)[36][150][5],
                             CProgressInterface* progress);
    void RecognizeOttavas(PageDescr* pageDescr, CProgressInterface* progress);
    void RemoveFromImage(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr, std::unique_ptr<vireo::Image>* left);
    void RecognizeOtherSymbols(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr, std::vector<vireo::Rect>* candidates,
                               CProgressInterface* progress);
    void RecognizeArches(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr, short** traces);
    // Each single digit of the page that is no bracket's tuplet number
    // becomes a fingering of the stave nearest to it.
    void RecognizeFingerings();
    // A fingering on a fret number is that number: it goes.
    void ResolveTABNumbersFingeringsCollisions();
    // Two fingerings or more on the notes of one beam take away the beam's
    // tuplet at their places; a fingering where a tuplet number stays goes.
    // Then the fingerings are kept only when the page has enough of them.
    void ResolveTupletFingeringsCollisions();
    // Stave and stem of the note whose head centre is nearest to r's
    // (the first met on equal distances); (-1, -1) on a page without notes.
    std::pair<int, int> StemOfNearestNote(const vireo::Rect& r) const;
    // The page-wide beam search without stems (Notes/BeamRecognizer.h); its
    // groups are not kept.
    void RecognizeBeams();

    CRLE* GetRLE() const { return m_pRLE; }
    // The pedal and dynamics managers IsDynamic asks, in order, each with
    // the longest text that may lie on its marks.
    std::vector<std::pair<const CSymbol*, size_t>> DynamicMarks() const;
    // The page's column counts while the first-beam pass or the page-wide
    // notehead search runs (null at other times): their bands and heads ask
    // the same columns over and over.
    const ColumnCounts* GetColumnCounts() const { return m_pColumnCounts; }
    CStaffCuts* GetStaffCuts() const { return m_pStaffCuts; }
    CRecogRoutines* GetContext() const { return m_pRecogRoutines; }

    // The page's neural recognizer as the calling thread may use it: inside
    // an item of a spread that holds networks of its own for every slot
    // (HeldSlotNetworks), the item's slot's; else the page's own.  The
    // networks keep their activations while they run: two threads never
    // share one.
    const vireo::Vireo* Network() const;

    // Networks of their own for each slot of the spreads a pass makes while
    // it lives (the page's own on slot 0), made the first time a slot asks.
    class HeldSlotNetworks
    {
    public:
        explicit HeldSlotNetworks(CLocPage& page);
        ~HeldSlotNetworks();
        HeldSlotNetworks(const HeldSlotNetworks&) = delete;
        HeldSlotNetworks& operator=(const HeldSlotNetworks&) = delete;

    private:
        CLocPage& m_page;
        CVireoSlots* m_previous;
        std::unique_ptr<CVireoSlots> m_networks;
    };

    CRecogRoutines* m_pRecogRoutines;
    vireo::Vireo* m_pVireo = nullptr;
    FloodFill* m_pFloodFill = nullptr;
    // The jump candidates' classifier (its ink and page rectangle in, 'S',
    // 'C' or '0' out); unset, the trained classifier answers.
    std::function<char(CImage& ink, const CRect& rect)> m_jumpClassifier;
    // The grace-note candidates' classifier (its ink and page rectangle in,
    // '0', '1', '2' or a blank out); unset, the trained classifier answers.
    std::function<char(CImage& ink, const CRect& rect)> m_graceClassifier;
    // The trill network (the square about a sign in, its answer out);
    // unset, the page's neural recognizer answers.
    std::function<vireo::SymbolData(const vireo::Rect& square)> m_trillNet;
    // The rest, simile-mark and pedal networks of the second passes (the
    // square about a candidate in, the answer out); unset, the page's
    // neural recognizer answers.
    std::function<vireo::SymbolData(const vireo::Rect& square)> m_restNet;
    std::function<vireo::SymbolData(const vireo::Rect& square)> m_simileNet;
    std::function<vireo::SymbolData(const vireo::Rect& square)> m_pedalNet;
    // The whole-note networks of the page-wide search (the square about a
    // window and whether it lies on a line in, whether they take it out);
    // unset, the page's neural recognizer answers.
    std::function<bool(const vireo::Rect& square, bool onLine)> m_wholeNoteNet;
    // The stem-note networks of the open heads along a stem (the square
    // about a head and whether its pitch lies on a line in, the answer
    // out); unset, the page's neural recognizer answers.
    std::function<vireo::SymbolData(const vireo::Rect& square, bool onLine)> m_stemNoteNet;
    CRLE* m_pRLE;
    CStaffCuts* m_pStaffCuts;
    const ColumnCounts* m_pColumnCounts = nullptr;   // during RecognizeFirstBeams and RecognizeNoteheads
    CVireoSlots* m_pSlotNetworks = nullptr;          // while a HeldSlotNetworks lives
    int m_nStaves = 0;
    CLocStave* m_apStaves[kMaxLocStaves];
    bool m_bThinStems = false;
    CLocStick m_sticks;
    CLocStick m_longSticks;
    CArpeggio m_arpeggio;
    // The fret numbers of the tablature staves, once a page has any; the
    // staves they were read on (six-line staves whole); per stave whether
    // its numbers go into the score.
    std::unique_ptr<CLocTABRecognizer> m_pTabNumbers;
    std::unique_ptr<PageDescr> m_pTabStaves;
    std::vector<bool> m_tabStavesWritten;
    CLocMgrTrash m_mgrTrash;
    CLocMgrGuitar m_mgrGuitar;
    CLocMgrGuitarChord m_mgrGuitarChord;
    CLocMgrText m_mgrText;
    CLocMgrBeam m_mgrBeam;
    CLocMgrClef m_mgrClef;
    CLocMgrKeySign m_mgrKeySign;
    CLocMgrTimeSign m_mgrTimeSign;
    CLocMgrRest m_mgrRest;
    CLocMgrBarline m_mgrBarline;
    CLocMgrJumps m_mgrJumps;
    CLocMgrMultiMeasureRests m_mgrMultiMeasureRests;
    CLocMgrGraceNotes m_mgrGraceNotes;
    CLocMgrOssia m_mgrOssia;
    CLocMgrMeasureRepeat m_mgrMeasureRepeat;
    CLocMgrTrill m_mgrTrill;
    CLocMgrFingering m_mgrFingering;
    CLocMgrLongPedal m_mgrLongPedal;
    CPedalPed m_pedalPed;
    CPedalStar m_pedalStar;
    CDynamicPPPP m_dynPPPP;
    CDynamicPPP m_dynPPP;
    CDynamicPP m_dynPP;
    CDynamicP m_dynP;
    CDynamicMP m_dynMP;
    CDynamicFP m_dynFP;
    CDynamicMF m_dynMF;
    CDynamicF m_dynF;
    CDynamicFF m_dynFF;
    CDynamicFFF m_dynFFF;
    CDynamicFFFF m_dynFFFF;
    CDynamicSF m_dynSF;
    CDynamicSFZ m_dynSFZ;
    CLocArches m_arches;
    CLocSingleDigits m_singleDigits;
    CLocOttava m_ottava;
    CLocRemover m_remover;
    // The bitmap out of the page record's place: the stored copy, or the
    // page's own while the copy is swapped in.
    tagBITMAPINFO* m_pStoredBmp = nullptr;
    std::pair<int, int> m_allowVisiting[kMaxLocStaves];

private:
    // Runs `each` on every stave in order, or side by side where the run has
    // idle workers: each helper then works with trace buffers 4 and 5 (the
    // page-sized scratch the stave passes fill before they read) of its own.
    // `each` reads the page and writes only its stave.  A CLocExc from a
    // stave ends the pass there as in order: the staves after it get back
    // what `save` kept of them (through `restore`); without a `save`, `each`
    // never throws one.
    void RunOnStaves(const std::function<void(CLocStave&)>& each, const std::function<void(int)>& save = {},
                     const std::function<void(int)>& restore = {});

    const StaveDescr* SystemStaves(int& count) const;

    // The stored copy itself, whichever place it is in.
    std::unique_ptr<uint8_t[]> m_storedCopy;
};

} // namespace qn
