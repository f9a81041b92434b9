// Chord symbols above a staff: a chord name (root, quality, extensions,
// bass) and, optionally, a fretboard diagram with the fret and marks of
// each string and barré ties.  Placed like any simple-position symbol.
//
// Chord symbols (GuitarChordChunk.h) hold their chord as one plain record
// (qn::CGuitarChunkData: root, bass, texts, diagram), changed and restored
// whole by their atoms (Score/Operations/GuitarChordOperations.h); the drawing
// context gets the chord, its name and font through
// qn::CGuitarChordChunkDrawer (Score/Drawing/GuitarChordChunkDrawer.h), which
// draws the grid, marks, barré arcs, fret-shift label (through the scoped text
// font qn::CEFontStack, Score/Drawing/EFontStack.h) and the name in the music
// font. The drawer works on a copy of the chord, so painting never changes a
// score.
//
// Record payload after the simple-position symbol's: the chord (root 1,
// bass 1, the quality, extension and addition texts as whole fields of 4, 6
// and 10 bytes, strings-and-frets 1, first fret 1, a 2-byte shape per
// string), then the display mode (1, from file version 515).
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"

#include <cstdint>

namespace qn {

struct tagLOGFONTA;

struct CGuitarChunkData
{
    static constexpr int kMaxStrings = 16;
    // Root and bass codes: a letter 1 to 7 (C to B) in bits 0-5, sharp, flat.
    static constexpr unsigned char kSharp = 0x40;
    static constexpr unsigned char kFlat = 0x80;
    // Marks of a string shape.
    static constexpr uint16_t kSounds = 0x10;
    static constexpr uint16_t kNotPlayed = 0x20;
    static constexpr uint16_t kBarreBegins = 0x80;

    unsigned char root = 0;
    unsigned char bass = 0;
    char quality[4] = {};
    char extension[6] = {};
    char addition[10] = {};
    unsigned char stringsAndFrets = 0;  // strings in bits 4-7, frets in bits 0-3
    unsigned char firstFret = 0;        // first fret in bits 0-3, diagram flags in bits 4-7
    uint16_t shapes[kMaxStrings] = {};

    int GetStrings() const { return stringsAndFrets >> 4; }
    int GetFrets() const { return stringsAndFrets & 0x0F; }

    bool operator==(const CGuitarChunkData& other) const;
    bool operator!=(const CGuitarChunkData& other) const { return !(*this == other); }

    void SaveContents(CENFSaver& saver) const;
    // The texts are always terminated within their fields.
    void Load(CENFLoader& loader);

    // Stores the codes and the given texts (the quality in its long form);
    // null texts stay.  Whether anything changed.
    bool SetChordData(unsigned char rootCode, unsigned char bassCode, const char* qualityText,
                      const char* extensionText, const char* additionText);
    // Root C, no bass.
    bool SetDefault();
    // No diagram.
    void Reset();
    int MxReset();
    // A diagram of 6 strings and 5 frets from fret 1.
    int MxSetDefault();
    int MxSetFlags(int mask, int bits);
    int MxSetShape(int string, int fret, int marks);
    // Throws std::out_of_range for a string not in the diagram.
    void MxGetShape(int string, int& fret, int& marks) const;
    int MxClearString(int string);
    int MxSetTieBeg(int string, int fret);
    int MxSetTieEnd(int string, int endString);
    int MxClearNotEndedTies();

    // The chord data of a new symbol: 6 strings and 5 frets, nothing else.
    static CGuitarChunkData NewChord();
    // Copies at most min(size, 10) - 1 bytes of the text (cut at a whole
    // UTF-8 character, and never past the field) into the field, or clears
    // it for null; whether it changed.
    static bool SetChordDataString(char* field, int fieldSize, const char* text, int size);
};

class CGuitarChordChunk : public CMeasureSimplePosChunk
{
public:
    static constexpr uint32_t kType = 0x67756368;  // 'guch'
    static constexpr unsigned kCommand = 16531;    // "Guitar chord"
    static constexpr unsigned kCaptionDelete = 44067;  // "Delete guitar chord"
    static constexpr int kDefaultBasePitch = 0x8800C00;
    // Document settings of chord symbols.
    static constexpr unsigned kColorSetting = 8193;
    static constexpr unsigned kDisplayModeSetting = 8194;
    static constexpr unsigned kLongNamesSetting = 8196;
    static constexpr unsigned kFontSetting = 8197;
    static constexpr unsigned kItalicSetting = 8198;
    static constexpr unsigned kBoldSetting = 8200;
    static constexpr unsigned kFontSizeSetting = 8201;
    static constexpr unsigned kScaleSetting = 8203;
    // Display modes: name and diagram, diagram, name, nothing.
    enum DisplayMode { kNameAndDiagram = 0, kDiagramOnly = 1, kNameOnly = 2, kNothing = 3 };

    explicit CGuitarChordChunk(uint32_t id);

    const CGuitarChunkData& GetChord() const { return m_chord; }
    CGuitarChunkData& GetChord() { return m_chord; }
    void SetChordDirect(const CGuitarChunkData& chord) { m_chord = chord; }
    // 0 follows the document; n uses mode n - 1.
    int GetDisplayModeByte() const { return m_nDisplayMode; }
    void SetDisplayModeByte(int mode) { m_nDisplayMode = mode; }
    // The mode in effect: the own one, else the document's.
    int GetEffectiveDisplayMode() const;
    void SetViewMode(unsigned mask, unsigned bits) { m_nViewMode = (m_nViewMode & ~mask) | (bits & mask); }
    unsigned GetViewMode() const { return m_nViewMode; }
    void SetViewScale(int scale);
    // The document's diagram scale in percent.
    int GetViewScale() const;
    // The settings of a chord that lies in no measure (the chord library).
    void SetProperties(IPropertiesOwner* properties) { m_pProperties = properties; }
    IPropertiesOwner* GetDocProperties() const override;

    // "maj"/"ma"/"M" and "min"/"mi"/"m" in their long or short form.
    static CString GetNormTonality(const CString& quality, bool longNames);
    CString GetNormTonality() const;
    static void ConstructChordRootName(CString& out, unsigned char code);
    // Root, quality, extension, addition and "/bass"; the length.
    int ConstructChordName(CString& out, bool longNames) const;
    int ConstructChordName(CString& out) const;
    // The letter of a root or bass code (" CDEFGAB"); empty above 7.
    static CString GetRootName(unsigned char code);

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    // Records an empty chord and base pitch 0 before the deletion.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;
    virtual int GetHeightAbove() const { return 2; }
    virtual int GetHeightBelow() const { return 0; }

    // Undoable change of chord and display mode.
    void ChangeChord(CScoreOperator* op, const CGuitarChunkData& chord, int displayMode);
    // Attaching a chord-library symbol is not supported: -1.
    int GCLAttachSymbol(CScoreOperator*, int) { return -1; }

    static CGuitarChordChunk* Create(CScoreOperator* op, CMeasure* measure, int position);
    // The name's font: weight 700 when bold, height -(size x 8 / 100), or
    // x 10 / 100 when the document shows names only.
    static void FillGuchFont(tagLOGFONTA& font, const CString& face, bool bold, bool italic, int size,
                             int documentMode);

private:
    int GetDocInt(unsigned id, int fallback) const;

    int m_nDisplayMode = 0;
    CGuitarChunkData m_chord = CGuitarChunkData::NewChord();
    IPropertiesOwner* m_pProperties = nullptr;
    unsigned m_nViewMode = 0;
    int m_nViewScale = 100;
};

} // namespace qn
