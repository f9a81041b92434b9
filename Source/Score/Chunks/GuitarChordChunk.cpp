#include "Score/Chunks/GuitarChordChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Drawing/GuitarChordChunkDrawer.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/GuitarChordOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithDisplayMode = 515;
constexpr double kPointsPerUnit = 28.346456692913385;
constexpr int kStringSpacing = 144;  // tenths

// A whole text field of the record: its bytes as stored, terminated.
template <std::size_t N>
void LoadField(CENFLoader& loader, char (&field)[N])
{
    std::memset(field, 0, N);
    const std::string text = loader.GetString(CEncodingConversion::UTF_8);
    const int length = Utf8PrefixLength(text.data(), static_cast<int>(text.size()), static_cast<int>(N) - 1);
    std::memcpy(field, text.data(), static_cast<std::size_t>(length));
}

template <std::size_t N>
void SaveField(CENFSaver& saver, const char (&field)[N])
{
    saver.AddString(field, static_cast<int>(N), CEncodingConversion::UTF_8);
}

int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

} // namespace

// ---------------------------------------------------------------------------
// CGuitarChunkData

bool CGuitarChunkData::operator==(const CGuitarChunkData& other) const
{
    return root == other.root && bass == other.bass && std::memcmp(quality, other.quality, sizeof quality) == 0 &&
           std::memcmp(extension, other.extension, sizeof extension) == 0 &&
           std::memcmp(addition, other.addition, sizeof addition) == 0 && stringsAndFrets == other.stringsAndFrets &&
           firstFret == other.firstFret && std::memcmp(shapes, other.shapes, sizeof shapes) == 0;
}

CGuitarChunkData CGuitarChunkData::NewChord()
{
    CGuitarChunkData chord;
    chord.stringsAndFrets = static_cast<unsigned char>((6 << 4) | 5);
    return chord;
}

void CGuitarChunkData::SaveContents(CENFSaver& saver) const
{
    PutENFNumber<uint8_t>(saver, root);
    PutENFNumber<uint8_t>(saver, bass);
    SaveField(saver, quality);
    SaveField(saver, extension);
    SaveField(saver, addition);
    PutENFNumber<uint8_t>(saver, stringsAndFrets);
    PutENFNumber<uint8_t>(saver, firstFret);
    for (int string = 0; string < GetStrings(); ++string)
        PutENFNumber<uint16_t>(saver, shapes[string]);
}

void CGuitarChunkData::Load(CENFLoader& loader)
{
    root = GetENFNumber<uint8_t>(loader);
    bass = GetENFNumber<uint8_t>(loader);
    LoadField(loader, quality);
    LoadField(loader, extension);
    LoadField(loader, addition);
    stringsAndFrets = GetENFNumber<uint8_t>(loader);
    firstFret = GetENFNumber<uint8_t>(loader);
    std::fill(std::begin(shapes), std::end(shapes), 0);
    for (int string = 0; string < GetStrings(); ++string)
        shapes[string] = GetENFNumber<uint16_t>(loader);
}

bool CGuitarChunkData::SetChordDataString(char* field, int fieldSize, const char* text, int size)
{
    char updated[16] = {};
    if (text != nullptr) {
        const int limit = std::min({size, 10, fieldSize}) - 1;
        const int length = Utf8PrefixLength(text, static_cast<int>(strnlen(text, 16)), std::max(limit, 0));
        std::memcpy(updated, text, static_cast<std::size_t>(length));
    }
    const bool changed = std::memcmp(field, updated, static_cast<std::size_t>(fieldSize)) != 0;
    std::memcpy(field, updated, static_cast<std::size_t>(fieldSize));
    return changed;
}

bool CGuitarChunkData::SetChordData(unsigned char rootCode, unsigned char bassCode, const char* qualityText,
                                    const char* extensionText, const char* additionText)
{
    bool changed = root != rootCode || bass != bassCode;
    root = rootCode;
    bass = bassCode;
    if (qualityText != nullptr) {
        const CString normalized = CGuitarChordChunk::GetNormTonality(CString(qualityText), true);
        changed |= SetChordDataString(quality, sizeof quality, normalized.GetString(), 4);
    }
    if (extensionText != nullptr)
        changed |= SetChordDataString(extension, sizeof extension, extensionText, 6);
    if (additionText != nullptr)
        changed |= SetChordDataString(addition, sizeof addition, additionText, 10);
    return changed;
}

bool CGuitarChunkData::SetDefault()
{
    const bool changed = root != 1 || bass != 0;
    root = 1;
    bass = 0;
    return changed;
}

void CGuitarChunkData::Reset()
{
    stringsAndFrets = 0;
    firstFret = 0;
    std::fill(std::begin(shapes), std::end(shapes), 0);
}

int CGuitarChunkData::MxReset()
{
    Reset();
    return 1;
}

int CGuitarChunkData::MxSetDefault()
{
    Reset();
    stringsAndFrets = static_cast<unsigned char>((6 << 4) | 5);
    firstFret = 1;
    return 1;
}

int CGuitarChunkData::MxSetFlags(int mask, int bits)
{
    const int flags = ((firstFret >> 4) & ~mask) | (bits & mask);
    firstFret = static_cast<unsigned char>((firstFret & 0x0F) | ((flags & 0x0F) << 4));
    return 1;
}

int CGuitarChunkData::MxSetShape(int string, int fret, int marks)
{
    string = Clamp(string, 0, std::max(GetStrings() - 1, 0));
    fret = Clamp(fret, 0, std::max(GetFrets() - 1, 0));
    uint16_t& word = shapes[string];
    word = static_cast<uint16_t>((word & 0xFF80) | ((marks << 4) & 0x70) | (fret & 0x0F));
    return 1;
}

void CGuitarChunkData::MxGetShape(int string, int& fret, int& marks) const
{
    if (string < 0 || string >= GetStrings())
        throw std::out_of_range("string index out of bounds");
    fret = shapes[string] & 0x0F;
    marks = (shapes[string] >> 4) & 0x03;
}

int CGuitarChunkData::MxClearString(int string)
{
    if (string >= GetStrings())
        string = GetStrings() - 2;
    if (string >= 0 && string < kMaxStrings)
        shapes[string] = 0;
    return 1;
}

int CGuitarChunkData::MxSetTieBeg(int string, int fret)
{
    string = Clamp(string, 0, std::max(GetStrings() - 2, 0));
    fret = Clamp(fret, 0, std::max(GetFrets() - 1, 0));
    uint16_t& word = shapes[string];
    word = static_cast<uint16_t>((word & 0x00FF) | kBarreBegins | ((fret & 0x0F) << 8));
    return 1;
}

int CGuitarChunkData::MxSetTieEnd(int string, int endString)
{
    string = Clamp(string, 0, std::max(GetStrings() - 2, 0));
    endString = Clamp(endString, 0, std::max(GetStrings() - 1, 0));
    uint16_t& word = shapes[string];
    word = static_cast<uint16_t>(word & 0x0FFF);
    if (endString > string)
        word = static_cast<uint16_t>(word | (endString << 12));
    return 1;
}

int CGuitarChunkData::MxClearNotEndedTies()
{
    for (uint16_t& word : shapes)
        if ((word & kBarreBegins) != 0 && (word & 0xF000) == 0)
            word = static_cast<uint16_t>(word & 0x7F);
    return 1;
}

// ---------------------------------------------------------------------------
// CGuitarChordChunk

CGuitarChordChunk::CGuitarChordChunk(uint32_t id) : CMeasureSimplePosChunk(id, kType, kDefaultBasePitch) {}

IPropertiesOwner* CGuitarChordChunk::GetDocProperties() const
{
    return GetMeasure() != nullptr ? CMeasureSimplePosChunk::GetDocProperties() : m_pProperties;
}

int CGuitarChordChunk::GetDocInt(unsigned id, int fallback) const
{
    const IPropertiesOwner* properties = GetDocProperties();
    if (properties == nullptr)
        return fallback;
    const int value = properties->GetPropertyValue_int(id);
    return value < 0 ? fallback : value;
}

int CGuitarChordChunk::GetEffectiveDisplayMode() const
{
    if (m_nDisplayMode > 0)
        return Clamp(m_nDisplayMode - 1, kNameAndDiagram, kNothing);
    return Clamp(GetDocInt(kDisplayModeSetting, kNameAndDiagram), kNameAndDiagram, kNothing);
}

void CGuitarChordChunk::SetViewScale(int scale)
{
    m_nViewScale = Clamp(scale, 1, 100);
}

int CGuitarChordChunk::GetViewScale() const
{
    return GetDocInt(kScaleSetting, 100);
}

CString CGuitarChordChunk::GetNormTonality(const CString& quality, bool longNames)
{
    const std::string text = quality.GetString();
    if (text == "maj" || text == "ma" || text == "M")
        return CString(longNames ? "maj" : "M");
    if (text == "min" || text == "mi" || text == "m")
        return CString(longNames ? "min" : "m");
    return quality;
}

CString CGuitarChordChunk::GetNormTonality() const
{
    const IPropertiesOwner* properties = GetDocProperties();
    const bool longNames = properties != nullptr && properties->GetPropertyValue_bool(kLongNamesSetting);
    return GetNormTonality(CString(m_chord.quality), longNames);
}

CString CGuitarChordChunk::GetRootName(unsigned char code)
{
    static const char kLetters[] = " CDEFGAB";
    const int letter = code & 0x3F;
    if (letter > 7)
        return CString();
    return CString(&kLetters[letter], 1);
}

void CGuitarChordChunk::ConstructChordRootName(CString& out, unsigned char code)
{
    out += GetRootName(code);
    if ((code & CGuitarChunkData::kSharp) != 0)
        out += "#";
    if ((code & CGuitarChunkData::kFlat) != 0)
        out += "b";
}

int CGuitarChordChunk::ConstructChordName(CString& out, bool longNames) const
{
    out = CString();
    ConstructChordRootName(out, m_chord.root);
    out += GetNormTonality(CString(m_chord.quality), longNames);
    out += m_chord.extension;
    out += m_chord.addition;
    if (m_chord.bass != 0) {
        out += "/";
        ConstructChordRootName(out, m_chord.bass);
    }
    return out.GetLength();
}

int CGuitarChordChunk::ConstructChordName(CString& out) const
{
    const IPropertiesOwner* properties = GetDocProperties();
    return ConstructChordName(out, properties != nullptr && properties->GetPropertyValue_bool(kLongNamesSetting));
}

void CGuitarChordChunk::Load(CENFLoader& loader)
{
    CMeasureSimplePosChunk::Load(loader);
    m_chord.Load(loader);
    m_nDisplayMode = loader.m_version >= kFirstVersionWithDisplayMode ? GetENFNumber<uint8_t>(loader) : 0;
}

void CGuitarChordChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CMeasureSimplePosChunk::SaveContents(saver, copyMode);
    m_chord.SaveContents(saver);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nDisplayMode));
}

void CGuitarChordChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    if (dc == nullptr || rect == nullptr)
        return;
    CString name;
    ConstructChordName(name);
    const IPropertiesOwner* properties = GetDocProperties();
    const bool bold = properties != nullptr && properties->GetPropertyValue_bool(kBoldSetting);
    const bool italic = properties != nullptr && properties->GetPropertyValue_bool(kItalicSetting);
    // A document that declares no chord font leaves the drawer's own.
    const CPropertiesManager* settings = properties != nullptr ? properties->GetPropertiesManager() : nullptr;
    const CString face = settings != nullptr && settings->GetItem(kFontSetting) != nullptr
                             ? properties->GetPropertyValue_string(kFontSetting)
                             : CString();
    tagLOGFONTA font{};
    FillGuchFont(font, face, bold, italic, GetDocInt(kFontSizeSetting, 100),
                 GetDocInt(kDisplayModeSetting, kNameAndDiagram));
    CGuitarChordChunkDrawer drawer(&m_chord, name, font, static_cast<unsigned>(GetDocInt(kColorSetting, 0)));
    drawer.SetScaleMode(1);
    dc->SetDefaultColor(flags | (IsSelected() ? CScoreDC::kStateSelected : 0), -1, 0);
    dc->DrawGuitarChord(rect->m_nAnchorX, GetBasePitchEx(), GetViewScale(), drawer, flags, GetEffectiveDisplayMode());
    dc->RestoreColor(1);
}

void CGuitarChordChunk::FillGuchFont(tagLOGFONTA& font, const CString& face, bool bold, bool italic, int size,
                                     int documentMode)
{
    std::strncpy(font.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
    font.lfWeight = bold ? 700 : 0;
    font.lfItalic = italic ? 1 : 0;
    font.lfHeight = -(size * (documentMode == kNameOnly ? 10 : 8) / 100);
}

void CGuitarChordChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width,
                                                 std::vector<int>& list, unsigned flags)
{
    if (pool == nullptr)
        return;
    const double scale = GetViewScale();
    const double k = scale * kPointsPerUnit / 100.0;
    const int strings = m_chord.GetStrings();
    const int frets = m_chord.GetFrets();
    const int fontHeight = static_cast<int>(GetDocInt(kFontSizeSetting, 100) * -8 / 100.0);
    const int height = static_cast<int>(std::ceil(std::abs(static_cast<double>(fontHeight))));
    CString name;
    const int nameLength = ConstructChordName(name);
    const int mode = GetEffectiveDisplayMode();
    const double halfUnit = std::max(width * 0.5, 0.5);

    int grid = static_cast<int>(k * strings * 14.4);
    const int inner = static_cast<int>(k * (strings - 1) * 14.4);
    int left = 0;
    int right = 0;
    int steps = 0;
    if (mode == kNameAndDiagram || mode == kDiagramOnly) {
        const int first = m_chord.firstFret & 0x0F;
        if ((first & ~1) != 0)
            grid += 40;
        if (first >= 10)
            grid += 20;
        const int nameWidth = mode == kNameAndDiagram ? static_cast<int>(height * 1.9) * nameLength / 2 : 0;
        left = std::max(nameWidth - inner / 2, static_cast<int>(k * 14.4));
        right = std::max(grid / 2 + nameWidth, grid);
        const int diagram = static_cast<int>(k * frets * 16 / halfUnit);
        steps = mode == kNameAndDiagram ? static_cast<int>(height * 3.7 / halfUnit) + 1 + diagram : diagram + 1;
    } else if (mode == kNameOnly) {
        const int nameWidth = static_cast<int>(nameLength * height * 1.9 * kPointsPerUnit) / 2;
        left = nameWidth + 20 - inner / 2;
        right = grid / 2 + nameWidth;
        steps = static_cast<int>(height * 2.7 / halfUnit);
    }
    const int anchor = xOffset + PositionToX(GetMeasure(), GetLogicalPos());
    const int half = static_cast<int>(scale * kPointsPerUnit / 200.0 * (strings - 1) * 14.4);
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, anchor - (left + half), GetBasePitchEx(), anchor + right - half,
              GetBasePitchEx() + (2 + steps) * 256, anchor);
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CGuitarChordChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr)
        return;
    CMeasureSimplePosChunk::CreateEditShapePoints(pool, list, rect);
    if (!list.empty())
        pool->Get(list.back())->m_nWidth = static_cast<int>(GetViewScale() / 100.0 * (m_chord.GetStrings() * 14.4));
}

bool CGuitarChordChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (!OperatorRecords(op)) {
        COpGuitarChordChunkDel::DoIt(this);
        return true;
    }
    (void)rect;
    op->BeginOperation(kCaptionDelete);
    ChangeChord(op, CGuitarChunkData::NewChord(), 0);
    SetBasePitchEx(op, 0);
    // The symbol comes back as a new one: a hidden one is shown first, so
    // that its undo hides it again.
    if (IsHidden())
        SetHidden(op, false);
    op->ExecuteAtom(new COpGuitarChordChunkDel(this));
    op->FinishOperation();
    return true;
}

bool CGuitarChordChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    return AcceptsOwnTool(mode, command, flags, kCommand);
}

void CGuitarChordChunk::ChangeChord(CScoreOperator* op, const CGuitarChunkData& chord, int displayMode)
{
    if (!OperatorRecords(op)) {
        COpGuitarChordChunkChange::DoIt(this, chord, displayMode);
        return;
    }
    op->ExecuteAtom(new COpGuitarChordChunkChange(this, chord, displayMode));
}

CGuitarChordChunk* CGuitarChordChunk::Create(CScoreOperator* op, CMeasure* measure, int position)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    const uint32_t id = op->GetNewID();
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpGuitarChordChunkIns(measure, id, position));
    else
        COpGuitarChordChunkIns::DoIt(measure, id, position);
    return dynamic_cast<CGuitarChordChunk*>(measure->FindChunkByID(id));
}

CMeasureChunk* CGuitarChordChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                                  CPasteAssociationsMap* associations, const ClipboardData*,
                                                  int offset)
{
    CGuitarChordChunk* copy = Create(op, measure, offset + GetLogicalPos());
    if (copy == nullptr)
        return nullptr;
    copy->ChangeChord(op, m_chord, m_nDisplayMode);
    copy->SetBasePitchEx(op, GetBasePitchEx());
    if (associations != nullptr)
        associations->insert({GetID(), copy});
    return copy;
}

} // namespace qn
