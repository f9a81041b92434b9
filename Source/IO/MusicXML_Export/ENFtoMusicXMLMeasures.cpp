// The exporter's measures and their attributes: the measure loop with its
// time cursor, and the attributes elements.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "IO/XML/XMLCreator.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Settings/Voices.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qn {

namespace {

// The largest divisions value written: every duration of a measure (at most
// 64 whole notes of a 64/1 time) stays far inside the int range.
constexpr long long kMaxDivisions = 10LL * 65536;

// Sign, line and octave change of the clef types 1 to 14 (0: none written).
struct ClefRow
{
    const char* sign;
    int line;
    int octaveChange;
};
constexpr std::array<ClefRow, CClefChunk::kClefTypes + 1> kClefRows{{
    {"G", 2, 0},           // any other type
    {"G", 2, 0},           // 1 treble
    {"F", 4, 0},           // 2 bass
    {"C", 2, 0},           // 3 mezzo-soprano
    {"C", 3, 0},           // 4 alto
    {"C", 4, 0},           // 5 tenor
    {"G", 2, 1},           // 6 treble ottava alta
    {"G", 2, -1},          // 7 treble ottava bassa
    {"F", 4, 1},           // 8 bass ottava alta
    {"F", 4, -1},          // 9 bass ottava bassa
    {"percussion", 0, 0},  // 10
    {"TAB", 5, 0},         // 11
    {"C", 1, 0},           // 12 soprano
    {"F", 3, 0},           // 13 baritone (F clef)
    {"C", 5, 0},           // 14 baritone (C clef)
}};

// Standard tuning of six strings, line 1 (the lowest) first.
constexpr std::array<const char*, 6> kTuningSteps{"E", "A", "D", "G", "B", "E"};
constexpr std::array<int, 6> kTuningOctaves{3, 3, 4, 4, 4, 5};

// Diatonic steps of a chromatic transposition of -11 to 11 semitones.
constexpr std::array<int, 23> kDiatonicSteps{-6, -6, -5, -5, -4, -3, -3, -2, -2, -1, -1, 0,
                                             1,  1,  2,  2,  3,  4,  4,  5,  5,  6,  6};

long long Gcd(long long a, long long b)
{
    while (b != 0) {
        const long long r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// The effective beat type of a time signature: the beats for a symbol.
int BeatTypeOf(const CTimeSignatureChunk* time)
{
    return time->GetDenominator() != 0 ? time->GetDenominator() : time->GetNumerator();
}

bool SameKey(const CKeySignatureChunk* a, const CKeySignatureChunk* b)
{
    return a->GetAccidentalKind() == b->GetAccidentalKind() && a->GetAccidentalCount() == b->GetAccidentalCount();
}

CMeasure* MeasureOf(const CENFtoMusicXML::CMusicXMLPart& part, size_t staff, int index)
{
    return part.m_staves[staff] != nullptr ? part.m_staves[staff]->GetMeasure(index) : nullptr;
}

// The laid-out line the system begins; null when it begins none.
CENFSystem* LineBegunBy(const CSystem* system)
{
    CPart* scorePart = system != nullptr ? system->GetPart() : nullptr;
    CENFSystem* line = scorePart != nullptr ? scorePart->FindSystem(system) : nullptr;
    return line != nullptr && line->GetFirstSystem() == system ? line : nullptr;
}

template <typename Data>
Data* OwnerOf(CMeasureChunk* chunk)
{
    auto* marker = dynamic_cast<CLongChunkEnd*>(chunk);
    return marker != nullptr ? dynamic_cast<Data*>(marker->GetOwner()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Durations

int CENFtoMusicXML::DivisionsFor(const CPart* part)
{
    long long lcm = 1;
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    for (int j = 0; manager != nullptr && j < manager->GetNumOfStaffs(); ++j) {
        const CStaff* staff = manager->GetStaffRef(j);
        for (int i = 0; staff != nullptr && i < staff->GetNumOfMeasures(); ++i) {
            const CMeasure* measure = staff->GetMeasure(i);
            if (measure == nullptr)
                continue;
            for (const CMeasureChunk* chunk : measure->GetChunks()) {
                const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
                if (event == nullptr)
                    continue;
                for (const CDurationChunk* voice : event->GetVoices()) {
                    if (voice == nullptr)
                        continue;
                    const long long need = voice->CalculateOptimalDurationDivision();
                    if (need <= 0 || need > kMaxDivisions)
                        return static_cast<int>(kMaxDivisions);
                    lcm = lcm / Gcd(lcm, need) * need;
                    if (10 * lcm > kMaxDivisions)
                        return static_cast<int>(kMaxDivisions);
                }
            }
        }
    }
    // Every measure's length must be whole too: a beat type finer than the
    // notes (3/16 of quarters) asks for more.
    const CStaff* top = manager != nullptr && manager->GetNumOfStaffs() > 0 ? manager->GetStaffRef(0) : nullptr;
    for (int i = 0; top != nullptr && i < top->GetNumOfMeasures(); ++i) {
        const CMeasure* measure = top->GetMeasure(i);
        const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
        const CTimeSignatureChunk* time = system != nullptr ? system->GetTimeSignature() : nullptr;
        if (time == nullptr || time->GetNumerator() <= 0 || BeatTypeOf(time) <= 0)
            continue;
        const long long beatType = BeatTypeOf(time);
        const long long need = beatType / Gcd(40LL * time->GetNumerator(), beatType);
        if (need > 1) {
            lcm = lcm / Gcd(lcm, need) * need;
            if (10 * lcm > kMaxDivisions)
                return static_cast<int>(kMaxDivisions);
        }
    }
    return static_cast<int>(10 * lcm);
}

int CENFtoMusicXML::MeasureDuration(const CTimeSignatureChunk* time, int divisions)
{
    const long long quarter = divisions;
    if (time == nullptr)
        return static_cast<int>(std::min<long long>(4 * quarter, INT_MAX));
    const long long beats = time->GetNumerator();
    const long long beatType = BeatTypeOf(time);
    if (beats <= 0 || beatType <= 0)
        return static_cast<int>(std::min<long long>(4 * quarter, INT_MAX));
    return static_cast<int>(std::min<long long>(4 * quarter * beats / beatType, INT_MAX));
}

// ---------------------------------------------------------------------------
// Parts and measures

void CENFtoMusicXML::AddParts(CXMLCreator& writer)
{
    for (CMusicXMLPart& part : m_parts)
        AddPart(writer, part);
}

void CENFtoMusicXML::AddPart(CXMLCreator& writer, CMusicXMLPart& part)
{
    m_lyricLines.clear();
    m_carries.clear();
    m_carriedWhole.clear();
    m_pendingLine = nullptr;
    writer.AddSeparator();
    writer.StartElement("part", false, true);
    writer.AddAttribute("id", part.m_strId);
    writer.FinishAttributeSection();
    const int measures = part.m_staves.front()->GetNumOfMeasures();
    int completions = 0;
    bool restateTime = false;
    for (int i = 0; i < measures; ++i) {
        const bool joined = i + 1 < measures && CompletesBar(part, i + 1);
        AddMeasure(writer, part, i, completions, joined, restateTime);
        restateTime = joined && BeginsTimeSignature(part, i + 1);
        if (joined)
            ++i;
    }
    writer.FinishElement();
}

bool CENFtoMusicXML::CompletesBar(const CMusicXMLPart& part, int measureIndex) const
{
    if (measureIndex <= 0)
        return false;
    const CMeasure* top = MeasureOf(part, 0, measureIndex);
    const CMeasure* before = MeasureOf(part, 0, measureIndex - 1);
    const CSystem* system = top != nullptr ? top->GetSystem() : nullptr;
    const CSystem* previous = before != nullptr ? before->GetSystem() : nullptr;
    if (system == nullptr || previous == nullptr || system->GetPrevSystem() != previous)
        return false;
    bool completes = false;
    MeasureLength(system, &completes);
    bool previousShort = false;
    MeasureLength(previous, &previousShort);
    // A pickup stays a measure of its own, and so does a part written as
    // several bars of rest.  A part that completes the bar while a new time
    // signature begins at its barline (the last bar of an introduction and
    // the pickup of the movement's new metre) is still that one bar: its
    // time stands in the measure's middle, after the barline.
    if (!completes || previousShort || system->GetMultiRest() > 1 || previous->GetMultiRest() > 1)
        return false;
    // A measure cannot begin or end an ending in its middle.
    const CBarlineChunk* between = system->GetBegBarline();
    if (between == nullptr || between != previous->GetEndBarline() || between->GetAltRepeatNum() != 0 ||
        between->GetAltRepeatEnd())
        return false;
    // A line may begin there at a plain barline (the edition carries the
    // rest of the bar over): the line break is written at the next
    // measure.  A repeat or double barline at a line's start stays a
    // measure's end, where readers place its repeat.
    const int type = between->GetBarlineType();
    return LineBegunBy(system) == nullptr || type == kBarlineSingle || type == kBarlineNone;
}

bool CENFtoMusicXML::BeginsTimeSignature(const CMusicXMLPart& part, int measureIndex) const
{
    const CMeasure* top = MeasureOf(part, 0, measureIndex);
    const CSystem* system = top != nullptr ? top->GetSystem() : nullptr;
    const CTimeSignatureChunk* time = system != nullptr ? system->GetTimeSignature() : nullptr;
    return measureIndex != 0 && time != nullptr && time->IsFirst(system);
}

int CENFtoMusicXML::TimeToDivisions(long long time) const
{
    constexpr long long kQuarterTime = kWholeNoteTime / 4;
    const long long scaled = (std::max(time, 0LL) * m_nDivisions + kQuarterTime / 2) / kQuarterTime;
    return static_cast<int>(std::min<long long>(scaled, INT_MAX));
}

long long CENFtoMusicXML::WrittenBarTime(const CSystem* system, long long signatureTime)
{
    // The choices of MeasureLength, in time units.
    if (system == nullptr)
        return signatureTime;
    const long long content = system->GetPickupTime();
    if (content > 0 && content < signatureTime)
        return content;
    if (system->GetFavouriteSystemParam(CSystem::kLockToTimeSignature) != 0)
        return signatureTime;
    const long long own = system->PlanContentTime();
    return own > 0 ? own : signatureTime;
}

int CENFtoMusicXML::MeasureLength(const CSystem* system, bool* pickup) const
{
    if (pickup != nullptr)
        *pickup = false;
    const CTimeSignatureChunk* time = system != nullptr ? system->GetTimeSignature() : nullptr;
    const int length = MeasureDuration(time, m_nDivisions);
    const uint32_t content = system != nullptr ? system->GetPickupTime() : 0;
    const int written = TimeToDivisions(content);
    if (written > 0 && written < length) {
        if (pickup != nullptr)
            *pickup = true;
        return written;
    }
    // A system that plays as long as its content, not its time signature's
    // bar (the parts of a bar a repeat barline splits), is written so long;
    // the part that completes a bar begun before it counts no bar of its
    // own.  The bar completed is the one the part before began, under that
    // part's time signature: a new time signature may begin at the barline
    // between them.
    if (system == nullptr || system->GetFavouriteSystemParam(CSystem::kLockToTimeSignature) != 0)
        return length;
    const int own = TimeToDivisions(system->PlanContentTime());
    if (own <= 0)
        return length;
    const CSystem* previous = system->GetPrevSystem();
    if (pickup != nullptr && own < length && previous != nullptr &&
        previous->GetFavouriteSystemParam(CSystem::kLockToTimeSignature) == 0 &&
        std::abs(TimeToDivisions(previous->PlanContentTime()) + own -
                 MeasureDuration(previous->GetTimeSignature(), m_nDivisions)) <= 1)
        *pickup = true;
    return own;
}

void CENFtoMusicXML::AddMeasure(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex, int& completions,
                                bool joined, bool restateTime)
{
    const CMeasure* firstMeasure = MeasureOf(part, 0, measureIndex);
    CSystem* system = firstMeasure != nullptr ? firstMeasure->GetSystem() : nullptr;
    if (system == nullptr)
        return;
    const CMeasure* secondMeasure = joined ? MeasureOf(part, 0, measureIndex + 1) : nullptr;
    CSystem* second = secondMeasure != nullptr ? secondMeasure->GetSystem() : nullptr;
    if (measureIndex != 0)
        writer.AddSeparator();
    const int copies = second != nullptr ? 1 : std::max(system->GetMultiRest(), 1);
    CBarlineChunk* begin = system->GetBegBarline();
    bool pickup = false;
    int duration = MeasureLength(system, &pickup);
    // A pickup is as long as most staves hold, a staff holding more cut at
    // its bar line; any other bar is as long as its notes need.
    if (!pickup && MeasureOf(part, 0, measureIndex + (second != nullptr ? 2 : 1)) == nullptr)
        duration = LengthWithOverflow(part, measureIndex, duration);
    // The part of a bar that a barline inside it splits off is no bar of
    // its own: the bars after it keep the numbers they have without the
    // split.  It joins the part before it in one measure, the barline
    // written in the middle; where it cannot (an ending's barline, a repeat
    // or double barline at a line's start) it is a measure of its own,
    // named apart ("X1", "X2" in the part), since a number twice in a part
    // would join the two measures for a reader going from parts to times.
    const bool completion = pickup && measureIndex > 0;
    if (completion || second != nullptr)
        ++completions;
    const int firstNumber =
        (begin != nullptr ? begin->GetNumber() : measureIndex + 1) - completions + (second != nullptr ? 1 : 0);
    const int staffCount = static_cast<int>(part.m_staves.size());
    const CSystem* last = second != nullptr ? second : system;

    for (int b = 0; b < copies; ++b) {
        writer.StartElement("measure", false, true);
        if (b == 0 && completion)
            writer.AddAttribute("number", CString(("X" + std::to_string(completions)).c_str()));
        else
            writer.AddAttribute("number", firstNumber + b);
        if (b == 0 && pickup)
            writer.AddAttribute("implicit", CString("yes"));
        if (b == 0) {
            const int width = system->GetCurrentWidth() + (second != nullptr ? second->GetCurrentWidth() : 0);
            writer.AddAttribute("width", width / 54);
        }
        writer.FinishAttributeSection();
        if (b == 0) {
            // A line the second part of the measure before began breaks
            // here, unless this measure begins a line of its own.
            CENFSystem* line = LineBegunBy(system);
            if (line == nullptr)
                line = m_pendingLine;
            m_pendingLine = LineBegunBy(second);
            if (line != nullptr)
                AddPrintNewSystem(writer, line, part);
            else
                AddPrintNoNewSystem(writer);
            if (system->IsFirst()) {
                SaveInitialMeasureAttributes(writer, part, measureIndex);
                PutScoreTempo(writer);
            }
            SaveMeasureAttributeChanges(writer, part, measureIndex, restateTime);
            if (begin != nullptr)
                AddBarlineInfo(writer, begin, true);
        }

        int cursor = 0;
        for (int j = 0; j < staffCount; ++j)
            AddStaffMeasure(writer, part, measureIndex, j, duration, cursor);
        if (cursor < duration)
            MoveBy(writer, duration - cursor);
        SaveMeasureAttributeEnd(writer, part, measureIndex);
        if (second != nullptr) {
            // The second part is written from the barline on, its times
            // counted from there, with a time signature it begins (stated
            // again, hidden, at the next measure's start).
            AddMiddleBarline(writer, second->GetBegBarline());
            int rest = MeasureLength(second, nullptr);
            if (MeasureOf(part, 0, measureIndex + 2) == nullptr)
                rest = LengthWithOverflow(part, measureIndex + 1, rest);
            SaveMeasureAttributeChanges(writer, part, measureIndex + 1);
            cursor = 0;
            for (int j = 0; j < staffCount; ++j)
                AddStaffMeasure(writer, part, measureIndex + 1, j, rest, cursor);
            if (cursor < rest)
                MoveBy(writer, rest - cursor);
            SaveMeasureAttributeEnd(writer, part, measureIndex + 1);
        }
        if (b == copies - 1 && last->GetEndBarline() != nullptr)
            AddBarlineInfo(writer, last->GetEndBarline(), false);
        writer.FinishElement();
    }
}

void CENFtoMusicXML::PutScoreTempo(CXMLCreator& writer)
{
    const int bpm = m_pScore != nullptr ? m_pScore->GetDefaultTempoBPM() : kFileDefaultTempo;
    if (bpm <= 0 || bpm == kFileDefaultTempo)
        return;
    writer.StartElement("sound", true, true);
    PutTempoAttribute(writer, kQuarter, 0, bpm);
    writer.FinishAttributeSection();
}

void CENFtoMusicXML::MoveBy(CXMLCreator& writer, int delta)
{
    if (delta == 0)
        return;
    writer.StartElement(delta < 0 ? "backup" : "forward", false, false);
    writer.AddSimpleElement("duration", delta < 0 ? -delta : delta);
    writer.FinishElement();
}

namespace {

// A rest that stands for the whole measure: an undotted whole rest outside
// tuplets at the measure's start.
bool IsWholeRestAt(const CDurationChunk* chunk, int start)
{
    return start == 0 && chunk->GetType() == CRestChunk::kType && chunk->GetDuration() == kWhole &&
           chunk->GetNumDots() == 0 && chunk->GetTupletCount() == 0;
}

} // namespace

bool CENFtoMusicXML::CarryFits(int staffIndex, int voice, int begin, int end) const
{
    // What a tie carries into the voice fills it from the bar line on.
    const auto tied = m_carries.find({staffIndex, voice});
    if (tied != m_carries.end() && begin < tied->second.duration)
        return false;
    const auto carried = m_carriedWhole.find({staffIndex, voice});
    if (carried != m_carriedWhole.end())
        for (const CarriedWhole& whole : carried->second)
            if (begin < whole.end && whole.offset < end)
                return false;
    return true;
}

CMusicXmlLeftOut& CENFtoMusicXML::LeftOutOf(int measureIndex, int staffIndex, int voice)
{
    for (CMusicXmlLeftOut& out : m_leftOut)
        if (out.measure == measureIndex && out.staff == staffIndex && out.voice == voice)
            return out;
    CMusicXmlLeftOut out;
    out.measure = measureIndex;
    out.staff = staffIndex;
    out.voice = voice;
    m_leftOut.push_back(out);
    return m_leftOut.back();
}

int CENFtoMusicXML::LengthWithOverflow(const CMusicXMLPart& part, int measureIndex, int length) const
{
    int written = length;
    for (size_t j = 0; j < part.m_staves.size(); ++j) {
        const CMeasure* measure = MeasureOf(part, j, measureIndex);
        const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
        if (system == nullptr || system->GetMultiRest() > 1)
            continue;
        std::vector<CMeasure::PlannedStart> starts;
        const uint32_t content = measure->PlanTimePositions(starts);
        const uint32_t pickup = system->GetPickupTime();
        const uint32_t lead = pickup > content ? pickup - content : 0;
        for (const CMeasure::PlannedStart& planned : starts) {
            const int start = TimeToDivisions(planned.time + lead);
            if (start < length || planned.event->GetGraceType() != kGraceNone)
                continue;
            for (int v = 0; v < 4; ++v)
                if (const CDurationChunk* chunk = planned.event->GetVoiceChunk(v))
                    written = std::max(written, start + std::max(chunk->CalculateMusicXMLDuration(m_nDivisions), 0));
        }
    }
    return written;
}

void CENFtoMusicXML::AddStaffMeasure(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex, int j, int length,
                                     int& cursor)
{
    const int staffCount = static_cast<int>(part.m_staves.size());
    CMeasure* measure = MeasureOf(part, static_cast<size_t>(j), measureIndex);
    if (measure == nullptr)
        return;
    const int number = staffCount == 1 ? -1 : j;

    // The times of the plain events, as the measure gives them; they grow
    // along the list.  In a pickup a staff that holds less than the others
    // leads to the bar line: its notes end where the measure does.
    std::vector<CMeasure::PlannedStart> starts;
    const uint32_t content = measure->PlanTimePositions(starts);
    const CSystem* system = measure->GetSystem();
    const uint32_t pickup = system != nullptr ? system->GetPickupTime() : 0;
    const uint32_t lead = pickup > content ? pickup - content : 0;
    const int contentEnd = std::min(TimeToDivisions(content + lead), length);
    std::map<const CVerticalEventChunk*, int> startOf;
    std::map<const CVerticalEventChunk*, int> plannedOf;  // not held at the bar line
    for (const CMeasure::PlannedStart& planned : starts) {
        plannedOf[planned.event] = TimeToDivisions(planned.time + lead);
        startOf[planned.event] = std::min(plannedOf[planned.event], length);
    }

    // Each chunk of the list stands where the next plain event does (after
    // the last one: where the content ends): a direction or clef before the
    // notes it precedes, a grace event at the note it leads to.
    const std::vector<CMeasureChunk*> chunks(measure->GetChunks().begin(), measure->GetChunks().end());
    std::vector<int> at(chunks.size(), contentEnd);
    std::array<int, 4> inVoice{};  // plain chunks of each voice
    int next = contentEnd;
    for (size_t k = chunks.size(); k-- > 0;) {
        at[k] = next;
        if (chunks[k]->GetType() != CVerticalEventChunk::kType)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunks[k]);
        const auto found = startOf.find(event);
        if (event->GetGraceType() != kGraceNone || found == startOf.end())
            continue;
        at[k] = found->second;
        next = found->second;
        for (int v = 0; v < 4; ++v)
            if (event->GetVoiceChunk(v) != nullptr)
                ++inVoice[static_cast<size_t>(v)];
    }
    // A tempo change is written at the time it plays, read from its place
    // between the events around it: inside a note of its own staff where
    // it stands over a held note.
    for (size_t k = 0; k < chunks.size(); ++k)
        if (const ITempoChange* change = AsTempoChange(chunks[k]))
            at[k] = std::clamp(TimeToDivisions(static_cast<long long>(change->GetMidiTimePos()) + lead), 0, length);

    // The next measure of the staff, where what a cut note leaves may go.
    CMeasure* following = MeasureOf(part, static_cast<size_t>(j), measureIndex + 1);
    const CSystem* followingSystem = following != nullptr ? following->GetSystem() : nullptr;
    const bool mayCarry = following != nullptr && followingSystem != nullptr &&
                          followingSystem->GetMultiRest() <= 1 && system != nullptr && system->GetMultiRest() <= 1;
    std::vector<CMeasure::PlannedStart> followingStarts;
    int followingLength = -1;
    // Where the voice's first plain chunk starts in the next measure (found
    // only when a note is cut).
    const auto freeInFollowing = [&](int v) {
        if (followingLength < 0) {
            following->PlanTimePositions(followingStarts);
            followingLength = MeasureLength(followingSystem, nullptr);
        }
        for (const CMeasure::PlannedStart& planned : followingStarts)
            if (planned.event->GetVoiceChunk(v) != nullptr)
                return std::min(TimeToDivisions(planned.time), followingLength);
        return followingLength;
    };

    bool wroteAny = false;
    // What notes of the measure before left at its bar line, tied in.
    for (int v = 0; v < 4; ++v) {
        const auto carried = m_carries.find({j, v});
        if (carried == m_carries.end())
            continue;
        MoveBy(writer, -cursor);
        NoteSpan span;
        span.duration = std::min(carried->second.duration, length);
        span.tieIn = true;
        AddStem(writer, carried->second.stem, number, staffCount, false, part, span);
        cursor = span.duration;
        m_carries.erase(carried);
        wroteAny = true;
    }
    // The notes of the measure before that began at its bar line or past
    // it, each at its own time in this measure.
    for (int v = 0; v < 4; ++v) {
        const auto carried = m_carriedWhole.find({j, v});
        if (carried == m_carriedWhole.end())
            continue;
        for (const CarriedWhole& whole : carried->second) {
            if (whole.offset >= length)
                break;
            MoveBy(writer, whole.offset - cursor);
            NoteSpan span;
            if (whole.chunk->GetVoice() != v)
                span.voice = v;
            span.duration = std::min(whole.chunk->CalculateMusicXMLDuration(m_nDivisions), length - whole.offset);
            AddStem(writer, whole.chunk, number, staffCount, true, part, span);
            cursor = whole.offset + span.duration;
            wroteAny = true;
        }
        m_carriedWhole.erase(carried);
    }

    for (size_t k = 0; k < chunks.size(); ++k) {
        CMeasureChunk* chunk = chunks[k];
        // A direction or clef change is written at its place.
        const auto place = [&] {
            MoveBy(writer, at[k] - cursor);
            cursor = at[k];
        };
        switch (chunk->GetType()) {
        case CVerticalEventChunk::kType: {
            auto* event = static_cast<CVerticalEventChunk*>(chunk);
            const bool grace = event->GetGraceType() != kGraceNone;
            const int start = at[k];
            int first = -1;
            for (int v = 0; v < 4; ++v) {
                CDurationChunk* occupant = event->GetVoiceChunk(v);
                if (occupant == nullptr)
                    continue;
                const bool lyrics = grace || first < 0;
                if (first < 0)
                    first = v;
                MoveBy(writer, start - cursor);
                cursor = start;
                if (grace) {
                    if (occupant->GetType() == CStemChunk::kType)
                        AddStem(writer, static_cast<CStemChunk*>(occupant), number, staffCount, true, part);
                    else if (occupant->GetType() == CTabulatureStemChunk::kType)
                        AddTabulatureStem(writer, static_cast<CTabulatureStemChunk*>(occupant), number,
                                          staffCount, true);
                    wroteAny = true;
                    continue;
                }
                const int own = occupant->CalculateMusicXMLDuration(m_nDivisions);
                // A chunk that starts at the bar line or beyond goes on at its
                // time in the next measure when its voice is free there so
                // long (the bar keeps its length, and every later note its
                // time); else it has no room.
                if (own > 0 && start >= length && mayCarry && pickup == 0 &&
                    occupant->GetType() == CStemChunk::kType && plannedOf.count(event) != 0) {
                    const int offset = plannedOf[event] - length;
                    // Its own voice first; when that one plays there, a
                    // voice of the staff that is silent so long.
                    int into = -1;
                    for (int step = 0; step < 4 && into < 0; ++step) {
                        const int w = (v + step) % 4;
                        if (offset + own <= freeInFollowing(w) && CarryFits(j, w, offset, offset + own))
                            into = w;
                    }
                    if (into >= 0) {
                        m_carriedWhole[{j, into}].push_back({static_cast<CStemChunk*>(occupant), offset, offset + own});
                        continue;
                    }
                }
                if (own > 0 && start >= length) {
                    CMusicXmlLeftOut& out = LeftOutOf(measureIndex, j, v);
                    ++(occupant->GetType() == CRestChunk::kType ? out.rests : out.notes);
                    continue;
                }
                NoteSpan span;
                int written = own;
                if (inVoice[static_cast<size_t>(v)] == 1 && IsWholeRestAt(occupant, start)) {
                    // A whole rest alone in its voice rests for the measure.
                    span.duration = written = length;
                    AddRest(writer, static_cast<CRestChunk*>(occupant), number, lyrics, span, true);
                    cursor = start + written;
                    wroteAny = true;
                    continue;
                }
                if (start + own > length) {
                    written = length - start;
                    span.duration = written;
                    int carried = 0;
                    if (mayCarry && occupant->GetType() == CStemChunk::kType) {
                        const int left = std::min(start + own - length, freeInFollowing(v));
                        if (left > 0) {
                            span.tieOut = true;
                            m_carries[{j, v}] = {static_cast<CStemChunk*>(occupant), left};
                            carried = left;
                        }
                    }
                    // A rest's time the voice's next measure does not need
                    // is no loss; a note's is.
                    if (carried < start + own - length && occupant->GetType() != CRestChunk::kType) {
                        CMusicXmlLeftOut& out = LeftOutOf(measureIndex, j, v);
                        ++out.shortened;
                        out.lostDivisions += start + own - length - carried;
                    }
                }
                switch (occupant->GetType()) {
                case CStemChunk::kType:
                    AddStem(writer, static_cast<CStemChunk*>(occupant), number, staffCount, lyrics, part, span);
                    break;
                case CTabulatureStemChunk::kType:
                    AddTabulatureStem(writer, static_cast<CTabulatureStemChunk*>(occupant), number, staffCount,
                                      lyrics, span);
                    break;
                case CRestChunk::kType:
                    AddRest(writer, static_cast<CRestChunk*>(occupant), number, lyrics, span);
                    break;
                default:
                    break;
                }
                cursor = start + written;
                wroteAny = true;
            }
            break;
        }
        case CClefChunk::kType:
            if (chunk->GetLogicalPos() != 0 || measureIndex != 0) {
                place();
                AddClefChange(writer, static_cast<CClefChunk*>(chunk), j, staffCount);
            }
            break;
        case CAccelerandoChunkData::kBeginType:
            place();
            AddAccelerando(writer, static_cast<CLongChunkEnd*>(chunk), j);
            break;
        case CAll8ChunkData::kBeginType:
            place();
            if (auto* octave = OwnerOf<CAll8ChunkData>(chunk))
                AddAll8Start(writer, octave, j);
            break;
        case CAll8ChunkData::kEndType:
            place();
            if (auto* octave = OwnerOf<CAll8ChunkData>(chunk))
                AddAll8End(writer, octave, j);
            break;
        case CCrescendoChunkData::kBeginType:
        case CHairpinChunkData::kBeginType:
            place();
            if (auto* wedge = OwnerOf<CDynamicCommonChunkData>(chunk))
                AddHairpinStart(writer, wedge, j);
            break;
        case CCrescendoChunkData::kEndType:
        case CHairpinChunkData::kEndType:
            place();
            if (auto* wedge = OwnerOf<CDynamicCommonChunkData>(chunk))
                AddHairpinEnd(writer, wedge, j);
            break;
        case CDynaSymbolChunk::kType:
            place();
            AddDynamicsSymbol(writer, static_cast<CDynaSymbolChunk*>(chunk), j);
            break;
        case CExpressionChunk::kType:
            place();
            AddExpression(writer, static_cast<CExpressionChunk*>(chunk), j);
            break;
        case CRehearsalChunk::kType:
            place();
            AddRehearsalMark(writer, static_cast<CRehearsalChunk*>(chunk), j, cursor, length);
            break;
        case CPedalChunk::kType:
            place();
            AddPedalSymbol(writer, static_cast<CPedalChunk*>(chunk), j, staffCount);
            break;
        case CTempoMarkChunk::kType:
            place();
            AddTempoMark(writer, static_cast<CTempoMarkChunk*>(chunk), j);
            break;
        case CTempoSymbolChunk::kType:
            place();
            AddTempoSymbol(writer, static_cast<CTempoSymbolChunk*>(chunk), j);
            break;
        case CTempoRubatoChunk::kType:
            place();
            AddTempoRubato(writer, static_cast<CTempoRubatoChunk*>(chunk), j);
            break;
        case CTextChunk::kType:
            place();
            AddText(writer, static_cast<CTextChunk*>(chunk), j, cursor, length);
            break;
        default:
            break;
        }
    }
    // A staff that holds nothing in the measure rests for all of it.
    if (!wroteAny) {
        MoveBy(writer, -cursor);
        writer.StartElement("note", false, false);
        writer.StartElement("rest", true, true);
        writer.AddAttribute("measure", CString("yes"));
        writer.FinishAttributeSection();
        writer.AddSimpleElement("duration", length);
        writer.AddSimpleElement("voice", 4 * (j + 1) - 3);
        if (number >= 0)
            writer.AddSimpleElement("staff", j + 1);
        writer.FinishElement();
        cursor = length;
    }
}

// ---------------------------------------------------------------------------
// Attributes

void CENFtoMusicXML::SaveInitialMeasureAttributes(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex)
{
    const size_t staves = part.m_staves.size();
    writer.StartElement("attributes", false, false);
    writer.AddSimpleElement("divisions", m_nDivisions);
    SaveKeySignatures(writer, part, measureIndex);
    SaveTimeSignatures(writer, part, measureIndex);
    if (staves >= 2)
        writer.AddSimpleElement("staves", static_cast<int>(staves));
    for (size_t s = 0; s < staves; ++s) {
        CMeasure* first = MeasureOf(part, s, 0);
        AddClef(writer, first != nullptr ? first->GetBeginingClef() : nullptr,
                staves >= 2 ? static_cast<int>(s) : -1);
    }
    for (size_t s = 0; s < staves; ++s)
        if (CMeasure* first = MeasureOf(part, s, 0))
            AddStaffDetails(writer, first, static_cast<int>(s));
    for (CStaff* staff : part.m_staves)
        AddTranspose(writer, *staff);
    for (size_t s = 0; s < staves; ++s)
        if (CMeasure* first = MeasureOf(part, s, 0))
            AddMeasureStyle(writer, first, static_cast<int>(s), true);
    writer.FinishElement();
}

void CENFtoMusicXML::SaveMeasureAttributeChanges(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex,
                                                  bool restateTime)
{
    const size_t staves = part.m_staves.size();
    CMeasure* top = MeasureOf(part, 0, measureIndex);
    const bool timeBegins = BeginsTimeSignature(part, measureIndex);
    bool timeChange = timeBegins || restateTime;
    bool sizeChange = false;
    for (size_t s = 0; s < staves; ++s) {
        const CMeasure* measure = MeasureOf(part, s, measureIndex);
        const CMeasure* prev = measure != nullptr ? measure->GetPrevMeasure() : nullptr;
        if (prev != nullptr &&
            (prev->GetLineDistance() != measure->GetLineDistance() || prev->IsVisible() != measure->IsVisible()))
            sizeChange = true;
    }
    const CMeasure* firstOfStaff = MeasureOf(part, 0, 0);
    const CKeySignatureChunk* firstKey = firstOfStaff != nullptr ? firstOfStaff->GetKeySignature() : nullptr;

    writer.StartElement("attributes", false, false);
    for (size_t s = 0; s < staves; ++s) {
        bool keyChange = false;
        if (s == 0 && top != nullptr) {
            const CKeySignatureChunk* key = top->GetKeySignature();
            keyChange = key != nullptr && key->IsFirst(top) &&
                        !(measureIndex == 0 && firstKey != nullptr && SameKey(key, firstKey));
        }
        if (keyChange)
            SaveKeySignatures(writer, part, measureIndex);
        if (timeChange)
            SaveTimeSignatures(writer, part, measureIndex, timeBegins);
        if (sizeChange) {
            for (size_t t = 0; t < staves; ++t) {
                CMeasure* measure = MeasureOf(part, t, measureIndex);
                const CMeasure* prev = measure != nullptr ? measure->GetPrevMeasure() : nullptr;
                if (prev != nullptr && prev->GetLineDistance() != measure->GetLineDistance())
                    AddStaffDetails(writer, measure, static_cast<int>(t));
            }
        }
        if (CMeasure* measure = MeasureOf(part, s, measureIndex))
            AddMeasureStyle(writer, measure, static_cast<int>(s), true);
        timeChange = false;
        sizeChange = false;
    }
    writer.FinishElement();
}

void CENFtoMusicXML::SaveMeasureAttributeEnd(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex)
{
    const size_t staves = part.m_staves.size();
    bool repeat = false;
    for (size_t s = 0; s < staves; ++s) {
        const CMeasure* measure = MeasureOf(part, s, measureIndex);
        repeat = repeat || (measure != nullptr && measure->IsRepeatLast());
    }
    if (!repeat)
        return;
    writer.StartElement("attributes", false, false);
    for (size_t s = 0; s < staves; ++s)
        if (CMeasure* measure = MeasureOf(part, s, measureIndex))
            AddMeasureStyle(writer, measure, static_cast<int>(s), false);
    writer.FinishElement();
}

void CENFtoMusicXML::SaveKeySignatures(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex)
{
    const size_t staves = part.m_staves.size();
    const CMeasure* top = MeasureOf(part, 0, measureIndex);
    CKeySignatureChunk* key = top != nullptr ? top->GetKeySignature() : nullptr;
    bool shared = true;
    for (size_t s = 1; s < staves && key != nullptr; ++s) {
        const CMeasure* measure = MeasureOf(part, s, measureIndex);
        const CKeySignatureChunk* other = measure != nullptr ? measure->GetKeySignature() : nullptr;
        if (other != nullptr && !SameKey(other, key))
            shared = false;
    }
    if (shared) {
        AddKeySignature(writer, key, -1);
        return;
    }
    for (size_t s = 0; s < staves; ++s) {
        const CMeasure* measure = MeasureOf(part, s, measureIndex);
        AddKeySignature(writer, measure != nullptr ? measure->GetKeySignature() : nullptr, static_cast<int>(s));
    }
}

void CENFtoMusicXML::SaveTimeSignatures(CXMLCreator& writer, CMusicXMLPart& part, int measureIndex, bool shown)
{
    const size_t staves = part.m_staves.size();
    const CMeasure* top = MeasureOf(part, 0, measureIndex);
    CTimeSignatureChunk* time = top != nullptr ? top->GetTimeSignature() : nullptr;
    bool shared = true;
    for (size_t s = 1; s < staves; ++s) {
        const CMeasure* measure = MeasureOf(part, s, measureIndex);
        const CTimeSignatureChunk* other = measure != nullptr ? measure->GetTimeSignature() : nullptr;
        if (other == nullptr)
            continue;
        if (time == nullptr || other->GetNumerator() != time->GetNumerator() ||
            BeatTypeOf(other) != BeatTypeOf(time))
            shared = false;
    }
    if (shared) {
        AddTimeSignature(writer, time, -1, shown);
        return;
    }
    for (size_t s = 0; s < staves; ++s) {
        const CMeasure* measure = MeasureOf(part, s, measureIndex);
        AddTimeSignature(writer, measure != nullptr ? measure->GetTimeSignature() : nullptr, static_cast<int>(s),
                         shown);
    }
}

void CENFtoMusicXML::AddKeySignature(CXMLCreator& writer, CKeySignatureChunk* key, int number)
{
    const CKeySignatureChunk* prev = key != nullptr ? key->GetPrevKeySignature() : nullptr;
    if (key != nullptr && prev != nullptr && SameKey(key, prev))
        return;
    writer.StartElement("key", false, number >= 0);
    if (number >= 0) {
        writer.AddAttribute("number", number + 1);
        writer.FinishAttributeSection();
    }
    if (prev != nullptr) {
        int cancel = prev->GetAccidentalCount();
        if (prev->GetAccidentalKind() == key->GetAccidentalKind())
            cancel -= key->GetAccidentalCount();
        if (cancel > 0)
            writer.AddSimpleElement("cancel", prev->GetAccidentalKind() == CKeySignatureChunk::kFlats ? -cancel
                                                                                                   : cancel);
    }
    int fifths = 0;
    if (key != nullptr)
        fifths = key->GetAccidentalKind() == CKeySignatureChunk::kSharps ? key->GetAccidentalCount()
                                                                        : -key->GetAccidentalCount();
    writer.AddSimpleElement("fifths", fifths);
    writer.FinishElement();
}

void CENFtoMusicXML::AddTimeSignature(CXMLCreator& writer, CTimeSignatureChunk* time, int number, bool shown)
{
    // Only a signature the score shows is printed: a hidden one, or the
    // 4/4 a score without any plays in, is stated for its time alone.
    shown = shown && time != nullptr && !time->IsHidden();
    const bool symbol = time != nullptr && time->GetDenominator() == 0;
    writer.StartElement("time", false, number >= 0 || symbol || !shown);
    if (number >= 0)
        writer.AddAttribute("number", number + 1);
    if (symbol)
        writer.AddAttribute("symbol", CString(time->GetNumerator() == 2 ? "cut" : "common"));
    if (!shown)
        writer.AddAttribute("print-object", CString("no"));
    writer.FinishAttributeSection();
    writer.AddSimpleElement("beats", time != nullptr ? time->GetNumerator() : 4);
    writer.AddSimpleElement("beat-type", time != nullptr ? BeatTypeOf(time) : 4);
    writer.FinishElement();
}

void CENFtoMusicXML::AddClef(CXMLCreator& writer, CClefChunk* clef, int number)
{
    writer.StartElement("clef", false, number >= 0);
    if (number >= 0) {
        writer.AddAttribute("number", number + 1);
        writer.FinishAttributeSection();
    }
    if (clef == nullptr) {
        writer.AddSimpleElement("sign", CString("none"));
    } else {
        const int type = clef->GetClefType();
        const ClefRow& row = kClefRows[type >= 1 && type <= CClefChunk::kClefTypes ? static_cast<size_t>(type) : 0];
        writer.AddSimpleElement("sign", CString(row.sign));
        if (row.line != 0)
            writer.AddSimpleElement("line", row.line);
        if (row.octaveChange != 0)
            writer.AddSimpleElement("clef-octave-change", row.octaveChange);
    }
    writer.FinishElement();
}

void CENFtoMusicXML::AddClefChange(CXMLCreator& writer, CClefChunk* clef, int staffIndex, int staffCount)
{
    writer.StartElement("attributes", false, false);
    AddClef(writer, clef, staffCount >= 2 ? staffIndex : -1);
    writer.FinishElement();
}

void CENFtoMusicXML::AddStaffDetails(CXMLCreator& writer, CMeasure* measure, int number)
{
    writer.StartElement("staff-details", false, true);
    if (number >= 0)
        writer.AddAttribute("number", number + 1);
    writer.AddAttribute("print-object", CString(measure->IsVisible() ? "yes" : "no"));
    writer.FinishAttributeSection();
    const bool tablature = measure->IsTabulatureMeasure();
    if (tablature || measure->IsPercussionMeasure())
        writer.AddSimpleElement("staff-lines", measure->GetRealNumStaffLines());
    if (tablature) {
        const int lines = measure->GetNumStaffLines();
        for (int line = 1; line <= lines; ++line) {
            // Beyond six strings the tuning goes on from the top string.
            const size_t row = static_cast<size_t>(std::min(line, 6) - 1);
            writer.StartElement("staff-tuning", false, true);
            writer.AddAttribute("line", line);
            writer.FinishAttributeSection();
            writer.AddSimpleElement("tuning-step", CString(kTuningSteps[row]));
            writer.AddSimpleElement("tuning-octave", kTuningOctaves[row] - (lines == 6 ? 0 : 1));
            writer.FinishElement();
        }
    }
    if (measure->IsVisible())
        writer.AddSimpleElement("staff-size", measure->GetLineDistance() * 10 / 54);
    writer.FinishElement();
}

void CENFtoMusicXML::AddMeasureStyle(CXMLCreator& writer, CMeasure* measure, int number, bool start)
{
    const CSystem* system = measure->GetSystem();
    const int rests = system != nullptr ? system->GetMultiRest() : 0;
    const bool multiRest = start && rests != 0;
    if (!multiRest && !measure->IsRepeatLast())
        return;
    writer.StartElement("measure-style", false, true);
    writer.AddAttribute("number", number + 1);
    writer.FinishAttributeSection();
    if (multiRest) {
        writer.AddSimpleElement("multiple-rest", rests);
    } else {
        writer.StartElement("measure-repeat", false, true);
        writer.AddAttribute("type", CString(start ? "start" : "stop"));
        writer.FinishAttributeSection();
        writer.FinishElement();
    }
    writer.FinishElement();
}

void CENFtoMusicXML::AddTranspose(CXMLCreator& writer, CStaff& staff)
{
    const CMidiInstrument* instrument = StaffInstrument(&staff, 0);
    int semitones = instrument != nullptr ? instrument->GetTransposition() : 0;
    // The instrument's own transposition, or its staff template's.
    if (semitones == CMidiInstrument::kNoTransposition) {
        const tagVoice* entry = staff.GetTemplateVoice();
        semitones = entry != nullptr ? entry->nTranspose : 0;
    }
    if (semitones == 0)
        return;
    const int chromatic = semitones % 12;
    writer.StartElement("transpose", false, false);
    writer.AddSimpleElement("diatonic", kDiatonicSteps[static_cast<size_t>(chromatic + 11)]);
    writer.AddSimpleElement("chromatic", chromatic);
    writer.AddSimpleElement("octave-change", semitones / 12);
    writer.FinishElement();
}

void CENFtoMusicXML::AddEmptyRest(CXMLCreator& writer)
{
    writer.StartElement("note", false, false);
    writer.StartElement("rest", true, false);
    writer.AddSimpleElement("duration", 4 * m_nDivisions);
    writer.AddSimpleElement("voice", 1);
    writer.FinishElement();
}

} // namespace qn
