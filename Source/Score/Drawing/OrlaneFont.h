// The music font object: draws every music glyph of a score, and most of its
// short texts, onto a drawing context.
//
// It owns 21 font slots, created on first use: glyph fonts of the music font
// "Orlane12" (whose glyph code c is the character U+F000 + c) and text fonts,
// some of them taken from the text-font settings of the score document.
// Call Use before drawing; every drawing operation draws nothing without a
// drawing context.  Without a document, the slots that take their settings
// from the document fall back to fixed fonts (see SelectFont).
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/Font.h"

#include <QtCore/QString>

#include <array>
#include <vector>

namespace qn {

class CDC;
class IPropertiesOwner;

class COrlaneFont
{
public:
    static constexpr int kSlotCount = 21;

    // Slots of the operations that take one.
    enum Slot {
        kGlyphSlot = 0,
        kCodaGlyphSlot = 1,
        kSmallTextSlot = 2,
        kTempoNumberSlot = 3,
        kMeasureNumberSlot = 4,
        kEndingNumberSlot = 5,
        kTempoSlot = 6,
        kMultiRestNumberSlot = 7,
        kTupletSlot = 8,
        kDynamicsSlot = 9,
        kCodaTextSlot = 10,
        kExpressionSlot = 11,
        kPageNumberSlot = 12,
        kTabMaskSlot = 13,
        kTabNumberSlot = 14,
        kOctaveSlot = 15,
        kChordTextSlot = 16,
        kChordGlyphSlot = 17,
        kSmallChordTextSlot = 18,
        kSmallChordGlyphSlot = 19,
        kTabClefSlot = 20,
    };

    COrlaneFont();
    ~COrlaneFont();
    COrlaneFont(const COrlaneFont&) = delete;
    COrlaneFont& operator=(const COrlaneFont&) = delete;

    // The holder of the score's text-font settings (not owned); null for an
    // instance without a document.  Fonts already created keep their
    // settings until the next Reset.
    void SetDocument(const IPropertiesOwner* document) { m_document = document; }
    const IPropertiesOwner* GetDocument() const { return m_document; }

    // Stores the drawing context, staff size, typical line distance and zoom
    // (percent); when any of them differs from the stored ones, every font is
    // recreated on its next use.  Leaves the context transparent with
    // baseline-left alignment.
    void Use(CDC* dc, int staffSize, int lineDistance, double zoom);
    // Deletes every slot's font.
    void Reset();
    // Selects slot 0 to 20 into the drawing context, creating it when needed.
    void SelectFont(int slot);

    bool IsCreated(int slot) const;
    // |height| of the slot's font when it was created; 0 before.
    int FontHeight(int slot) const;

    // The character that shows music-font code `code`.
    static QString aszOrlaneToQString(char code);

    // --- Glyphs; (x, y) in the drawing context's units ----------------------
    void DrawNoteHead(int x, int y, int headType, bool right, bool hollow, int dx);
    void DrawGraceNoteHead(int x, int y, bool right, int dx);
    // Duration 1 breve, 2 whole.
    void DrawWholeNote(int x, int y, int duration, bool right);
    // Strokes 1 to 5.
    void DrawTremolo(int x, int y, int strokes, bool stemDown);
    // Flags 1 (eighth) to 5 (128th).
    void DrawNoteFlag(int x, int y, int flags, bool stemDown);
    void DrawGraceAcciaccaturaFlag(int x, int y, int flags, bool stemDown);
    void DrawGraceAppoggiaturaFlag(int x, int y, int flags, bool stemDown);
    // The glyph list[i], i clamped to the list.
    void DrawSymbol(int x, int y, int i, const std::vector<int>& glyphs);
    // Types 1 treble, 2 bass, 4 C, 10 percussion, 11 tablature.
    void DrawClef(int clefType, bool small, int x, int y);
    void DrawDot(int x, int y);
    // Accidental values: 8 natural, 32 flat, 48 double flat, 128 sharp,
    // 192 double sharp; plus 4 in parentheses.
    void DrawAccidental(int x, int y, int accidental, bool rightAligned);
    void DrawGraceAccidental(int x, int y, int accidental, bool rightAligned);
    // Duration 1 breve to 9 128th.
    void DrawRest(int x, int y, int duration);
    void DrawBreathSymbol(int x, int y);
    // Kind 0 release, 1 press.
    void DrawPedalSymbol(int x, int y, int kind);
    // n 0 to 9; alternate draws the circled form.
    void DrawRehearsalSymbol(int x, int y, int n, bool alternate);
    void DrawArticulationSign(int x, int y, int type, bool above);
    void DrawTrillSymbol(int x, int y, int accidental);
    void DrawTrillWave(int x, int y, int length);
    // Denominator 0: numerator 2 cut time, else common time.
    void DrawTimeSignature(int x, int y, int numerator, int denominator);
    void DrawCoda(int x, int y);
    void DrawSegno(int x, int y);
    void DrawToCoda(int x, int y);
    void DrawRepeatLastMeasureSymbol(int x, int y);
    void DrawMultiMeasureRestSymbol(int x, int y);
    void DrawBrace(bool upper, int x, int y);
    void DrawArpeggio(int x, int top, int bottom, bool arrow);
    void DrawProgramChangeSign(int x, int y, bool above);

    // --- Texts ------------------------------------------------------------
    // Types 3 to 15 (ppp ... fp).
    void DrawDynaSymbol(int x, int y, int type);
    void DrawDynaSymbolUncommon(int x, int y, const CString& text);
    void DrawCrescendoSymbol(int x, int y, bool crescendo);
    // Subtypes 3 accel., 4 decel., 9 rit.
    void DrawAccelerandoSymbol(int x, int y, int subtype);
    void DrawAll8Symbol(int x, int y, bool above);
    // Types 1 Lento to 9 a tempo.
    void DrawTempoSymbol(int x, int y, int type);
    void DrawTempoSymbolUncommon(int x, int y, const CString& text);
    void DrawExpression(int x, int y, const CString& text);
    void DrawTopCenteredText(int x, int y, int slot, const CString& text);
    void DrawCenteredText(int x, int y, int slot, const CString& text);
    void DrawLeftAlignedText(int x, int y, int slot, const CString& text);
    void DrawRightAlignedText(int x, int y, int slot, const CString& text);
    // maskWidth 0 draws the number; otherwise the mask behind it.
    void DrawTabulatureNumber(int x, int y, int number, int maskWidth);
    void DrawTabulatureText(int x, int y, const CString& text, int maskWidth);
    // Duration 3 half, 4 quarter, 5 eighth ... 9 128th.
    void DrawTempoMark(int x, int y, int duration, int dots, int beatsPerMinute);
    // A chord name; '#' and 'b' are drawn as music-font accidentals.
    void DrawGuchLabel(int x, int y, const CString& label, bool small);

private:
    tagLOGFONTA SlotDescription(int slot) const;
    void DescribeDocumentFont(tagLOGFONTA& font, unsigned int firstProperty, int base, int num, int den) const;
    void DescribeChordFont(tagLOGFONTA& font, int num, int den) const;
    int PropertyInt(unsigned int id, int fallback) const;
    bool PropertyBool(unsigned int id, bool fallback) const;
    CString PropertyString(unsigned int id, const char* fallback) const;
    static int EffectiveSlot(int slot, bool hasDocument);

    void DrawGlyph(int slot, unsigned int align, int x, int y, int index);
    void DrawCodes(int slot, unsigned int align, int x, int y, const CString& codes);
    void DrawText(int slot, int x, int y, const CString& text);
    int TextWidth(const CString& text) const;
    int TabulatureTop(int y, int maskWidth, int* slot);

    std::array<CFont, kSlotCount> m_fonts;
    std::array<bool, kSlotCount> m_created{};
    std::array<int, kSlotCount> m_heights{};

    bool m_used = false;
    CDC* m_dc = nullptr;
    int m_staffSize = 0;
    int m_lineDistance = 0;
    double m_zoom = 0.0;
    int m_textBase = 0;
    const IPropertiesOwner* m_document = nullptr;
};

} // namespace qn
