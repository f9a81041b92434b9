// The MusicXML importer's directions, barlines and print: hairpins,
// dynamics, pedal marks, metronome marks and tempo words from "direction";
// barline styles and repeats from "barline"; system and page breaks from
// "print".
//
// A direction whose staff number is below 1 names no staff and is skipped;
// repeat counts stay within 1 to 32 (playback keeps its passes in 32-bit
// masks); every logical position stays inside its measure.
#include "IO/MusicXML_Import/MusicXMLImport.h"

#include "IO/MusicXML_Import/MusicXMLImportTables.h"
#include "IO/XML/QNXmlDocument.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// The importer's log statements name the importer, whichever of its files
// writes them.
#define QN_IMPORT_LOG(severity)                                                                  \
    ::qn::LogMessage("Source/IO/MusicXML_Import/MusicXMLImport", __LINE__, ::qn::LogSeverity::severity) \
        .stream()

namespace qn {

bool CMusicXMLImport::Import_measure_direction(CQNXmlElement* element, int partIndex, int measureIndex,
                                               long long time)
{
    if (!HasChildren(element))
        return false;
    int staffEntry = 0;
    int voice = -1;
    // The placement of the direction holds for the marks it carries that
    // give none of their own.
    const DirectionPlacement outer = m_directionPlacement;
    m_directionPlacement = PlacementOf(element);
    struct Restore
    {
        DirectionPlacement& placement;
        DirectionPlacement value;
        ~Restore() { placement = value; }
    } restore{m_directionPlacement, outer};
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (child->m_strName == "staff") {
            const int number = ElementValue(child);
            // Staff numbers count from 1: anything lower names no staff.
            if (number < 1)
                return false;
            staffEntry = number - 1;
        } else if (child->m_strName == "voice") {
            voice = static_cast<int>((static_cast<long long>(ElementValue(child)) - 1) % 4);
        }
    }
    // The tempo a direction's sound gives goes to the tempo mark or word it
    // shows; without one it is kept as the words' own tempo or, without
    // words, as a mark that is not shown.
    const CQNXmlElement* sound = FindChild(element, "sound");
    m_nDirectionTempo = sound != nullptr ? SoundTempo(sound) : 0;
    m_bDirectionTempoTaken = false;
    m_strDirectionWords = CString();
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (child->m_strName == "direction-type")
            Import_measure_direction_directiontype(child, partIndex, measureIndex, time, staffEntry, voice);
    }
    if (m_nDirectionTempo > 0 && !m_bDirectionTempoTaken)
        InsertSoundTempo(partIndex, measureIndex, time, staffEntry, m_nDirectionTempo, m_strDirectionWords);
    m_nDirectionTempo = 0;
    m_strDirectionWords = CString();
    return true;
}

int CMusicXMLImport::SoundTempo(const CQNXmlElement* sound)
{
    CString text;
    if (sound == nullptr || !sound->Attribute("tempo", text))
        return 0;
    const char* begin = text.GetString();
    char* end = nullptr;
    const double tempo = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(tempo) || tempo <= 0)
        return 0;
    return static_cast<int>(std::lround(std::clamp(tempo, static_cast<double>(kMinSoundTempo),
                                                   static_cast<double>(kMaxSoundTempo))));
}

bool CMusicXMLImport::Import_measure_sound(CQNXmlElement* element, int partIndex, int measureIndex, long long time)
{
    const int tempo = SoundTempo(element);
    if (tempo <= 0)
        return false;
    // A tempo that shows nothing at the very start is the piece's own.
    if (measureIndex == 0 && time == 0) {
        m_pScore->SetDefaultTempoDirect(kQuarter, 0, tempo);
        return true;
    }
    return InsertSoundTempo(partIndex, measureIndex, time, 0, tempo, CString());
}

bool CMusicXMLImport::InsertSoundTempo(int partIndex, int measureIndex, long long time, int staffEntry, int tempo,
                                       const CString& words)
{
    CMeasure* measure = GetEntryMeasure(partIndex, staffEntry, measureIndex);
    if (measure == nullptr)
        return false;
    if (!words.IsEmpty()) {
        // The words the model has no kind for are shown as written, by the
        // kind whose usual tempo lies nearest to the one they play.
        int kind = CTempoSymbolChunk::kFirstKind;
        for (const TempoWordRow& row : kTempoWords)
            if (row.defaultTempo > 0 &&
                std::abs(row.defaultTempo - tempo) < std::abs(CTempoSymbolChunk::FindKind(kind)->defaultTempo - tempo))
                kind = row.kind;
        CTempoSymbolChunk* symbol =
            CTempoSymbolChunk::Create(m_pOperator, measure, kind, NotePlace(time), m_pOperator->GetNewID());
        if (symbol == nullptr)
            return false;
        symbol->SetUncommonNameDirect(words);
        symbol->SetValue(tempo);
        KeepTempoAtItsTime(symbol, time);
        return true;
    }
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(m_pOperator, measure, NotePlace(time), m_pOperator->GetNewID());
    if (mark == nullptr)
        return false;
    mark->SetData(kQuarter, 0, tempo, false);
    KeepTempoAtItsTime(mark, time);
    return true;
}

bool CMusicXMLImport::Import_measure_direction_directiontype(CQNXmlElement* element, int partIndex,
                                                             int measureIndex, long long time, int staffEntry,
                                                             int voice)
{
    if (!HasChildren(element))
        return false;
    for (CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const CString& name = child->m_strName;
        if (name == "wedge")
            Import_measure_direction_directiontype_wedge(child, partIndex, measureIndex, time, staffEntry, voice);
        else if (name == "dynamics")
            Import_measure_direction_directiontype_dynamic(child, partIndex, measureIndex, time, staffEntry);
        else if (name == "pedal")
            Import_measure_direction_directiontype_pedal(child, partIndex, measureIndex, time, staffEntry);
        else if (name == "metronome")
            Import_measure_direction_directiontype_metronome(child, partIndex, measureIndex, time, staffEntry);
        else if (name == "words")
            Import_measure_direction_directiontype_words(child, partIndex, measureIndex, time, staffEntry);
    }
    return true;
}

bool CMusicXMLImport::Import_measure_direction_directiontype_dynamic(CQNXmlElement* element, int partIndex,
                                                                     int measureIndex, long long time,
                                                                     int staffEntry)
{
    CMeasure* measure = GetEntryMeasure(partIndex, staffEntry, measureIndex);
    return Import__dynamic(element, measure, MarkingPlace(time));
}

CMusicXMLImport::DirectionPlacement CMusicXMLImport::PlacementOf(const CQNXmlElement* element)
{
    CString placement;
    if (element == nullptr || !element->Attribute("placement", placement))
        return DirectionPlacement::Unplaced;
    if (placement == "above")
        return DirectionPlacement::Above;
    if (placement == "below")
        return DirectionPlacement::Below;
    return DirectionPlacement::Unplaced;
}

bool CMusicXMLImport::DynamicsBelow(const CQNXmlElement* element) const
{
    // A dynamic stands below its staff, between the staves of a piano
    // part, unless the file puts it above (vocal parts keep theirs above
    // the staff, clear of the lyrics).
    DirectionPlacement placement = PlacementOf(element);
    if (placement == DirectionPlacement::Unplaced)
        placement = m_directionPlacement;
    return placement != DirectionPlacement::Above;
}

bool CMusicXMLImport::Import__dynamic(CQNXmlElement* element, CMeasure* measure, int position)
{
    if (element == nullptr || measure == nullptr)
        return false;
    const bool below = DynamicsBelow(element);
    bool made = false;
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        int kind = XmlLookUp(kXmlDynamics, child->m_strName, 0);
        const bool asWritten = kind == 0;
        if (asWritten)
            kind = XmlLookUp(kXmlDynamicsShownAsWritten, child->m_strName, 0);
        if (kind == 0) {
            AddNotice(kNoticeDynamicsLeftOut);
            continue;
        }
        CDynaSymbolChunk* mark = CDynaSymbolChunk::Create(m_pOperator, measure, kind, ClampPlace(position));
        if (mark == nullptr)
            continue;
        if (asWritten)
            mark->SetUncommonNameDirect(child->m_strName);
        if (below) {
            mark->SetBasePitchEx(m_pOperator, CDynaSymbolChunk::kBelowBasePitch);
            m_dynamicsBelow.push_back(mark);
        }
        made = true;
    }
    return made;
}

bool CMusicXMLImport::Import_measure_direction_directiontype_wedge(CQNXmlElement* element, int partIndex,
                                                                   int measureIndex, long long time,
                                                                   int staffEntry, int voice)
{
    if (element->m_pFirstAttribute == nullptr)
        return false;
    CString value;
    int type = 0;
    if (element->Attribute("type", value)) {
        if (value == "crescendo")
            type = 1;
        else if (value == "diminuendo")
            type = 2;
        else if (value == "stop")
            type = 3;
    }
    long long index = 0;
    if (element->Attribute("number", value))
        index = static_cast<long long>(TextValue(value)) - 1;
    if (index < 0 || index >= kSlotCount || type == 0)
        return false;
    CMeasure* measure = GetEntryMeasure(partIndex, staffEntry, measureIndex);
    if (measure == nullptr)
        return false;
    SWedgeSlot& slot = m_wedgeSlots[index];
    if (type != 3) {
        slot.m_nKind = type;
        slot.m_pMeasure = measure;
        slot.m_nPosition = NotePlace(time);
        slot.m_bBelow = DynamicsBelow(element);
        return true;
    }
    if (slot.m_pMeasure == nullptr)
        return true;
    const int begin = ClampPlace(static_cast<long long>(slot.m_nPosition) - 1);
    const int end = ClampPlace(PlaceOf(time + 1));
    // A stop before its start (a backup behind the start) gives nothing.
    if (IsPlaceAfter(measure, end, slot.m_pMeasure, begin)) {
        CHairpinChunkData* hairpin = CHairpinChunkData::Create(m_pOperator, slot.m_pMeasure, begin, measure, end,
                                                               slot.m_nKind == 1 ? 1 : 2);
        if (hairpin != nullptr) {
            hairpin->SetVoiceDirect(voice);
            if (slot.m_bBelow)
                hairpin->SetBasePitchExOp(m_pOperator, CHairpinChunkData::kBelowBasePitch);
        }
    }
    slot = SWedgeSlot();
    return true;
}

bool CMusicXMLImport::Import_measure_direction_directiontype_pedal(CQNXmlElement* element, int partIndex,
                                                                   int measureIndex, long long time, int staffEntry)
{
    if (element->m_pFirstAttribute == nullptr)
        return false;
    int kind = 1;
    CString type;
    if (element->Attribute("type", type)) {
        if (type == "start")
            kind = 1;
        else if (type == "stop")
            kind = 0;
    }
    CMeasure* measure = GetEntryMeasure(partIndex, staffEntry, measureIndex);
    if (measure == nullptr)
        return false;
    CPedalChunk::Create(m_pOperator, measure, kind, NotePlace(time));
    return true;
}

bool CMusicXMLImport::Import_measure_direction_directiontype_metronome(CQNXmlElement* element, int partIndex,
                                                                       int measureIndex, long long time,
                                                                       int staffEntry)
{
    if (!HasChildren(element))
        return false;
    int unit = 0;
    int dots = 0;
    int perMinute = 120;
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        const CString& name = child->m_strName;
        if (name == "beat-unit") {
            unit = NoteValueForType(child->m_strText);
        } else if (name == "beat-unit-dot") {
            dots = std::min(dots + 1, CDurationChunk::kMaxDots);
        } else if (name == "per-minute") {
            try {
                perMinute = std::stoi(std::string(child->m_strText.GetString()), nullptr, 10);
            } catch (const std::logic_error&) {
                QN_IMPORT_LOG(Error) << "MusicXml import: cannot convert " << child->m_strText.GetString()
                                     << " to tempo value";
            }
        }
    }
    CMeasure* measure = GetEntryMeasure(partIndex, staffEntry, measureIndex);
    if (measure == nullptr)
        return false;
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(m_pOperator, measure, NotePlace(time), m_pOperator->GetNewID());
    if (mark == nullptr)
        return false;
    mark->ChangeData(m_pOperator, unit == 0 ? 4 : unit, dots, std::clamp(perMinute, 30, 200));
    KeepTempoAtItsTime(mark, time);
    // The mark shows the direction's tempo; its sound adds none.
    m_bDirectionTempoTaken = true;
    return true;
}

bool CMusicXMLImport::Import_measure_direction_directiontype_words(CQNXmlElement* element, int partIndex,
                                                                   int measureIndex, long long time, int staffEntry)
{
    const int kind = XmlLookUp(kXmlTempoWords, element->m_strText, 0);
    if (kind == 0) {
        // Words of a direction that plays a tempo are that tempo's text.
        if (m_nDirectionTempo > 0) {
            if (!m_strDirectionWords.IsEmpty())
                m_strDirectionWords += " ";
            m_strDirectionWords += element->m_strText;
            return false;
        }
        QN_IMPORT_LOG(Error) << "MusicXML import: invalid Tempo Symbol word " << element->m_strText.GetString();
        return false;
    }
    CMeasure* measure = GetEntryMeasure(partIndex, staffEntry, measureIndex);
    if (measure == nullptr)
        return false;
    CTempoSymbolChunk* symbol =
        CTempoSymbolChunk::Create(m_pOperator, measure, kind, NotePlace(time), m_pOperator->GetNewID());
    if (symbol == nullptr)
        return false;
    KeepTempoAtItsTime(symbol, time);
    // The word plays the tempo the direction's sound gives, not its usual one.
    if (m_nDirectionTempo > 0 && !m_bDirectionTempoTaken) {
        symbol->SetValue(m_nDirectionTempo);
        m_bDirectionTempoTaken = true;
    }
    return true;
}

void CMusicXMLImport::KeepTempoAtItsTime(const CMeasureChunk* chunk, long long time)
{
    if (chunk != nullptr)
        m_tempoPlaces[chunk] = static_cast<long double>(time) * m_nTicksNum / m_nTicksDen;
}

namespace {

// The place in the measure whose time, read between the vertical events
// around it, comes nearest to `target`: the place of an event of that time
// when there is one, else a place between the events before and after.
int PlaceForTime(const CMeasure& measure, int target, int current)
{
    long long t0 = 0;
    long long x0 = 0;
    long long t1 = measure.GetTimeLength();
    long long x1 = CMusicXMLImport::kMeasureWidth;
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetTimePos() == target)
            return event->GetLogicalPos();
        if (event->GetTimePos() > target) {
            t1 = event->GetTimePos();
            x1 = event->GetLogicalPos();
            break;
        }
        t0 = event->GetTimePos();
        x0 = event->GetLogicalPos();
    }
    const long long dt = t1 - t0;
    const long long dx = x1 - x0;
    if (dt <= 0 || dx <= 1 || target < t0)
        return current;
    // The first place whose (truncated) reading is not before the time:
    // a little late at most, never in the division before.
    return static_cast<int>(std::min(x0 + ((target - t0) * dx + dt - 1) / dt, x1 - 1));
}

// The place of a clef of the time `target`: after every event of the
// measure that starts before that time and before the first one at or
// after it (and the grace events that lead to it).
int ClefPlaceForTime(const CMeasure& measure, int target, int current)
{
    long long before = -1;
    long long after = -1;
    long long graceRun = -1;  // the first of the grace events just before
    for (const CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone) {
            if (graceRun < 0)
                graceRun = event->GetLogicalPos();
            continue;
        }
        if (event->GetTimePos() >= target) {
            after = graceRun >= 0 ? graceRun : event->GetLogicalPos();
            break;
        }
        graceRun = -1;
        before = event->GetLogicalPos();
    }
    if (after >= 0)
        return after - 1 > before ? static_cast<int>(after - 1) : current;
    return current <= before && before + 1 < CMusicXMLImport::kMeasureWidth ? static_cast<int>(before + 1) : current;
}

} // namespace

void CMusicXMLImport::KeepClefAtItsTime(const CMeasureChunk* chunk, long long time)
{
    if (chunk != nullptr)
        m_clefPlaces[chunk] = static_cast<long double>(time) * m_nTicksNum / m_nTicksDen;
}

void CMusicXMLImport::PlaceTimedMarksAtTheirTimes()
{
    if (m_tempoPlaces.empty() && m_clefPlaces.empty())
        return;
    // Only chunks still found in a measure are moved: the map's keys are
    // compared, never followed.
    for (SXmlPart* part : m_parts) {
        for (SStaffEntry* entry : part->m_staves) {
            if (entry == nullptr || entry->m_pStaff == nullptr)
                continue;
            for (int index = 0; index < entry->m_pStaff->GetNumOfMeasures(); ++index) {
                CMeasure* measure = entry->m_pStaff->GetMeasure(index);
                if (measure == nullptr)
                    continue;
                std::vector<CMeasureChunk*> timed;
                for (CMeasureChunk* chunk : measure->GetChunks())
                    if (m_tempoPlaces.count(chunk) != 0 || m_clefPlaces.count(chunk) != 0)
                        timed.push_back(chunk);
                for (CMeasureChunk* chunk : timed) {
                    const bool clef = m_clefPlaces.count(chunk) != 0;
                    const long double exact =
                        (clef ? m_clefPlaces[chunk] : m_tempoPlaces[chunk]) * measure->GetTimeLength() / kMeasureWidth;
                    const int target = static_cast<int>(std::llround(exact));
                    const int place = clef ? ClefPlaceForTime(*measure, target, chunk->GetLogicalPos())
                                           : PlaceForTime(*measure, target, chunk->GetLogicalPos());
                    if (place != chunk->GetLogicalPos())
                        chunk->MoveTo(m_pOperator, place);
                }
            }
        }
    }
    m_tempoPlaces.clear();
    m_clefPlaces.clear();
}

void CMusicXMLImport::LowerDynamicsUnderNotes()
{
    // A mark below the staff stands under the notes it applies to: under
    // the lowest head or stem end of the first event at or after it, with
    // a space between, when they reach lower than its usual place.
    constexpr int kRoom = 5 * 256;  // the mark's ascent and a space
    for (CDynaSymbolChunk* mark : m_dynamicsBelow) {
        const CMeasure* measure = mark->GetMeasure();
        const CVerticalEventChunk* event =
            measure != nullptr ? measure->FindClosestVerticalEvent(mark->GetLogicalPos(), 1) : nullptr;
        if (event == nullptr)
            continue;
        long long lowest = mark->GetBasePitchEx() + kRoom;
        for (const CDurationChunk* chunk : event->GetVoices()) {
            if (chunk == nullptr)
                continue;
            const int end = chunk->GetDownEnd(false);
            if ((end & kPitchExBandMask) == kPitchExOwnStaff)
                lowest = std::min<long long>(lowest, end);
        }
        const long long base = lowest - kRoom;
        if (base < mark->GetBasePitchEx())
            mark->SetBasePitchEx(m_pOperator, static_cast<int>(std::max<long long>(base, kPitchExOwnStaff)));
    }
    m_dynamicsBelow.clear();
}

int CMusicXMLImport::BarlineTypeForStyle(int type, int style, int repeatDirection)
{
    switch (style) {
    case 4:
    case 7:
        return type == kBarlineSingle ? kBarlineDouble : type;
    case 5:
        if (repeatDirection == 1) {
            if (type == kBarlineBeginRepeat)
                return kBarlineDoubleRepeat;
            return type == kBarlineSingle ? kBarlineEndRepeat : type;
        }
        return type == kBarlineSingle ? kBarlineFinal : type;
    case 6:
        if (repeatDirection != 2)
            return type;
        switch (type) {
        case kBarlineSingle: return kBarlineBeginRepeat;
        case kBarlineDouble: return kBarlineBeginRepeatAfterDouble;
        case kBarlineFinal: return kBarlineBeginRepeatAfterFinal;
        case kBarlineEndRepeat: return kBarlineDoubleRepeat;
        default: return type;
        }
    default:
        return type;
    }
}

bool CMusicXMLImport::Import_measure_barline(CQNXmlElement* element, int measureIndex)
{
    CString location("right");
    element->Attribute("location", location);
    if (location != "right" && location != "left")
        return false;
    CSystemManager* systems = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    CSystem* system = systems != nullptr && measureIndex >= 0 ? systems->GetSystemRef(measureIndex) : nullptr;
    CBarlineChunk* barline = nullptr;
    if (system != nullptr)
        barline = location == "right" ? system->GetEndBarline() : system->GetBegBarline();
    if (barline == nullptr || !HasChildren(element))
        return false;

    int style = 0;
    int repeatDirection = 0;
    int repeatCount = 2;
    for (const CQNXmlElement* child = element->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
        if (child->m_strName == "bar-style") {
            style = XmlLookUp(kXmlBarStyles, child->m_strText, style);
        } else if (child->m_strName == "repeat") {
            CString value;
            if (child->Attribute("direction", value)) {
                if (value == "backward")
                    repeatDirection = 1;
                else if (value == "forward")
                    repeatDirection = 2;
            }
            if (child->Attribute("times", value) && TextValue(value) >= 1)
                repeatCount = std::min(TextValue(value), kMaxRepeatCount);
        }
    }
    const int type = barline->GetBarlineType();
    const int changed = BarlineTypeForStyle(type, style, repeatDirection);
    if (changed != type)
        barline->SetPropertyDirect(kBarlineParamType, changed);
    if (style == 6 && repeatDirection == 2)
        barline->SetProperty(m_pOperator, kBarlineParamRepeatCount, repeatCount);
    return true;
}

bool CMusicXMLImport::Import_measure_print(CQNXmlElement* element, CSystem* system)
{
    if (element == nullptr || system == nullptr || system->GetBegBarline() == nullptr)
        return false;
    CString value;
    const bool noNewSystem = element->Attribute("new-system", value) && value == "no";
    value = CString();
    const bool newPage = element->Attribute("new-page", value) && value != "no";
    const int breakKind = newPage ? 1 : noNewSystem ? 2 : 0;
    system->GetBegBarline()->SetProperty(m_pOperator, kBarlineParamBreak, breakKind);
    return true;
}

} // namespace qn
