// Annotated pages: a document is a list of numbered pages, each with a
// rotation and the symbols that lie on it (a type of this model's own and a
// rectangle of four values).  Documents are merged, subtracted and reduced
// page by page and written as text; nothing reads the text back.
#pragma once

#include <cstdint>
#include <fstream>
#include <list>
#include <string>

namespace vireo::docdata {

// Four values copied, compared and written in their order; no geometry.
//
// The note stage (Source/Recognition/Notes/): the stems, notes, beams, first-beam recognizer, stick
// finder, flags and note traces are built; the stave keeps its finders' sticks as stems and thick
// sticks and starts their first beams (CLocStave::StoreSticks). The page's stem passes run them in a
// recognition run (Recognition/Page/LocPageStems.cpp: the per-measure search with both finders, FindSteams,
// StoreStemsOnStave, stems copied into neighbour staves, stems left of the first measure dropped, the
// thin-stem decision, first beams, candidate noteheads and stems stave by stave;
// Recognition/Page/LocStaveStems.cpp: the stave's storing, stem width, notehead candidates and passes).
//
// The recognition page lives in Page/: qn::CLocPage (Recognition/Page/LocPage.h: its staves, symbol
// managers and localizers, stave lookup, page bounds, the fixed order in which it writes into the
// score builder), the stave parameters and FeaturesCalculate (Recognition/Page/LocStaveParams.h), the
// localizers' exceptions with their two roots (Recognition/Page/LocExc.h), the symbol manager base
// with the trash, guitar-frame and text managers (Recognition/Page/LocMgr.h) - the recognition stave
// (Recognition/Page/LocStave.h; its stem and notehead passes and stem queries in
// Recognition/Page/LocStaveStems.cpp), the page's stem passes, their management and grace notes
// (Recognition/Page/LocPageStems.cpp) - the corrections between what different recognizers found
// (Recognition/Page/LocPageCorrections.cpp: accidentals again, dots against rests, staccato marks and
// the accidentals of the stave's other notes (a dot whose middle lies in one is a stroke of it), dots
// two stems' notes take (the one in the space below a head is the other head's), accidentals of key
// signatures, articulation marks claimed twice) - the barline manager
// (Recognition/Page/LocMgrBarline.h; sticks reaching past both outer lines of their system make no
// barline) - the clef manager (Recognition/Page/LocMgrClef.h: clefs with their kinds, the left-most of
// a stave, a start treble clef erased a sixth larger, the stave starts' clefs written before the
// changes inside measures) - the key-signature manager (Recognition/Page/LocMgrKeySign.h: entries of
// up to eight accidentals and eight cancelling naturals, the projection road's Add, the recognizers'
// candidates added when they beat what they overlap, naturals joined to the key after them, the
// recognizers' six rows of 128 on the heap with their conflicts, the stems and note accidentals that
// were parts of keys removed, a change inside a line that a stave of five lines beside it in its
// system does not show, away from a barline or closely followed by a stem, taken away with its
// naturals (RemoveChangesOtherStavesLack), the written rectangle 5 pixels right of the first natural)
// - the time-signature manager (Recognition/Page/LocMgrTimeSign.h: one entry per place and system with
// its occurrences per stave, the projection and network roads, conflicts by net confirmation, then
// occurrences, then order, stems through time signatures removed, the one in a system's last
// staff-height square held but not written) - the beam manager (Recognition/Page/LocMgrBeam.h: beam
// groups gathered from the stems' first beams, further stems, joins, pruning, one beam thickness,
// beams set in the stems, renumbering when the page moves stems, writing into the builder;
// Recognition/Page/LocMgrBeamAux.cpp: overlapping, broken and shortened stems, shared noteheads) - the
// image remover (Recognition/Page/LocRemover.h: the page bitmap's rows, rectangles and slanted bands
// erased around the staff- line segments it builds from the stave cuts, the lines redrawn, the bitmap
// cloned, copied from and exchanged, the run-length image regenerated; the page initialises it when it
// erases, Recognition/Page/LocPageImage.cpp, and it records what it is asked to erase), the page's
// small symbol managers (Recognition/Page/LocPageNeighbours.h), the page's answers whether a clef,
// time signature, guitar frame (grown by a sixth of its height upwards) - fermata or long pedal line
// claims a rectangle, and whether a sign lies within a taller clef
// (Recognition/Page/LocPageClaims.cpp; the pedal and dynamics marks without the fp marks, also with
// the text lying on a mark, in Recognition/Page/LocPage.cpp) and the guarded pass of one page
// (Recognition/Page/PagePass.h: either root of the exceptions, the recognizer library's and the
// standard library's fail that page only).
struct Rect
{
    Rect() = default;
    Rect(int a, int b, int c, int d) : c0(a), c1(b), c2(c), c3(d) {}
    bool operator==(const Rect& o) const { return c0 == o.c0 && c1 == o.c1 && c2 == o.c2 && c3 == o.c3; }
    bool operator!=(const Rect& o) const { return !(*this == o); }

    int32_t c0 = 0;
    int32_t c1 = 0;
    int32_t c2 = 0;
    int32_t c3 = 0;
};

struct Symbol
{
    // Values 0 to 303; getName gives each one's name.
    enum Type : int32_t
    {
        Unknown = 0,
        LetterA = 1,
        Digit0 = 61,
        Note0 = 71,
        TimeSignatureCommon = 100,
        Flag5 = 303,
    };
    static constexpr int kTypeCount = 304;

    Symbol() = default;
    Symbol(Type t, const Rect& r) : type(t), rect(r) {}
    bool operator==(const Symbol& o) const { return type == o.type && rect == o.rect; }

    // std::runtime_error "unknown index" outside 0 to 303.
    static std::string getName(int value);

    Type type = Unknown;
    Rect rect;
};

struct Page
{
    // Every symbol with s's rectangle (and s's type unless anyType).
    void removeSymbol(const Symbol& s, bool anyType);
    // The operations with another page throw std::runtime_error "Pages has
    // different rotation angles" (and change nothing) unless both angles
    // are equal.
    Page& operator+=(const Page& other);
    Page& operator-=(const Page& other);
    void difference(const Page& other, bool anyType);

    std::list<Symbol> symbols;
    uint32_t page = 0;
    double rotationAngle = 0.0;
    int32_t rotationPoint[2] = {0, 0};
};

class DocData
{
public:
    static constexpr int kVersion = 4;

    DocData() = default;
    virtual ~DocData() = default;

    // The page with that number, appended empty when there is none.
    Page& getPage(unsigned int number);
    const Page* getPage(unsigned int number) const;

    // Page by page of other (pages other lacks are appended first); pages
    // handled before a failing one stay changed.
    DocData& operator+=(const DocData& other);
    DocData& operator-=(const DocData& other);
    void difference(const DocData& other, bool anyType);

    // The text form: "version=4", then per page its line and one line per
    // symbol, every line ended by CR LF.
    void save(std::ofstream& out) const;
    // Written beside the file and renamed over it; std::runtime_error
    // "Cannot write <path>" when that fails (an existing file stays).
    void save(const char* path) const;
    // Nothing is read; the path must open ("Cannot read <path>" otherwise).
    void load(std::ifstream& in);
    void load(const char* path);

    // Through the C locale; std::runtime_error "wide to multi byte string
    // conversion failed" for a character it cannot represent.
    static std::string toMultiByte(const std::wstring& s);

    std::list<Page> pages;
};

} // namespace vireo::docdata
