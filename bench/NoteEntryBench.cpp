// One note entered by a click on a long score (100 pages and more), with
// what the program does after it: the insertion as one undo step, the
// part laid out again, and the view painted.  Expected below 16 ms (a
// frame).  Release build.  Each entered note is undone outside the timing,
// so that every click finds the same score; a second benchmark times that
// undo, with the click outside the timing, and others the undo of an
// articulation, a dynamic mark, a slur or a beam deleted, a tuplet, an
// octave line, a pedal and a tempo line.
//
// The click takes the road of a user's: a mouse move, press and release
// sent to the score pane's viewport (through the event filter that hands
// them to the view, with the command states refreshed after each), then
// the event loop run until nothing is left in it (the posted tasks and
// the paint of what the edit invalidated).  The score is, unless
// `--piece=0`, a piano piece opened from its MusicXML file as File > Open
// opens it (`--piece=N` measures; grand staff, beamed chords, slurs, ties,
// dynamics and hairpins, a voice on each staff); with `--piece=0` a new
// score of `--systems` empty systems.
#include "BenchOptions.h"
#include "../tests/support/GeneratedMusicXML.h"
#include "ScoreViewBenchSupport.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/EditExtent.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

qn::CQuillatone4View* g_view = nullptr;
// `--evict-mb=N`: after each undo (outside the timing) the program reads and
// writes a buffer of N MB, so that every click starts from caches that hold
// none of the score, however long it is.  The undo lays the whole part out
// again, so on a long score it leaves the caches full of other data, where
// on a short one the click finds much of its own still there.
std::vector<unsigned char> g_evict;

void EvictCaches()
{
    constexpr std::size_t kLine = 64;
    for (std::size_t i = 0; i < g_evict.size(); i += kLine)
        g_evict[i] = static_cast<unsigned char>(g_evict[i] + 1);
    benchmark::DoNotOptimize(g_evict.data());
}

constexpr unsigned int kQuarterNote = 16403;

// The MIDI measures the twin has set up again from the score so far, over
// every part.
long TwinMeasuresSetUp()
{
    qn::CMidi* midi = g_view->GetDocument()->GetMidi();
    long count = 0;
    for (int i = 0; midi != nullptr && i < midi->GetNumParts(); ++i)
        if (qn::CMidiRecalculator* recalculator = midi->GetPart(i)->GetRecalculator())
            count += recalculator->GetMeasureRecalculations();
    return count;
}

// The event loop run until nothing is pending: the tasks the click posted
// and the paint of what it invalidated.
void RunPendingEvents()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!QCoreApplication::hasPendingEvents())
            break;
    }
}

// One mouse event at a point of the pane's widget, sent as the window
// system's would be.
void SendMouse(QWidget* widget, QEvent::Type type, const qn::CPoint& point, Qt::MouseButtons held)
{
    const QPoint local(point.x, point.y);
    QMouseEvent event(type, local, widget->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The click of a user: the mouse moved to the point, pressed and released
// there, and the event loop run dry.
void ClickAt(const qn::CPoint& point)
{
    // The pane is a scroll area: the mouse comes to its viewport.
    QWidget* widget = g_view->GetSafeHwnd();
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(widget))
        widget = scroll->viewport();
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::NoButton);
    RunPendingEvents();
}

// A point on the first staff of the current page's first line, late in
// its first measure (past the measure rest a new score shows in the
// middle), at the staff position `pitch` (the middle line 0x8004), in
// view client points.
bool ClickPoint(qn::CPoint& point, unsigned int pitch)
{
    qn::CScoreContext* context = g_view->GetScoreContext();
    qn::CENFPage* page = context->GetCurrentPage();
    if (page == nullptr || page->GetNumOfSystems() == 0 || page->GetENFSystem(0)->GetNumOfStaffs() == 0)
        return false;
    qn::CENFStaff* staff = page->GetENFSystem(0)->GetStaff(0);
    const qn::CMeasure* measure = staff->GetNextMeasure(nullptr);
    if (measure == nullptr)
        return false;
    qn::CScoreDC& pages = context->GetPagesDC();
    pages.SetCurrentStaff(staff);
    const double zoom = context->GetZoom() > 0.0 ? context->GetZoom() : 100.0;
    const int logical = staff->GetOriginX() + measure->GetCurrentWidth() * 4 / 5;
    const int x = static_cast<int>(logical * zoom / 100.0);
    const int y = pages.GetScaledPosForPitch(pitch | qn::CScoreDC::kSelectorOwn);
    point = g_view->FromPageArea(qn::CPoint(x, y));
    return true;
}

// Insert mode with the quarter note tool, and the point to click: the
// first staff position, from the middle line down, where a click enters a
// note (a chord may hold that pitch already); false, the benchmark
// skipped, without a score view, a staff or such a position.
bool PrepareClick(benchmark::State& state, qn::CPoint& point)
{
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr) {
        state.SkipWithError("no score view");
        return false;
    }
    qn::CEMFPalettes* palettes = qn::CEMFPalettes::GetInstance();
    palettes->Flags(qn::CEMFPalettes::kEditModeMask, qn::CEMFPalettes::kModeInsert);
    if (!palettes->IsCommandOn(kQuarterNote))
        palettes->UpdateCommandsState(kQuarterNote);
    qn::CUndoManager& history = g_view->GetDocument()->GetUndoManager();
    for (unsigned int step = 0; step < 8; ++step) {
        if (!ClickPoint(point, 0x8004 - step)) {
            state.SkipWithError("no staff on the page");
            return false;
        }
        const unsigned int before = history.GetUndoStackLength();
        ClickAt(point);
        if (history.GetUndoStackLength() > before) {
            g_view->OnEditUndo();
            RunPendingEvents();
            return true;
        }
    }
    state.SkipWithError("no click on the staff entered a note");
    return false;
}

void BM_NoteEnteredByAClick(benchmark::State& state)
{
    qn::CPoint point;
    if (!PrepareClick(state, point))
        return;
    qn::CUndoManager& history = g_view->GetDocument()->GetUndoManager();
    int entered = 0;
    long twinMeasures = 0;
    for (auto _ : state) {
        const unsigned int before = history.GetUndoStackLength();
        const long twinBefore = TwinMeasuresSetUp();
        ClickAt(point);
        state.PauseTiming();
        twinMeasures += TwinMeasuresSetUp() - twinBefore;
        if (history.GetUndoStackLength() > before) {
            ++entered;
            g_view->OnEditUndo();
        }
        RunPendingEvents();
        EvictCaches();
        state.ResumeTiming();
    }
    // A click that enters nothing measures nothing.
    if (entered == 0)
        state.SkipWithError("the click entered no note");
    state.counters["entered"] = entered;
    // The MIDI measures a click sets up again.
    state.counters["twin"] = entered > 0 ? static_cast<double>(twinMeasures) / entered : 0.0;
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
}
BENCHMARK(BM_NoteEnteredByAClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The undo of one note entered by a click, with its re-layout and the
// repaint; the click that enters the note is outside the timing.  Ctrl+Z
// after one note is as local as the click, so it is expected within the
// same frame (16 ms) however long the score.
void BM_UndoOfANoteEnteredByAClick(benchmark::State& state)
{
    qn::CPoint point;
    if (!PrepareClick(state, point))
        return;
    qn::CUndoManager& history = g_view->GetDocument()->GetUndoManager();
    int undone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const unsigned int before = history.GetUndoStackLength();
        ClickAt(point);
        const bool entered = history.GetUndoStackLength() > before;
        EvictCaches();
        state.ResumeTiming();
        if (entered) {
            g_view->OnEditUndo();
            RunPendingEvents();
            ++undone;
        }
    }
    if (undone == 0)
        state.SkipWithError("the click entered no note");
    state.counters["undone"] = undone;
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
}
BENCHMARK(BM_UndoOfANoteEnteredByAClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The first measure of the first staff on the current page's first line
// and its first stem holding a note, or false.
bool FirstStemOnThePage(qn::CMeasure*& measure, qn::CStemChunk*& stem)
{
    qn::CENFPage* page = g_view->GetScoreContext()->GetCurrentPage();
    if (page == nullptr || page->GetNumOfSystems() == 0 || page->GetENFSystem(0)->GetNumOfStaffs() == 0)
        return false;
    measure = page->GetENFSystem(0)->GetStaff(0)->GetNextMeasure(nullptr);
    stem = nullptr;
    for (qn::CVerticalEventChunk* event : measure != nullptr ? measure->GetVerticalEvents()
                                                             : std::vector<qn::CVerticalEventChunk*>())
        for (qn::CDurationChunk* chunk : event->GetVoices())
            if (auto* each = dynamic_cast<qn::CStemChunk*>(chunk); each != nullptr && stem == nullptr &&
                                                                   each->GetNotes().GetCount() > 0)
                stem = each;
    return stem != nullptr;
}

// The first slur of the staff that begins in the measure, or null.
qn::CLongChunkData* FirstSlurOf(qn::CMeasure* measure)
{
    qn::CStaff* staff = measure->GetStaff();
    for (qn::CLongChunkData* data : staff->GetLongChunks())
        if (data->GetType() == qn::CSlurChunkData::kType && data->GetBeginChunk() != nullptr &&
            data->GetBeginChunk()->GetMeasure() == measure)
            return data;
    return nullptr;
}

// The score after an edit set up for a measurement, laid out whole and
// shown: every system, the twin's parts worked out again, every view
// refreshed, the events it posted handled.
void LayOutWholeAndShow(qn::CQuillatone4Doc* doc)
{
    qn::CEditExtent whole;
    whole.MakeWhole();
    g_view->GetScore()->RearrangePagesAfterHistoryStep(whole, nullptr);
    if (qn::CMidi* midi = doc->GetMidi())
        midi->RecalculateAllParts(false);
    g_view->RefreshAllViews();
    RunPendingEvents();
}

// The undo (Ctrl+Z through CQuillatone4View::OnEditUndo, with the layout
// and the repaint) of an edit of the measure's symbols made in one action
// outside the timing, the score laid out and painted after it as after
// a whole layout.  An articulation, a dynamic mark, a slur or beam
// deleted, a tuplet, an octave line, a pedal or a tempo line changes the
// systems it stands in only; the undo is expected within a frame however
// long the score.
using SymbolEdit = std::function<bool(qn::CScoreOperator&, qn::CMeasure*, qn::CStemChunk*)>;

void UndoOfAnEdit(benchmark::State& state, const SymbolEdit& edit)
{
    qn::CMeasure* measure = nullptr;
    qn::CStemChunk* stem = nullptr;
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr || !FirstStemOnThePage(measure, stem)) {
        state.SkipWithError("no stem on the page");
        return;
    }
    qn::CQuillatone4Doc* doc = g_view->GetDocument();
    qn::CUndoManager& history = doc->GetUndoManager();
    int undone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const unsigned int before = history.GetUndoStackLength();
        bool made = false;
        {
            qn::CScopedScoreAction action(&doc->GetScoreOperator(), 44001);
            made = edit(doc->GetScoreOperator(), measure, stem);
        }
        LayOutWholeAndShow(doc);
        const bool entered = made && history.GetUndoStackLength() > before;
        EvictCaches();
        state.ResumeTiming();
        if (entered) {
            g_view->OnEditUndo();
            RunPendingEvents();
            ++undone;
        }
        state.PauseTiming();
        // The same stem and measure for the next edit (the undo gives the
        // objects back with their identifiers).
        if (!FirstStemOnThePage(measure, stem)) {
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    if (undone == 0)
        state.SkipWithError("the edit changed nothing");
    state.counters["undone"] = undone;
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
}

void BM_UndoOfAnArticulation(benchmark::State& state)
{
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure*, qn::CStemChunk* stem) {
        stem->InsertArticulation(&op, qn::kArticulationAccent, true);
        return true;
    });
}
BENCHMARK(BM_UndoOfAnArticulation)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfADynamicMark(benchmark::State& state)
{
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk* stem) {
        return qn::CDynaSymbolChunk::Create(&op, measure, 3, stem->GetLogicalPos()) != nullptr;
    });
}
BENCHMARK(BM_UndoOfADynamicMark)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfASlurDeleted(benchmark::State& state)
{
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk*) {
        qn::CLongChunkData* slur = FirstSlurOf(measure);
        return slur != nullptr && slur->Remove(&op, nullptr);
    });
}
BENCHMARK(BM_UndoOfASlurDeleted)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The last stem holding a note in the measure, or null.
qn::CStemChunk* LastStemOf(qn::CMeasure* measure)
{
    qn::CStemChunk* stem = nullptr;
    for (qn::CVerticalEventChunk* event : measure->GetVerticalEvents())
        for (qn::CDurationChunk* chunk : event->GetVoices())
            if (auto* each = dynamic_cast<qn::CStemChunk*>(chunk); each != nullptr && each->GetNotes().GetCount() > 0)
                stem = each;
    return stem;
}

// The beam of the measure's first stem, or of a later one, or null.
qn::CBeamChunkData* FirstBeamOf(qn::CMeasure* measure)
{
    for (qn::CVerticalEventChunk* event : measure->GetVerticalEvents())
        for (qn::CDurationChunk* chunk : event->GetVoices())
            if (chunk != nullptr && chunk->GetBeam() != nullptr)
                return chunk->GetBeam();
    return nullptr;
}

void BM_UndoOfABeamDeleted(benchmark::State& state)
{
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk*) {
        qn::CBeamChunkData* beam = FirstBeamOf(measure);
        return beam != nullptr && beam->Remove(&op, nullptr);
    });
}
BENCHMARK(BM_UndoOfABeamDeleted)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A spanning symbol from the measure's first stem to its last.
using SpanCreate = std::function<bool(qn::CScoreOperator&, qn::CMeasure*, int, int)>;
void UndoOfASpan(benchmark::State& state, const SpanCreate& create)
{
    UndoOfAnEdit(state, [&](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk* stem) {
        const qn::CStemChunk* last = LastStemOf(measure);
        return last != nullptr && last != stem && create(op, measure, stem->GetLogicalPos(), last->GetLogicalPos());
    });
}

void BM_UndoOfATuplet(benchmark::State& state)
{
    UndoOfASpan(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, int first, int last) {
        return qn::CTupletChunkData::Create(&op, measure, first, measure, last) != nullptr;
    });
}
BENCHMARK(BM_UndoOfATuplet)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfAnOctaveLine(benchmark::State& state)
{
    UndoOfASpan(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, int first, int last) {
        return qn::CAll8ChunkData::Create(&op, measure, first, measure, last, qn::CAll8ChunkData::kAlta) != nullptr;
    });
}
BENCHMARK(BM_UndoOfAnOctaveLine)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfAPedal(benchmark::State& state)
{
    UndoOfASpan(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, int first, int last) {
        return qn::CLongPedalChunkData::CreateLongPedal(&op, qn::CLongPedalChunkData::kKindLine, measure, first,
                                                        measure, last) != nullptr;
    });
}
BENCHMARK(BM_UndoOfAPedal)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfATempoLine(benchmark::State& state)
{
    UndoOfASpan(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, int first, int last) {
        return qn::CAccelerandoChunkData::Create(&op, measure, first, measure, last,
                                                 qn::CAccelerandoChunkData::kRitardando) != nullptr;
    });
}
BENCHMARK(BM_UndoOfATempoLine)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A key change for the one measure (a key of the old values begins at
// the next measure), and a clef made inside the measure whose old clef
// comes back at the next measure's start: the restoring key or clef is a
// change of its own, which reaches to the staff's end.
void BM_UndoOfAKeyForOneMeasure(benchmark::State& state)
{
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk*) {
        const qn::CKeySignatureChunk* key = measure->GetKeySignature();
        const int count = key != nullptr && key->GetAccidentalCount() < 5 ? key->GetAccidentalCount() + 2 : 1;
        return measure->SetKeySignature(&op, count, qn::CKeySignatureChunk::kSharps, true) != nullptr;
    });
}
BENCHMARK(BM_UndoOfAKeyForOneMeasure)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfAClefForOneMeasure(benchmark::State& state)
{
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk* stem) {
        qn::CMeasure* next = measure->GetNextMeasure();
        const qn::CClefChunk* old = measure->GetEndingClef();
        if (next == nullptr || old == nullptr || next->GetZeroClef() != nullptr)
            return false;
        const qn::ClefType type = old->GetClefType() == qn::kClefBass ? qn::kClefTreble : qn::kClefBass;
        qn::CClefChunk* clef = qn::CClefChunk::InsertClef(&op, measure, stem->GetLogicalPos(), op.GetNewID());
        qn::CClefChunk* back = qn::CClefChunk::InsertClef(&op, next, 0, op.GetNewID());
        if (clef == nullptr || back == nullptr)
            return false;
        clef->SetClefType(&op, type);
        back->SetClefType(&op, old->GetClefType());
        return true;
    });
}
BENCHMARK(BM_UndoOfAClefForOneMeasure)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The measure three on from the first measure of the page shown gets a
// change of its own first (outside the timing, laid out and painted):
// `make` with that measure.
bool ThreeMeasuresOn(const std::function<bool(qn::CScoreOperator&, qn::CMeasure*)>& make)
{
    qn::CMeasure* measure = nullptr;
    qn::CStemChunk* stem = nullptr;
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr || !FirstStemOnThePage(measure, stem))
        return false;
    for (int i = 0; i < 3 && measure != nullptr; ++i)
        measure = measure->GetNextMeasure();
    qn::CQuillatone4Doc* doc = g_view->GetDocument();
    bool made = false;
    {
        qn::CScopedScoreAction action(&doc->GetScoreOperator(), 44001);
        made = measure != nullptr && make(doc->GetScoreOperator(), measure);
    }
    LayOutWholeAndShow(doc);
    return made;
}

// A key change in the first measure of the page shown, three measures
// before another key, and a clef made inside that measure, three measures
// before another clef: the systems of those measures change.  (The later
// change stays, which the next benchmark's score keeps.)
void BM_UndoOfAKeyBeforeAnother(benchmark::State& state)
{
    if (!ThreeMeasuresOn([](qn::CScoreOperator& op, qn::CMeasure* measure) {
            return measure->SetKeySignature(&op, 2, qn::CKeySignatureChunk::kFlats, false) != nullptr;
        })) {
        state.SkipWithError("no later key");
        return;
    }
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk*) {
        return measure->SetKeySignature(&op, 3, qn::CKeySignatureChunk::kSharps, false) != nullptr;
    });
}
BENCHMARK(BM_UndoOfAKeyBeforeAnother)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UndoOfAClefBeforeAnother(benchmark::State& state)
{
    if (!ThreeMeasuresOn([](qn::CScoreOperator& op, qn::CMeasure* measure) {
            qn::CClefChunk* clef = measure->GetZeroClef();
            if (clef == nullptr)
                clef = qn::CClefChunk::InsertClef(&op, measure, 0, op.GetNewID());
            if (clef == nullptr)
                return false;
            clef->SetClefType(&op, qn::kClefTenor);
            return true;
        })) {
        state.SkipWithError("no later clef");
        return;
    }
    UndoOfAnEdit(state, [](qn::CScoreOperator& op, qn::CMeasure* measure, qn::CStemChunk* stem) {
        const qn::CClefChunk* old = measure->GetEndingClef();
        qn::CClefChunk* clef = qn::CClefChunk::InsertClef(&op, measure, stem->GetLogicalPos(), op.GetNewID());
        if (old == nullptr || clef == nullptr)
            return false;
        clef->SetClefType(&op, old->GetClefType() == qn::kClefBass ? qn::kClefTreble : qn::kClefBass);
        return true;
    });
}
BENCHMARK(BM_UndoOfAClefBeforeAnother)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The piano piece of `--piece` measures (about 18 a page: 1,800 give
    // 100 pages), or with `--piece=0` a new score of `--systems` empty
    // systems (about 70 a page: 7,200 give more than 100 pages).
    const int measures = std::max(0, std::atoi(qn::bench::TakeOption(argc, argv, "piece", "1800").c_str()));
    const int systems = std::max(1, std::atoi(qn::bench::TakeOption(argc, argv, "systems", "7200").c_str()));
    const int evictMb = std::max(0, std::atoi(qn::bench::TakeOption(argc, argv, "evict-mb", "0").c_str()));
    g_evict.assign(static_cast<std::size_t>(evictMb) << 20U, 0);
    const auto setUp = [](qn::CQuillatone4View* view) { g_view = view; };
    if (measures == 0)
        return qn::bench::RunWithLongScoreView(argc, argv, "Quillatone Note Entry Bench", systems, setUp);
    const QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("piece.musicxml"));
    return qn::bench::RunWithScoreView(
        argc, argv, "Quillatone Note Entry Bench",
        [&path, measures]() -> qn::CQuillatone4View* {
            const std::string xml = qn::test::PianoPiece(measures);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), static_cast<qint64>(xml.size())) < 0)
                return nullptr;
            file.close();
            return qn::bench::OpenScoreFile(path);
        },
        setUp);
}
