// Random runs of slur, tie and tuplet edits mixed with resizes, event moves,
// stem deletions and marker drags on a two-system score, each followed by a
// new layout: every action undone gives back the file saved before it, and
// every action redone the file saved after it.  Seeded and reproducible;
// a failure names the seed and the edits made.
#include "ArcTestSupport.h"

#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace qn::test {
namespace {

class RandomArcRun
{
public:
    explicit RandomArcRun(unsigned seed) : m_random(seed)
    {
        for (int system = 0; system < 2; ++system)
            for (int position : {3000, 9000, 15000, 21000, 27000})
                s.Note(system, position, 32770 + static_cast<int>(Pick(3)));
        s.Settle();
        s.score().RearrangePages(&s.part());
        NameStaves(s.score());
    }

    // One random edit; its name is appended to the log.
    void Edit()
    {
        static const std::vector<std::pair<const char*, void (RandomArcRun::*)()>> kinds = {
            {"slur", &RandomArcRun::AddSlur},         {"tie", &RandomArcRun::AddTie},
            {"tuplet", &RandomArcRun::AddTuplet},     {"delete symbol", &RandomArcRun::DeleteSymbol},
            {"voice", &RandomArcRun::ChangeVoice},    {"resize", &RandomArcRun::Resize},
            {"move event", &RandomArcRun::MoveEvent}, {"delete stem", &RandomArcRun::DeleteStem},
            {"drag marker", &RandomArcRun::DragMarker},
        };
        const auto& kind = kinds[Pick(kinds.size())];
        m_log += std::string(m_log.empty() ? "" : ", ") + kind.first;
        (this->*kind.second)();
        s.score().RearrangePages(&s.part());
    }

    const std::string& Log() const { return m_log; }
    // Numbers the last edit as the action it recorded.
    void MarkRecorded(std::size_t action) { m_log += " (action " + std::to_string(action) + ")"; }

    ArcScore s{2};

private:
    std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random); }

    std::vector<CVerticalEventChunk*> Events()
    {
        std::vector<CVerticalEventChunk*> events;
        for (int system = 0; system < 2; ++system)
            for (CMeasureChunk* chunk : s.measure(system)->GetChunks())
                if (chunk->GetType() == CVerticalEventChunk::kType)
                    events.push_back(static_cast<CVerticalEventChunk*>(chunk));
        return events;
    }
    std::vector<CStemChunk*> Stems()
    {
        std::vector<CStemChunk*> stems;
        for (CVerticalEventChunk* event : Events())
            if (CDurationChunk* held = event->GetVoiceChunk(0); held != nullptr && held->GetType() == CStemChunk::kType)
                stems.push_back(static_cast<CStemChunk*>(held));
        return stems;
    }
    std::vector<CLongChunkData*> Symbols() { return s.staff()->GetLongChunks(); }
    // Two events in order (the first possibly equal to the second).
    bool Span(CVerticalEventChunk*& first, CVerticalEventChunk*& last)
    {
        const std::vector<CVerticalEventChunk*> events = Events();
        if (events.empty())
            return false;
        std::size_t a = Pick(events.size());
        std::size_t b = Pick(events.size());
        if (b < a)
            std::swap(a, b);
        first = events[a];
        last = events[b];
        return true;
    }

    void AddSlur()
    {
        CVerticalEventChunk* first = nullptr;
        CVerticalEventChunk* last = nullptr;
        if (!Span(first, last))
            return;
        s.op().BeginOperation(44000);
        if (CSlurChunkData* slur = CSlurChunkData::Create(&s.op(), first->GetMeasure(), first->GetLogicalPos() - 1,
                                                         last->GetMeasure(), last->GetLogicalPos() + 1))
            slur->GetPositionFromStems(&s.op(), Pick(2) == 0);
        s.op().FinishOperation();
    }
    void AddTie()
    {
        const std::vector<CStemChunk*> stems = Stems();
        if (stems.size() < 2)
            return;
        const std::size_t i = Pick(stems.size() - 1);
        CNoteChunk* from = stems[i]->GetFirstNote();
        CNoteChunk* to = stems[i + 1]->GetFirstNote();
        if (from != nullptr && to != nullptr)
            from->TieWith(&s.op(), to, false, Pick(2) == 0);
    }
    void AddTuplet()
    {
        CVerticalEventChunk* first = nullptr;
        CVerticalEventChunk* last = nullptr;
        if (!Span(first, last))
            return;
        s.op().BeginOperation(44000);
        CTupletChunkData::Create(&s.op(), first->GetMeasure(), first->GetLogicalPos() - 1, last->GetMeasure(),
                                 last->GetLogicalPos() + 1);
        s.staff()->CheckLongSymbols();
        s.op().FinishOperation();
    }
    void DeleteSymbol()
    {
        const std::vector<CLongChunkData*> symbols = Symbols();
        if (!symbols.empty())
            symbols[Pick(symbols.size())]->Remove(&s.op(), nullptr);
    }
    void ChangeVoice()
    {
        const std::vector<CLongChunkData*> symbols = Symbols();
        if (symbols.empty())
            return;
        CLongChunkData* symbol = symbols[Pick(symbols.size())];
        s.op().BeginOperation(44000);
        symbol->ChangeVoice(&s.op(), symbol->GetVoice() == -1 ? 0 : -1);
        s.op().FinishOperation();
    }
    void Resize()
    {
        CSystem* system = s.system(static_cast<int>(Pick(2)));
        s.op().BeginOperation(44000);
        system->Resize(&s.op(), system->GetFavouriteWidth() * (Pick(2) == 0 ? 3 : 2) / (Pick(2) == 0 ? 2 : 3));
        s.op().FinishOperation();
    }
    void MoveEvent()
    {
        const std::vector<CVerticalEventChunk*> events = Events();
        if (events.empty())
            return;
        s.op().BeginOperation(44000);
        events[Pick(events.size())]->MoveTo(&s.op(), 1000 + static_cast<int>(Pick(30)) * 1000);
        s.op().FinishOperation();
    }
    void DeleteStem()
    {
        const std::vector<CStemChunk*> stems = Stems();
        if (stems.size() > 3)
            stems[Pick(stems.size())]->Remove(&s.op(), nullptr);
    }
    void DragMarker()
    {
        std::vector<CLongChunkEnd*> markers;
        for (CLongChunkData* symbol : Symbols())
            for (CLongChunkEnd* marker : {symbol->GetBeginChunk(), symbol->GetEndChunk()})
                if (marker != nullptr)
                    markers.push_back(marker);
        if (markers.empty())
            return;
        CLongChunkEnd* marker = markers[Pick(markers.size())];
        CLongChunkData* owner = marker->GetOwner();
        s.op().BeginOperation(44000);
        marker->Move(nullptr, -20000 + static_cast<int>(Pick(80)) * 1000, &s.op());
        if (owner != nullptr)
            owner->CheckMeasures();
        s.op().FinishOperation();
    }

    std::mt19937 m_random;
    std::string m_log;
};

TEST(SpanningRandomUndo, EveryActionUndoneAndRedoneGivesBackTheSameFile)
{
    constexpr int kEdits = 60;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        RandomArcRun run(seed);
        CUndoManager& undo = run.s.undo();
        std::vector<std::vector<char>> saves{SaveBytes(run.s.score())};
        for (int i = 0; i < kEdits; ++i) {
            const unsigned recorded = undo.GetUndoStackLength();
            run.Edit();
            const std::vector<char> now = SaveBytes(run.s.score());
            if (undo.GetUndoStackLength() == recorded) {
                // Nothing recorded: nothing may have changed either.
                ASSERT_TRUE(now == saves.back()) << "seed " << seed << ", unrecorded change after: " << run.Log()
                                                 << "\n" << FirstDifference(now, saves.back());
                continue;
            }
            ASSERT_EQ(undo.GetUndoStackLength(), recorded + 1) << "seed " << seed << ": " << run.Log();
            run.MarkRecorded(saves.size());
            saves.push_back(now);
        }
        for (std::size_t step = saves.size() - 1; step > 0; --step) {
            ASSERT_TRUE(undo.Undo()) << "seed " << seed;
            run.s.score().RearrangePages(&run.s.part());
            const std::vector<char> undone = SaveBytes(run.s.score());
            ASSERT_TRUE(undone == saves[step - 1]) << "seed " << seed << ", undo of action " << step << " of "
                                                   << run.Log() << "\n" << FirstDifference(undone, saves[step - 1]);
        }
        for (std::size_t step = 1; step < saves.size(); ++step) {
            ASSERT_TRUE(undo.Redo()) << "seed " << seed;
            run.s.score().RearrangePages(&run.s.part());
            const std::vector<char> redone = SaveBytes(run.s.score());
            ASSERT_TRUE(redone == saves[step]) << "seed " << seed << ", redo of action " << step << " of "
                                               << run.Log() << "\n" << FirstDifference(redone, saves[step]);
        }
    }
}

} // namespace
} // namespace qn::test
