// The image recognizers of key signatures that the key-signature manager
// runs over every stave, one per clef hypothesis and accidental kind: the
// base with the measuring tools they share (blackness of a staff space
// beside a column, the blackest strip near a column, space and level
// tests) and the sharp recognizers of the treble and bass clefs.  A sharp
// is two vertical sticks a third to one spacing apart, each with the right
// pattern of black and white spaces above and below it, confirmed by the
// symbol network; the first two sharps are found together, the rest one by
// one to their right.
#pragma once

#include "Recognition/Signs/KeyPageImage.h"
#include "Recognition/Signs/KeySignature.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <memory>

namespace qn {

class CLocPage;
class CLocStave;
struct StaveVCut;

class KeySignatureRecognizer
{
public:
    struct LevelBlackness
    {
        int level;
        int threshold;   // per mille
        bool atLeast;
    };
    struct BlacknessParams
    {
        static constexpr int kMax = 20;
        LevelBlackness tests[kMax] = {};
        int count = 0;
        int level = 0;
        void InsertLevel(const LevelBlackness& t)
        {
            if (count < kMax)
                tests[count++] = t;
        }
    };
    static constexpr int kRowCapacity = 128;

    explicit KeySignatureRecognizer(CLocPage& page) : m_page(page) {}
    virtual ~KeySignatureRecognizer() = default;

    // Reads the page through image (which outlives the recognizer) instead
    // of an image of its own.
    void ShareImage(const KeyPageImage* image) { m_image = image; }

    // Every stave of the page in order; the number of candidates written
    // (at most kRowCapacity).
    virtual int Recognize(KeySignature* row);
    virtual int FindInStave(CLocStave& stave, KeySignature* row, int count);
    virtual void InitKeySignatureStruct(KeySignature& k) const { (void)k; }
    virtual int FindFirstTwoAccidentals(CLocStave&, int, KeySignature&) { return -1; }
    virtual void FindRemainingAccidentals(CLocStave&, KeySignature&) {}

    // The first x of the window whose columns pass every test (with the
    // offset most used), -1 for none.
    int FindBlackness(CLocStave& stave, const vireo::Rect& window, const BlacknessParams& params) const;
    // x moved to the centre of the blackest 2-column strip near it.
    int FindMaximumProjectionInAdjacentArea(CLocStave& stave, int x, int level) const;
    bool IntersectsSpace(const CLocStave& stave, const vireo::Rect& r, int level) const;
    bool TouchesLevelCenter(const CLocStave& stave, const vireo::Rect& r, int level) const;
    static int GetFlatWidth(const CLocStave& stave);

    // The blackness (per mille) of the band from level - 1 to level + 1
    // over the columns x and x + 1; -1 when the band is empty.
    int Blackness(const StaveVCut& cut, int x, int level) const;
    // The stave's cut at x; false without a description.
    bool CutAt(const CLocStave& stave, int x, StaveVCut& cut) const;
    // Black pixels of the columns x and x + 1, rows top to bottom - 1.
    int Strip(int x, int top, int bottom) const;
    // Black pixels of column x, rows top to bottom - 1.
    int Column(int x, int top, int bottom) const { return Image().Column(x, top, bottom); }
    int Black(const vireo::Rect& r) const;
    static int LineSpacing(const CLocStave& stave);

    // The tests of a stick of an accidental at level L: a black space (or
    // the two spaces beside a line) and white spaces far from it, the white
    // spaces below L left out with skipBelow and those above with skipAbove.
    static void StickParams(int L, bool skipBelow, bool skipAbove, BlacknessParams& out);

protected:
    // Two sticks: the first where p1 passes in the window, the second where
    // p2 passes a little more than a third of a spacing right of it, both on
    // the band from level - 3 to level + 3 of p1; empty rectangles for none.
    void FindStickPair(CLocStave& stave, const vireo::Rect& window, const BlacknessParams& p1,
                       const BlacknessParams& p2, vireo::Rect out[2]) const;
    // The box around two sticks, b = a third of a spacing wider on each
    // side, from `top` to `bottom` (rows of the cut midway between them),
    // when the symbol network calls it `type`; empty otherwise.
    using BandOf = void (*)(const StaveVCut& cut, int level, int& top, int& bottom);
    vireo::Rect ConfirmedBox(const vireo::Rect& a, const vireo::Rect& b, int level, BandOf band,
                             const CLocStave& stave, vireo::SymbolType type) const;

    const KeyPageImage& Image() const { return m_image != nullptr ? *m_image : OwnImage(); }
    const KeyPageImage& OwnImage() const;

    CLocPage& m_page;

private:
    mutable const KeyPageImage* m_image = nullptr;
    mutable std::unique_ptr<KeyPageImage> m_ownImage;
};

class SharpSignatureRecognizer : public KeySignatureRecognizer
{
public:
    using KeySignatureRecognizer::KeySignatureRecognizer;

    int FindInStave(CLocStave& stave, KeySignature* row, int count) override;
    virtual void FillBlacknessParams(BlacknessParams params[7]) const { (void)params; }
    virtual void FillLevels(int levels[7]) const { (void)levels; }
    virtual bool ExtraSticksTests(CLocStave&, const vireo::Rect[2], const vireo::Rect[2]) const { return true; }

    int FindSecondStick(CLocStave& stave, int x, int level) const;
    bool SticksTest(CLocStave& stave, const vireo::Rect& a, const vireo::Rect& b) const;
    // The sharp's box when the symbol network calls it a sharp; empty
    // otherwise.
    vireo::Rect RecognizeSharp(const vireo::Rect& a, const vireo::Rect& b, int level, const CLocStave& stave) const;
    void RecognizeRemainingSharps(CLocStave& stave, const vireo::Rect sticks1[2], const vireo::Rect sticks2[2],
                                  KeySignature& k, const BlacknessParams params[7], const int levels[7]) const;
    bool EmptySpace(CLocStave& stave, const vireo::Rect sticks[2], int level, int maximum, int margin) const;

protected:
    // The two sticks of a sharp at columns a and b, their band read from
    // the cut midway.
    void Sticks(const CLocStave& stave, int a, int b, int level, vireo::Rect out[2]) const;
};

class TrebleSharpSignatureRecognizer : public SharpSignatureRecognizer
{
public:
    using SharpSignatureRecognizer::SharpSignatureRecognizer;
    void InitKeySignatureStruct(KeySignature& k) const override;
    void FillBlacknessParams(BlacknessParams params[7]) const override;
    void FillLevels(int levels[7]) const override;
    bool ExtraSticksTests(CLocStave& stave, const vireo::Rect first[2], const vireo::Rect second[2]) const override;
};

class BassSharpSignatureRecognizer : public SharpSignatureRecognizer
{
public:
    using SharpSignatureRecognizer::SharpSignatureRecognizer;
    void InitKeySignatureStruct(KeySignature& k) const override;
    void FillBlacknessParams(BlacknessParams params[7]) const override;
    void FillLevels(int levels[7]) const override;
    bool ExtraSticksTests(CLocStave& stave, const vireo::Rect first[2], const vireo::Rect second[2]) const override;
};

// Sharps under the C clefs: the tables of the tenor, alto, a further C clef
// (none found) and soprano clefs in turn, then the soprano's sharps as they
// are also engraved, within the stave (F, C on the bottom line, G, D, A, E,
// B); every candidate carries the tenor clef.
class CClefSharpSignatureRecognizer : public SharpSignatureRecognizer
{
public:
    static constexpr int kTables = 5;
    // The soprano's sharps within the stave, levels counted down from the
    // top line.
    static constexpr int kSopranoSharpsInStave[7] = {5, 8, 4, 7, 3, 6, 2};
    using SharpSignatureRecognizer::SharpSignatureRecognizer;
    int FindInStave(CLocStave& stave, KeySignature* row, int count) override;
    void FillLevels(int out[kTables][7]) const;
    int FindFirstTwoAccidentals(CLocStave& stave, int x, KeySignature& k) override;
    void FindRemainingAccidentals(CLocStave& stave, KeySignature& k) override;
    void CreateSharpBlacknessParams(CLocStave& stave, int level, BlacknessParams& out) const;
    // Two sticks: the first where P1 passes in the window, the second where
    // P2 passes a little more than a third of a spacing right of it (empty
    // rectangles for none).
    void FindPotencialSharp(CLocStave& stave, const vireo::Rect& window, const BlacknessParams& p1,
                            const BlacknessParams& p2, vireo::Rect out[2]) const;
    // Whether the sticks of both sharps stand at their levels rather than
    // a line higher or lower.
    bool PitchTest(CLocStave& stave, const vireo::Rect sharp1[2], const vireo::Rect sharp2[2]) const;
    bool ExtraSticksTests(CLocStave& stave, const vireo::Rect first[2], const vireo::Rect second[2]) const override;

private:
    const int* m_levels = nullptr;   // the table in use
};

// Flats: taken from the stave's thick sticks (the flats' stems), each stick
// tested against the staff positions of its flat and the flat's body
// confirmed by the symbol network.  The general recognizer serves the bass,
// tenor, alto and soprano clefs, the treble variant the treble clef.
struct SectionLevel
{
    int level;
    bool touchesCentre;   // TouchesLevelCenter, else IntersectsSpace
    bool expected;
};

struct Section
{
    static constexpr int kMax = 10, kMaxConditional = 11;
    SectionLevel tests[kMax] = {};
    int count = 0;
    SectionLevel conditional[kMaxConditional] = {};
    int conditionalCount = 0;
    void InsertLevel(const SectionLevel& t)
    {
        if (count < kMax)
            tests[count++] = t;
    }
    void InsertConditionalLevel(const SectionLevel& t)
    {
        if (conditionalCount < kMaxConditional)
            conditional[conditionalCount++] = t;
    }
};

class FlatSignatureRecognizer : public KeySignatureRecognizer
{
public:
    FlatSignatureRecognizer(CLocPage& page, KeySignature::CLEF clef);
    void InitKeySignatureStruct(KeySignature& k) const override;
    int FindFirstTwoAccidentals(CLocStave& stave, int x, KeySignature& k) override;
    void FindRemainingAccidentals(CLocStave& stave, KeySignature& k) override;

    // A thick stick in the window that passes the section (previous and the
    // flat before it may be empty); empty when none.
    vireo::Rect FindPotencialFlat(CLocStave& stave, const vireo::Rect& window, const Section& section,
                                  const vireo::Rect& previous, const vireo::Rect& beforePrevious) const;
    // The network's box of the flat on the stick; empty when rejected.
    vireo::Rect RecognizeFlat(int level, CLocStave& stave, const vireo::Rect& stick, bool checkBelow) const;
    bool RecognizeFlatAdditionalTest(int level, const vireo::Rect& box, const vireo::Rect& stick,
                                     CLocStave& stave) const;
    bool FindFlat(CLocStave& stave, int index, KeySignature& k) const;
    // Whether the stick passes the tests (the first wrong answer fails).
    bool Passes(const CLocStave& stave, const vireo::Rect& stick, const SectionLevel* tests, int n) const;
    const Section& GetSection(int i) const { return m_sections[i]; }
    int GetLevel(int i) const { return m_levels[i]; }

protected:
    void FillSections();
    KeySignature::CLEF m_clef;
    Section m_sections[7];
    int m_levels[7] = {-1, -1, -1, -1, -1, -1, -1};
};

class TrebleFlatSignatureRecognizer : public FlatSignatureRecognizer
{
public:
    explicit TrebleFlatSignatureRecognizer(CLocPage& page) : FlatSignatureRecognizer(page, KeySignature::kTreble) {}
    int FindInStave(CLocStave& stave, KeySignature* row, int count) override;
    // The stick index of flat n (3 to 7) after the flats on the sticks
    // `previous` and `beforePrevious`, its box in box; -1 for none.
    int FindFlatN(int n, CLocStave& stave, int previous, int beforePrevious, vireo::Rect& box) const;
};

} // namespace qn
