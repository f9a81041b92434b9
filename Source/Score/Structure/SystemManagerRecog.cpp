// The part's clean-up after recognition: the passes over its staves,
// systems and measures in their fixed order, what recognition's line counts
// and clefs make of a staff, the narrow systems that a double barline in
// front of a change leaves, the numbers of endings that could not be read,
// the joining of split ossia staves and the piano set-up.
#include "Score/Structure/SystemManager.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacOthers/System/ProgressSink.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/UnifyTABDurations.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <map>
#include <vector>

namespace qn {

namespace {

constexpr int kFiveLines = 5;
constexpr int kFourLines = 4;
constexpr int kSixLines = 6;

// Writes the numbers of the endings that begin at the barline; the type
// stays as it is.
void SetEndingNumbers(CScoreOperator* op, CBarlineChunk* barline, uint32_t mask)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpBarlineAltRepeatNum(barline, mask));
    else
        COpBarlineAltRepeatNum::DoIt(barline, mask);
}

// Whether the system opens a line of its recognized page: the part's first
// system, or one whose first staff stands on another page than the one
// before, below it or left of it.  Systems without areas on a page (not
// recognized) open none.
bool OpensRecognizedLine(const CSystem& system, const CSystem* previous)
{
    if (previous == nullptr)
        return true;
    const CMeasure* mine = system.GetMeasureRef(0);
    const CMeasure* theirs = previous->GetMeasureRef(0);
    if (mine == nullptr || theirs == nullptr)
        return false;
    const CRecogRect& here = mine->GetRecogRect();
    const CRecogRect& before = theirs->GetRecogRect();
    if (here.m_nPage < 0 || before.m_nPage < 0 || here.m_rect.IsRectEmpty() || before.m_rect.IsRectEmpty())
        return false;
    return here.m_nPage != before.m_nPage || here.m_rect.top > before.m_rect.bottom ||
           here.m_rect.left < before.m_rect.left;
}

} // namespace

bool CSystem::HasRepeatLastMeasure() const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->IsRepeatLast())
            return true;
    return false;
}

CSystemManager::RecogStaffKind CSystemManager::GuessRecogStaffKind(const CStaff& staff, bool percussionOverTablature)
{
    RecogStaffKind kind;
    const int count = staff.GetNumOfMeasures();
    int firstVisible = -1;
    for (int i = 0; i < count && firstVisible < 0; ++i) {
        const CMeasure* measure = staff.GetMeasure(i);
        if (measure != nullptr && measure->IsVisible())
            firstVisible = i;
    }
    if (firstVisible < 0)
        return kind;

    // Few lines from the first visible measure on, or a percussion clef
    // further on when the staff starts without a clef.
    bool percussion = staff.GetMeasure(firstVisible)->GetNumStaffLines() < kFiveLines;
    for (int i = firstVisible + 1; i < count && percussion; ++i) {
        const CMeasure* measure = staff.GetMeasure(i);
        if (measure != nullptr && measure->GetNumStaffLines() >= kFiveLines)
            percussion = false;
    }
    const CMeasure* first = staff.GetMeasure(0);
    if (first == nullptr || first->GetBeginingClef() == nullptr) {
        for (int i = 1; i < count; ++i) {
            const CMeasure* measure = staff.GetMeasure(i);
            const CClefChunk* clef = measure != nullptr ? measure->GetBeginingClef() : nullptr;
            if (clef != nullptr && clef->GetClefType() == kClefPercussion)
                percussion = true;
        }
    }

    int six = 0;
    int five = 0;
    int four = 0;
    for (int i = 0; i < count; ++i) {
        const CMeasure* measure = staff.GetMeasure(i);
        if (measure == nullptr || !measure->IsVisible())
            continue;
        switch (measure->GetNumStaffLines()) {
        case kSixLines:
            ++six;
            break;
        case kFiveLines:
            ++five;
            break;
        case kFourLines:
            ++four;
            break;
        default:
            break;
        }
    }
    // Five-line measures fewer than those of six or of four lines.
    const bool tablature = five < six || five < four;
    const int strings = four <= six ? kSixLines : kFourLines;

    if (six < four && percussion && tablature) {
        // Few lines, mostly four: one or the other, as the setting says.
        if (percussionOverTablature) {
            kind.percussion = true;
        } else {
            kind.tablature = true;
            kind.strings = strings;
        }
        return kind;
    }
    kind.percussion = percussion;
    kind.tablature = tablature;
    kind.strings = tablature ? strings : 0;
    return kind;
}

void CSystemManager::GuessStaffKind(CScoreOperator* op, CStaff* staff, CProgressInterface* progress)
{
    if (staff == nullptr)
        return;
    const RecogStaffKind kind =
        GuessRecogStaffKind(*staff, CGProperties::GetHiddenBool(kSettingPercussionOverTablature, false));
    if (kind.percussion)
        staff->MakePercussionStaff(op, progress);
    if (kind.tablature)
        staff->MakeTabulature(op, kind.strings, {}, false, progress);
}

void CSystemManager::PostRecogRecalculation(CScoreOperator* op, CDictionary* dictionary, CProgressInterface* progress)
{
    const ProgressSink steps(progress);
    for (CStaff* staff : StaffList()) {
        staff->OnFinishLoading();
        GuessStaffKind(op, staff, progress);
    }
    CheckLongSymbols();
    {
        // The passes below make many edits: the staves walk their spanning
        // symbols and dynamics once, after them, not after every edit.
        const CStaffCheckBatch batch(this, CStaffCheckBatch::Holds::StaffWalks);
        for (std::size_t i = 0; i < m_systems.size(); ++i)
            if (CSystem* system = m_systems[i].get())
                system->PostRecogRecalculation(op);
        ManageDoubledBarlines(op);
        PostRecogGuessAltRepeatNumbers(op);
        CheckLongSymbols();
    }
    RemoveDuplicateSignatures(op, nullptr);
    CheckTimeSignatures();
    for (CStaff* staff : StaffList())
        staff->RecalculateClefInfo();
    {
        const ScopedSubprocess range(steps, GetNumOfStaffs());
        const CStaffCheckBatch batch(this, CStaffCheckBatch::Holds::StaffWalks);
        ReorderVoices(op);
        for (CStaff* staff : StaffList()) {
            staff->PostRecog_ManageTies(op);
            staff->PostRecog_ManageLongChunks(op);
            staff->PostRecog_VerifyLyric(dictionary, progress);
            steps.Step(1);
        }
        CheckLongSymbols();
    }
    ChceckPedals();
    ReorderVoices(op);
    // With the voices in their order, the triplets the page prints once and
    // then implies.
    bool triplets = false;
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (CSystem* system = m_systems[i].get())
            for (int j = 0; j < system->GetNumOfMeasures(); ++j)
                if (CMeasure* measure = system->GetMeasure(j)) {
                    measure->PostRecogSharedHeadDots(op);
                    measure->PostRecogMendValuesToTheBar(op);
                    triplets = measure->PostRecogFitTupletsToTheBar(op) || triplets;
                    triplets = measure->PostRecogImpliedTriplets(op) || triplets;
                }
    if (triplets)
        CheckLongSymbols();
    // With the staves' times settled, the time a chord on two staves takes
    // in both, the notes that wait for another voice's longer note, and the
    // silent beats a staff's column shows.
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (CSystem* system = m_systems[i].get()) {
            system->PostRecogWaitForCrossStaffChords(op);
            system->PostRecogWaitForLongerNotes(op);
            system->PostRecogSilentBeatsByColumn(op);
        }
    PostRecogSplitBars(op);
    PostRecogGuessTABDurations();
}

namespace {

// The slack of the model's rounded times.
constexpr long long kSlack = 5;

// How far (a share of the bar) a bar of a line printed without barlines may
// end from its time signature's moment, at the nearest moment no staff holds
// a note across: less than half a bar, so that no bar ends nearer the next
// bar's moment than its own.
constexpr double kMostBarEndShift = 0.5;

// One staff's plain events in one recognized system: where each begins in
// time and logically, and the furthest end of its voices.
struct StaffTimes
{
    const CMeasure* measure = nullptr;
    std::vector<CMeasure::PlannedStart> starts;
    std::vector<long long> ends;
    long long content = 0;
};

StaffTimes TimesOf(const CMeasure& measure)
{
    StaffTimes times;
    times.measure = &measure;
    times.content = measure.PlanTimePositions(times.starts);
    for (const CMeasure::PlannedStart& start : times.starts) {
        long long end = start.time;
        for (int v = 0; v < 4; ++v)
            if (const CDurationChunk* occupant = start.event->GetVoiceChunk(v))
                end = std::max(end, static_cast<long long>(start.time) + occupant->GetLogTimeDur(true));
        times.ends.push_back(end);
    }
    return times;
}

// Whether no event of the staff sounds across `time`.
bool FreeAt(const StaffTimes& times, long long time)
{
    for (std::size_t i = 0; i < times.starts.size(); ++i)
        if (times.starts[i].time + kSlack < time && time + kSlack < times.ends[i])
            return false;
    return true;
}

// The logical position that divides the staff's events at `time`: the
// first event beginning there or later, with the grace events right before
// it; -1 when the list's order does not part the events at that time (one
// beginning earlier stands behind it).  A staff with nothing after the time
// divides at its end.
int LogicalSplitAt(const StaffTimes& times, long long time)
{
    const CVerticalEventChunk* first = nullptr;
    for (const CMeasure::PlannedStart& start : times.starts)
        if (start.time + kSlack >= time) {
            first = start.event;
            break;
        }
    if (first == nullptr)
        return kLogicalWidth - 1;
    int split = first->GetLogicalPos();
    const std::list<CMeasureChunk*>& chunks = times.measure->GetChunks();
    for (auto it = chunks.begin(); it != chunks.end() && *it != first; ++it) {
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(*it);
        if (event == nullptr)
            continue;
        if (event->GetGraceType() == kGraceNone)
            split = first->GetLogicalPos();
        else
            split = std::min(split, event->GetLogicalPos());
    }
    for (const CMeasure::PlannedStart& start : times.starts) {
        const bool before = start.time + kSlack < time;
        if (before != (start.event->GetLogicalPos() < split))
            return -1;
    }
    return split;
}

// Whether the voice's chunk, sounding `before` up to a bar's moment and
// `after` past it, can be written as two tied notes there: a stem of notes
// (no rest, no grace note) in no tuplet and under no beam, none of its notes
// tied on already, each part one value.
bool CanTieOver(const CDurationChunk& occupant, long long before, long long after)
{
    const auto* stem = dynamic_cast<const CStemChunk*>(&occupant);
    if (stem == nullptr || stem->GetNotesCount() == 0 || occupant.GetTupletCount() != 0 ||
        occupant.GetBeam() != nullptr || stem->GetVe() == nullptr || stem->GetVe()->GetGraceType() != kGraceNone)
        return false;
    for (const CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
        if (note->GetTie(1) != nullptr)
            return false;
    ENF_DURATION value = kQuarter;
    int dots = 0;
    return CDurationChunk::ValueFor(before, value, dots) && CDurationChunk::ValueFor(after, value, dots);
}

// Calls `held` with each voice's chunk of the staff that sounds across
// `time`, its event's start and its end.
template <typename Held>
void ForEachHeldAcross(const StaffTimes& times, long long time, Held&& held)
{
    for (const CMeasure::PlannedStart& start : times.starts) {
        if (start.time + kSlack >= time)
            continue;
        for (int v = 0; v < 4; ++v)
            if (CDurationChunk* occupant = start.event->GetVoiceChunk(v)) {
                const long long end = static_cast<long long>(start.time) + occupant->GetLogTimeDur(true);
                if (time + kSlack < end)
                    held(*occupant, static_cast<long long>(start.time), end);
            }
    }
}

// Where a new event right after `event` goes in its measure: halfway to
// the next event (the markers placed by an event stand right after it);
// -1 where the next event stands right after it.
int ContinuationPosition(const CMeasure& measure, const CVerticalEventChunk& event)
{
    const std::list<CMeasureChunk*>& chunks = measure.GetChunks();
    auto at = std::find(chunks.begin(), chunks.end(), &event);
    int next = kLogicalWidth;
    for (auto it = at == chunks.end() ? at : std::next(at); it != chunks.end(); ++it)
        if ((*it)->GetType() == CVerticalEventChunk::kType && (*it)->GetLogicalPos() > event.GetLogicalPos()) {
            next = (*it)->GetLogicalPos();
            break;
        }
    const int position = event.GetLogicalPos() + (next - event.GetLogicalPos()) / 2;
    return position > event.GetLogicalPos() ? position : -1;
}

// A bar's moment the line's own notes mark: some staff begins an event
// there, and whatever the others hold across it can be tied over it.  The
// moment, or -1.
long long TiedBarMoment(const std::vector<StaffTimes>& staves, long long time)
{
    long long moment = -1;
    for (const StaffTimes& staff : staves)
        for (const CMeasure::PlannedStart& start : staff.starts)
            if (std::llabs(static_cast<long long>(start.time) - time) <= kSlack && start.time > kSlack)
                moment = start.time;
    if (moment < 0)
        return -1;
    bool tied = true;
    for (const StaffTimes& staff : staves)
        ForEachHeldAcross(staff, moment, [&](const CDurationChunk& occupant, long long start, long long end) {
            tied = tied && CanTieOver(occupant, moment - start, end - moment) && staff.measure != nullptr &&
                   ContinuationPosition(*staff.measure, *occupant.GetVe()) >= 0;
        });
    return tied ? moment : -1;
}

// Writes each note the measure holds across `time` as two notes tied over
// it: the note ends there, and a new event right after its own takes the
// rest of its length.  False when a note could not be divided.
bool TieOverMoment(CScoreOperator* op, CMeasure& measure, long long time)
{
    const StaffTimes times = TimesOf(measure);
    struct Held {
        CDurationChunk* occupant;
        long long before;
        long long after;
    };
    std::vector<Held> held;
    ForEachHeldAcross(times, time, [&](CDurationChunk& occupant, long long start, long long end) {
        held.push_back({&occupant, time - start, end - time});
    });
    if (held.empty())
        return true;
    std::map<CVerticalEventChunk*, CVerticalEventChunk*> continuations;
    for (const Held& note : held) {
        auto* stem = dynamic_cast<CStemChunk*>(note.occupant);
        CVerticalEventChunk* event = note.occupant->GetVe();
        ENF_DURATION first = kQuarter, second = kQuarter;
        int firstDots = 0, secondDots = 0;
        if (stem == nullptr || event == nullptr || !CanTieOver(*stem, note.before, note.after) ||
            !CDurationChunk::ValueFor(note.before, first, firstDots) ||
            !CDurationChunk::ValueFor(note.after, second, secondDots))
            return false;
        CVerticalEventChunk*& continuation = continuations[event];
        if (continuation == nullptr) {
            const int position = ContinuationPosition(measure, *event);
            if (position < 0)
                return false;
            continuation = CVerticalEventChunk::Create(op, &measure, position);
            if (continuation == nullptr)
                return false;
        }
        auto* tail = dynamic_cast<CStemChunk*>(CStemChunk::Create(op, continuation, stem->GetVoice(), second));
        if (tail == nullptr)
            return false;
        tail->ChangeDots(op, secondDots, false);
        stem->SetDuration(op, first);
        stem->ChangeDots(op, firstDots, false);
        for (CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
            if (CNoteChunk* made = CNoteChunk::Create(op, tail, note->GetPitch()))
                note->TieWith(op, made, false);
    }
    measure.SetupTimePositions(false);
    return true;
}

} // namespace

void CSystemManager::PostRecogSplitBars(CScoreOperator* op)
{
    // A line printed without barlines: two staves or more with music, each
    // holding two bars or more (a lone staff that long is rather a voice
    // read after another than a missing barline).
    std::vector<CMeasure::PlannedStart> starts;
    std::vector<CSystem*> unbarred;
    for (const auto& system : m_systems) {
        const CTimeSignatureChunk* time = system != nullptr ? system->GetTimeSignature() : nullptr;
        if (time == nullptr || time->GetTimeDuration() <= 0)
            continue;
        int longStaves = 0, shortStaves = 0;
        for (int k = 0; k < system->GetNumOfMeasures(); ++k)
            if (const CMeasure* measure = system->GetMeasureRef(k)) {
                const long long content = measure->PlanTimePositions(starts);
                if (content >= 2LL * time->GetTimeDuration())
                    ++longStaves;
                else if (content > 0)
                    ++shortStaves;
            }
        if (longStaves >= 2 && shortStaves == 0) {
            system->SetFavouriteSystemParam(op, CSystem::kLockToTimeSignature, 0);
            unbarred.push_back(system.get());
        }
    }
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i) {
        CSystem* first = m_systems[i].get();
        CSystem* second = m_systems[i + 1].get();
        const CBarlineChunk* between = first != nullptr ? first->GetEndBarline() : nullptr;
        const CTimeSignatureChunk* time = first != nullptr ? first->GetTimeSignature() : nullptr;
        if (between == nullptr || time == nullptr || second == nullptr)
            continue;
        const long long bar = time->GetTimeDuration();
        const long long a = first->PlanContentTime();
        const long long b = second->PlanContentTime();
        if (a <= 0 || b <= 0 || a + kSlack >= bar || b + kSlack >= bar || std::llabs(a + b - bar) > kSlack)
            continue;
        first->SetFavouriteSystemParam(op, CSystem::kLockToTimeSignature, 0);
        second->SetFavouriteSystemParam(op, CSystem::kLockToTimeSignature, 0);
        ++i;  // the second part belongs to this bar
    }
    PostRecogCountUnbarredBars(op, unbarred);
}

void CSystemManager::PostRecogCountUnbarredBars(CScoreOperator* op, const std::vector<CSystem*>& unbarred)
{
    for (CSystem* system : unbarred) {
        const CTimeSignatureChunk* signature = system != nullptr ? system->GetTimeSignature() : nullptr;
        if (signature == nullptr)
            continue;
        const long long bar = signature->GetTimeDuration();
        std::vector<StaffTimes> staves;  // one per measure slot
        std::map<long long, int> votes;  // time filled -> staves filling it
        int withMusic = 0;
        for (int m = 0; m < system->GetNumOfMeasures(); ++m) {
            const CMeasure* measure = system->GetMeasureRef(m);
            staves.push_back(measure != nullptr ? TimesOf(*measure) : StaffTimes{});
            if (staves.back().content > 0) {
                ++withMusic;
                ++votes[staves.back().content];
            }
        }
        // The line's time: the one most of its staves with music fill (a
        // staff that holds a value misread differs).
        long long line = 0;
        for (const auto& [time, count] : votes)
            if (count * 2 > withMusic)
                line = time;
        if (line <= 0 || bar <= kSlack)
            continue;
        // The bars fall every bar's length from the line's start; the line
        // that opens the part puts what is left over first, as a pickup.
        long long first = bar;
        if (system->IsFirst()) {
            const long long left = line % bar;
            if (left > kSlack && bar - left > kSlack)
                first = left;
        }
        std::vector<long long> cuts;
        bool divisible = true;
        for (long long time = first; time + kSlack < line && divisible; time += bar) {
            // The bar's own moment where a staff begins an event there and
            // the notes the others hold across it can be tied over it (the
            // edition lets them run on where it prints no barline); else the
            // nearest moment every staff with music shares (no event
            // sounding across it), less than half a bar away: a bar is
            // never divided through a note it cannot tie.
            long long best = TiedBarMoment(staves, time);
            for (const StaffTimes& candidates : staves)
                for (const CMeasure::PlannedStart& start : candidates.starts) {
                    const long long moment = start.time;
                    if (moment <= kSlack || std::llabs(moment - time) >= kMostBarEndShift * bar ||
                        (best >= 0 && std::llabs(moment - time) >= std::llabs(best - time)))
                        continue;
                    bool shared = true;
                    for (const StaffTimes& staff : staves)
                        shared = shared && (staff.content == 0 || FreeAt(staff, moment));
                    if (shared)
                        best = moment;
                }
            divisible = best >= 0 && (cuts.empty() || best > cuts.back() + kSlack);
            for (const StaffTimes& staff : staves)
                divisible = divisible && (staff.content == 0 || LogicalSplitAt(staff, best) >= 0);
            cuts.push_back(best);
        }
        if (!divisible || cuts.empty())
            continue;
        // From the right, so that the system keeps the part before each cut
        // and the times of its events stay as they were.
        std::vector<CSystem*> pieces{system};
        for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
            std::vector<int> logical;
            bool tied = true;
            for (int m = 0; m < system->GetNumOfMeasures() && tied; ++m)
                if (CMeasure* measure = system->GetMeasureRef(m))
                    tied = TieOverMoment(op, *measure, *cut);
            if (!tied)
                break;
            for (int m = 0; m < system->GetNumOfMeasures(); ++m) {
                const CMeasure* measure = system->GetMeasureRef(m);
                const StaffTimes staff = measure != nullptr ? TimesOf(*measure) : StaffTimes{};
                logical.push_back(staff.content > 0 ? LogicalSplitAt(staff, *cut) : kLogicalWidth - 1);
            }
            if (std::find(logical.begin(), logical.end(), -1) != logical.end())
                break;
            if (CSystem* created = system->DivideSystemAtLogical(logical, op))
                pieces.push_back(created);
        }
        // A piece a bar long keeps to its time signature; a longer or
        // shorter one (a pickup, a bar ended at the note across its length,
        // one holding a misread value) follows its content.
        for (CSystem* piece : pieces) {
            const long long content = piece->PlanContentTime();
            piece->SetFavouriteSystemParam(op, CSystem::kLockToTimeSignature,
                                           std::llabs(content - bar) <= kSlack ? 1 : 0);
        }
    }
}

int CSystemManager::WithBeginRepeat(int type)
{
    switch (type) {
    case kBarlineDouble:
        return kBarlineBeginRepeatAfterDouble;
    case kBarlineFinal:
        return kBarlineBeginRepeatAfterFinal;
    case kBarlineEndRepeat:
        return kBarlineDoubleRepeat;
    default:
        return kBarlineBeginRepeat;
    }
}

void CSystemManager::ManageDoubledBarlines(CScoreOperator* op)
{
    // The count is read again on every turn: each join takes a system out.
    // A system that moves into an index already examined is not examined
    // again; the last system never is.
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i) {
        CSystem* system = m_systems[i].get();
        CSystem* previous = i > 0 ? m_systems[i - 1].get() : nullptr;
        CSystem* next = m_systems[i + 1].get();
        if (system == nullptr || next == nullptr)
            continue;
        if (system->HasRepeatLastMeasure() || (previous != nullptr && previous->HasRepeatLastMeasure()))
            continue;
        CExistanceMap census;
        system->FillExistance(census);
        if (census.Contains(CVerticalEventChunk::kType))
            continue;
        CBarlineChunk* begin = system->GetBegBarline();
        CBarlineChunk* end = system->GetEndBarline();
        // A line's first signs followed by a plain barline before any note
        // or rest: the barline is a stroke of a sign (the line through a
        // cut-time C) or a begin repeat whose dots were not read (a staff
        // over a tablature), and the signs begin the line's first measure.
        if (OpensRecognizedLine(*system, previous) && end != nullptr && end->GetBarlineType() == kBarlineSingle) {
            end->Remove(op, true, nullptr);
            continue;
        }
        if (begin == nullptr || end == nullptr)
            continue;

        if (census.Contains(CClefChunk::kType)) {
            // A clef in front of a begin repeat: the clef's system takes the
            // one after it in, and the barline before the clef begins the
            // repeat.
            if (end->GetBarlineType() == kBarlineBeginRepeat && end->Remove(op, true, nullptr))
                begin->SetProperty(op, kBarlineParamType, WithBeginRepeat(begin->GetBarlineType()));
            continue;
        }
        if (previous == nullptr)
            continue;

        // A key or time change alone (or nothing, in front of a key change
        // of the next system): the system joins the one before, behind the
        // type of the barline it began with.
        bool keys = census.Contains(CKeySignatureChunk::kType);
        const bool times = census.Contains(CTimeSignatureChunk::kType);
        if (!keys && !times) {
            CExistanceMap nextCensus;
            next->FillExistance(nextCensus);
            if (!nextCensus.Contains(CKeySignatureChunk::kType))
                continue;
            keys = true;
        }
        if (keys) {
            next->ShowKeySignatureChanges(op);
            system->ShowKeySignatureChanges(op);
        }
        if (times) {
            next->ShowTimeSignatureChanges(op);
            system->ShowTimeSignatureChanges(op);
        }
        end->SetProperty(op, kBarlineParamType, begin->GetBarlineType());
        begin->Remove(op, true, nullptr);
    }
}

void CSystemManager::PostRecogGuessAltRepeatNumbers(CScoreOperator* op)
{
    if (m_systems.empty() || m_systems.front() == nullptr)
        return;
    const CBarlineChunk* first = m_systems.front()->GetBegBarline();
    uint32_t open = first != nullptr ? first->GetAltRepeatNum() : 0;
    for (const auto& system : m_systems) {
        CBarlineChunk* barline = system != nullptr ? system->GetEndBarline() : nullptr;
        if (barline == nullptr)
            continue;
        uint32_t numbers = barline->GetAltRepeatNum();
        if (!barline->GetAltRepeatEnd()) {
            if (numbers == 0)
                continue;
            if (numbers == kUnreadEnding) {
                numbers = 1;
                SetEndingNumbers(op, barline, numbers);
            }
            open = numbers;
            continue;
        }
        if (numbers == kUnreadEnding) {
            // The ending after the one that ends here.
            numbers = open != 0 ? open << 1 : 1;
            SetEndingNumbers(op, barline, numbers);
        }
        open = numbers;
    }
}

void CSystemManager::PostRecogGuessTABDurations()
{
    for (CStaff* staff : StaffList()) {
        if (staff == nullptr || !staff->IsTabulature())
            continue;
        for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
            if (CMeasure* measure = staff->GetMeasure(i))
                measure->PostRecogGuessTABDuration();
    }
    // A tablature under a staff of notes takes the rhythm of those notes.
    for (int i = 1; i < GetNumOfStaffs(); ++i) {
        CStaff* tablature = GetStaffRef(i);
        CStaff* above = GetStaffRef(i - 1);
        if (tablature != nullptr && above != nullptr && tablature->IsTabulature() && !above->IsTabulature() &&
            !above->IsPercussionStaff())
            CUnifyTABDurations().Unify(tablature, above);
    }
}

void CSystemManager::ReorderVoices(CScoreOperator* op)
{
    for (CMeasure* measure = GetFirstMeasure(true); measure != nullptr; measure = measure->GetDownMeasure(true))
        measure->ReorderVoices(op, false, false, false);
    // The tracer fills the slots of the voices sounding before an event
    // first, also one that still holds a long note while the event's other
    // voices go on: a measure that then runs past its bar takes that
    // event's new voice apart.
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (CSystem* system = m_systems[i].get())
            for (int j = 0; j < system->GetNumOfMeasures(); ++j)
                if (CMeasure* measure = system->GetMeasure(j)) {
                    measure->PostRecogWholeBarRestsAtTheStart(op);
                    measure->PostRecogReleaseWaitingVoices(op);
                    measure->PostRecogEndLateVoicesWithBar(op);
                }
}

void CSystemManager::PostRecogTimeEntriesByPosition(CScoreOperator* op)
{
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (CSystem* system = m_systems[i].get())
            for (int j = 0; j < system->GetNumOfMeasures(); ++j)
                if (CMeasure* measure = system->GetMeasure(j))
                    measure->PostRecogTimeEntriesByPosition(op);
}

void CSystemManager::PostRecogJoinOssias()
{
    for (int i = 0; i + 1 < GetNumOfStaffs(); ++i) {
        CStaff* staff = GetStaffRef(i);
        CStaff* below = GetStaffRef(i + 1);
        if (staff != nullptr && below != nullptr && staff->IsOssia() && below->IsOssia())
            staff->MergeTo(below);
    }
}

void CSystemManager::SetPianoGrandStaff(CScoreOperator* op)
{
    if (GetNumOfNoOssiaStaffs() != 2)
        return;
    int ordinary = 0;
    for (CStaff* staff : StaffList()) {
        uint32_t flags = staff->GetBracketing() & ~kPianoGroupBits;
        if (!staff->IsOssia())
            flags |= ordinary++ == 0 ? kGrandStaffFirst : kGrandStaffLast;
        else if (ordinary == 1)
            flags |= kGrandStaffMember;
        staff->SetBracketing(op, flags);
    }
}

void CSystemManager::SetPianoPan(CScoreOperator* op, CStaff* first, CStaff* second)
{
    if (first != nullptr)
        first->SetPan(op, kPianoUpperPan);
    if (second != nullptr)
        second->SetPan(op, kPianoLowerPan);
}

} // namespace qn
