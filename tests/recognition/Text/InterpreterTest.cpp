// The page-text interpreter: special strings, the plan of insertions and
// its writing into a score creator; the chord-name reader; the dictionary's
// clean-up of placeholder letters.
#include "Recognition/Page/LocPage.h"
#include "TextTestSupport.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Text/OCRSpecialStrings.h"
#include "Recognition/Text/OcrInterpreter.h"
#include "Recognition/Text/TextOcr.h"
#include "Recognition/ocr/Dictionary.h"
#include "Score/Chunks/GuitarChordChunk.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qn;

namespace {

using texttest::RecordingCreator;
using texttest::Str;

// An engine whose lines the test writes, inserting through its interpreter.
class LinesEngine : public DummyOcr
{
public:
    explicit LinesEngine(CLocScoreCreator* creator) : DummyOcr(creator), m_interpreter(*this) {}

    void InsertToENF(CLocPage& page) override { m_interpreter.InsertToENF(page); }

    std::list<CLineResults>& GetLinesResults() override { return m_lines; }
    const std::list<CLineResults>& GetLinesResults() const override { return m_lines; }

    void AddLine(const std::vector<std::pair<const char*, CRect>>& words)
    {
        m_lines.emplace_back();
        for (const auto& w : words)
            m_lines.back().Words().push_back(COCRWord(COCRInfo(w.second, w.first, "", 1, 0, 0)));
    }

private:
    std::list<CLineResults> m_lines;
    COcrInterpreter m_interpreter;
};

} // namespace

TEST(PageTextInterpreter, SpecialStringsFoundInTwoStages)
{
    const struct
    {
        const char* text;
        bool found;
        uint32_t kind;
        int value;
        const char* display;
    } cases[] = {
        {"cresc", true, COCRSpecialStrings::kCrescendo, 0, "cresc."},
        {"CRESC,", true, COCRSpecialStrings::kCrescendo, 0, "cresc."},
        {"  poco  rit. ", true, COCRSpecialStrings::kTempoChange, 1, "poco rit."},
        {"Allegro~", true, COCRSpecialStrings::kTempo, 132, "Allegro"},
        {"Allegro.", true, COCRSpecialStrings::kTempo, 132, "Allegro"},   // second stage
        {"a-tempo", false, 0, 0, nullptr},                                  // "atempo" is no name
        {"a_ tempo", true, COCRSpecialStrings::kTempo, 0, "a tempo"},       // second stage
        {"mf", true, COCRSpecialStrings::kDynamics, 4, "mf"},
        {"MF", false, 0, 0, nullptr},                                       // dynamics keep their case
        {"p.", true, COCRSpecialStrings::kDynamics, 2, "p"},
        {"D.C.", true, COCRSpecialStrings::kJump, 2, "D.C."},
        {"8va", true, COCRSpecialStrings::kOctave, COCRSpecialStrings::kOctaveAbove, "8va"},
        {"8vb", true, COCRSpecialStrings::kOctave, COCRSpecialStrings::kOctaveBelow, "8vb"},
        {"tr", true, COCRSpecialStrings::kTrill, 0, "tr"},
        {"la", false, 0, 0, nullptr},
        {"", false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        uint32_t kind = 0;
        int value = -1;
        CString display;
        unsigned extra = 1;
        EXPECT_EQ(COcrInterpreter::FindString(c.text, kind, value, display, extra), c.found) << c.text;
        if (!c.found)
            continue;
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(Str(display), c.display) << c.text;
        EXPECT_EQ(extra, 0u) << c.text;
    }
}

TEST(PageTextInterpreter, TableEndsWithAnEmptyName)
{
    int n = 0;
    int ours = 0;
    for (const OCRSpecialString* e = COCRSpecialStrings::data; e->name[0] != '\0'; ++e) {
        ++n;
        ours += e->ours ? 1 : 0;
        EXPECT_LT(std::strlen(e->name), 64u);
        EXPECT_LE(std::strlen(e->display), 130u);
    }
    EXPECT_GT(n, 0);
    EXPECT_LT(ours, n);
}

TEST(PageTextInterpreter, ChordNames)
{
    const struct
    {
        const char* text;
        bool accepted;
        unsigned char root;
        unsigned char bass;
        const char* quality;
        const char* extension;
        const char* addition;
    } cases[] = {
        {"Am7", true, 6, 0, "min", "7", ""},
        {"C", true, 1, 0, "", "", ""},
        {"F#m7(b5)", true, 4 | CGuitarChunkData::kSharp, 0, "min", "7", "b5"},
        {"F#m7(b5", true, 4 | CGuitarChunkData::kSharp, 0, "min", "7", "b5"},
        {"Bbmaj7/F", true, 7 | CGuitarChunkData::kFlat, 4, "maj", "7", ""},
        {"E%7", true, 3 | CGuitarChunkData::kFlat, 0, "", "7", ""},
        {"Cl3", true, 1, 0, "", "13", ""},
        {"G7sus", true, 5, 0, "", "7", "sus"},
        {"D 9", true, 2, 0, "", "9", ""},
        {"cmaj7", true, 1, 0, "maj", "7", ""},
        {"C/G#", true, 1, 5 | CGuitarChunkData::kSharp, "", "", ""},
        {"A*maj7", false, 0, 0, nullptr, nullptr, nullptr},
        {"DA", false, 0, 0, nullptr, nullptr, nullptr},
        {"All", false, 0, 0, nullptr, nullptr, nullptr},
        {"Hello", false, 0, 0, nullptr, nullptr, nullptr},
        {"", false, 0, 0, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CGuitarChunkData chord;
        EXPECT_EQ(COcrInterpreter::ConvertToGuitar(c.text, chord), c.accepted) << c.text;
        if (!c.accepted)
            continue;
        EXPECT_EQ(chord.root, c.root) << c.text;
        EXPECT_EQ(chord.bass, c.bass) << c.text;
        EXPECT_STREQ(chord.quality, c.quality) << c.text;
        EXPECT_STREQ(chord.extension, c.extension) << c.text;
        EXPECT_STREQ(chord.addition, c.addition) << c.text;
    }
}

TEST(PageTextInterpreter, PlaceholderLettersAsSpacesOrRemoved)
{
    const struct
    {
        const char* text;
        const char* spaces;
        const char* removed;
    } cases[] = {
        {"a~b", "a b", "ab"},     {"a***b", "a b", "ab"}, {"a**b", "a b", "ab"}, {"a@^b", "a b", "ab"},
        {"a*b*c", "a b c", "abc"}, {"abc", "abc", "abc"}, {"", "", ""},          {"$", "$", "$"},
    };
    for (const auto& c : cases) {
        CString spaces(c.text);
        CDictionary::RemoveIncorrectLetters(spaces, true);
        EXPECT_EQ(Str(spaces), c.spaces) << c.text;
        CString removed(c.text);
        CDictionary::RemoveIncorrectLetters(removed, false);
        EXPECT_EQ(Str(removed), c.removed) << c.text;
    }
}

TEST(PageTextInterpreter, LinesBecomeSymbolsAndTextInTheScoreCreator)
{
    RecordingCreator creator;
    LinesEngine engine(&creator);
    engine.AddLine({{"Allegro", CRect(10, 10, 110, 40)}, {"mf", CRect(300, 100, 330, 120)}});
    engine.AddLine({{"poco", CRect(10, 200, 60, 220)}, {"rit.", CRect(66, 200, 100, 220)},
                    {"Sch\x9A" "f", CRect(400, 200, 460, 225)}, {"ne", CRect(466, 200, 490, 225)}});
    engine.AddLine({{"8va", CRect(10, 300, 40, 320)}, {"tr", CRect(200, 300, 220, 320)},
                    {"x", CRect(600, 300, 610, 320)}});
    engine.AddLine({{"Fine", CRect(10, 400, 60, 420)}, {"~", CRect(100, 400, 110, 420)}});
    CLocPage page(nullptr, nullptr, nullptr);
    engine.InsertToENF(page);
    const std::vector<std::string> expected = {
        "tempo 132 Allegro @10,10,110,40",
        "dynamics 4  @300,100,330,120",
        "tempo change 1 poco rit. @10,200,100,220",
        "text 0 Sch\xC3\xB6" "f ne @400,200,490,225",
        "octave 5  @10,300,40,320",
        "trill 0  @200,300,220,320",
        "jump 1 Fine @10,400,110,420",  // the placeholder joins the window
    };
    EXPECT_EQ(creator.calls, expected);
}

TEST(PageTextInterpreter, WithoutAScoreCreatorNothingIsWritten)
{
    LinesEngine engine(nullptr);
    engine.AddLine({{"Allegro", CRect(10, 10, 110, 40)}});
    COcrInterpreter interpreter(engine);
    EXPECT_EQ(interpreter.Plan().size(), 1u);
    CLocPage page(nullptr, nullptr, nullptr);
    interpreter.InsertToENF(page);
    // The least creator writes nothing either.
    CLocScoreCreator least;
    COcrInterpreter::Insert(least, interpreter.Plan());
}
