#include "ScoreNotes.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <ostream>
#include <sstream>
#include <tuple>

namespace qn::test {
namespace {

constexpr long long kTicksPerQuarter = CTimeSignatureChunk::kWholeNote / 4;

// The notated length: value, dots and the time modification of its
// tuplets (and tremolo), exactly.
QuarterTime DurationOf(const CDurationChunk& chunk)
{
    const int value = chunk.GetUsableDuration();
    // A breve is 8 quarters, a 128th 1/32.
    long long num = value <= kQuarter ? 1LL << (kQuarter - value) : 1;
    long long den = value <= kQuarter ? 1 : 1LL << (value - kQuarter);
    // n dots: (2^(n+1) - 1) / 2^n of the plain value.
    const int dots = chunk.GetUsableDots();
    num *= (1LL << (dots + 1)) - 1;
    den <<= dots;
    int actual = 1;
    int normal = 1;
    ENF_DURATION type = kWhole;
    if (chunk.GetTimeModification(actual, normal, type) && actual > 0 && normal > 0) {
        num *= normal;
        den *= actual;
    }
    return QuarterTime::Of(num, den);
}

// A measure's length from its time signature (a whole note without one or
// for a denominator 0, as the model counts it).
QuarterTime LengthOf(const CMeasure* measure)
{
    const CTimeSignatureChunk* signature = measure != nullptr ? measure->GetTimeSignature() : nullptr;
    if (signature == nullptr || signature->GetDenominator() == 0)
        return QuarterTime::Of(4, 1);
    return QuarterTime::Of(4LL * signature->GetNumerator(), signature->GetDenominator());
}

void AddNotesOf(const CVerticalEventChunk& event, int staff, int measure, const QuarterTime& measureStart,
                std::vector<ScoreNote>& notes)
{
    for (const CDurationChunk* chunk : event.GetVoices()) {
        if (chunk == nullptr)
            continue;
        // Where the note is written: an appoggiatura before it takes its
        // sounding start later by the event's shift.
        const QuarterTime onset = QuarterTime::OfTicks(chunk->GetTimePosNoGrace());
        std::vector<const CNoteBaseChunk*> heads;
        if (chunk->GetType() == CStemChunk::kType) {
            for (const CNoteChunk* note : static_cast<const CStemChunk*>(chunk)->GetNotes().GetList())
                heads.push_back(note);
        } else if (chunk->GetType() == CTabulatureStemChunk::kType) {
            std::vector<CTabulatureNoteChunk*> list;
            static_cast<const CTabulatureStemChunk*>(chunk)->GetAllNotes(list);
            heads.assign(list.begin(), list.end());
        }
        const QuarterTime duration = DurationOf(*chunk);
        for (const CNoteBaseChunk* head : heads) {
            ScoreNote note;
            // A note drawn on the staff above or below its stem's counts
            // there (band 0 above, 2 below).
            note.staff = staff;
            if (chunk->GetType() == CStemChunk::kType) {
                const int band = CStemChunk::BandIndex(static_cast<const CNoteChunk*>(head)->GetPitch());
                note.staff += band == 0 ? -1 : band == 2 ? 1 : 0;
            }
            note.measure = measure;
            note.onset = onset;
            note.start = measureStart + onset;
            note.duration = duration;
            // The model's pitch, with the accidental of a tied chain's first
            // note carried on.
            note.pitch = head->GetMidiPitch(false);
            note.grace = event.GetGraceType() != kGraceNone;
            note.tiedToNext = head->GetTie(1) != nullptr;
            notes.push_back(note);
        }
    }
}

auto SortKey(const ScoreNote& n)
{
    return std::make_tuple(n.staff, n.measure, n.onset, n.pitch, n.duration, !n.grace, n.tiedToNext);
}

} // namespace

QuarterTime QuarterTime::Of(long long num, long long den)
{
    if (den == 0)
        return {0, 1};
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const long long divisor = std::gcd(num < 0 ? -num : num, den);
    return divisor > 1 ? QuarterTime{num / divisor, den / divisor} : QuarterTime{num, den};
}

QuarterTime QuarterTime::OfTicks(long long ticks)
{
    return Of(ticks, kTicksPerQuarter);
}

std::string QuarterTime::ToString() const
{
    return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

bool operator==(const QuarterTime& a, const QuarterTime& b)
{
    return a.num == b.num && a.den == b.den;
}

bool operator!=(const QuarterTime& a, const QuarterTime& b)
{
    return !(a == b);
}

bool operator<(const QuarterTime& a, const QuarterTime& b)
{
    // Both denominators are positive; 128-bit products never overflow.
    return static_cast<__int128>(a.num) * b.den < static_cast<__int128>(b.num) * a.den;
}

QuarterTime operator+(const QuarterTime& a, const QuarterTime& b)
{
    const long long divisor = std::gcd(a.den, b.den);
    return QuarterTime::Of(a.num * (b.den / divisor) + b.num * (a.den / divisor), a.den / divisor * b.den);
}

std::ostream& operator<<(std::ostream& out, const QuarterTime& time)
{
    return out << time.ToString();
}

std::string ScoreNote::ToString() const
{
    std::ostringstream text;
    text << "staff " << staff << " measure " << measure << " onset " << onset << " (start " << start
         << ") pitch " << pitch << " duration " << duration;
    if (grace)
        text << " grace";
    if (tiedToNext)
        text << " tied";
    return text.str();
}

bool operator==(const ScoreNote& a, const ScoreNote& b)
{
    return a.staff == b.staff && a.measure == b.measure && a.onset == b.onset && a.start == b.start &&
           a.duration == b.duration && a.pitch == b.pitch && a.grace == b.grace && a.tiedToNext == b.tiedToNext;
}

std::ostream& operator<<(std::ostream& out, const ScoreNote& note)
{
    return out << note.ToString();
}

std::vector<ScoreNote> NotesOf(const CScore& score)
{
    std::vector<ScoreNote> notes;
    int staffIndex = 0;
    for (int p = 0; p < score.GetPartCount(); ++p) {
        const CPart* part = score.GetPart(p);
        const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        if (manager == nullptr)
            continue;
        for (int s = 0; s < manager->GetNumOfStaffs(); ++s, ++staffIndex) {
            const CStaff* staff = manager->GetStaffRef(s);
            if (staff == nullptr)
                continue;
            QuarterTime measureStart;
            for (int m = 0; m < staff->GetNumOfMeasures(); ++m) {
                const CMeasure* measure = staff->GetMeasure(m);
                if (measure == nullptr)
                    continue;
                for (const CMeasureChunk* chunk : measure->GetChunks())
                    if (chunk->GetType() == CVerticalEventChunk::kType)
                        AddNotesOf(*static_cast<const CVerticalEventChunk*>(chunk), staffIndex, m, measureStart,
                                   notes);
                measureStart = measureStart + LengthOf(measure);
            }
        }
    }
    std::sort(notes.begin(), notes.end(),
              [](const ScoreNote& a, const ScoreNote& b) { return SortKey(a) < SortKey(b); });
    return notes;
}

namespace {

// The chosen place fields of a note, as text (the key notes are paired by).
std::string PlaceOf(const ScoreNote& n, unsigned what)
{
    std::ostringstream text;
    const char* space = "";
    if ((what & kNoteStaff) != 0) {
        text << "staff " << n.staff;
        space = " ";
    }
    if ((what & kNoteMeasure) != 0) {
        text << space << "measure " << n.measure;
        space = " ";
    }
    if ((what & kNoteOnset) != 0) {
        text << space << "onset " << n.onset;
        space = " ";
    }
    if ((what & kNoteStart) != 0)
        text << space << "start " << n.start;
    return text.str();
}

auto PlaceKey(const ScoreNote& n, unsigned what)
{
    return std::make_tuple((what & kNoteStaff) != 0 ? n.staff : 0, (what & kNoteMeasure) != 0 ? n.measure : 0,
                           (what & kNoteOnset) != 0 ? n.onset : QuarterTime{},
                           (what & kNoteStart) != 0 ? n.start : QuarterTime{});
}

auto ValueKey(const ScoreNote& n, unsigned what)
{
    return std::make_tuple((what & kNotePitch) != 0 ? n.pitch : 0,
                           (what & kNoteDuration) != 0 ? n.duration : QuarterTime{},
                           (what & kNoteGrace) != 0 && n.grace, (what & kNoteTied) != 0 && n.tiedToNext);
}

// The chosen value fields of a note, as text.
std::string ValuesOf(const ScoreNote& n, unsigned what)
{
    std::ostringstream text;
    if ((what & kNotePitch) != 0)
        text << " pitch " << n.pitch;
    if ((what & kNoteDuration) != 0)
        text << " duration " << n.duration;
    if ((what & kNoteGrace) != 0 && n.grace)
        text << " grace";
    if ((what & kNoteTied) != 0 && n.tiedToNext)
        text << " tied";
    return text.str();
}

} // namespace

std::vector<std::string> CompareNotes(const std::vector<ScoreNote>& a, const std::vector<ScoreNote>& b,
                                      unsigned what)
{
    using Place = decltype(PlaceKey(ScoreNote{}, 0));
    using Value = decltype(ValueKey(ScoreNote{}, 0));
    // Per place, the notes of each side ordered by their values.
    std::map<Place, std::pair<std::vector<const ScoreNote*>, std::vector<const ScoreNote*>>> places;
    for (const ScoreNote& n : a)
        places[PlaceKey(n, what)].first.push_back(&n);
    for (const ScoreNote& n : b)
        places[PlaceKey(n, what)].second.push_back(&n);
    std::vector<std::string> lines;
    for (auto& [place, sides] : places) {
        auto byValue = [what](const ScoreNote* x, const ScoreNote* y) { return ValueKey(*x, what) < ValueKey(*y, what); };
        std::stable_sort(sides.first.begin(), sides.first.end(), byValue);
        std::stable_sort(sides.second.begin(), sides.second.end(), byValue);
        // Equal values pair off; what is left pairs in order as changes.
        std::vector<const ScoreNote*> onlyA;
        std::vector<const ScoreNote*> onlyB;
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < sides.first.size() || j < sides.second.size()) {
            if (j == sides.second.size()) {
                onlyA.push_back(sides.first[i++]);
                continue;
            }
            if (i == sides.first.size()) {
                onlyB.push_back(sides.second[j++]);
                continue;
            }
            const Value x = ValueKey(*sides.first[i], what);
            const Value y = ValueKey(*sides.second[j], what);
            if (x < y)
                onlyA.push_back(sides.first[i++]);
            else if (y < x)
                onlyB.push_back(sides.second[j++]);
            else {
                ++i;
                ++j;
            }
        }
        if (onlyA.empty() && onlyB.empty())
            continue;
        const std::size_t changed = std::min(onlyA.size(), onlyB.size());
        const std::string where = PlaceOf(onlyA.empty() ? *onlyB.front() : *onlyA.front(), what);
        for (std::size_t k = 0; k < changed; ++k)
            lines.push_back("changed at " + where + ":" + ValuesOf(*onlyA[k], what) + " ->" +
                            ValuesOf(*onlyB[k], what));
        for (std::size_t k = changed; k < onlyA.size(); ++k)
            lines.push_back("missing at " + where + ":" + ValuesOf(*onlyA[k], what));
        for (std::size_t k = changed; k < onlyB.size(); ++k)
            lines.push_back("extra at " + where + ":" + ValuesOf(*onlyB[k], what));
    }
    return lines;
}

} // namespace qn::test
