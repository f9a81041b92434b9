// One voice of a MIDI measure written as notation: note values, dots, ties,
// tuplets and the rests between them.
#include "MIDI/ToScore/Midi2Score.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qn {

namespace {

constexpr int kWholeUnits = 512;
constexpr long long kSmallestUnits = 4;    // a 128th note
constexpr long long kLargestValue = 1024;  // a breve
constexpr int kMaxDots = 3;

// The scale of one MIDI measure: ticks to units and units to the fraction
// of the measure the score's insertion takes.
struct Scale
{
    explicit Scale(const CMidiMeasure* midiMeasure)
    {
        const CMidiSystem* system = midiMeasure != nullptr ? midiMeasure->GetSystem() : nullptr;
        if (system == nullptr)
            return;
        den = system->GetDenominator();
        beat = midiMeasure->GetBeatDuration();
        measure = midiMeasure->GetMeasureDuration();
        beatUnits = den > 0 ? kWholeUnits / den : 0;
        valid = den > 0 && beat > 0 && measure > 0 && beatUnits > 0;
        if (valid)
            measureUnits = Raw(measure);
    }
    // A time or a length in ticks as units, truncated.
    long long Raw(long ticks) const
    {
        return static_cast<long long>(std::trunc(static_cast<double>(ticks) * (512.0 / den) / beat));
    }
    // The same on the grid of the smallest note value: the nearest point,
    // and a point closer to either end of the measure than one 128th is
    // that end, so that no piece shorter than a 128th is left over.
    long long Point(long ticks) const
    {
        const long long units = std::clamp(Raw(ticks), 0LL, measureUnits);
        if (units < kSmallestUnits)
            return 0;
        if (measureUnits - units < kSmallestUnits)
            return measureUnits;
        return (units + kSmallestUnits / 2) / kSmallestUnits * kSmallestUnits;
    }
    // Whether a time lies on the grid of the smallest note value, within a
    // tick (at most a quarter of a 128th) for ticks that cannot hold it
    // exactly: tuplets lie off it.
    bool OnGrid(long ticks) const
    {
        const double perTick = (512.0 / den) / beat;
        const double units = static_cast<double>(ticks) * perTick;
        const double nearest = std::round(units / kSmallestUnits) * kSmallestUnits;
        return std::abs(units - nearest) <= std::min(perTick, kSmallestUnits / 4.0) + 1e-9;
    }
    // The fraction of the measure at a time in units.
    double Fraction(long long units) const
    {
        return (static_cast<double>(beat) / static_cast<double>(measure)) *
               (static_cast<double>(units) / static_cast<double>(beatUnits));
    }

    int den = 0;
    long beat = 0;
    long measure = 0;
    int beatUnits = 0;
    long long measureUnits = 0;
    bool valid = false;
};

// A truncated length in units that is a note value, allowing for the one
// unit that the truncation of ticks may have taken.
bool IsNearlyWritable(long long units)
{
    return CMidi2Score::IsWritable(units) || CMidi2Score::IsWritable(units + 1);
}

bool IsPowerOfTwo(long long units)
{
    return units >= kSmallestUnits && units <= kLargestValue && (units & (units - 1)) == 0;
}

bool IsNearlyPowerOfTwo(long long units)
{
    return IsPowerOfTwo(units) || IsPowerOfTwo(units + 1);
}

long long WritableOf(long long units)
{
    return CMidi2Score::IsWritable(units) ? units : units + 1;
}

// The insertion the tests have the score refuse (-1: none).
int g_refusedInsertion = -1;
// The insertions of notes the score refused since the count was reset.
int g_failedInsertions = 0;

bool InsertionRefused()
{
    if (g_refusedInsertion < 0)
        return false;
    return g_refusedInsertion-- == 0;
}

CNoteChunk* AsNote(CNoteBaseChunk* note)
{
    return note != nullptr && note->GetType() == CNoteChunk::kType ? static_cast<CNoteChunk*>(note) : nullptr;
}

void Tie(CScoreOperator* op, CNoteBaseChunk* from, CNoteBaseChunk* to)
{
    CNoteChunk* earlier = AsNote(from);
    if (earlier != nullptr && to != nullptr && AsNote(to) != nullptr)
        earlier->TieWith(op, to, false);
}

// The splitting shared by notes and rests.  A span (start and length in
// units) is written as note values: a span that is one writable value is
// cut only at the division times inside it; any other span is cut at beat
// boundaries, the beat halved for what lies within one beat.  Consecutive
// note pieces are tied; rests are not.
class Splitter
{
public:
    Splitter(CScoreOperator* op, CMeasure* scoreMeasure, CMidiMeasure* midiMeasure, int pitch, int voice,
             bool rest)
        : m_op(op), m_measure(scoreMeasure), m_scale(midiMeasure), m_pitch(pitch), m_voice(voice), m_rest(rest)
    {
    }

    struct Written
    {
        CNoteBaseChunk* first = nullptr;
        CNoteBaseChunk* last = nullptr;
    };

    Written OnBeats(long long c, long long d, long long e, const std::list<int>* divisionTimes)
    {
        Written out;
        if (d <= 0 || e < kSmallestUnits || m_measure == nullptr || !m_scale.valid)
            return out;
        const long long h = c + d;
        const long long m = c / e * e;
        const long long l = h / e * e;
        if (m == l || (l == h && m + e == l)) {
            // Within one beat.
            if (CMidi2Score::IsWritable(d))
                return OnDivTimes(c, d, e, divisionTimes);
            return OnBeats(c, d, e / 2, Inner(divisionTimes));
        }
        const long long b = c == m ? c : m + e;
        const Written a = Part(c, b - c, e, divisionTimes);
        const Written middle = WholeBeats(b, l - b, e, divisionTimes);
        const Written tail = Part(l, h - l, e, divisionTimes);
        Chain(out, a);
        Chain(out, middle);
        Chain(out, tail);
        return out;
    }

    Written OnDivTimes(long long c, long long d, long long e, const std::list<int>* divisionTimes)
    {
        Written out;
        if (d <= 0 || e <= 0 || m_measure == nullptr || !m_scale.valid)
            return out;
        std::vector<long long> cuts;
        if (divisionTimes != nullptr)
            for (const int t : *divisionTimes)
                if (t > c && t < c + d)
                    cuts.push_back(t);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        cuts.push_back(c + d);
        long long s = c;
        for (const long long cut : cuts) {
            const long long p = cut - s;
            if (CMidi2Score::IsWritable(p)) {
                CNoteBaseChunk* one = Insert(s, p);
                Chain(out, Written{one, one});
            } else {
                Chain(out, OnBeats(s, p, e, m_rest ? divisionTimes : nullptr));
            }
            s = cut;
        }
        return out;
    }

private:
    // Notes pass the division times down only one level; rests always.
    const std::list<int>* Inner(const std::list<int>* divisionTimes) const
    {
        return m_rest ? divisionTimes : nullptr;
    }

    // A head or tail part within one beat.
    Written Part(long long c, long long d, long long e, const std::list<int>* divisionTimes)
    {
        if (d <= 0)
            return {};
        if (CMidi2Score::IsWritable(d))
            return OnDivTimes(c, d, e, divisionTimes);
        return OnBeats(c, d, e / 2, Inner(divisionTimes));
    }

    // Whole beats: one value when writable, else the largest writable
    // number of beats first, then the rest in the same way.
    Written WholeBeats(long long c, long long d, long long e, const std::list<int>* divisionTimes)
    {
        Written out;
        long long beats = e > 0 ? d / e : 0;
        long long s = c;
        while (beats > 0) {
            long long take = beats;
            while (take > 1 && !CMidi2Score::IsWritable(take * e))
                --take;
            if (!CMidi2Score::IsWritable(take * e)) {
                // A beat too long for one note value: halve it.
                Chain(out, OnBeats(s, beats * e, e / 2, Inner(divisionTimes)));
                return out;
            }
            Chain(out, OnDivTimes(s, take * e, e, divisionTimes));
            s += take * e;
            beats -= take;
        }
        return out;
    }

    // Appends what a later piece wrote, tying notes across.
    void Chain(Written& out, const Written& next)
    {
        if (next.first == nullptr && next.last == nullptr)
            return;
        if (!m_rest && out.last != nullptr)
            Tie(m_op, out.last, next.first);
        if (out.first == nullptr)
            out.first = next.first;
        if (next.last != nullptr)
            out.last = next.last;
    }

    CNoteBaseChunk* Insert(long long s, long long p)
    {
        const double fraction = m_scale.Fraction(s);
        const int flags = static_cast<int>(p);
        if (m_rest) {
            m_measure->InsertRestAtPercentPos(m_op, fraction, flags, m_voice);
            return nullptr;
        }
        CNoteBaseChunk* made = nullptr;
        if (InsertionRefused())
            made = nullptr;
        else if (m_measure->IsTabulatureMeasure())
            made = m_measure->InsertTabulatureNoteAtPercentPos(m_op, m_pitch, fraction, flags, m_voice);
        else
            made = m_measure->InsertNoteAtPercentPos(m_op, m_pitch, fraction, flags, m_voice);
        if (made == nullptr)
            ++g_failedInsertions;
        return made;
    }

    CScoreOperator* m_op;
    CMeasure* m_measure;
    Scale m_scale;
    int m_pitch;
    int m_voice;
    bool m_rest;
};

// The tuplet group of a voice that is being collected: its ratio, the
// written value of one member (units) and where its members lie: `slot`
// ticks each from `begin` (ticks in the measure), `ratio.actual` of them.
// A member's place is its start: the notes of a chord are one member, a
// place no note starts on is a rest, and a note shortened in playing
// (staccato) still takes its place.
struct TupletState
{
    std::vector<CMidiNote*> pending;
    CTupletChunkData::Ratio ratio{0, 0};
    long long nominal = 0;
    double begin = 0;
    double slot = 0;

    bool IsSet() const { return ratio.normal > 0 && ratio.actual > 0 && nominal > 0 && slot > 0; }
    // The place of a time (may lie outside the group).
    int PlaceOf(double time) const { return static_cast<int>(std::lround((time - begin) / slot)); }
    // Whether a note starting at the time is a member: on one of the
    // group's places, within a sixth of a place.
    bool Holds(double time) const
    {
        if (!IsSet())
            return false;
        const int place = PlaceOf(time);
        return place >= 0 && place < ratio.actual &&
               std::abs(time - (begin + place * slot)) <= std::max(1.0, slot / 6.0);
    }
    // The places notes start on.
    std::vector<int> Places() const
    {
        std::vector<int> places;
        for (const CMidiNote* note : pending)
            places.push_back(PlaceOf(static_cast<double>(note->GetDisplayTime())));
        places.erase(std::unique(places.begin(), places.end()), places.end());
        return places;
    }
    // A group is written as a tuplet when notes start on at least two of
    // its places and on more than half of them; otherwise its notes are
    // written one by one.
    bool IsWritable() const
    {
        const std::size_t members = Places().size();
        return IsSet() && members >= 2 && 2 * members > static_cast<std::size_t>(ratio.actual);
    }
    void Clear()
    {
        pending.clear();
        ratio = {0, 0};
        nominal = 0;
        begin = 0;
        slot = 0;
    }
};

// Where a note ends in its measure (ticks): its time and length.  Its end
// event is not asked: a piece of a chain ends at the barline without one,
// and an end event moved with a chain may not have its display time yet.
long NoteEnd(const CMidiNote* note)
{
    return note->GetDisplayTime() + note->GetDisplayDuration();
}

} // namespace

CMidiNote* CMidi2Score::NoteOf(CMidiTrackEvent* event)
{
    if (event == nullptr || event->GetStatus() != CMidiTrackEvent::kNoteOn)
        return nullptr;
    return AsMidiNote(event);
}

CMidiNote* CMidi2Score::EndOwnerOf(CMidiTrackEvent* event)
{
    const CMidiDurationEndEvent* end = event != nullptr ? event->AsDurationEnd() : nullptr;
    return end != nullptr ? AsMidiNote(end->GetOwner()) : nullptr;
}

bool CMidi2Score::WritesNotes(const CMidiNote* note, const CMidiMeasure* midiMeasure)
{
    const Scale scale(midiMeasure);
    if (note == nullptr || !scale.valid)
        return false;
    return scale.Point(NoteEnd(note)) > scale.Point(note->GetDisplayTime());
}

int CMidi2Score::TakeRefusedInsertions()
{
    const int count = g_failedInsertions;
    g_failedInsertions = 0;
    return count;
}

void CMidi2Score::RefuseNoteInsertionForTests(int count)
{
    g_refusedInsertion = count;
}

bool CMidi2Score::IsWritable(long long units)
{
    if (units < kSmallestUnits)
        return false;
    long long low = units & -units;
    if (low < kSmallestUnits)
        return false;
    const long long run = units / low;  // one run of set bits: 2^k - 1
    if ((run & (run + 1)) != 0)
        return false;
    const long long high = (run + 1) / 2 * low;
    int dots = 0;
    for (long long r = run; r > 1; r >>= 1)
        ++dots;
    return high <= kLargestValue && dots <= kMaxDots;
}

void CMidi2Score::DivideOnBeatsInsertNoteToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                   CMidiMeasure* midiMeasure, int pitch, int start, int duration,
                                                   int beat, int voice, CNoteBaseChunk*& first,
                                                   CNoteBaseChunk*& last, const std::list<int>* divisionTimes)
{
    Splitter splitter(op, scoreMeasure, midiMeasure, pitch, voice, false);
    const Splitter::Written written = splitter.OnBeats(start, duration, beat, divisionTimes);
    first = written.first;
    last = written.last;
}

void CMidi2Score::DivideOnDivTimesInsertNoteToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                      CMidiMeasure* midiMeasure, int pitch, int start, int duration,
                                                      int beat, int voice, CNoteBaseChunk*& first,
                                                      CNoteBaseChunk*& last, const std::list<int>* divisionTimes)
{
    Splitter splitter(op, scoreMeasure, midiMeasure, pitch, voice, false);
    const Splitter::Written written = splitter.OnDivTimes(start, duration, beat, divisionTimes);
    first = written.first;
    last = written.last;
}

void CMidi2Score::DivideOnBeatsInsertRestToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                   CMidiMeasure* midiMeasure, int start, int duration, int beat,
                                                   int voice, const std::list<int>* divisionTimes)
{
    Splitter(op, scoreMeasure, midiMeasure, 0, voice, true).OnBeats(start, duration, beat, divisionTimes);
}

void CMidi2Score::DivideOnDivTimesInsertRestToMeasure(CScoreOperator* op, CMeasure* scoreMeasure,
                                                      CMidiMeasure* midiMeasure, int start, int duration, int beat,
                                                      int voice, const std::list<int>* divisionTimes)
{
    Splitter(op, scoreMeasure, midiMeasure, 0, voice, true).OnDivTimes(start, duration, beat, divisionTimes);
}

void CMidi2Score::ConvertNote(CMidiNote* note, CMidiMeasure* midiMeasure, CMeasure* scoreMeasure,
                              CScoreOperator* op, int voice, int transposition, const std::list<int>* divisionTimes,
                              bool divideOnBeats)
{
    if (note == nullptr)
        return;
    note->SetWrittenNotes(nullptr, nullptr);
    const Scale scale(midiMeasure);
    if (!scale.valid || scoreMeasure == nullptr)
        return;
    const long long start = scale.Point(note->GetDisplayTime());
    const long long duration = scale.Point(note->GetDisplayTime() + note->GetDisplayDuration()) - start;
    if (duration <= 0)
        return;
    CNoteBaseChunk* first = nullptr;
    CNoteBaseChunk* last = nullptr;
    const int pitch = note->GetPitch() - transposition;
    if (IsWritable(duration) && !divideOnBeats)
        DivideOnDivTimesInsertNoteToMeasure(op, scoreMeasure, midiMeasure, pitch, static_cast<int>(start),
                                            static_cast<int>(duration), scale.beatUnits, voice, first, last,
                                            divisionTimes);
    else
        DivideOnBeatsInsertNoteToMeasure(op, scoreMeasure, midiMeasure, pitch, static_cast<int>(start),
                                         static_cast<int>(duration), scale.beatUnits, voice, first, last,
                                         divisionTimes);
    note->SetWrittenNotes(first, last);
    ConvertNoteProperties(note, op);
}

namespace {

// A tuplet group: on each of its places the notes that start there, as
// long as the places up to the next member their length covers (one place
// at least), or a rest of one place; the tuplet over all of them.
void WriteTuplet(TupletState& state, const Scale& scale, CMeasure* scoreMeasure, CScoreOperator* op, int voice,
                 int transposition)
{
    const std::vector<int> places = state.Places();
    const auto fractionAt = [&](int place) {
        return (state.begin + place * state.slot) / static_cast<double>(scale.measure);
    };
    // The events written, for the tuplet's ends: until the tuplet exists
    // the measure times its events at their written values, not at the
    // places the fractions name.
    const CVerticalEventChunk* firstEvent = nullptr;
    const CVerticalEventChunk* lastEvent = nullptr;
    const auto wrote = [&](const CDurationChunk* chunk) {
        const CVerticalEventChunk* event = chunk != nullptr ? chunk->GetVe() : nullptr;
        if (event == nullptr)
            return;
        if (firstEvent == nullptr || event->GetLogicalPos() < firstEvent->GetLogicalPos())
            firstEvent = event;
        if (lastEvent == nullptr || event->GetLogicalPos() > lastEvent->GetLogicalPos())
            lastEvent = event;
    };
    std::size_t next = 0;  // the first pending note not written
    for (int place = 0; place < state.ratio.actual;) {
        const auto member = std::find(places.begin(), places.end(), place);
        if (member == places.end()) {
            wrote(scoreMeasure->InsertRestAtPercentPos(op, fractionAt(place), static_cast<int>(state.nominal), voice));
            ++place;
            continue;
        }
        const int following = member + 1 != places.end() ? *(member + 1) : state.ratio.actual;
        std::size_t last = next;
        int covered = 1;
        while (last < state.pending.size() &&
               state.PlaceOf(static_cast<double>(state.pending[last]->GetDisplayTime())) == place) {
            const double length = static_cast<double>(state.pending[last]->GetDisplayDuration()) / state.slot;
            covered = std::max(covered, static_cast<int>(std::lround(length)));
            ++last;
        }
        covered = std::clamp(covered, 1, following - place);
        while (covered > 1 && !CMidi2Score::IsWritable(covered * state.nominal))
            --covered;
        // The notes of a chord go where its first note went.
        double fraction = fractionAt(place);
        for (; next < last; ++next) {
            CMidiNote* note = state.pending[next];
            note->SetWrittenNotes(nullptr, nullptr);
            CNoteBaseChunk* made = InsertionRefused()
                                       ? nullptr
                                       : scoreMeasure->InsertNoteAtPercentPos(op, note->GetPitch() - transposition,
                                                                              fraction,
                                                                              static_cast<int>(covered * state.nominal),
                                                                              voice);
            if (made == nullptr) {
                ++g_failedInsertions;
                continue;
            }
            note->SetWrittenNotes(made, made);
            CMidi2Score::ConvertNoteProperties(note, op);
            if (const CVerticalEventChunk* event = made->GetParent() != nullptr ? made->GetParent()->GetVe() : nullptr) {
                wrote(made->GetParent());
                if (scoreMeasure->GetTimeLength() > 0)
                    fraction = static_cast<double>(event->GetTimePos()) / scoreMeasure->GetTimeLength();
            }
        }
        place += covered;
    }
    const CTupletChunkData::Ratio ratio = state.ratio;
    state.Clear();
    if (firstEvent == nullptr || lastEvent == nullptr)
        return;
    CTupletChunkData* tuplet = CTupletChunkData::Create(op, scoreMeasure, firstEvent->GetLogicalPos() - 1,
                                                        scoreMeasure, lastEvent->GetLogicalPos() + 1);
    if (tuplet == nullptr)
        return;
    tuplet->ChangeVoice(op, voice);
    tuplet->SetData(op, ratio);
    if (CStaff* staff = scoreMeasure->GetStaff())
        staff->CheckLongSymbols();
    scoreMeasure->RegenerateAutoBeams(op);
    scoreMeasure->SetupTimePositions(false);
}

// The tuplet a length off the grid of plain values belongs to: its ratio
// and the written value of one member (0 when none fits).  A ratio whose
// written value is plain wins over one that needs dots (four notes of 4:7
// eighths would otherwise pass for 3:4 dotted sixteenths).
void TupletOfLength(const Scale& scale, long ticks, CTupletChunkData::Ratio& ratio, long long& nominal)
{
    ratio = {0, 0};
    nominal = 0;
    for (int pass = 0; pass < 2 && nominal == 0; ++pass) {
        for (const CTupletChunkData::Ratio& candidate : CTupletChunkData::GetMostCommonRatios()) {
            const long long n = scale.Raw(static_cast<long>(candidate.GetNoteDuration(ticks)));
            if (pass == 0 ? IsNearlyPowerOfTwo(n) : IsNearlyWritable(n)) {
                ratio = candidate;
                nominal = pass == 0 ? (IsPowerOfTwo(n) ? n : n + 1) : WritableOf(n);
                break;
            }
        }
    }
}

// A group of the ratio and member value opened by a note starting at
// `time`: its places from the start of the group's span in the measure
// when the voice holds nothing there yet (the places before the note are
// rests), else from the note.  None (not set) when the group would not
// end in the measure.
TupletState OpenTuplet(const Scale& scale, const CTupletChunkData::Ratio& ratio, long long nominal, double time,
                       long long written)
{
    TupletState state;
    state.ratio = ratio;
    state.nominal = nominal;
    const double ticksPerUnit = static_cast<double>(scale.beat) * scale.den / kWholeUnits;
    state.slot = static_cast<double>(nominal) * ratio.normal / ratio.actual * ticksPerUnit;
    const double span = state.slot * ratio.actual;
    state.begin = time;
    if (span > 0) {
        const double aligned = std::floor((time + state.slot / 6.0) / span) * span;
        if (aligned < time && scale.Point(static_cast<long>(std::lround(aligned))) >= written) {
            state.begin = aligned;
            if (!state.Holds(time))
                state.begin = time;
        }
    }
    // A tuplet ends in its measure.
    if (state.begin + span > static_cast<double>(scale.measure) + std::max(1.0, state.slot / 6.0))
        state.Clear();
    return state;
}

} // namespace

CMeasure* CMidi2Score::ConvertVoice(std::list<CMidiTrackEvent*> events, CMidiMeasure* midiMeasure,
                                    CMeasure* scoreMeasure, CScoreOperator* op, int voice, SCMP options)
{
    const Scale scale(midiMeasure);
    if (!scale.valid || scoreMeasure == nullptr)
        return scoreMeasure;

    // The times where notes of the voice start or end.
    std::list<int> divisionTimes;
    for (CMidiTrackEvent* event : events) {
        long time = 0;
        if (const CMidiNote* note = NoteOf(event))
            time = note->GetDisplayTime();
        else if (const CMidiNote* owner = EndOwnerOf(event))
            time = NoteEnd(owner);
        else
            continue;
        divisionTimes.push_back(static_cast<int>(scale.Point(time)));
    }
    divisionTimes.sort();
    divisionTimes.unique();

    const int transposition = options.transposition;
    const bool divide = options.divideOnBeats;
    long long written = 0;  // units: the end of what the voice holds so far
    TupletState tuplet;
    TupletState previous;  // the kind of the last tuplet written
    const auto restsUpTo = [&](long long until) {
        if (until > written)
            DivideOnBeatsInsertRestToMeasure(op, scoreMeasure, midiMeasure, static_cast<int>(written),
                                             static_cast<int>(until - written), kWholeUnits, voice,
                                             &divisionTimes);
    };
    // A note in plain values after the rests up to it.
    const auto writePlain = [&](CMidiNote* note) {
        const long long start = scale.Point(note->GetDisplayTime());
        if (start > written) {
            restsUpTo(start);
            written = start;
        }
        ConvertNote(note, midiMeasure, scoreMeasure, op, voice, transposition, &divisionTimes, divide);
        // A note the score refused leaves its time to the rests.
        if (note->GetFirstWrittenNote() != nullptr)
            written = std::max(written, scale.Point(NoteEnd(note)));
    };
    // The group collected so far goes into the measure: as a tuplet up to
    // the end of its last place, or note by note.
    const auto flush = [&](bool broken) {
        if (!tuplet.IsSet()) {
            tuplet.Clear();
            return;
        }
        if (!broken && tuplet.IsWritable()) {
            const long long from = scale.Point(static_cast<long>(std::lround(tuplet.begin)));
            const long end = static_cast<long>(std::lround(tuplet.begin + tuplet.slot * tuplet.ratio.actual));
            restsUpTo(from);
            written = std::max(written, from);
            previous = tuplet;
            previous.pending.clear();
            WriteTuplet(tuplet, scale, scoreMeasure, op, voice, transposition);
            written = std::max(written, scale.Point(end));
            return;
        }
        for (CMidiNote* pending : tuplet.pending)
            writePlain(pending);
        tuplet.Clear();
    };

    // The starts of the voice's notes, for the distance to the next one.
    std::vector<long> starts;
    for (CMidiTrackEvent* event : events)
        if (const CMidiNote* note = NoteOf(event))
            starts.push_back(note->GetDisplayTime());
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    for (CMidiTrackEvent* event : events) {
        CMidiNote* note = NoteOf(event);
        if (note == nullptr)
            continue;
        const long time = note->GetDisplayTime();
        const double span = tuplet.slot * tuplet.ratio.actual;
        if (tuplet.IsSet() && tuplet.Holds(static_cast<double>(time)) &&
            static_cast<double>(NoteEnd(note)) <= tuplet.begin + span + std::max(1.0, tuplet.slot / 6.0)) {
            // A member of the group: its place gives its value (a note that
            // lasts past the group's end is none).
            tuplet.pending.push_back(note);
            continue;
        }
        // A note that starts within the group's span off its places
        // shows that the group was misread: its notes go one by one.
        flush(tuplet.IsSet() && time < tuplet.begin + tuplet.slot * (tuplet.ratio.actual - 0.5));
        const long long units = scale.Raw(note->GetDisplayDuration());
        // A note that starts and ends on the grid of plain values is
        // written in plain values, tied where one does not hold it.
        const bool plain = IsNearlyWritable(units) || (scale.OnGrid(time) && scale.OnGrid(NoteEnd(note)));
        CTupletChunkData::Ratio candidate{0, 0};
        long long nominal = 0;
        if (!plain)
            TupletOfLength(scale, note->GetDisplayDuration(), candidate, nominal);
        if (nominal > 0) {
            TupletState opened = OpenTuplet(scale, candidate, nominal, static_cast<double>(time), written);
            // A note that sounds shorter than the distance to the next
            // start (staccato) may have been read as a shorter value: the
            // distance tells the group when the group of its own length
            // would not hold the next note.
            // A note as far from the next start as the members of the
            // tuplet before it are from each other goes on in that kind.
            const auto after = std::upper_bound(starts.begin(), starts.end(), time);
            const bool detached = after != starts.end() && *after - time > note->GetDisplayDuration();
            if (detached && previous.IsSet() &&
                std::abs(static_cast<double>(*after - time) - previous.slot) <= std::max(1.0, previous.slot / 6.0)) {
                TupletState other =
                    OpenTuplet(scale, previous.ratio, previous.nominal, static_cast<double>(time), written);
                if (other.Holds(static_cast<double>(*after)))
                    opened = other;
            } else if (detached && !opened.Holds(static_cast<double>(*after))) {
                CTupletChunkData::Ratio spaced{0, 0};
                long long spacedNominal = 0;
                TupletOfLength(scale, *after - time, spaced, spacedNominal);
                if (spacedNominal > 0) {
                    TupletState other = OpenTuplet(scale, spaced, spacedNominal, static_cast<double>(time), written);
                    if (other.Holds(static_cast<double>(*after)))
                        opened = other;
                }
            }
            if (opened.IsSet()) {
                tuplet = opened;
                tuplet.pending.push_back(note);
                continue;
            }
        }
        writePlain(note);
    }
    flush(false);

    if (written == 0 && divisionTimes.empty())
        scoreMeasure->InsertWholeMeasureRest(op);
    else
        restsUpTo(scale.measureUnits);
    return scoreMeasure;
}

} // namespace qn
