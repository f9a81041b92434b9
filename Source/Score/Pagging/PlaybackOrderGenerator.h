// Builds the playback order of a part from its barlines: repeats (with
// their times), alternative endings, repeats nested in an ending and the
// jump symbols (D.C., D.S., al Fine, al Coda, To Coda, segno, coda, Fine)
// unrolled into the sequence of systems as they are played.  A generator
// serves one Generate call; every jump is taken at most once in it.
//
// qn::CPlaybackOrderGenerator (PlaybackOrderGenerator.h) unrolls a part's
// repeats, endings and jumps into a qn::CPlaybackOrder (PlaybackOrder.h): one
// entry per system played with its pass. A repeated range plays in passes:
// each system carries a mask of the passes it plays in (qn::CMeasurePlayData):
// an ending plays in the passes of its numbers, a repeat nested in an ending
// expands that pass into its own. The range ends at its backward repeat or,
// when that barline begins further endings, at the barline that closes the
// last ending, so that every ending is one pass (endings 1, 2 and 3 play three
// passes). Repeat times above 32 count as 32 (a mask holds 32 passes; no shift
// reaches 32); times 0 skip the range. Jumps (D.C., D.S., al Fine, al Coda, al
// Segno, To Coda) are taken once each; inside a repeat a jump acts in the last
// pass that plays its system; an al Fine or al Coda jump whose target is
// missing is passed over, a D.S. or To Coda without one ends the walk.
// CPlaybackOrder::FindNearestSystem finds the first entry of a system or of the
// nearest played one, the one after it tried first.
#pragma once

#include <cstdint>
#include <vector>

namespace qn {

class CBarlineChunk;
class CPart;
class CPlaybackOrder;
class CSystem;
class CSystemManager;

// The passes of a repeated range in which one of its systems plays.
class CMeasurePlayData
{
public:
    CMeasurePlayData() { Reset(); }
    // Every pass, no nested passes, times 0.
    void Reset();
    // Expands each pass of the range that a nested repeat repeats (bit of
    // `nestedUnion`) into that repeat's times (at least 2): the system
    // plays in the first of them, and in the rest too when it belongs to
    // the nested repeat.  Passes past the 32nd are dropped.
    void CommitDuplicate(uint32_t nestedUnion, int passes);

    uint32_t plays;   // bit p: played in pass p
    uint32_t nested;  // bit p: belongs to a repeat nested in an ending in pass p
    int times;        // the nested repeat's times
};

class CPlaybackOrderGenerator
{
public:
    // A repeat plays at most this many passes (one bit of a pass mask each).
    static constexpr int kMaxPasses = 32;
    // What a repeated range returns once the part has ended inside it.
    static constexpr int kPartEnded = 2147483647;

    explicit CPlaybackOrderGenerator(CPart* part);

    // Empties the order and fills it for the part.
    void Generate(CPlaybackOrder& order);
    // Plays the systems from `from` to `to`, unrolling the repeats that
    // open on the way and taking the jumps of their end barlines.
    void NormalPlay(CPlaybackOrder& order, int from, int to);
    // Plays one repeated range from `first` (no further than `last`) in its
    // passes; the index of the last system handled, or kPartEnded.
    int RepeatPlay(CPlaybackOrder& order, int first, int last);
    // Appends the system at the index with its pass, then counts it.
    void Add(CPlaybackOrder& order, int index);

    // The jumps; each is taken once and marks itself done first.
    void DaCapoPlay(CPlaybackOrder& order, int to);
    void DalSegnoPlay(CPlaybackOrder& order);
    void ToCodaPlay(CPlaybackOrder& order);
    // Replays up to the system before the coda; that system, or -1 when
    // the jump is not taken.
    int DaCapoAlCodaPlay(CPlaybackOrder& order);
    int DaSegnoAlCodaPlay(CPlaybackOrder& order);
    // Replays up to Fine, where the part ends; false (nothing played) when
    // the part has no Fine (or segno) or the jump was taken before.
    bool DaCapoAlFinePlay(CPlaybackOrder& order);
    bool DaSegnoAlFinePlay(CPlaybackOrder& order);
    void DaCapoAlSegnoPlay(CPlaybackOrder& order);

    // The begin barline of system i opens a repeat.
    bool IsRepeatBegin(int i) const;
    // System i is missing, or its end barline closes a repeat, or closes an
    // ending and begins others.
    bool IsRepeatEnd(int i) const;
    // The number of the highest ending in the mask (1 for bit 0), 0 for none.
    static int GetMaxRepeat(uint32_t mask);
    // The same, -1 for none.
    static int GetLastPlay(uint32_t mask);
    // The first system whose begin barline (end barline without
    // `atBegin`) carries the sign; with `atBegin` a sign on the last
    // system's end barline gives the number of systems; -1 when none.
    int FindSymbol(int kind, bool atBegin) const;
    // The first repeat sign of the part is a backward one, or an ending.
    bool StartsFromRepeat() const;
    // A To Coda may act: every al Coda jump the part has was taken.
    bool CanActiveToCoda() const;
    // Which jumps the part has, and whether an al Coda, al Fine or al
    // Segno jump stands inside a repeat (then jumps outside repeats act
    // only from the second time their system plays).
    void SetupJumpsExistance();

private:
    static constexpr int kJumpKinds = 13;

    CSystem* SystemAt(int i) const;
    CBarlineChunk* BeginBarline(int i) const;
    CBarlineChunk* EndBarline(int i) const;
    // The repeat times of the barline, kept within 0..kMaxPasses.
    static int RepeatTimes(const CBarlineChunk* barline);
    // The jump is on the barline and not taken yet.
    bool Pending(const CBarlineChunk* barline, int kind) const;
    // The end of the repeated range that begins at `first`.
    int RangeEnd(int first, int last) const;
    // The replay of a D.C. al Coda (from the start) or D.S. al Coda (from
    // the segno) up to the system before the coda.
    int AlCodaPlay(CPlaybackOrder& order, int kind);
    // The replay of a D.C. al Fine or D.S. al Fine up to Fine.
    bool AlFinePlay(CPlaybackOrder& order, int kind);

    CPart* m_pPart;                     // not owned
    const CSystemManager* m_pManager = nullptr;
    int m_nSystems = 0;
    std::vector<int> m_counters;        // times each system was added
    bool m_done[kJumpKinds] = {};
    bool m_present[kJumpKinds] = {};
    bool m_bStopAtCoda = false;
    bool m_bStopAtFine = false;
    bool m_bDaCapoReplay = false;
    bool m_bJumpsAtRepeatEnds = false;
};

} // namespace qn
