// The music font object through a drawing context that records every text
// call: which font slot, alignment, point and codes each operation draws
// with, when fonts are kept or recreated, and the fonts used without a
// document.
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/MusicFontText.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Drawing/OrlaneCodes.h"
#include "Score/Drawing/OrlaneFont.h"
#include "Score/Drawing/OrlaneFontRegistration.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qn;

// What one TextOut was given.
struct RecordedCall
{
    const CFont* font;
    tagLOGFONTA logFont;
    unsigned int align;
    int x;
    int y;
    std::string bytes;
};

// A drawing context that records its text calls instead of drawing them;
// everything else it does as usual.
class RecordingDC : public CDC
{
public:
    int TextOut(int x, int y, const char* text, int count) override
    {
        const unsigned int align = SetTextAlign(0);
        SetTextAlign(align);
        const CFont* font = GetCurrentFont();
        calls.push_back({font, font != nullptr ? font->GetLogFontRecord() : tagLOGFONTA{}, align, x, y,
                         std::string(text, static_cast<std::size_t>(count))});
        return 1;
    }

    // The alignment in force.
    unsigned int Align()
    {
        const unsigned int align = SetTextAlign(0);
        SetTextAlign(align);
        return align;
    }

    std::vector<RecordedCall> calls;
};

constexpr int kS = 15;       // staff size
constexpr int kM = 16;       // typical line distance
constexpr double kZ = 30.0;  // zoom; text base 160
constexpr int kX = 100;
constexpr int kY = 200;

std::string Glyph(int index)
{
    return std::string(1, aszOrlane[index]);
}

std::string Face(const tagLOGFONTA& font)
{
    return std::string(font.lfFaceName);
}

// Declares the document's text-font settings, each group with values of its
// own so that the fonts made from them tell the groups apart.
void DeclareFontSettings(IPropertiesOwner& document)
{
    document.InitializeProperties(false);
    for (const unsigned int first : {8256u, 8262u, 8268u, 8274u, 8280u, 8286u, 8293u}) {
        document.CreateItem_string(first, false, CString(("Face" + std::to_string(first)).c_str()), false);
        document.CreateItem_bool(first + 1, false, first == 8268);
        document.CreateItem_bool(first + 2, false, first != 8293);
        document.CreateItem_bool(first + 3, false, first == 8286);
        document.CreateItem_int(first + 4, false, 150);
    }
    document.CreateItem_string(8213, false, "Octave", false);
    document.CreateItem_int(8214, false, 200);
    document.CreateItem_string(8197, false, "Chord", false);
    document.CreateItem_bool(8198, false, true);
    document.CreateItem_bool(8200, false, true);
    document.CreateItem_int(8201, false, 50);
}

class OrlaneFontObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterMusicFont());
        DeclareFontSettings(m_document);
    }

    void UseDocument() { m_font.SetDocument(&m_document); }
    void Use(int s = kS) { m_font.Use(&m_dc, s, kM, kZ); }

    // The font the object selects for a slot (created when needed); the
    // call is not recorded.
    const CFont* SlotFont(int slot)
    {
        m_font.SelectFont(slot);
        return m_dc.GetCurrentFont();
    }

    // The width of text in a slot's font.
    int Width(int slot, const std::string& text)
    {
        m_font.SelectFont(slot);
        return m_dc.GetTextExtent(text.data(), static_cast<int>(text.size())).cx;
    }

    void ExpectCall(std::size_t i, int slot, unsigned int align, int x, int y, const std::string& bytes)
    {
        ASSERT_LT(i, m_dc.calls.size());
        const RecordedCall call = m_dc.calls[i];
        EXPECT_EQ(call.font, SlotFont(slot)) << "call " << i << " slot " << slot;
        EXPECT_EQ(call.align, align) << "call " << i;
        EXPECT_EQ(call.x, x) << "call " << i;
        EXPECT_EQ(call.y, y) << "call " << i;
        EXPECT_EQ(call.bytes, bytes) << "call " << i;
    }

    RecordingDC m_dc;
    IPropertiesOwner m_document;
    COrlaneFont m_font;
};

// --- Glyph operations ----------------------------------------------------------

struct GlyphCase
{
    const char* name;
    std::function<void(COrlaneFont&)> draw;
    int slot;
    unsigned int align;
    int x;
    int y;
    int glyph;
};

// With s = 15: (s + 1)/2 + 1 = 9, s/4 = 3, s/3 = 5, s/2 = 7.
const std::vector<GlyphCase>& GlyphCases()
{
    static const std::vector<GlyphCase> cases = {
        {"hollow head", [](COrlaneFont& f) { f.DrawNoteHead(kX, kY, 0, false, true, 20); }, 0, 24, kX, kY + 9, 12},
        {"black head right", [](COrlaneFont& f) { f.DrawNoteHead(kX, kY, 0, true, false, 20); }, 0, 26, kX + 20,
         kY + 9, 13},
        {"head shape 3", [](COrlaneFont& f) { f.DrawNoteHead(kX, kY, 3, false, true, 0); }, 0, 24, kX, kY + 9, 141},
        {"head shape 5", [](COrlaneFont& f) { f.DrawNoteHead(kX, kY, 5, false, false, 0); }, 0, 24, kX, kY + 9,
         143},
        {"grace head right", [](COrlaneFont& f) { f.DrawGraceNoteHead(kX, kY, true, 10); }, 0, 26, kX + 10, kY + 3,
         88},
        {"grace head left", [](COrlaneFont& f) { f.DrawGraceNoteHead(kX, kY, false, 10); }, 0, 24, kX, kY + 3, 88},
        {"breve", [](COrlaneFont& f) { f.DrawWholeNote(kX, kY, 1, false); }, 0, 24, kX - 3, kY + 9 + 4, 10},
        {"whole right", [](COrlaneFont& f) { f.DrawWholeNote(kX, kY, 2, true); }, 0, 26, kX + 3, kY + 9, 11},
        {"tremolo down", [](COrlaneFont& f) { f.DrawTremolo(kX, kY, 2, true); }, 0, 14, kX, kY + 15 + 7, 75},
        {"tremolo up", [](COrlaneFont& f) { f.DrawTremolo(kX, kY, 2, false); }, 0, 6, kX, kY - 45 - 7 * 3, 75},
        {"tremolo up 5", [](COrlaneFont& f) { f.DrawTremolo(kX, kY, 5, false); }, 0, 6, kX, kY - 45, 78},
        {"flag down 3", [](COrlaneFont& f) { f.DrawNoteFlag(kX, kY, 3, true); }, 0, 24, kX, kY + 7, 21},
        {"flag up 1", [](COrlaneFont& f) { f.DrawNoteFlag(kX, kY, 1, false); }, 0, 24, kX, kY + 45, 14},
        {"flag up 5", [](COrlaneFont& f) { f.DrawNoteFlag(kX, kY, 5, false); }, 0, 24, kX, kY + 45, 18},
        {"acciaccatura up 1", [](COrlaneFont& f) { f.DrawGraceAcciaccaturaFlag(kX, kY, 1, false); }, 0, 24, kX, kY,
         89},
        {"acciaccatura down 2", [](COrlaneFont& f) { f.DrawGraceAcciaccaturaFlag(kX, kY, 2, true); }, 0, 24, kX,
         kY, 125},
        {"acciaccatura 0 flags", [](COrlaneFont& f) { f.DrawGraceAcciaccaturaFlag(kX, kY, 0, true); }, 0, 24, kX,
         kY, 90},
        {"acciaccatura 7 flags", [](COrlaneFont& f) { f.DrawGraceAcciaccaturaFlag(kX, kY, 7, false); }, 0, 24, kX,
         kY, 126},
        {"appoggiatura down 3", [](COrlaneFont& f) { f.DrawGraceAppoggiaturaFlag(kX, kY, 3, true); }, 0, 24, kX,
         kY, 149},
        {"appoggiatura up 2", [](COrlaneFont& f) { f.DrawGraceAppoggiaturaFlag(kX, kY, 2, false); }, 0, 24, kX,
         kY, 146},
        {"symbol past the list", [](COrlaneFont& f) { f.DrawSymbol(kX, kY, 5, {3, 7}); }, 0, 24, kX, kY, 7},
        {"symbol before the list", [](COrlaneFont& f) { f.DrawSymbol(kX, kY, -1, {3, 7}); }, 0, 24, kX, kY, 3},
        {"treble clef", [](COrlaneFont& f) { f.DrawClef(1, false, kX, kY); }, 0, 24, kX, kY, 24},
        {"small bass clef", [](COrlaneFont& f) { f.DrawClef(2, true, kX, kY); }, 0, 24, kX, kY, 28},
        {"C clef", [](COrlaneFont& f) { f.DrawClef(4, false, kX, kY); }, 0, 24, kX, kY, 26},
        {"percussion clef", [](COrlaneFont& f) { f.DrawClef(10, false, kX, kY); }, 0, 24, kX + 15, kY, 119},
        {"small percussion clef", [](COrlaneFont& f) { f.DrawClef(10, true, kX, kY); }, 0, 24, kX + 15, kY, 122},
        {"dot", [](COrlaneFont& f) { f.DrawDot(kX, kY); }, 0, 30, kX, kY + 5, 52},
        {"sharp right", [](COrlaneFont& f) { f.DrawAccidental(kX, kY, 128, true); }, 0, 26, kX, kY, 31},
        {"double flat in parentheses", [](COrlaneFont& f) { f.DrawAccidental(kX, kY, 52, false); }, 0, 30, kX, kY,
         38},
        {"natural in parentheses", [](COrlaneFont& f) { f.DrawAccidental(kX, kY, 12, false); }, 0, 30, kX, kY, 40},
        {"grace double sharp paren", [](COrlaneFont& f) { f.DrawGraceAccidental(kX, kY, 196, true); }, 0, 26, kX,
         kY, 101},
        {"grace natural", [](COrlaneFont& f) { f.DrawGraceAccidental(kX, kY, 8, false); }, 0, 30, kX, kY, 99},
        {"breve rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 1); }, 0, 24, kX, kY, 43},
        {"whole rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 2); }, 0, 24, kX, kY - 15, 44},
        {"half rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 3); }, 0, 24, kX, kY, 45},
        {"quarter rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 4); }, 0, 24, kX, kY + 22, 46},
        {"eighth rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 5); }, 0, 24, kX, kY + 15, 47},
        {"64th rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 8); }, 0, 24, kX, kY + 22, 50},
        {"128th rest", [](COrlaneFont& f) { f.DrawRest(kX, kY, 9); }, 0, 24, kX, kY + 30, 51},
        {"breath", [](COrlaneFont& f) { f.DrawBreathSymbol(kX, kY); }, 0, 24, kX, kY, 123},
        {"pedal press", [](COrlaneFont& f) { f.DrawPedalSymbol(kX, kY, 1); }, 0, 24, kX, kY + 15, 115},
        {"pedal release", [](COrlaneFont& f) { f.DrawPedalSymbol(kX, kY, 0); }, 0, 24, kX, kY + 15, 116},
        {"rehearsal circled 3", [](COrlaneFont& f) { f.DrawRehearsalSymbol(kX, kY, 3, true); }, 0, 24, kX, kY + 15,
         132},
        {"rehearsal boxed 3", [](COrlaneFont& f) { f.DrawRehearsalSymbol(kX, kY, 3, false); }, 0, 24, kX, kY + 15,
         108},
        {"staccato", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 0, true); }, 0, 30, kX, kY, 52},
        {"tenuto", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 1, true); }, 0, 30, kX, kY, 53},
        {"accent", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 2, false); }, 0, 30, kX, kY, 56},
        {"strong accent above", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 3, true); }, 0, 30, kX, kY, 54},
        {"strong accent below", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 3, false); }, 0, 30, kX, kY,
         55},
        {"inverted mordent", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 4, true); }, 0, 30, kX, kY, 58},
        {"mordent", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 5, true); }, 0, 30, kX, kY, 57},
        {"down-bow", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 6, true); }, 0, 30, kX, kY, 121},
        {"up-bow", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 7, true); }, 0, 30, kX, kY, 122},
        {"turn", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 8, true); }, 0, 30, kX, kY, 120},
        {"fermata above", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 9, true); }, 0, 30, kX, kY, 68},
        {"fermata below", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 9, false); }, 0, 30, kX, kY, 69},
        {"unknown articulation", [](COrlaneFont& f) { f.DrawArticulationSign(kX, kY, 12, true); }, 0, 30, kX, kY,
         0},
        {"trill sharp", [](COrlaneFont& f) { f.DrawTrillSymbol(kX, kY, 128); }, 0, 24, kX, kY + 7, 71},
        {"trill flat", [](COrlaneFont& f) { f.DrawTrillSymbol(kX, kY, 32); }, 0, 24, kX, kY + 7, 72},
        {"trill natural", [](COrlaneFont& f) { f.DrawTrillSymbol(kX, kY, 8); }, 0, 24, kX, kY + 7, 73},
        {"trill plain", [](COrlaneFont& f) { f.DrawTrillSymbol(kX, kY, 0); }, 0, 24, kX, kY + 7, 70},
        {"coda", [](COrlaneFont& f) { f.DrawCoda(kX, kY); }, 1, 30, kX, kY, 117},
        {"segno", [](COrlaneFont& f) { f.DrawSegno(kX, kY); }, 1, 30, kX, kY, 67},
        {"repeat last measure", [](COrlaneFont& f) { f.DrawRepeatLastMeasureSymbol(kX, kY); }, 0, 30, kX, kY, 118},
        {"multi-measure rest", [](COrlaneFont& f) { f.DrawMultiMeasureRestSymbol(kX, kY); }, 0, 30, kX,
         kY + 7 + 3, 91},
        {"brace top", [](COrlaneFont& f) { f.DrawBrace(true, kX, kY); }, 0, 24, kX, kY, 92},
        {"brace bottom", [](COrlaneFont& f) { f.DrawBrace(false, kX, kY); }, 0, 24, kX, kY, 93},
        {"program change above", [](COrlaneFont& f) { f.DrawProgramChangeSign(kX, kY, true); }, 0, 30, kX, kY, 151},
        {"program change below", [](COrlaneFont& f) { f.DrawProgramChangeSign(kX, kY, false); }, 0, 30, kX,
         kY + 52, 150},
        {"common time", [](COrlaneFont& f) { f.DrawTimeSignature(kX, kY, 4, 0); }, 0, 30, kX, kY + 15, 41},
        {"cut time", [](COrlaneFont& f) { f.DrawTimeSignature(kX, kY, 2, 0); }, 0, 30, kX, kY + 15, 42},
    };
    return cases;
}

TEST_F(OrlaneFontObject, EachGlyphOperationDrawsOneGlyphWithItsSlotAlignmentAndPoint)
{
    for (const GlyphCase& c : GlyphCases()) {
        SCOPED_TRACE(c.name);
        COrlaneFont font;
        RecordingDC dc;
        font.Use(&dc, kS, kM, kZ);
        c.draw(font);
        ASSERT_EQ(dc.calls.size(), 1u);
        const RecordedCall call = dc.calls[0];
        font.SelectFont(c.slot);
        EXPECT_EQ(call.font, dc.GetCurrentFont());
        EXPECT_EQ(call.align, c.align);
        EXPECT_EQ(call.x, c.x);
        EXPECT_EQ(call.y, c.y);
        EXPECT_EQ(call.bytes, Glyph(c.glyph));
    }
}

TEST_F(OrlaneFontObject, GlyphsAreDrawnInTheMusicFontAtTheStaffScale)
{
    Use();
    m_font.DrawNoteHead(kX, kY, 0, false, false, 0);
    m_font.DrawCoda(kX, kY);
    ASSERT_EQ(m_dc.calls.size(), 2u);
    EXPECT_EQ(Face(m_dc.calls[0].logFont), "Orlane12");
    EXPECT_EQ(m_dc.calls[0].logFont.lfCharSet, 2);
    EXPECT_EQ(m_dc.calls[0].logFont.lfHeight, kS * 440 / 75);
    EXPECT_EQ(Face(m_dc.calls[1].logFont), "Orlane12");
    EXPECT_EQ(m_dc.calls[1].logFont.lfHeight, kS * 576 / 75);
}

TEST_F(OrlaneFontObject, OutOfRangeArgumentsDrawNothing)
{
    const std::vector<std::pair<const char*, std::function<void(COrlaneFont&)>>> cases = {
        {"clef type 3", [](COrlaneFont& f) { f.DrawClef(3, false, kX, kY); }},
        {"accidental 16", [](COrlaneFont& f) { f.DrawAccidental(kX, kY, 16, false); }},
        {"grace accidental 0", [](COrlaneFont& f) { f.DrawGraceAccidental(kX, kY, 0, false); }},
        {"rest duration 0", [](COrlaneFont& f) { f.DrawRest(kX, kY, 0); }},
        {"rest duration 200", [](COrlaneFont& f) { f.DrawRest(kX, kY, 200); }},
        {"whole note duration 3", [](COrlaneFont& f) { f.DrawWholeNote(kX, kY, 3, false); }},
        {"whole note duration -50", [](COrlaneFont& f) { f.DrawWholeNote(kX, kY, -50, false); }},
        {"flag count 0", [](COrlaneFont& f) { f.DrawNoteFlag(kX, kY, 0, false); }},
        {"flag count 6", [](COrlaneFont& f) { f.DrawNoteFlag(kX, kY, 6, true); }},
        {"tremolo 0 strokes", [](COrlaneFont& f) { f.DrawTremolo(kX, kY, 0, true); }},
        {"pedal kind 2", [](COrlaneFont& f) { f.DrawPedalSymbol(kX, kY, 2); }},
        {"rehearsal 10", [](COrlaneFont& f) { f.DrawRehearsalSymbol(kX, kY, 10, false); }},
        {"empty symbol list", [](COrlaneFont& f) { f.DrawSymbol(kX, kY, 0, {}); }},
        {"symbol list with a bad index", [](COrlaneFont& f) { f.DrawSymbol(kX, kY, 0, {152}); }},
        {"dynamics 2", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 2); }},
        {"dynamics 16", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 16); }},
        {"tempo 0", [](COrlaneFont& f) { f.DrawTempoSymbol(kX, kY, 0); }},
        {"tempo 10", [](COrlaneFont& f) { f.DrawTempoSymbol(kX, kY, 10); }},
        {"accelerando 5", [](COrlaneFont& f) { f.DrawAccelerandoSymbol(kX, kY, 5); }},
        {"trill wave of length 0", [](COrlaneFont& f) { f.DrawTrillWave(kX, kY, 0); }},
        {"arpeggio upside down", [](COrlaneFont& f) { f.DrawArpeggio(kX, 200, 100, false); }},
    };
    for (const auto& [name, draw] : cases) {
        SCOPED_TRACE(name);
        COrlaneFont font;
        RecordingDC dc;
        font.Use(&dc, kS, kM, kZ);
        draw(font);
        EXPECT_TRUE(dc.calls.empty());
    }
}

TEST_F(OrlaneFontObject, NothingIsDrawnOrCreatedWithoutADrawingContext)
{
    for (const GlyphCase& c : GlyphCases()) {
        SCOPED_TRACE(c.name);
        COrlaneFont font;
        font.Use(nullptr, kS, kM, kZ);
        c.draw(font);
        font.DrawTempoMark(kX, kY, 5, 1, 96);
        font.DrawGuchLabel(kX, kY, "Bb7", false);
        font.DrawArpeggio(kX, 100, 200, true);
        font.DrawTabulatureText(kX, kY, "x", 5);
        for (int slot = 0; slot < COrlaneFont::kSlotCount; ++slot)
            EXPECT_FALSE(font.IsCreated(slot)) << slot;
    }
}

TEST_F(OrlaneFontObject, AGlyphIsTheSameCharacterForBothMappings)
{
    for (int code = 0; code < 256; ++code) {
        const char byte = static_cast<char>(code);
        EXPECT_EQ(COrlaneFont::aszOrlaneToQString(byte), OrlaneCodeToQString(static_cast<unsigned char>(code)));
        EXPECT_EQ(COrlaneFont::aszOrlaneToQString(byte).at(0).unicode(), 0xF000 + code);
    }
}

// --- Texts ---------------------------------------------------------------------

struct TextCase
{
    const char* name;
    std::function<void(COrlaneFont&)> draw;
    int slot;  // with a document
    unsigned int align;
    int x;
    int y;
    const char* text;
};

const std::vector<TextCase>& TextCases()
{
    constexpr int below = kY + kS / 2;
    static const std::vector<TextCase> cases = {
        {"p", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 5); }, 9, 24, kX, below, "p"},
        {"ppp", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 3); }, 9, 24, kX, below, "ppp"},
        {"sf centred", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 11); }, 9, 30, kX, below, "sf"},
        {"sfz centred", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 12); }, 9, 30, kX, below, "sfz"},
        {"fp", [](COrlaneFont& f) { f.DrawDynaSymbol(kX, kY, 15); }, 9, 24, kX, below, "fp"},
        {"uncommon dynamics", [](COrlaneFont& f) { f.DrawDynaSymbolUncommon(kX, kY, "sffz"); }, 9, 24, kX, below,
         "sffz"},
        {"crescendo", [](COrlaneFont& f) { f.DrawCrescendoSymbol(kX, kY, true); }, 9, 24, kX, below, "crescendo"},
        {"decrescendo", [](COrlaneFont& f) { f.DrawCrescendoSymbol(kX, kY, false); }, 9, 24, kX, below,
         "decrescendo"},
        {"accel.", [](COrlaneFont& f) { f.DrawAccelerandoSymbol(kX, kY, 3); }, 6, 24, kX, below, "accel."},
        {"decel.", [](COrlaneFont& f) { f.DrawAccelerandoSymbol(kX, kY, 4); }, 6, 24, kX, below, "decel."},
        {"rit.", [](COrlaneFont& f) { f.DrawAccelerandoSymbol(kX, kY, 9); }, 6, 24, kX, below, "rit."},
        {"8va", [](COrlaneFont& f) { f.DrawAll8Symbol(kX, kY, true); }, 15, 24, kX, below, "8va"},
        {"8vb", [](COrlaneFont& f) { f.DrawAll8Symbol(kX, kY, false); }, 15, 24, kX, below, "8vb"},
        {"Lento", [](COrlaneFont& f) { f.DrawTempoSymbol(kX, kY, 1); }, 6, 24, kX, below, "Lento"},
        {"Allegretto", [](COrlaneFont& f) { f.DrawTempoSymbol(kX, kY, 6); }, 6, 24, kX, below, "Allegretto"},
        {"a tempo", [](COrlaneFont& f) { f.DrawTempoSymbol(kX, kY, 9); }, 6, 24, kX, below, "a tempo"},
        {"uncommon tempo", [](COrlaneFont& f) { f.DrawTempoSymbolUncommon(kX, kY, "Vivace"); }, 6, 24, kX, below,
         "Vivace"},
        {"expression", [](COrlaneFont& f) { f.DrawExpression(kX, kY, "dolce"); }, 11, 24, kX, below, "dolce"},
        {"top centred", [](COrlaneFont& f) { f.DrawTopCenteredText(kX, kY, 5, "1."); }, 5, 6, kX, kY, "1."},
        {"centred", [](COrlaneFont& f) { f.DrawCenteredText(kX, kY, 12, "3"); }, 12, 30, kX, kY, "3"},
        {"left", [](COrlaneFont& f) { f.DrawLeftAlignedText(kX, kY, 4, "12"); }, 4, 24, kX, kY, "12"},
        {"right", [](COrlaneFont& f) { f.DrawRightAlignedText(kX, kY, 7, "5"); }, 7, 26, kX, kY, "5"},
    };
    return cases;
}

// Without a document the slots of document fonts fall back to fixed ones.
int SlotWithoutDocument(int slot)
{
    switch (slot) {
    case 6:
    case 9:
    case 10:
    case 11:
    case 15:
    case 16:
    case 18:
        return 2;
    case 7:
    case 8:
        return 4;
    default:
        return slot;
    }
}

TEST_F(OrlaneFontObject, EachTextOperationDrawsItsTextWithItsSlotAlignmentAndPoint)
{
    for (const bool withDocument : {true, false}) {
        for (const TextCase& c : TextCases()) {
            SCOPED_TRACE(std::string(c.name) + (withDocument ? " with a document" : " without a document"));
            COrlaneFont font;
            RecordingDC dc;
            if (withDocument)
                font.SetDocument(&m_document);
            font.Use(&dc, kS, kM, kZ);
            c.draw(font);
            ASSERT_EQ(dc.calls.size(), 1u);
            const RecordedCall call = dc.calls[0];
            font.SelectFont(withDocument ? c.slot : SlotWithoutDocument(c.slot));
            EXPECT_EQ(call.font, dc.GetCurrentFont());
            EXPECT_EQ(call.align, c.align);
            EXPECT_EQ(call.x, c.x);
            EXPECT_EQ(call.y, c.y);
            EXPECT_EQ(call.bytes, c.text);
        }
    }
}

TEST_F(OrlaneFontObject, DynamicsWithoutADocumentUseTheBoldItalicTimesFont)
{
    Use();
    m_font.DrawDynaSymbol(kX, kY, 9);
    ASSERT_EQ(m_dc.calls.size(), 1u);
    const tagLOGFONTA& font = m_dc.calls[0].logFont;
    EXPECT_EQ(Face(font), "Times New Roman");
    EXPECT_EQ(font.lfHeight, kS * 160 / 75);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfCharSet, 1);
    EXPECT_EQ(m_dc.calls[0].font, SlotFont(2));
}

TEST_F(OrlaneFontObject, ToCodaDrawsTheWordsThenTheCodaGlyph)
{
    UseDocument();
    Use();
    m_font.DrawToCoda(kX, kY);
    ASSERT_EQ(m_dc.calls.size(), 2u);
    ExpectCall(0, 10, 26, kX, kY, "To Coda");
    ExpectCall(1, 1, 24, kX + kS, kY, Glyph(117));
}

TEST_F(OrlaneFontObject, TablatureClefDrawsTheThreeLetters)
{
    Use();
    m_font.DrawClef(11, false, kX, kY);
    ASSERT_EQ(m_dc.calls.size(), 3u);
    // x' = x + s, y' = y + 2s; 3s/8 = 5, 5s/4 = 18.
    ExpectCall(0, 20, 30, kX + kS, kY, "T");
    ExpectCall(1, 20, 30, kX + kS, kY + 30 - 5, "A");
    ExpectCall(2, 20, 30, kX + kS, kY + 30 + 18, "B");
}

TEST_F(OrlaneFontObject, TimeSignatureWritesMusicDigitsOverEachOther)
{
    Use();
    m_font.DrawTimeSignature(kX, kY, 12, 8);
    ASSERT_EQ(m_dc.calls.size(), 2u);
    ExpectCall(0, 0, 30, kX, kY, Glyph(1) + Glyph(2));
    ExpectCall(1, 0, 30, kX, kY + 2 * kS, Glyph(8));
    EXPECT_EQ(m_dc.calls[0].logFont.lfCharSet, 2);
}

// --- Slots ---------------------------------------------------------------------

struct SlotCase
{
    int slot;
    const char* face;
    int charSet;
    int height;
    int weight;
    int italic;
    int underline;
};

void ExpectSlot(COrlaneFont& font, RecordingDC& dc, const SlotCase& c)
{
    SCOPED_TRACE("slot " + std::to_string(c.slot));
    font.SelectFont(c.slot);
    ASSERT_NE(dc.GetCurrentFont(), nullptr);
    const tagLOGFONTA& log = dc.GetCurrentFont()->GetLogFontRecord();
    EXPECT_EQ(Face(log), c.face);
    EXPECT_EQ(log.lfCharSet, c.charSet);
    EXPECT_EQ(log.lfHeight, c.height);
    EXPECT_EQ(log.lfWeight, c.weight);
    EXPECT_EQ(log.lfItalic, c.italic);
    EXPECT_EQ(log.lfUnderline, c.underline);
    EXPECT_EQ(font.FontHeight(c.slot), c.height);
}

TEST_F(OrlaneFontObject, SlotsWithoutADocument)
{
    // s = 15, m = 16, t = trunc(30 * 16 / 3) = 160.
    const SlotCase cases[] = {
        {0, "Orlane12", 2, 88, 0, 0, 0},
        {1, "Orlane12", 2, 115, 0, 0, 0},
        {2, "Times New Roman", 1, 32, 700, 1, 0},
        {3, "Times New Roman", 1, 48, 700, 1, 0},
        {4, "Arial", 1, 25, 0, 0, 0},
        {5, "Arial", 1, 33, 700, 0, 0},
        {12, "Arial", 1, 32, 0, 0, 0},
        {13, "Arial", 1, 20, 700, 0, 0},
        {14, "Arial", 1, 20, 0, 0, 0},
        {17, "Orlane12", 2, 870, 0, 0, 0},
        {19, "Orlane12", 2, 652, 0, 0, 0},
        {20, "Arial", 1, 32, 700, 1, 0},
    };
    Use();
    for (const SlotCase& c : cases)
        ExpectSlot(m_font, m_dc, c);
}

TEST_F(OrlaneFontObject, DocumentSlotsFallBackWithoutADocument)
{
    Use();
    for (int slot : {6, 9, 10, 11, 15, 16, 18})
        EXPECT_EQ(SlotFont(slot), SlotFont(2)) << slot;
    for (int slot : {7, 8})
        EXPECT_EQ(SlotFont(slot), SlotFont(4)) << slot;
    for (int slot : {6, 7, 8, 9, 10, 11, 15, 16, 18})
        EXPECT_FALSE(m_font.IsCreated(slot)) << slot;
}

TEST_F(OrlaneFontObject, SlotsFromTheDocumentSettings)
{
    // Every group at 150 %, octave signs at 200 %, chord symbols at 50 %.
    const SlotCase cases[] = {
        {1, "Orlane12", 2, 115 * 150 / 100, 0, 0, 0},
        {4, "Face8293", 1, 25 * 150 / 100, 0, 0, 0},
        {6, "Face8280", 1, 46 * 150 / 100, 0, 1, 0},
        {7, "Face8256", 1, 61 * 150 / 100, 0, 1, 0},
        {8, "Face8262", 1, 32 * 150 / 100, 0, 1, 0},
        {9, "Face8268", 1, 42 * 150 / 100, 700, 1, 0},
        {10, "Face8274", 1, 41 * 150 / 100, 0, 1, 0},
        {11, "Face8286", 1, 40 * 150 / 100, 0, 1, 1},
        {15, "Octave", 1, (48 * 200 / 100 * 60 + 50) / 100, 700, 1, 0},
        {16, "Chord", 1, 426 * 50 / 100, 700, 1, 0},
        {17, "Orlane12", 2, 870 * 50 / 100, 700, 1, 0},
        {18, "Chord", 1, 320 * 50 / 100, 700, 1, 0},
        {19, "Orlane12", 2, 652 * 50 / 100, 700, 1, 0},
    };
    UseDocument();
    Use();
    for (const SlotCase& c : cases)
        ExpectSlot(m_font, m_dc, c);
}

TEST_F(OrlaneFontObject, MissingDocumentSettingsGiveANegativeHeightAndTheFaceError)
{
    IPropertiesOwner empty;
    empty.InitializeProperties(false);
    m_font.SetDocument(&empty);
    m_font.Use(&m_dc, 150, 160, kZ);
    m_font.SelectFont(9);
    const tagLOGFONTA& log = m_dc.GetCurrentFont()->GetLogFontRecord();
    // (160 * 200 / 75) * -1 / 100
    EXPECT_EQ(log.lfHeight, -4);
    EXPECT_EQ(m_font.FontHeight(9), 4);
    EXPECT_EQ(Face(log), "error");
}

TEST_F(OrlaneFontObject, OutOfRangeSlotsAreNotSelected)
{
    Use();
    const CFont* before = SlotFont(0);
    m_font.SelectFont(-1);
    m_font.SelectFont(21);
    EXPECT_EQ(m_dc.GetCurrentFont(), before);
}

// --- Use -----------------------------------------------------------------------

TEST_F(OrlaneFontObject, UseWithTheSameArgumentsKeepsTheFonts)
{
    UseDocument();
    Use();
    m_font.SelectFont(0);
    m_font.SelectFont(9);
    Use();
    EXPECT_TRUE(m_font.IsCreated(0));
    EXPECT_TRUE(m_font.IsCreated(9));
}

TEST_F(OrlaneFontObject, ChangingAnyUseArgumentRecreatesTheFonts)
{
    struct Change
    {
        const char* name;
        std::function<void(COrlaneFont&, CDC*)> use;
        int glyphHeight;  // slot 0 afterwards
        int dynamicsHeight;  // slot 9 afterwards
    };
    RecordingDC other;
    const std::vector<Change> changes = {
        {"drawing context", [&](COrlaneFont& f, CDC*) { f.Use(&other, kS, kM, kZ); }, 88, 63},
        {"staff size", [](COrlaneFont& f, CDC* dc) { f.Use(dc, 30, kM, kZ); }, 176, 63},
        {"line distance", [](COrlaneFont& f, CDC* dc) { f.Use(dc, kS, 32, kZ); }, 88, 85 * 150 / 100},
        {"zoom", [](COrlaneFont& f, CDC* dc) { f.Use(dc, kS, kM, 31.0); }, 88, 63},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        COrlaneFont font;
        RecordingDC dc;
        font.SetDocument(&m_document);
        font.Use(&dc, kS, kM, kZ);
        font.SelectFont(0);
        font.SelectFont(9);
        font.SelectFont(16);
        change.use(font, &dc);
        for (int slot = 0; slot < COrlaneFont::kSlotCount; ++slot)
            EXPECT_FALSE(font.IsCreated(slot)) << slot;
        font.SelectFont(0);
        EXPECT_EQ(font.FontHeight(0), change.glyphHeight);
        font.SelectFont(9);
        EXPECT_EQ(font.FontHeight(9), change.dynamicsHeight);
    }
}

TEST_F(OrlaneFontObject, AZoomChangeRescalesTheChordFonts)
{
    UseDocument();
    m_font.Use(&m_dc, kS, kM, 30.0);
    m_font.SelectFont(16);
    EXPECT_EQ(m_font.FontHeight(16), (160 * 200 / 75) * 50 / 100);
    m_font.Use(&m_dc, kS, kM, 60.0);
    m_font.SelectFont(16);
    EXPECT_EQ(m_font.FontHeight(16), (320 * 200 / 75) * 50 / 100);
}

TEST_F(OrlaneFontObject, UseLeavesTransparentBaselineLeftDrawing)
{
    Use();
    m_dc.SetTextAlign(6);
    m_dc.SetBkMode(OPAQUE);
    Use();
    EXPECT_EQ(m_dc.Align(), 24u);
    EXPECT_EQ(m_dc.GetBkMode(), TRANSPARENT);
}

TEST_F(OrlaneFontObject, ResetForgetsEveryFont)
{
    Use();
    for (int slot = 0; slot < COrlaneFont::kSlotCount; ++slot)
        m_font.SelectFont(slot);
    m_font.Reset();
    for (int slot = 0; slot < COrlaneFont::kSlotCount; ++slot)
        EXPECT_FALSE(m_font.IsCreated(slot)) << slot;
}

// --- Measured operations -------------------------------------------------------

TEST_F(OrlaneFontObject, TrillWaveRoundsItsLengthToWholeGlyphs)
{
    Use();
    const int w = Width(0, Glyph(94));
    ASSERT_GT(w, 1);
    const struct
    {
        int length;
        int count;
    } cases[] = {{3 * w - w / 2, 3}, {2 * w + 2 * w / 5, 2}, {w - w / 2, 1}, {w / 2 - 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        m_dc.calls.clear();
        m_font.DrawTrillWave(kX, kY, c.length);
        if (c.count == 0) {
            EXPECT_TRUE(m_dc.calls.empty());
            continue;
        }
        ASSERT_EQ(m_dc.calls.size(), 1u);
        ExpectCall(0, 0, 24, kX, kY, std::string(static_cast<std::size_t>(c.count), aszOrlane[94]));
    }
}

TEST_F(OrlaneFontObject, ArpeggioStacksSegmentsFromTheBottom)
{
    // s = 20: step 47.
    const struct
    {
        int top;
        int bottom;
        std::vector<int> ys;
    } cases[] = {
        {100, 194, {217, 170, 123}},  // two steps: off = 23
        {100, 204, {222, 175, 128}},  // remainder 10: off = 18
        {100, 100, {123}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom);
        m_dc.calls.clear();
        Use(20);
        m_font.DrawArpeggio(kX, c.top, c.bottom, false);
        ASSERT_EQ(m_dc.calls.size(), c.ys.size());
        for (std::size_t i = 0; i < c.ys.size(); ++i)
            ExpectCall(i, 0, 26, kX, c.ys[i], Glyph(128));
    }
}

TEST_F(OrlaneFontObject, ArpeggioArrowIsATriangleBelowTheLastSegment)
{
    QImage image(100, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        RecordingDC dc;
        dc.Attach(&painter);
        CPen pen(0, 0, RGB(0, 0, 0));
        CBrush brush(RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        COrlaneFont font;
        font.Use(&dc, 20, kM, kZ);
        // step 47, off 23, h 14: corners (50, 215), (36, 215), (43, 240).
        font.DrawArpeggio(50, 100, 194, true);
        dc.Detach();
    }
    EXPECT_EQ(image.pixelColor(43, 222), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(43, 210), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(43, 245), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(53, 222), QColor(Qt::white));
}

TEST_F(OrlaneFontObject, ArpeggioWithoutAStaffSizeDrawsNothing)
{
    m_font.Use(&m_dc, 0, kM, kZ);
    m_font.DrawArpeggio(kX, 100, 200, true);
    EXPECT_TRUE(m_dc.calls.empty());
}

TEST_F(OrlaneFontObject, TablatureNumberOrItsMask)
{
    Use();
    // Both tablature fonts are s * 100 / 75 = 20 high: y' = y - 13.
    const int top = kY - 13;
    m_font.DrawTabulatureNumber(kX, kY, 7, 0);
    ASSERT_EQ(m_dc.calls.size(), 1u);
    ExpectCall(0, 14, 6, kX, top, "7");

    m_dc.calls.clear();
    m_font.DrawTabulatureNumber(kX, kY, 12, 9);
    ASSERT_EQ(m_dc.calls.size(), 4u);
    const int xs[] = {kX + 4, kX - 4, kX + 9, kX - 9};
    for (std::size_t i = 0; i < 4; ++i)
        ExpectCall(i, 13, 6, xs[i], top, "00");

    m_dc.calls.clear();
    m_font.DrawTabulatureNumber(kX, kY, 3, 9);
    ASSERT_EQ(m_dc.calls.size(), 4u);
    EXPECT_EQ(m_dc.calls[0].bytes, "0");
}

TEST_F(OrlaneFontObject, TablatureTextOrItsTwelveFoldMask)
{
    Use();
    const int top = kY - 13;
    m_font.DrawTabulatureText(kX, kY, "x", 0);
    ASSERT_EQ(m_dc.calls.size(), 1u);
    ExpectCall(0, 14, 0, kX, top, "x");

    m_dc.calls.clear();
    m_font.DrawTabulatureText(kX, kY, "x", 9);
    ASSERT_EQ(m_dc.calls.size(), 12u);
    std::size_t i = 0;
    for (const int y : {top - 3, top, top + 3}) {
        for (const int x : {kX + 4, kX - 4, kX + 9, kX - 9})
            ExpectCall(i++, 13, 0, x, y, "x");
    }
}

TEST_F(OrlaneFontObject, TempoMarkOfADottedQuarter)
{
    Use();
    const int note = Width(0, "\x3E");
    const int dot = Width(0, Glyph(52));
    ASSERT_GT(note, 0);
    ASSERT_GT(dot, 0);
    m_font.DrawTempoMark(kX, kY, 4, 1, 96);
    ASSERT_EQ(m_dc.calls.size(), 3u);
    ExpectCall(0, 0, 24, kX, kY, "\x3E");
    ExpectCall(1, 0, 24, kX + note + dot, kY - 7, Glyph(52));
    ExpectCall(2, 3, 24, kX + note + 2 * dot, kY, " = 96  ");
}

TEST_F(OrlaneFontObject, TempoMarkOfAnEighthAndOfAHalf)
{
    Use();
    const int quarter = Width(0, "\x3E");
    m_font.DrawTempoMark(kX, kY, 5, 0, 120);
    ASSERT_EQ(m_dc.calls.size(), 3u);
    ExpectCall(0, 0, 24, kX, kY, "\x3E");
    ExpectCall(1, 0, 24, kX + quarter, kY - kS, Glyph(14));
    ExpectCall(2, 3, 24, kX + quarter, kY, " = 120  ");

    m_dc.calls.clear();
    m_font.DrawTempoMark(kX, kY, 3, 12, 60);
    ASSERT_EQ(m_dc.calls.size(), 3u);
    EXPECT_EQ(m_dc.calls[0].bytes, "\x40");
    EXPECT_EQ(m_dc.calls[1].bytes, std::string(9, aszOrlane[52]));
}

TEST_F(OrlaneFontObject, ChordNameWithAFlatIsCentredAsAWhole)
{
    UseDocument();
    Use();
    const int b = Width(16, "B");
    const int flat = Width(17, Glyph(35));
    const int seven = Width(16, "7");
    const int raise = m_font.FontHeight(17) / 10;
    ASSERT_GT(raise, 0);
    m_font.DrawGuchLabel(kX, kY, "Bb7", false);
    ASSERT_EQ(m_dc.calls.size(), 3u);
    const int left = kX - (b + flat + seven) / 2;
    ExpectCall(0, 16, 24, left, kY, "B");
    ExpectCall(1, 17, 24, left + b, kY - raise, Glyph(35));
    ExpectCall(2, 16, 24, left + b + flat, kY, "7");
}

TEST_F(OrlaneFontObject, SmallChordNameWithSharpsUsesTheSmallSlots)
{
    UseDocument();
    Use();
    const int sharp = Width(19, Glyph(31));
    const int f = Width(18, "F");
    const int m = Width(18, "m");
    const int raise = m_font.FontHeight(19) / 6;
    m_font.DrawGuchLabel(kX, kY, "F#m#", true);
    ASSERT_EQ(m_dc.calls.size(), 4u);
    const int left = kX - (f + sharp + m + sharp) / 2;
    ExpectCall(0, 18, 24, left, kY, "F");
    ExpectCall(1, 19, 24, left + f, kY - raise, Glyph(31));
    ExpectCall(2, 18, 24, left + f + sharp, kY, "m");
    ExpectCall(3, 19, 24, left + f + sharp + m, kY - raise, Glyph(31));
}

} // namespace
