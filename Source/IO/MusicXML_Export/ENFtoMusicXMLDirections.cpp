// The MusicXML exporter's directions: dynamics, pedals, tempo words and
// marks, accelerandi, expressions, texts, rehearsal marks, wedges and
// octave shifts, each as one `direction` between the notes of a measure.
// None of them moves the measure cursor.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "IO/MusicXML_Export/MusicXmlDirectionTables.h"
#include "IO/XML/XMLCreator.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qn {

const char* MusicXmlDynamicName(int kind)
{
    if (kind < kFirstMusicXmlDynamic || kind >= kDynaTypeCount)
        return nullptr;
    return kDynaTypes[kind].name;
}

int MusicXmlPlacement(int basePitchWord)
{
    return basePitchWord < kMusicXmlBelowThreshold ? 1 : -1;
}

double MusicXmlBeatLength(int noteValue)
{
    if (noteValue < 1 || noteValue > kMusicXmlBeatUnitCount)
        return 1.0;
    return kMusicXmlBeatLengths[noteValue - 1];
}

namespace {

// Tenths of a staff space: one tenth is 54 layout units.
constexpr double kUnitsPerTenth = 54.0;
constexpr int kLogicalMeasureWidth = 32768;

// The velocity that `sound` calls 100: that of a forte.
int ForteVelocity()
{
    return kDynaTypes[8].defaultVolume;
}

int ClampedInt(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The words of a text: its lines joined by line feeds.
CString JoinedLines(const CTextData& text)
{
    CString joined;
    const std::vector<CString>& lines = text.GetLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += "\n";
        joined += lines[i];
    }
    return joined;
}

// Opens `direction-type` for a direction's content.
void StartDirectionType(CXMLCreator& writer)
{
    writer.StartElement("direction-type", false, false);
}

// An empty element with one text attribute and, when `number` is not 0,
// a `number` attribute.
void EmptyTypedElement(CXMLCreator& writer, const char* name, const char* type, int number)
{
    writer.StartElement(name, true, true);
    writer.AddAttribute("type", CString(type));
    if (number != 0)
        writer.AddAttribute("number", number);
    writer.FinishAttributeSection();
}

// One direction holding the empty element of a numbered span.
void SpanDirection(CENFtoMusicXML& exporter, CXMLCreator& writer, int basePitch, const char* element,
                   const char* type, int number, int staffIndex)
{
    exporter.StartDirection(writer, MusicXmlPlacement(basePitch));
    StartDirectionType(writer);
    EmptyTypedElement(writer, element, type, number);
    writer.FinishElement();  // direction-type
    exporter.AddStaffElement(writer, staffIndex);
    writer.FinishElement();  // direction
}

// One direction holding `words` with one font attribute and the text.
// With a tempo above 0 the direction plays it (quarters per minute).
void WordsDirection(CENFtoMusicXML& exporter, CXMLCreator& writer, int placement, const char* attribute,
                    const char* value, const CString& text, int staffIndex, int tempo = 0)
{
    exporter.StartDirection(writer, placement);
    StartDirectionType(writer);
    writer.StartElement("words", false, true);
    writer.AddAttribute(attribute, CString(value));
    writer.FinishAttributeSection();
    writer.AddText(text);
    writer.FinishElement();  // words
    writer.FinishElement();  // direction-type
    exporter.AddStaffElement(writer, staffIndex);
    if (tempo > 0) {
        writer.StartElement("sound", true, true);
        exporter.PutTempoAttribute(writer, kQuarter, 0, tempo);
        writer.FinishAttributeSection();
    }
    writer.FinishElement();  // direction
}

// One direction holding a metronome mark, with the tempo it plays.
void MetronomeDirection(CENFtoMusicXML& exporter, CXMLCreator& writer, int placement, ENF_DURATION unit, int dots,
                        int perMinute, int staffIndex)
{
    exporter.StartDirection(writer, placement);
    StartDirectionType(writer);
    writer.StartElement("metronome", false, false);
    exporter.PutDurationWord(writer, "beat-unit", unit);
    for (int i = 0; i < dots; ++i)
        writer.StartElement("beat-unit-dot", true, false);
    writer.AddSimpleElement("per-minute", perMinute);
    writer.FinishElement();  // metronome
    writer.FinishElement();  // direction-type
    exporter.AddStaffElement(writer, staffIndex);
    writer.StartElement("sound", true, true);
    exporter.PutTempoAttribute(writer, unit, dots, perMinute);
    writer.FinishAttributeSection();
    writer.FinishElement();  // direction
}

// One direction holding a text in the element, with its enclosure (null
// for none) and the text's position and style.
void TextDirection(CENFtoMusicXML& exporter, CXMLCreator& writer, CTextChunk* chunk, const char* element,
                   const char* enclosure, int staffIndex, int cursor, int measureDuration)
{
    exporter.StartDirection(writer, MusicXmlPlacement(chunk->GetBasePitchEx()));
    StartDirectionType(writer);
    writer.StartElement(element, false, true);
    if (enclosure != nullptr)
        writer.AddAttribute("enclosure", CString(enclosure));
    CTextData text = chunk->GetData();
    exporter.AddTextData(writer, text, chunk, cursor, measureDuration);
    writer.FinishElement();  // the text's element
    writer.FinishElement();  // direction-type
    exporter.AddStaffElement(writer, staffIndex);
    writer.FinishElement();  // direction
}

} // namespace

// --- Positions.

double CENFtoMusicXML::CalculateDefaultYPosition(CMeasureChunk* chunk)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    if (measure == nullptr)
        return 0.0;
    // Wide arithmetic: a damaged file may store any line offset and count.
    const long long bottom = measure->GetBottomLinePitch();
    const long long lines = measure->GetNumStaffLines();
    const long long top = ((bottom + 2 * lines - 2) * 256) & 0xFFFF00;
    const long long word = static_cast<long long>(static_cast<uint32_t>(chunk->GetPitchEx()) & 0xFFFFFFu);
    return static_cast<double>(word - top) * measure->GetLineDistance() / 512.0 / kUnitsPerTenth;
}

double CENFtoMusicXML::CalculateRelativeXPosition(CMeasureChunk* chunk, int cursor, int measureDuration)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    if (measure == nullptr)
        return 0.0;
    // A measure without duration leaves the cursor's share out rather than
    // dividing by zero.
    const double cursorShare = measureDuration > 0 ? static_cast<double>(cursor) / measureDuration : 0.0;
    const double position = static_cast<double>(chunk->GetLogicalPos()) / kLogicalMeasureWidth;
    return measure->GetCurrentWidth() * (position - cursorShare) / kUnitsPerTenth;
}

int CENFtoMusicXML::CalculateHarmonyOffset(int position, bool allowNegative, int width, int reference)
{
    const long long offset = (static_cast<long long>(position) - reference) * width / kLogicalMeasureWidth;
    if (offset < 0 && !allowNegative)
        return 0;
    return ClampedInt(offset);
}

// --- The frame of a direction.

void CENFtoMusicXML::StartDirection(CXMLCreator& writer, int placement)
{
    writer.StartElement("direction", false, placement != 0);
    if (placement == 0)
        return;
    writer.AddAttribute("placement", CString(placement > 0 ? "below" : "above"));
    writer.FinishAttributeSection();
}

void CENFtoMusicXML::AddStaffElement(CXMLCreator& writer, int staffIndex)
{
    if (staffIndex >= 0)
        writer.AddSimpleElement("staff", staffIndex + 1);
}

// --- Dynamics and pedals.

void CENFtoMusicXML::AddDynamicsSymbol(CXMLCreator& writer, int placement, int kind, int value, int staffIndex)
{
    const char* name = MusicXmlDynamicName(kind);
    StartDirection(writer, placement);
    StartDirectionType(writer);
    writer.StartElement("dynamics", false, false);
    if (name != nullptr)
        writer.StartElement(name, true, false);
    writer.FinishElement();  // dynamics
    writer.FinishElement();  // direction-type
    AddStaffElement(writer, staffIndex);
    writer.StartElement("sound", true, true);
    // A kind without a mark has no loudness to tell.
    if (name != nullptr)
        writer.AddAttribute("dynamics", ClampedInt(static_cast<long long>(value) * 100 / ForteVelocity()));
    writer.FinishAttributeSection();
    writer.FinishElement();  // direction
}

void CENFtoMusicXML::AddDynamicsSymbol(CXMLCreator& writer, CDynaSymbolChunk* chunk, int staffIndex)
{
    if (chunk == nullptr)
        return;
    AddDynamicsSymbol(writer, MusicXmlPlacement(chunk->GetBasePitchEx()), chunk->GetKind(),
                      chunk->GetVolume(), staffIndex);
}

void CENFtoMusicXML::AddPedalSymbol(CXMLCreator& writer, CPedalChunk* chunk, int staffIndex, int staffCount)
{
    if (chunk == nullptr)
        return;
    // A keyboard's pedal marks stand under its lowest staff, wherever the
    // mark was drawn or read (between the hands it would cover the left
    // hand's notes).
    const bool lowest = staffCount > 1;
    if (lowest)
        staffIndex = staffCount - 1;
    StartDirection(writer, lowest ? 1 : MusicXmlPlacement(chunk->GetBasePitchEx()));
    StartDirectionType(writer);
    writer.StartElement("pedal", false, true);
    writer.AddAttribute("type", CString(chunk->GetKind() == CPedalChunk::kPress ? "start" : "stop"));
    writer.FinishAttributeSection();
    writer.FinishElement();  // pedal
    writer.FinishElement();  // direction-type
    AddStaffElement(writer, staffIndex);
    writer.FinishElement();  // direction
}

// --- Tempo.

void CENFtoMusicXML::AddTempoSymbol(CXMLCreator& writer, CTempoSymbolChunk* chunk, int staffIndex)
{
    if (chunk == nullptr)
        return;
    CString words;
    if (chunk->HasUncommonName())
        words = chunk->GetUncommonName();
    else if (const TempoWordRow* row = CTempoSymbolChunk::FindKind(chunk->GetKind()))
        words = row->word;
    // The word plays its tempo, as it does in the score.
    WordsDirection(*this, writer, MusicXmlPlacement(chunk->GetBasePitchEx()), "font-weight", "bold", words,
                   staffIndex, chunk->GetBPM());
}

void CENFtoMusicXML::AddAccelerando(CXMLCreator& writer, CLongChunkEnd* begin, int staffIndex)
{
    auto* data = begin != nullptr ? dynamic_cast<CAccelerandoChunkData*>(begin->GetOwner()) : nullptr;
    if (data == nullptr)
        return;
    CString words;
    switch (data->GetSubType()) {
    case CAccelerandoChunkData::kAccelerando: words = "accel."; break;
    case CAccelerandoChunkData::kDecelerando: words = "decel."; break;
    case CAccelerandoChunkData::kRitardando: words = "rit."; break;
    default: words = data->GetUncommonName(); break;
    }
    WordsDirection(*this, writer, -1, "font-style", "italic", words, staffIndex);
}

void CENFtoMusicXML::PutTempoAttribute(CXMLCreator& writer, ENF_DURATION beatUnit, int dots, int perMinute)
{
    const float length = static_cast<float>(MusicXmlBeatLength(beatUnit));
    // Each dot adds half of what the one before added; past 31 dots nothing
    // measurable is left to add.
    const float dotted = 2.0f * length - std::ldexp(length, -std::clamp(dots, 0, 31));
    const float tempo = static_cast<float>(perMinute) * dotted + 0.5f;
    // Held within the integers before it becomes one.
    writer.AddAttribute("tempo", static_cast<int>(std::clamp<double>(tempo, std::numeric_limits<int>::min(),
                                                                     std::numeric_limits<int>::max())));
}

void CENFtoMusicXML::AddTempoMark(CXMLCreator& writer, CTempoMarkChunk* chunk, int staffIndex)
{
    if (chunk == nullptr)
        return;
    int unit = kQuarter;
    int dots = 0;
    int perMinute = 0;
    chunk->GetData(unit, dots, perMinute);
    // A unit of 0 reads as a quarter, as it plays.
    if (unit < kBreve || unit > k128th)
        unit = kQuarter;
    MetronomeDirection(*this, writer, MusicXmlPlacement(chunk->GetBasePitchEx()), static_cast<ENF_DURATION>(unit),
                       dots, perMinute, staffIndex);
}

void CENFtoMusicXML::AddTempoRubato(CXMLCreator& writer, CTempoRubatoChunk* chunk, int staffIndex)
{
    if (chunk == nullptr)
        return;
    MetronomeDirection(*this, writer, MusicXmlPlacement(chunk->GetBasePitchEx()), kQuarter, 0, chunk->GetBPM(),
                       staffIndex);
}

// --- Words.

void CENFtoMusicXML::AddExpression(CXMLCreator& writer, CExpressionChunk* chunk, int staffIndex)
{
    if (chunk == nullptr)
        return;
    WordsDirection(*this, writer, MusicXmlPlacement(chunk->GetBasePitchEx()), "font-weight", "bold",
                   chunk->GetText(), staffIndex);
}

void CENFtoMusicXML::AddTextData(CXMLCreator& writer, CTextData& text, CMeasureSimplePosChunk* chunk, int cursor,
                                 int measureDuration)
{
    writer.AddAttribute("relative-x", CalculateRelativeXPosition(chunk, cursor, measureDuration));
    writer.AddAttribute("default-y", CalculateDefaultYPosition(chunk));
    if (m_pScore != nullptr) {
        // An index outside the table reads the first style.
        const tagETextStyle& style = m_pScore->GetTextStyles().GetAt(text.GetStyle());
        const char* face = style.font.lfFaceName;
        writer.AddAttribute("font-family",
                            CString(std::string(face, strnlen(face, sizeof style.font.lfFaceName)).c_str()));
        writer.AddAttribute("font-style", CString(style.font.lfItalic != 0 ? "italic" : "normal"));
        writer.AddAttribute("font-size", static_cast<int>(std::llabs(static_cast<long long>(style.font.lfHeight))));
        writer.AddAttribute("font-weight", CString(style.font.lfWeight >= 700 ? "bold" : "normal"));
        writer.AddAttribute("color", static_cast<unsigned>(style.colour));
    }
    writer.FinishAttributeSection();
    writer.AddText(JoinedLines(text));
}

void CENFtoMusicXML::AddRehearsalMark(CXMLCreator& writer, CRehearsalChunk* chunk, int staffIndex, int cursor,
                                      int measureDuration)
{
    if (chunk != nullptr)
        TextDirection(*this, writer, chunk, "rehearsal", "rectangle", staffIndex, cursor, measureDuration);
}

void CENFtoMusicXML::AddText(CXMLCreator& writer, CTextChunk* chunk, int staffIndex, int cursor, int measureDuration)
{
    if (chunk != nullptr)
        TextDirection(*this, writer, chunk, "words", nullptr, staffIndex, cursor, measureDuration);
}

// --- Wedges and octave shifts: numbered spans.

void CENFtoMusicXML::AddHairpinStart(CXMLCreator& writer, CDynamicCommonChunkData* data, int staffIndex)
{
    if (data == nullptr)
        return;
    if (const int number = m_wedgeNumbers.Assign(data->GetID()))
        SpanDirection(*this, writer, data->GetBasePitchEx(), "wedge",
                      data->GetSubType() == 1 ? "crescendo" : "diminuendo", number, staffIndex);
}

void CENFtoMusicXML::AddHairpinEnd(CXMLCreator& writer, CDynamicCommonChunkData* data, int staffIndex)
{
    if (data == nullptr)
        return;
    if (const int number = m_wedgeNumbers.Remove(data->GetID()))
        SpanDirection(*this, writer, data->GetBasePitchEx(), "wedge", "stop", number, staffIndex);
}

void CENFtoMusicXML::AddAll8Start(CXMLCreator& writer, CAll8ChunkData* data, int staffIndex)
{
    if (data == nullptr)
        return;
    if (const int number = m_octaveShiftNumbers.Assign(data->GetID()))
        SpanDirection(*this, writer, data->GetBasePitchEx(), "octave-shift",
                      data->GetSubType() == CAll8ChunkData::kAlta ? "down" : "up", number, staffIndex);
}

void CENFtoMusicXML::AddAll8End(CXMLCreator& writer, CAll8ChunkData* data, int staffIndex)
{
    if (data == nullptr)
        return;
    if (const int number = m_octaveShiftNumbers.Remove(data->GetID()))
        SpanDirection(*this, writer, data->GetBasePitchEx(), "octave-shift", "stop", number, staffIndex);
}

} // namespace qn
