#include "Score/Drawing/OrlaneFont.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/MusicFontText.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Drawing/OrlaneCodes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

// Text alignments (Win32 TA_ values).
constexpr unsigned int kTopLeft = 0;
constexpr unsigned int kTopCenter = 6;
constexpr unsigned int kBottomCenter = 14;
constexpr unsigned int kBaselineLeft = 24;
constexpr unsigned int kBaselineRight = 26;
constexpr unsigned int kBaselineCenter = 30;

constexpr unsigned char kTextCharSet = 1;

// Glyph indexes of aszOrlane.
constexpr int kCommonTime = 41;
constexpr int kCutTime = 42;
constexpr int kDot = 52;
constexpr int kTrillWave = 94;
constexpr int kCoda = 117;
constexpr int kArpeggio = 128;
constexpr int kSharp = 31;
constexpr int kFlat = 35;

// Raw codes of the tempo-mark notes.
constexpr char kMetronomeHalf = 0x40;
constexpr char kMetronomeQuarter = 0x3E;

// Document properties: the first of a text-font group (face, bold, italic,
// underline, size in percent), and single settings.
constexpr unsigned int kMultiRestFont = 8256;
constexpr unsigned int kTupletFont = 8262;
constexpr unsigned int kDynamicsFont = 8268;
constexpr unsigned int kCodaFont = 8274;
constexpr unsigned int kCodaSize = 8278;
constexpr unsigned int kTempoFont = 8280;
constexpr unsigned int kExpressionFont = 8286;
constexpr unsigned int kMeasureNumberFont = 8293;
constexpr unsigned int kOctaveFace = 8213;
constexpr unsigned int kOctaveSize = 8214;
constexpr unsigned int kChordFace = 8197;
constexpr unsigned int kChordItalic = 8198;
constexpr unsigned int kChordBold = 8200;
constexpr unsigned int kChordSize = 8201;

bool IsGlyphIndex(int index)
{
    return index >= 0 && index < static_cast<int>(kOrlaneGlyphCount);
}

int Weight(bool bold)
{
    return bold ? 700 : 0;
}

void SetFace(tagLOGFONTA& font, const char* face)
{
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
}

tagLOGFONTA Describe(const char* face, unsigned char charSet, int height, bool bold, bool italic)
{
    tagLOGFONTA font{};
    SetFace(font, face);
    font.lfCharSet = charSet;
    font.lfHeight = height;
    font.lfWeight = Weight(bold);
    font.lfItalic = italic ? 1 : 0;
    return font;
}

// The glyph index of an accidental value in the table of (value, index)
// pairs; -1 when the value is not there.
template <std::size_t N>
int AccidentalGlyph(const int (&table)[N][2], int accidental)
{
    for (const auto& entry : table) {
        if (entry[0] == accidental)
            return entry[1];
    }
    return -1;
}

// One of three grace flags by flag count, for a stem down or up.
int GraceFlagGlyph(int flags, bool stemDown, const int (&down)[3], const int (&up)[3])
{
    const int k = std::min(std::max(flags - 1, 0), 2);
    return stemDown ? down[k] : up[k];
}

// The decimal digits of n written with the music font's digit codes.
CString MusicDigits(int n)
{
    CString text;
    text.Format("%d", n);
    CString digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetString()[i];
        const bool digit = c >= '0' && c <= '9';
        const char code = digit ? static_cast<char>(aszOrlane[0] + (c - '0')) : c;
        digits += CString(&code, 1);
    }
    return digits;
}

CString Repeated(char code, int count)
{
    CString text;
    for (int i = 0; i < count; ++i)
        text += CString(&code, 1);
    return text;
}

} // namespace

COrlaneFont::COrlaneFont() = default;

COrlaneFont::~COrlaneFont()
{
    Reset();
}

QString COrlaneFont::aszOrlaneToQString(char code)
{
    return OrlaneCodeToQString(static_cast<unsigned char>(code));
}

void COrlaneFont::Use(CDC* dc, int staffSize, int lineDistance, double zoom)
{
    const bool same = m_used && dc == m_dc && staffSize == m_staffSize && lineDistance == m_lineDistance &&
                      zoom == m_zoom;
    if (!same) {
        Reset();
        m_used = true;
        m_dc = dc;
        m_staffSize = staffSize;
        m_lineDistance = lineDistance;
        m_zoom = zoom;
        m_textBase = static_cast<int>(zoom * 16 / 3);
    }
    if (m_dc == nullptr)
        return;
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->SetTextAlign(kBaselineLeft);
}

void COrlaneFont::Reset()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_fonts[slot].DeleteObject();
        m_created[slot] = false;
        m_heights[slot] = 0;
    }
}

bool COrlaneFont::IsCreated(int slot) const
{
    return slot >= 0 && slot < kSlotCount && m_created[slot];
}

int COrlaneFont::FontHeight(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_heights[slot] : 0;
}

int COrlaneFont::EffectiveSlot(int slot, bool hasDocument)
{
    if (hasDocument)
        return slot;
    switch (slot) {
    case kTempoSlot:
    case kDynamicsSlot:
    case kCodaTextSlot:
    case kExpressionSlot:
    case kOctaveSlot:
    case kChordTextSlot:
    case kSmallChordTextSlot:
        return kSmallTextSlot;
    case kMultiRestNumberSlot:
    case kTupletSlot:
        return kMeasureNumberSlot;
    default:
        return slot;
    }
}

void COrlaneFont::SelectFont(int slot)
{
    if (m_dc == nullptr || slot < 0 || slot >= kSlotCount)
        return;
    slot = EffectiveSlot(slot, m_document != nullptr);
    if (!m_created[slot]) {
        const tagLOGFONTA description = SlotDescription(slot);
        m_fonts[slot].CreateFontIndirect(&description);
        m_created[slot] = true;
        m_heights[slot] = std::abs(description.lfHeight);
    }
    m_dc->SelectObject(&m_fonts[slot]);
}

int COrlaneFont::PropertyInt(unsigned int id, int fallback) const
{
    return m_document != nullptr ? m_document->GetPropertyValue_int(id) : fallback;
}

bool COrlaneFont::PropertyBool(unsigned int id, bool fallback) const
{
    return m_document != nullptr ? m_document->GetPropertyValue_bool(id) : fallback;
}

CString COrlaneFont::PropertyString(unsigned int id, const char* fallback) const
{
    return m_document != nullptr ? m_document->GetPropertyValue_string(id) : CString(fallback);
}

// A text font of a document group: face, bold, italic, underline, size.
// Without a document (only the measure-number slot gets here) the group's
// defaults apply: Arial, plain, 100 %.
void COrlaneFont::DescribeDocumentFont(tagLOGFONTA& font, unsigned int first, int base, int num, int den) const
{
    const int height = (base * num / den) * PropertyInt(first + 4, 100) / 100;
    font = Describe(PropertyString(first, "Arial"), kTextCharSet, height, PropertyBool(first + 1, false),
                    PropertyBool(first + 2, false));
    font.lfUnderline = PropertyBool(first + 3, false) ? 1 : 0;
}

// The music font at chord-symbol settings; without a document plain, 100 %.
void COrlaneFont::DescribeChordFont(tagLOGFONTA& font, int num, int den) const
{
    const int height = (m_textBase * num / den) * PropertyInt(kChordSize, 100) / 100;
    font = Describe(kOrlaneFamily, SYMBOL_CHARSET, height, PropertyBool(kChordBold, false),
                    PropertyBool(kChordItalic, false));
}

tagLOGFONTA COrlaneFont::SlotDescription(int slot) const
{
    const int s = m_staffSize;
    const int m = m_lineDistance;
    const int t = m_textBase;
    tagLOGFONTA font{};
    switch (slot) {
    case kGlyphSlot:
        return Describe(kOrlaneFamily, SYMBOL_CHARSET, s * 440 / 75, false, false);
    case kCodaGlyphSlot:
        return Describe(kOrlaneFamily, SYMBOL_CHARSET, (s * 576 / 75) * PropertyInt(kCodaSize, 100) / 100, false,
                        false);
    case kSmallTextSlot:
        return Describe("Times New Roman", kTextCharSet, s * 160 / 75, true, true);
    case kTempoNumberSlot:
        return Describe("Times New Roman", kTextCharSet, s * 240 / 75, true, true);
    case kMeasureNumberSlot:
        DescribeDocumentFont(font, kMeasureNumberFont, m, 120, 75);
        return font;
    case kEndingNumberSlot:
        return Describe("Arial", kTextCharSet, s * 168 / 75, true, false);
    case kTempoSlot:
        DescribeDocumentFont(font, kTempoFont, m, 216, 75);
        return font;
    case kMultiRestNumberSlot:
        DescribeDocumentFont(font, kMultiRestFont, s, 308, 75);
        return font;
    case kTupletSlot:
        DescribeDocumentFont(font, kTupletFont, s, 160, 75);
        return font;
    case kDynamicsSlot:
        DescribeDocumentFont(font, kDynamicsFont, m, 200, 75);
        return font;
    case kCodaTextSlot:
        DescribeDocumentFont(font, kCodaFont, s, 208, 75);
        return font;
    case kExpressionSlot:
        DescribeDocumentFont(font, kExpressionFont, m, 192, 75);
        return font;
    case kPageNumberSlot:
        return Describe("Arial", kTextCharSet, s * 160 / 75, false, false);
    case kTabMaskSlot:
        return Describe("Arial", kTextCharSet, s * 100 / 75, true, false);
    case kTabNumberSlot:
        return Describe("Arial", kTextCharSet, s * 100 / 75, false, false);
    case kOctaveSlot:
        return Describe(PropertyString(kOctaveFace, "Times New Roman"), kTextCharSet,
                        ((s * 240 / 75) * PropertyInt(kOctaveSize, 100) / 100 * 60 + 50) / 100, true, true);
    case kChordTextSlot:
    case kSmallChordTextSlot: {
        const int height = slot == kChordTextSlot ? t * 200 / 75 : t * 300 / 150;
        return Describe(PropertyString(kChordFace, "Times New Roman"), kTextCharSet,
                        height * PropertyInt(kChordSize, 100) / 100, PropertyBool(kChordBold, false),
                        PropertyBool(kChordItalic, false));
    }
    case kChordGlyphSlot:
        DescribeChordFont(font, 408, 75);
        return font;
    case kSmallChordGlyphSlot:
        DescribeChordFont(font, 306, 75);
        return font;
    default:
        return Describe("Arial", kTextCharSet, s * 160 / 75, true, true);
    }
}

// --- Drawing helpers ---------------------------------------------------------

// Selects the slot and draws text (music-font codes in a glyph slot) at (x, y)
// with the given alignment.
void COrlaneFont::DrawCodes(int slot, unsigned int align, int x, int y, const CString& text)
{
    if (m_dc == nullptr)
        return;
    SelectFont(slot);
    m_dc->SetTextAlign(align);
    m_dc->TextOut(x, y, text);
}

void COrlaneFont::DrawGlyph(int slot, unsigned int align, int x, int y, int index)
{
    if (!IsGlyphIndex(index))
        return;
    DrawCodes(slot, align, x, y, CString(&aszOrlane[index], 1));
}

// A score text half a staff size below y, with the alignment in force.
void COrlaneFont::DrawText(int slot, int x, int y, const CString& text)
{
    if (m_dc == nullptr)
        return;
    SelectFont(slot);
    m_dc->TextOut(x, y + m_staffSize / 2, text);
}

int COrlaneFont::TextWidth(const CString& text) const
{
    return m_dc->GetTextExtent(text.GetString(), text.GetLength()).cx;
}

// --- Glyphs ------------------------------------------------------------------

void COrlaneFont::DrawNoteHead(int x, int y, int headType, bool right, bool hollow, int dx)
{
    const int s = m_staffSize;
    int index = hollow ? 12 : 13;
    if (headType >= 1 && headType <= 5)
        index = 138 + headType;
    DrawGlyph(kGlyphSlot, right ? kBaselineRight : kBaselineLeft, right ? x + dx : x, y + (s + 1) / 2 + 1, index);
}

void COrlaneFont::DrawGraceNoteHead(int x, int y, bool right, int dx)
{
    DrawGlyph(kGlyphSlot, right ? kBaselineRight : kBaselineLeft, right ? x + dx : x, y + m_staffSize / 4, 88);
}

void COrlaneFont::DrawWholeNote(int x, int y, int duration, bool right)
{
    if (duration < 1 || duration > 2)
        return;
    const int s = m_staffSize;
    const int px = right ? x + s / 4 : x - s / 4;
    const int py = y + (s + 1) / 2 + 1 + (duration == 1 ? (s + 2) / 4 : 0);
    DrawGlyph(kGlyphSlot, right ? kBaselineRight : kBaselineLeft, px, py, duration + 9);
}

void COrlaneFont::DrawTremolo(int x, int y, int strokes, bool stemDown)
{
    if (strokes < 1 || strokes > 5)
        return;
    const int s = m_staffSize;
    if (stemDown)
        DrawGlyph(kGlyphSlot, kBottomCenter, x, y + s + s / 2, 73 + strokes);
    else
        DrawGlyph(kGlyphSlot, kTopCenter, x, y - 3 * s - (s / 2) * (5 - strokes), 73 + strokes);
}

void COrlaneFont::DrawNoteFlag(int x, int y, int flags, bool stemDown)
{
    if (flags < 1 || flags > 5)
        return;
    const int s = m_staffSize;
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, stemDown ? y + s / 2 : y + 3 * s, stemDown ? 18 + flags : 13 + flags);
}

void COrlaneFont::DrawGraceAcciaccaturaFlag(int x, int y, int flags, bool stemDown)
{
    static const int kDown[3] = {90, 125, 127};
    static const int kUp[3] = {89, 124, 126};
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, GraceFlagGlyph(flags, stemDown, kDown, kUp));
}

void COrlaneFont::DrawGraceAppoggiaturaFlag(int x, int y, int flags, bool stemDown)
{
    static const int kDown[3] = {145, 147, 149};
    static const int kUp[3] = {144, 146, 148};
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, GraceFlagGlyph(flags, stemDown, kDown, kUp));
}

void COrlaneFont::DrawSymbol(int x, int y, int i, const std::vector<int>& glyphs)
{
    if (glyphs.empty())
        return;
    const int last = static_cast<int>(glyphs.size()) - 1;
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, glyphs[std::min(std::max(i, 0), last)]);
}

void COrlaneFont::DrawClef(int clefType, bool small, int x, int y)
{
    const int s = m_staffSize;
    const int extra = small ? 3 : 0;
    switch (clefType) {
    case 1:
        DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, 24 + extra);
        return;
    case 2:
        DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, 25 + extra);
        return;
    case 4:
        DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, 26 + extra);
        return;
    case 10:
        DrawGlyph(kGlyphSlot, kBaselineLeft, x + s, y, 119 + extra);
        return;
    case 11: {
        const int tx = x + s;
        const int ty = y + 2 * s;
        DrawCodes(kTabClefSlot, kBaselineCenter, tx, ty - 2 * s, "T");
        DrawCodes(kTabClefSlot, kBaselineCenter, tx, ty - (3 * s) / 8, "A");
        DrawCodes(kTabClefSlot, kBaselineCenter, tx, ty + (5 * s) / 4, "B");
        return;
    }
    default:
        return;
    }
}

void COrlaneFont::DrawDot(int x, int y)
{
    DrawGlyph(kGlyphSlot, kBaselineCenter, x, y + m_staffSize / 3, kDot);
}

void COrlaneFont::DrawAccidental(int x, int y, int accidental, bool rightAligned)
{
    static const int kTable[][2] = {{128, 31}, {132, 32}, {192, 33}, {196, 34}, {32, 35},
                                    {36, 36},  {48, 37},  {52, 38},  {8, 39},   {12, 40}};
    DrawGlyph(kGlyphSlot, rightAligned ? kBaselineRight : kBaselineCenter, x, y, AccidentalGlyph(kTable, accidental));
}

void COrlaneFont::DrawGraceAccidental(int x, int y, int accidental, bool rightAligned)
{
    static const int kTable[][2] = {{128, 95},  {192, 96},  {32, 97},  {48, 98},  {8, 99},
                                    {132, 100}, {196, 101}, {36, 102}, {52, 103}, {12, 104}};
    DrawGlyph(kGlyphSlot, rightAligned ? kBaselineRight : kBaselineCenter, x, y, AccidentalGlyph(kTable, accidental));
}

void COrlaneFont::DrawRest(int x, int y, int duration)
{
    const int s = m_staffSize;
    int py = y;
    switch (duration) {
    case 2:
        py = y - s;
        break;
    case 4:
    case 6:
    case 7:
    case 8:
        py = y + s + s / 2;
        break;
    case 5:
        py = y + s;
        break;
    case 9:
        py = y + 2 * s;
        break;
    case 1:
    case 3:
        break;
    default:
        return;
    }
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, py, 42 + duration);
}

void COrlaneFont::DrawBreathSymbol(int x, int y)
{
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, 123);
}

void COrlaneFont::DrawPedalSymbol(int x, int y, int kind)
{
    if (kind < 0 || kind > 1)
        return;
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y + m_staffSize, 116 - kind);
}

void COrlaneFont::DrawRehearsalSymbol(int x, int y, int n, bool alternate)
{
    if (n < 0 || n > 9)
        return;
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y + m_staffSize, alternate ? 129 + n : 105 + n);
}

void COrlaneFont::DrawArticulationSign(int x, int y, int type, bool above)
{
    static const int kGlyphs[] = {52, 53, 56, -1, 58, 57, 121, 122, 120, -1};
    int index = 0;
    if (type == 3)
        index = above ? 54 : 55;
    else if (type == 9)
        index = above ? 68 : 69;
    else if (type >= 0 && type <= 8)
        index = kGlyphs[type];
    DrawGlyph(kGlyphSlot, kBaselineCenter, x, y, index);
}

void COrlaneFont::DrawTrillSymbol(int x, int y, int accidental)
{
    int index = 70;
    if (accidental == 128)
        index = 71;
    else if (accidental == 32)
        index = 72;
    else if (accidental == 8)
        index = 73;
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y + m_staffSize / 2, index);
}

void COrlaneFont::DrawTrillWave(int x, int y, int length)
{
    if (m_dc == nullptr)
        return;
    SelectFont(kGlyphSlot);
    const int w = TextWidth(CString(&aszOrlane[kTrillWave], 1));
    if (w <= 0)
        return;
    const int n = (length + w / 2) / w;
    if (n <= 0)
        return;
    DrawCodes(kGlyphSlot, kBaselineLeft, x, y, Repeated(aszOrlane[kTrillWave], n));
}

void COrlaneFont::DrawTimeSignature(int x, int y, int numerator, int denominator)
{
    if (denominator == 0) {
        DrawGlyph(kGlyphSlot, kBaselineCenter, x, y + m_staffSize, numerator == 2 ? kCutTime : kCommonTime);
        return;
    }
    DrawCodes(kGlyphSlot, kBaselineCenter, x, y, MusicDigits(numerator));
    DrawCodes(kGlyphSlot, kBaselineCenter, x, y + 2 * m_staffSize, MusicDigits(denominator));
}

void COrlaneFont::DrawCoda(int x, int y)
{
    DrawGlyph(kCodaGlyphSlot, kBaselineCenter, x, y, kCoda);
}

void COrlaneFont::DrawSegno(int x, int y)
{
    DrawGlyph(kCodaGlyphSlot, kBaselineCenter, x, y, 67);
}

void COrlaneFont::DrawToCoda(int x, int y)
{
    DrawCodes(kCodaTextSlot, kBaselineRight, x, y, "To Coda");
    DrawGlyph(kCodaGlyphSlot, kBaselineLeft, x + m_staffSize, y, kCoda);
}

void COrlaneFont::DrawRepeatLastMeasureSymbol(int x, int y)
{
    DrawGlyph(kGlyphSlot, kBaselineCenter, x, y, 118);
}

void COrlaneFont::DrawMultiMeasureRestSymbol(int x, int y)
{
    const int s = m_staffSize;
    DrawGlyph(kGlyphSlot, kBaselineCenter, x, y + s / 2 + s / 4, 91);
}

void COrlaneFont::DrawBrace(bool upper, int x, int y)
{
    DrawGlyph(kGlyphSlot, kBaselineLeft, x, y, upper ? 92 : 93);
}

void COrlaneFont::DrawArpeggio(int x, int top, int bottom, bool arrow)
{
    if (m_dc == nullptr)
        return;
    const int s = m_staffSize;
    const int step = static_cast<int>(2.35 * s);
    if (step <= 0)
        return;
    const int off = (step - (bottom - top) % step) / 2;
    for (int y = bottom; y >= top - off; y -= step)
        DrawGlyph(kGlyphSlot, kBaselineRight, x, y + off, kArpeggio);
    if (!arrow)
        return;
    const int h = static_cast<int>(0.73 * s);
    const int base = bottom + off - step / 16;
    const tagPOINT points[3] = {{x, base}, {x - h, base}, {x - h / 2, bottom + off + step / 2}};
    m_dc->Polygon(points, 3);
}

void COrlaneFont::DrawProgramChangeSign(int x, int y, bool above)
{
    if (above)
        DrawGlyph(kGlyphSlot, kBaselineCenter, x, y, 151);
    else
        DrawGlyph(kGlyphSlot, kBaselineCenter, x, static_cast<int>(y + 3.5 * m_staffSize), 150);
}

// --- Texts -------------------------------------------------------------------

void COrlaneFont::DrawDynaSymbol(int x, int y, int type)
{
    static const char* const kNames[] = {"ppp", "pp", "p", "mp",  "mf",   "f",    "ff",
                                         "fff", "sf", "sfz", "pppp", "ffff", "fp"};
    if (type < 3 || type > 15 || m_dc == nullptr)
        return;
    if (type == 11 || type == 12) {
        SelectFont(kDynamicsSlot);
        m_dc->SetTextAlign(kBaselineCenter);
    }
    DrawText(kDynamicsSlot, x, y, kNames[type - 3]);
}

void COrlaneFont::DrawDynaSymbolUncommon(int x, int y, const CString& text)
{
    DrawText(kDynamicsSlot, x, y, text);
}

void COrlaneFont::DrawCrescendoSymbol(int x, int y, bool crescendo)
{
    DrawText(kDynamicsSlot, x, y, crescendo ? "crescendo" : "decrescendo");
}

void COrlaneFont::DrawAccelerandoSymbol(int x, int y, int subtype)
{
    const char* text = subtype == 3 ? "accel." : subtype == 4 ? "decel." : subtype == 9 ? "rit." : nullptr;
    if (text != nullptr)
        DrawText(kTempoSlot, x, y, text);
}

void COrlaneFont::DrawAll8Symbol(int x, int y, bool above)
{
    DrawText(kOctaveSlot, x, y, above ? "8va" : "8vb");
}

void COrlaneFont::DrawTempoSymbol(int x, int y, int type)
{
    if (const TempoWordRow* row = CTempoSymbolChunk::FindKind(type))
        DrawText(kTempoSlot, x, y, row->word);
}

void COrlaneFont::DrawTempoSymbolUncommon(int x, int y, const CString& text)
{
    DrawText(kTempoSlot, x, y, text);
}

void COrlaneFont::DrawExpression(int x, int y, const CString& text)
{
    DrawText(kExpressionSlot, x, y, text);
}

void COrlaneFont::DrawTopCenteredText(int x, int y, int slot, const CString& text)
{
    DrawCodes(slot, kTopCenter, x, y, text);
}

void COrlaneFont::DrawCenteredText(int x, int y, int slot, const CString& text)
{
    DrawCodes(slot, kBaselineCenter, x, y, text);
}

void COrlaneFont::DrawLeftAlignedText(int x, int y, int slot, const CString& text)
{
    DrawCodes(slot, kBaselineLeft, x, y, text);
}

void COrlaneFont::DrawRightAlignedText(int x, int y, int slot, const CString& text)
{
    DrawCodes(slot, kBaselineRight, x, y, text);
}

// The tablature slot for a mask width, selected, and the text's top: two
// thirds of that font's height above y.
int COrlaneFont::TabulatureTop(int y, int maskWidth, int* slot)
{
    *slot = maskWidth == 0 ? kTabNumberSlot : kTabMaskSlot;
    SelectFont(*slot);
    return y - (2 * m_heights[*slot]) / 3;
}

void COrlaneFont::DrawTabulatureNumber(int x, int y, int number, int w)
{
    if (m_dc == nullptr)
        return;
    int slot = 0;
    const int top = TabulatureTop(y, w, &slot);
    if (w == 0) {
        CString text;
        text.Format("%i", number);
        DrawCodes(slot, kTopCenter, x, top, text);
        return;
    }
    const CString mask = number >= 10 ? "00" : "0";
    for (const int px : {x + w / 2, x - w / 2, x + w, x - w})
        DrawCodes(slot, kTopCenter, px, top, mask);
}

void COrlaneFont::DrawTabulatureText(int x, int y, const CString& text, int w)
{
    if (m_dc == nullptr)
        return;
    int slot = 0;
    const int top = TabulatureTop(y, w, &slot);
    if (w == 0) {
        DrawCodes(slot, kTopLeft, x, top, text);
        return;
    }
    for (const int py : {top - w / 3, top, top + w / 3}) {
        for (const int px : {x + w / 2, x - w / 2, x + w, x - w})
            DrawCodes(slot, kTopLeft, px, py, text);
    }
}

void COrlaneFont::DrawTempoMark(int x, int y, int duration, int dots, int beatsPerMinute)
{
    if (m_dc == nullptr)
        return;
    const int s = m_staffSize;
    SelectFont(kGlyphSlot);
    const CString note(duration == 3 ? &kMetronomeHalf : &kMetronomeQuarter, 1);
    m_dc->TextOut(x, y, note);
    int p = x + TextWidth(note);
    if (duration >= 5 && duration <= 9)
        m_dc->TextOut(p, y - s, CString(&aszOrlane[14 + duration - 5], 1));
    if (dots > 0) {
        p += TextWidth(CString(&aszOrlane[kDot], 1));
        const CString dotString = Repeated(aszOrlane[kDot], std::min(dots, 9));
        m_dc->TextOut(p, y - s / 2, dotString);
        p += TextWidth(dotString);
    }
    SelectFont(kTempoNumberSlot);
    CString number;
    number.Format(" = %d  ", beatsPerMinute);
    m_dc->TextOut(p, y, number);
}

void COrlaneFont::DrawGuchLabel(int x, int y, const CString& label, bool small)
{
    if (m_dc == nullptr)
        return;
    const int textSlot = small ? kSmallChordTextSlot : kChordTextSlot;
    const int glyphSlot = small ? kSmallChordGlyphSlot : kChordGlyphSlot;

    struct Piece
    {
        CString text;
        bool glyph;
        int width;
        int offset;
    };
    std::vector<Piece> pieces;
    const auto addText = [&](const CString& run) {
        if (!run.IsEmpty())
            pieces.push_back({run, false, 0, 0});
    };
    CString run;
    for (int i = 0; i < label.GetLength(); ++i) {
        const char c = label.GetString()[i];
        if (c != '#' && c != 'b') {
            run += CString(&c, 1);
            continue;
        }
        addText(run);
        run = CString();
        pieces.push_back({CString(&aszOrlane[c == 'b' ? kFlat : kSharp], 1), true, 0, 0});
    }
    addText(run);

    // Measure: each accidental once, in the glyph slot.
    int flatWidth = -1, flatOffset = 0, sharpWidth = -1, sharpOffset = 0;
    const auto measureGlyph = [&](int index, int divisor, int* width, int* offset) {
        if (*width >= 0)
            return;
        SelectFont(glyphSlot);
        const CSize size = m_dc->GetTextExtent(&aszOrlane[index], 1);
        *width = size.cx;
        *offset = size.cy / divisor;
        SelectFont(textSlot);
    };
    int total = 0;
    SelectFont(textSlot);
    for (Piece& piece : pieces) {
        if (!piece.glyph) {
            piece.width = TextWidth(piece.text);
        } else if (piece.text.GetString()[0] == aszOrlane[kFlat]) {
            measureGlyph(kFlat, -10, &flatWidth, &flatOffset);
            piece.width = flatWidth;
            piece.offset = flatOffset;
        } else {
            measureGlyph(kSharp, -6, &sharpWidth, &sharpOffset);
            piece.width = sharpWidth;
            piece.offset = sharpOffset;
        }
        total += piece.width;
    }

    int px = x - total / 2;
    for (const Piece& piece : pieces) {
        SelectFont(piece.glyph ? glyphSlot : textSlot);
        m_dc->TextOut(px, y + piece.offset, piece.text);
        px += piece.width;
    }
}

} // namespace qn
