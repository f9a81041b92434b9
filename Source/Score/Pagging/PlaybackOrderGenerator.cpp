#include "Score/Pagging/PlaybackOrderGenerator.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

namespace qn {

namespace {

// A shift of a pass mask; passes past the 32nd fall off.
uint32_t ShiftPasses(uint32_t mask, int by)
{
    return by >= 32 ? 0u : mask << by;
}

uint32_t PassBit(int pass)
{
    return pass >= 0 && pass < 32 ? 1u << pass : 0u;
}

bool OpensRepeat(int type)
{
    return type == kBarlineBeginRepeat || type == kBarlineDoubleRepeat || type == kBarlineBeginRepeatAfterDouble ||
           type == kBarlineBeginRepeatAfterFinal;
}

bool ClosesRepeat(int type)
{
    return type == kBarlineEndRepeat || type == kBarlineDoubleRepeat;
}

// The jumps that, inside a repeat, make the jumps outside repeats wait for
// the second time through.
constexpr int kJumpsAtRepeatEnds[] = {kDaCapoAlCoda, kDalSegnoAlCoda, kDaCapoAlFine, kDaCapoAlSegno,
                                      kDalSegnoAlFine};

} // namespace

void CMeasurePlayData::Reset()
{
    plays = 0xFFFFFFFFu;
    nested = 0;
    times = 0;
}

void CMeasurePlayData::CommitDuplicate(uint32_t nestedUnion, int passes)
{
    passes = std::min(passes, CPlaybackOrderGenerator::kMaxPasses);
    const int t = std::clamp(times, 2, CPlaybackOrderGenerator::kMaxPasses);
    uint32_t result = 0;
    for (int k = passes - 1; k >= 0; --k) {
        const uint32_t played = (plays & PassBit(k)) != 0 ? 1u : 0u;
        if ((nestedUnion & PassBit(k)) == 0) {
            result = ShiftPasses(result, 1) + played;
        } else {
            result = ShiftPasses(result, t) + played;
            if ((nested & PassBit(k)) != 0)
                for (int bit = 1; bit < t; ++bit)
                    result |= PassBit(bit);
        }
    }
    plays = result;
}

CPlaybackOrderGenerator::CPlaybackOrderGenerator(CPart* part) : m_pPart(part) {}

void CPlaybackOrderGenerator::Generate(CPlaybackOrder& order)
{
    static_assert(kJumpKinds == kDalSegno + 1, "one flag per jump kind");
    order.Reset(CPlaybackOrder::kInitialRoom);
    std::fill(std::begin(m_done), std::end(m_done), false);
    std::fill(std::begin(m_present), std::end(m_present), false);
    m_bStopAtCoda = m_bStopAtFine = m_bDaCapoReplay = m_bJumpsAtRepeatEnds = false;
    m_pManager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    m_nSystems = m_pManager != nullptr ? static_cast<int>(m_pManager->GetNumOfSystems()) : 0;
    SetupJumpsExistance();
    m_counters.assign(static_cast<std::size_t>(m_nSystems), 0);
    NormalPlay(order, 0, m_nSystems - 1);
}

CSystem* CPlaybackOrderGenerator::SystemAt(int i) const
{
    return m_pManager != nullptr && i >= 0 && i < m_nSystems ? m_pManager->GetSystemRef(static_cast<unsigned long>(i))
                                                             : nullptr;
}

CBarlineChunk* CPlaybackOrderGenerator::BeginBarline(int i) const
{
    const CSystem* system = SystemAt(i);
    return system != nullptr ? system->GetBegBarline() : nullptr;
}

CBarlineChunk* CPlaybackOrderGenerator::EndBarline(int i) const
{
    const CSystem* system = SystemAt(i);
    return system != nullptr ? system->GetEndBarline() : nullptr;
}

int CPlaybackOrderGenerator::RepeatTimes(const CBarlineChunk* barline)
{
    if (barline == nullptr)
        return 0;
    return std::clamp(barline->GetProperty(kBarlineParamRepeatCount), 0, kMaxPasses);
}

bool CPlaybackOrderGenerator::Pending(const CBarlineChunk* barline, int kind) const
{
    return barline != nullptr && kind > 0 && kind < kJumpKinds && !m_done[kind] && barline->HasJumpSymbol(kind);
}

void CPlaybackOrderGenerator::Add(CPlaybackOrder& order, int index)
{
    if (index < 0 || index >= static_cast<int>(m_counters.size()))
        return;
    PlaybackOrderData entry;
    entry.index = index;
    entry.system = SystemAt(index);
    entry.pass = m_counters[static_cast<std::size_t>(index)]++;
    order.Add(entry);
}

void CPlaybackOrderGenerator::NormalPlay(CPlaybackOrder& order, int from, int to)
{
    to = std::min(to, m_nSystems - 1);
    for (int i = std::max(from, 0); i <= to;) {
        if ((i == 0 && StartsFromRepeat()) || IsRepeatBegin(i)) {
            const int reached = RepeatPlay(order, i, to);
            if (reached >= to)
                return;
            i = reached + 1;
            continue;
        }
        Add(order, i);
        const CBarlineChunk* end = EndBarline(i);
        // An al Fine jump without its Fine is passed over.
        if (Pending(end, kDaCapoAlFine) && DaCapoAlFinePlay(order))
            return;
        if (Pending(end, kDalSegnoAlFine) && DaSegnoAlFinePlay(order))
            return;
        // With jumps at the ends of repeats, the jumps outside them wait for
        // the second time through.
        const bool waits = m_bJumpsAtRepeatEnds && m_counters[static_cast<std::size_t>(i)] == 1;
        if (end != nullptr && !waits) {
            if (Pending(end, kDaCapoAlSegno))
                DaCapoAlSegnoPlay(order);
            if (end->HasJumpSymbol(kDaCapoAlCoda))
                DaCapoAlCodaPlay(order);
            if (end->HasJumpSymbol(kDalSegnoAlCoda))
                DaSegnoAlCodaPlay(order);
            if (Pending(end, kDalSegno)) {
                DalSegnoPlay(order);
                return;
            }
            if (Pending(end, kToCoda) && CanActiveToCoda()) {
                ToCodaPlay(order);
                return;
            }
            if (Pending(end, kDaCapo)) {
                DaCapoPlay(order, i);
                return;
            }
        }
        if (i >= to)
            return;
        ++i;
    }
}

int CPlaybackOrderGenerator::RangeEnd(int first, int last) const
{
    // The range ends with its backward repeat, or with the barline that
    // closes its last ending.  A barline that begins further endings (the
    // backward repeat of ending 1 that ending 2 follows) keeps the range
    // going, so that every ending of the repeat is one of its passes; past
    // it, a new forward repeat also ends the range.
    bool pastEndings = false;
    for (int c = first; c <= last; ++c) {
        const CBarlineChunk* end = EndBarline(c);
        if (SystemAt(c) == nullptr || end == nullptr)
            return c;
        const int type = end->GetBarlineType();
        const bool closesRepeat = ClosesRepeat(type);
        const bool closesEnding = end->GetAltRepeatEnd();
        if (end->GetAltRepeatNum() != 0) {
            if (closesRepeat || closesEnding)
                pastEndings = true;
            continue;
        }
        if (closesRepeat || closesEnding || (pastEndings && OpensRepeat(type)))
            return c;
    }
    return last;
}

int CPlaybackOrderGenerator::RepeatPlay(CPlaybackOrder& order, int first, int last)
{
    last = std::min(last, m_nSystems - 1);
    if (first < 0 || first > last)
        return last;
    const int e = RangeEnd(first, last);
    int passes = RepeatTimes(BeginBarline(first));

    // The passes in which each system of the range plays.
    std::vector<CMeasurePlayData> data(static_cast<std::size_t>(e - first + 1));
    CMeasurePlayData cur;
    uint32_t nestedUnion = 0;
    for (int i = first; i <= e; ++i) {
        if (const CBarlineChunk* begin = BeginBarline(i)) {
            if (begin->GetAltRepeatEnd())
                cur.Reset();
            const uint32_t endings = begin->GetAltRepeatNum();
            if (endings != 0) {
                cur.plays = endings;
                // A repeat that opens with an ending is nested in it; an
                // ending without one has no nested passes.
                const bool nested = OpensRepeat(begin->GetBarlineType()) && i != first;
                cur.nested = nested ? endings : 0;
                cur.times = nested ? RepeatTimes(begin) : 0;
                passes = std::max(passes, GetMaxRepeat(endings));
            }
        }
        data[static_cast<std::size_t>(i - first)] = cur;
        nestedUnion |= cur.nested;
    }
    for (CMeasurePlayData& each : data) {
        each.CommitDuplicate(nestedUnion, passes);
        passes = std::max(passes, GetMaxRepeat(each.plays));
    }
    passes = std::min(passes, kMaxPasses);
    if (passes <= 0)
        return e;

    for (int p = 0; p < passes; ++p) {
        for (int c = first;;) {
            const CMeasurePlayData& play = data[static_cast<std::size_t>(c - first)];
            if ((play.plays & PassBit(p)) != 0) {
                Add(order, c);
                const CBarlineChunk* end = EndBarline(c);
                if (end != nullptr && ((m_bStopAtFine && end->HasJumpSymbol(kFine)) ||
                                       (m_bDaCapoReplay && end->HasJumpSymbol(kDaCapo)) ||
                                       (m_bStopAtCoda && end->HasJumpSymbol(kCoda))))
                    return last;
                bool jumped = false;
                if (Pending(end, kToCoda) && CanActiveToCoda()) {
                    const int coda = FindSymbol(kCoda, true);
                    m_done[kToCoda] = true;
                    if (coda >= first && coda < e) {
                        c = coda - 1;
                        jumped = true;
                    } else {
                        if (coda != -1 && !m_bStopAtCoda)
                            NormalPlay(order, coda, m_nSystems - 1);
                        return kPartEnded;
                    }
                }
                // The jumps of the end barline act in the last pass that
                // plays the system.
                if (!jumped && end != nullptr && p == GetLastPlay(play.plays) - 1) {
                    if (Pending(end, kDaCapoAlSegno))
                        DaCapoAlSegnoPlay(order);
                    bool passEnds = false;
                    for (const int kind : {kDaCapoAlCoda, kDalSegnoAlCoda}) {
                        if (passEnds || !end->HasJumpSymbol(kind))
                            continue;
                        const int beforeCoda = kind == kDaCapoAlCoda ? DaCapoAlCodaPlay(order) : DaSegnoAlCodaPlay(order);
                        // The walk goes on after the coda's system; a coda
                        // before this range ends the pass.
                        if (beforeCoda >= first)
                            c = beforeCoda;
                        else if (beforeCoda >= 0)
                            passEnds = true;
                    }
                    if (Pending(end, kDaCapoAlFine) && DaCapoAlFinePlay(order))
                        return kPartEnded;
                    if (Pending(end, kDalSegnoAlFine) && DaSegnoAlFinePlay(order))
                        return kPartEnded;
                    if (Pending(end, kDalSegno)) {
                        const int segno = FindSymbol(kSegno, true);
                        m_done[kDalSegno] = true;
                        if (segno >= first && segno < e) {
                            c = segno - 1;
                        } else {
                            if (segno != -1)
                                NormalPlay(order, segno, m_nSystems - 1);
                            return kPartEnded;
                        }
                    }
                    if (Pending(end, kDaCapo)) {
                        m_done[kDaCapo] = true;
                        m_bDaCapoReplay = true;
                        NormalPlay(order, 0, c);
                        m_bDaCapoReplay = false;
                    }
                    if (passEnds)
                        break;
                }
                if (c == last)
                    break;
            }
            if (c >= e)
                break;
            ++c;
        }
    }
    return e;
}

void CPlaybackOrderGenerator::DaCapoPlay(CPlaybackOrder& order, int to)
{
    m_done[kDaCapo] = true;
    NormalPlay(order, 0, to);
}

void CPlaybackOrderGenerator::DalSegnoPlay(CPlaybackOrder& order)
{
    m_done[kDalSegno] = true;
    const int segno = FindSymbol(kSegno, true);
    if (segno != -1)
        NormalPlay(order, segno, m_nSystems - 1);
}

void CPlaybackOrderGenerator::ToCodaPlay(CPlaybackOrder& order)
{
    m_done[kToCoda] = true;
    const int coda = FindSymbol(kCoda, true);
    if (coda != -1 && !m_bStopAtCoda)
        NormalPlay(order, coda, m_nSystems - 1);
}

int CPlaybackOrderGenerator::DaCapoAlCodaPlay(CPlaybackOrder& order)
{
    return AlCodaPlay(order, kDaCapoAlCoda);
}

int CPlaybackOrderGenerator::DaSegnoAlCodaPlay(CPlaybackOrder& order)
{
    return AlCodaPlay(order, kDalSegnoAlCoda);
}

int CPlaybackOrderGenerator::AlCodaPlay(CPlaybackOrder& order, int kind)
{
    if (m_done[kind])
        return -1;
    m_done[kind] = true;
    const int beforeCoda = FindSymbol(kCoda, false);
    const int from = kind == kDaCapoAlCoda ? 0 : FindSymbol(kSegno, true);
    if (beforeCoda == -1 || from == -1)
        return -1;
    m_bStopAtCoda = true;
    NormalPlay(order, from, beforeCoda);
    m_bStopAtCoda = false;
    return beforeCoda;
}

bool CPlaybackOrderGenerator::DaCapoAlFinePlay(CPlaybackOrder& order)
{
    return AlFinePlay(order, kDaCapoAlFine);
}

bool CPlaybackOrderGenerator::DaSegnoAlFinePlay(CPlaybackOrder& order)
{
    return AlFinePlay(order, kDalSegnoAlFine);
}

bool CPlaybackOrderGenerator::AlFinePlay(CPlaybackOrder& order, int kind)
{
    if (m_done[kind])
        return false;
    m_done[kind] = true;
    const int fine = FindSymbol(kFine, false);
    const int from = kind == kDaCapoAlFine ? 0 : FindSymbol(kSegno, true);
    if (fine == -1 || from == -1)
        return false;
    m_bStopAtFine = true;
    NormalPlay(order, from, fine);
    return true;
}

void CPlaybackOrderGenerator::DaCapoAlSegnoPlay(CPlaybackOrder& order)
{
    m_done[kDaCapoAlSegno] = true;
    const int segno = FindSymbol(kSegno, false);
    if (segno != -1)
        NormalPlay(order, 0, segno);
}

bool CPlaybackOrderGenerator::IsRepeatBegin(int i) const
{
    const CBarlineChunk* begin = BeginBarline(i);
    return begin != nullptr && OpensRepeat(begin->GetBarlineType());
}

bool CPlaybackOrderGenerator::IsRepeatEnd(int i) const
{
    const CBarlineChunk* end = EndBarline(i);
    if (SystemAt(i) == nullptr || end == nullptr)
        return true;
    return ClosesRepeat(end->GetBarlineType()) || (end->GetAltRepeatEnd() && end->GetAltRepeatNum() != 0);
}

int CPlaybackOrderGenerator::GetMaxRepeat(uint32_t mask)
{
    int number = 0;
    for (int bit = 0; bit < 32; ++bit)
        if ((mask & PassBit(bit)) != 0)
            number = bit + 1;
    return number;
}

int CPlaybackOrderGenerator::GetLastPlay(uint32_t mask)
{
    return mask == 0 ? -1 : GetMaxRepeat(mask);
}

int CPlaybackOrderGenerator::FindSymbol(int kind, bool atBegin) const
{
    for (int i = 0; i < m_nSystems; ++i) {
        const CBarlineChunk* barline = atBegin ? BeginBarline(i) : EndBarline(i);
        if (barline != nullptr && barline->HasJumpSymbol(kind))
            return i;
    }
    if (atBegin) {
        const CBarlineChunk* last = EndBarline(m_nSystems - 1);
        if (last != nullptr && last->HasJumpSymbol(kind))
            return m_nSystems;
    }
    return -1;
}

bool CPlaybackOrderGenerator::StartsFromRepeat() const
{
    for (int i = 0; i < m_nSystems; ++i) {
        const CBarlineChunk* end = EndBarline(i);
        if (end == nullptr)
            continue;
        const int type = end->GetBarlineType();
        if (end->GetAltRepeatNum() != 0 || ClosesRepeat(type))
            return true;
        if (OpensRepeat(type))
            return false;
    }
    return false;
}

bool CPlaybackOrderGenerator::CanActiveToCoda() const
{
    return (!m_present[kDaCapoAlCoda] || m_done[kDaCapoAlCoda]) &&
           (!m_present[kDalSegnoAlCoda] || m_done[kDalSegnoAlCoda]);
}

void CPlaybackOrderGenerator::SetupJumpsExistance()
{
    bool insideRepeat = false;
    for (int i = m_nSystems - 1; i >= 0; --i) {
        const CBarlineChunk* begin = BeginBarline(i);
        if (begin == nullptr)
            continue;
        const int type = begin->GetBarlineType();
        if (ClosesRepeat(type))
            insideRepeat = true;
        else if (OpensRepeat(type))
            insideRepeat = false;
        if (insideRepeat && std::any_of(std::begin(kJumpsAtRepeatEnds), std::end(kJumpsAtRepeatEnds),
                                        [begin](int kind) { return begin->HasJumpSymbol(kind); })) {
            m_bJumpsAtRepeatEnds = true;
            break;
        }
    }
    for (int i = 0; i < m_nSystems; ++i)
        if (const CBarlineChunk* begin = BeginBarline(i))
            begin->AddJumpSymbolTypes(m_present);
    if (const CBarlineChunk* last = EndBarline(m_nSystems - 1))
        last->AddJumpSymbolTypes(m_present);
}

} // namespace qn
