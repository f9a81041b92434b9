// One voice of a MIDI measure written as notation: note values, dots, ties,
// tuplets and the rests between them.
#include "MIDI/Midi2Score.h"

#include "MIDI/MidiChannelEvent.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiNoteCast.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreOperator.h"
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

// The tuplet group of a voice that is being collected.
struct TupletState
{
    std::vector<CMidiNote*> pending;
    CTupletChunkData::Ratio ratio{0, 0};
    long long nominal = 0;

    bool IsSet() const { return ratio.normal > 0 && ratio.actual > 0 && nominal > 0; }
    bool Matches(const CTupletChunkData::Ratio& other, long long units) const
    {
        return IsSet() && ratio == other && nominal == units;
    }
    void Clear()
    {
        pending.clear();
        ratio = {0, 0};
        nominal = 0;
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

// Writes the pending notes of a tuplet group one by one.
void WritePending(TupletState& state, CMidiMeasure* midiMeasure, CMeasure* scoreMeasure, CScoreOperator* op,
                  int voice, int transposition, const std::list<int>* divisionTimes, bool divideOnBeats)
{
    for (CMidiNote* pending : state.pending)
        CMidi2Score::ConvertNote(pending, midiMeasure, scoreMeasure, op, voice, transposition, divisionTimes,
                                 divideOnBeats);
    state.Clear();
}

// A complete tuplet group: its notes at their nominal value, and the tuplet
// over them when every one was written.
void WriteTuplet(TupletState& state, const Scale& scale, CMeasure* scoreMeasure, CScoreOperator* op, int voice,
                 int transposition)
{
    std::vector<CNoteBaseChunk*> written;
    for (CMidiNote* note : state.pending) {
        note->SetWrittenNotes(nullptr, nullptr);
        // Tuplet notes lie off the grid of plain values: their own time.
        const double fraction = static_cast<double>(note->GetDisplayTime()) / static_cast<double>(scale.measure);
        CNoteBaseChunk* made = InsertionRefused()
                                   ? nullptr
                                   : scoreMeasure->InsertNoteAtPercentPos(op, note->GetPitch() - transposition,
                                                                          fraction, static_cast<int>(state.nominal),
                                                                          voice);
        if (made == nullptr) {
            ++g_failedInsertions;
            continue;
        }
        note->SetWrittenNotes(made, made);
        CMidi2Score::ConvertNoteProperties(note, op);
        written.push_back(made);
    }
    const CTupletChunkData::Ratio ratio = state.ratio;
    const bool complete = written.size() == state.pending.size() && !written.empty();
    state.Clear();
    if (!complete)
        return;
    const CVerticalEventChunk* firstEvent = written.front()->GetParent()->GetVe();
    const CVerticalEventChunk* lastEvent = written.back()->GetParent()->GetVe();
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
    const auto restsUpTo = [&](long long until) {
        if (until > written)
            DivideOnBeatsInsertRestToMeasure(op, scoreMeasure, midiMeasure, static_cast<int>(written),
                                             static_cast<int>(until - written), kWholeUnits, voice,
                                             &divisionTimes);
    };

    for (CMidiTrackEvent* event : events) {
        CMidiNote* note = NoteOf(event);
        if (note == nullptr)
            continue;
        const long long start = scale.Point(note->GetDisplayTime());
        const long long units = scale.Raw(note->GetDisplayDuration());
        // A note that starts and ends on the grid of plain values is
        // written in plain values, tied where one does not hold it.
        bool plain = IsNearlyWritable(units) || (scale.OnGrid(note->GetDisplayTime()) && scale.OnGrid(NoteEnd(note)));
        CTupletChunkData::Ratio candidate{0, 0};
        long long nominal = 0;
        // A ratio whose nominal value is plain wins over one that needs
        // dots (four notes of 4:7 eighths would otherwise pass for 3:4
        // dotted sixteenths).
        for (int pass = 0; pass < 2 && !plain && nominal == 0; ++pass) {
            for (const CTupletChunkData::Ratio& ratio : CTupletChunkData::GetMostCommonRatios()) {
                const long long n = scale.Raw(static_cast<long>(ratio.GetNoteDuration(note->GetDisplayDuration())));
                if (pass == 0 ? IsNearlyPowerOfTwo(n) : IsNearlyWritable(n)) {
                    candidate = ratio;
                    nominal = pass == 0 ? (IsPowerOfTwo(n) ? n : n + 1) : WritableOf(n);
                    break;
                }
            }
        }
        // A note that goes on with the tuplet collected takes no rest
        // before it: the group's notes keep their own times.
        if (start > written && !(nominal > 0 && tuplet.Matches(candidate, nominal))) {
            WritePending(tuplet, midiMeasure, scoreMeasure, op, voice, transposition, &divisionTimes, divide);
            restsUpTo(start);
            written = start;
        }
        if (nominal > 0) {
            if (!tuplet.Matches(candidate, nominal)) {
                WritePending(tuplet, midiMeasure, scoreMeasure, op, voice, transposition, &divisionTimes, divide);
                tuplet.ratio = candidate;
                tuplet.nominal = nominal;
            }
            tuplet.pending.push_back(note);
        } else {
            WritePending(tuplet, midiMeasure, scoreMeasure, op, voice, transposition, &divisionTimes, divide);
            ConvertNote(note, midiMeasure, scoreMeasure, op, voice, transposition, &divisionTimes, divide);
        }
        const bool collected = tuplet.IsSet() && !tuplet.pending.empty() && tuplet.pending.back() == note;
        if (tuplet.IsSet() && static_cast<int>(tuplet.pending.size()) == tuplet.ratio.actual)
            WriteTuplet(tuplet, scale, scoreMeasure, op, voice, transposition);
        // A note the score refused leaves its time to the rests.
        if (collected || note->GetFirstWrittenNote() != nullptr)
            written = std::max(written, scale.Point(NoteEnd(note)));
    }
    WritePending(tuplet, midiMeasure, scoreMeasure, op, voice, transposition, &divisionTimes, divide);

    if (written == 0 && divisionTimes.empty())
        scoreMeasure->InsertWholeMeasureRest(op);
    else
        restsUpTo(scale.measureUnits);
    return scoreMeasure;
}

} // namespace qn
