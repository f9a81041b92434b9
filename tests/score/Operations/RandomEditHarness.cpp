#include "RandomEditHarness.h"

#include "MIDI/Twin/TwinsOf.h"
#include "UI/Structure/EMFSystemDlg.h"
#include "UI/Structure/ENFSpacingDlg.h"
#include "UI/Structure/RelinkDlg.h"

#include "../Chunks/ChunkTestSupport.h"
#include "../Pagging/ContextStaffSupport.h"
#include "../MIDI/MidiTestSupport.h"
#include "../MIDI/PlaybackRig.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "Dialogs/MidiEvents/MidiFileDialog.h"
#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiModel.h"
#include "Undo/UndoManager.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiTempo.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "MIDI/Model/NoteSnapping.h"
#include "UI/Console/TrPlayCtrls.h"
#include "App/MidiViews/MidiEventListBox.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/PointEx.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Editor/ScoreTranspose.h"
#include "Dialogs/Transposition/TransposeGuch.h"
#include "Score/Operations/DocumentSettingsOperation.h"
#include "Score/Operations/ImageAssociationOperation.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Settings/DrumPatternList.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Structure/ImgList.h"
#include "Score/Structure/Part.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cxxabi.h>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace qn::test {

namespace {

// Captions of the actions, as the editing commands give them.
constexpr unsigned kCaptionInsertNote = 44009;
constexpr unsigned kCaptionDeleteNote = 44011;
constexpr unsigned kCaptionInsertRest = 44013;
constexpr unsigned kCaptionDeleteRest = 44015;
constexpr unsigned kCaptionDeleteEvent = 44044;
constexpr unsigned kCaptionAccidental = 44046;
constexpr unsigned kCaptionInsertTie = 44050;
constexpr unsigned kCaptionDeleteTie = 44052;
constexpr unsigned kCaptionInsertSlur = 44054;
constexpr unsigned kCaptionCrescendo = 44062;
constexpr unsigned kCaptionTime = 44068;
constexpr unsigned kCaptionKey = 44069;
constexpr unsigned kCaptionClef = 44070;
constexpr unsigned kCaptionTuplet = 44081;
constexpr unsigned kCaptionDots = 44085;
constexpr unsigned kCaptionShape = 44090;
constexpr unsigned kCaptionFlip = 44092;
constexpr unsigned kCaptionDeleteSymbol = 44040;
constexpr unsigned kCaptionArticulation = 44041;
constexpr unsigned kCaptionInsertSystem = 44001;
constexpr unsigned kCaptionDeleteSystem = 44003;
constexpr unsigned kCaptionDeleteStaff = 44004;
constexpr unsigned kCaptionInsertStaff = 44005;
constexpr unsigned kCaptionVoice = 44095;
constexpr unsigned kCaptionBarline = 44117;
constexpr unsigned kCaptionSpacing = 44114;
constexpr unsigned kCaptionChangeNote = 44158;
constexpr unsigned kCaptionMoveNote = 44154;
constexpr unsigned kCaptionDynamics = 44020;
constexpr unsigned kCaptionShowHide = 44000;
constexpr unsigned kCaptionSystemManager = 44113;
constexpr unsigned kCaptionInsertFermata = 44162;
constexpr unsigned kCaptionInsertAltRepeat = 44122;
constexpr unsigned kCaptionInsertRepeatLast = 44086;
constexpr unsigned kCaptionInsertMultiRest = 44088;

// The articulation tools of the palettes, one of each articulation set
// byte the deletion clears.
constexpr unsigned kArticulationTools[] = {16434, 16437, 16438, 16548, 16435,
                                           16441, 16442, 16443, 16549, 16516};

constexpr int kMaxSystems = 5;
constexpr int kMaxStaves = 4;

// The duration flags of a value (breve 1 to 64th 8) with dots.
int DurationFlags(int value, int dots)
{
    int bit = 0x400 >> (value - kBreve);
    int flags = bit;
    for (int i = 0; i < dots; ++i)
        flags |= bit >>= 1;
    return flags;
}

std::string Hex(int value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// A chunk type's four letters.
std::string TypeName(uint32_t type)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8)
        name += static_cast<char>((type >> shift) & 0xFF);
    return name;
}

// The score the runs edit: a grand staff (treble above, bass below) and a
// six-string tablature under it, three systems in four-four with a few
// notes and tablature chords, built without history.
class GrandStaffScore : public ChunkScore
{
public:
    GrandStaffScore() : ChunkScore(3)
    {
        AddStaff();
        AddStaff()->SetTabulatureDirect(true);
        for (int system = 0; system < 3; ++system)
            measureOf(2, system)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
        AddClef(measureOf(0, 0), 0, kClefTreble);
        AddClef(measureOf(1, 0), 0, kClefBass);
        AddClef(measureOf(2, 0), 0, kClefTablature);
        // Tablature chords (string, fret): a two-string chord, then single
        // notes, a quarter each.
        const struct
        {
            int system, position;
            std::vector<std::pair<int, int>> strings;
        } chords[] = {{0, 3000, {{0, 3}, {2, 2}}}, {0, 12000, {{1, 0}}}, {1, 3000, {{3, 5}}},
                      {1, 9000, {{0, 1}, {4, 0}}}, {2, 6000, {{2, 7}}}};
        for (const auto& chord : chords) {
            CTabulatureStemChunk* stem = AddTabStem(AddEvent(measureOf(2, chord.system), chord.position), 0);
            for (const auto& [string, fret] : chord.strings)
                AddTabNote(stem, string, fret);
        }
        CTimeSignatureChunk::InsertTimeSignature(nullptr, system(0), NewID())->Set(4, 4, false);
        manager().GetStaffRef(0)->SetBracketingDirect(0x117 | 0x220);
        manager().GetStaffRef(1)->SetBracketingDirect(0x117 | 0x440);
        Settle();
        CScoreOperator plain(&doc, nullptr, &doc.GetIdGenerator());
        plain.BeginOperation(0);
        const struct
        {
            int staff, system, midi;
            double at;
        } notes[] = {{0, 0, 72, 0.0},  {0, 0, 74, 0.25}, {0, 0, 76, 0.5},  {0, 1, 72, 0.0},
                     {0, 1, 72, 0.5},  {0, 2, 79, 0.25}, {1, 0, 48, 0.0},  {1, 0, 43, 0.5},
                     {1, 1, 50, 0.25}, {1, 2, 48, 0.0},  {1, 2, 48, 0.5}};
        for (const auto& n : notes)
            measureOf(n.staff, n.system)->InsertNoteAtPercentPos(&plain, n.midi, n.at, DurationFlags(kQuarter, 0), 0);
        measureOf(0, 2)->InsertRestAtPercentPos(&plain, 0.75, DurationFlags(kQuarter, 0), 0);
        plain.FinishOperation();
        NameStaves(score());
        LayOutAtFavouriteWidth();
        // The run starts from the score as a file gives it back, as a
        // user's editing does.
        LoadScore(doc, SaveBytes(score()));
    }
};

// Everything of a kind in the score, in score order.
struct Inventory
{
    std::vector<CMeasure*> measures;
    std::vector<CVerticalEventChunk*> events;
    std::vector<CStemChunk*> stems;
    std::vector<CTabulatureStemChunk*> tabStems;
    std::vector<CRestChunk*> rests;
    std::vector<CNoteChunk*> notes;
    std::vector<CLongChunkData*> longs;

    // The stems, then the rests.
    std::vector<CDurationChunk*> Durations() const
    {
        std::vector<CDurationChunk*> chunks(stems.begin(), stems.end());
        chunks.insert(chunks.end(), rests.begin(), rests.end());
        return chunks;
    }

    explicit Inventory(CSystemManager& manager)
    {
        const auto systems = static_cast<int>(manager.GetNumOfSystems());
        for (int j = 0; j < manager.GetNumOfStaffs(); ++j) {
            CStaff* staff = manager.GetStaffRef(j);
            if (staff == nullptr)
                continue;
            for (CLongChunkData* data : staff->GetLongChunks())
                longs.push_back(data);
            for (int i = 0; i < systems; ++i) {
                CSystem* system = manager.GetSystemRef(static_cast<unsigned long>(i));
                CMeasure* measure = system != nullptr ? system->GetMeasure(j) : nullptr;
                if (measure == nullptr)
                    continue;
                measures.push_back(measure);
                for (CVerticalEventChunk* event : measure->GetVerticalEvents()) {
                    events.push_back(event);
                    for (CDurationChunk* chunk : event->GetVoices()) {
                        if (chunk == nullptr)
                            continue;
                        if (chunk->GetType() == CStemChunk::kType) {
                            auto* stem = static_cast<CStemChunk*>(chunk);
                            stems.push_back(stem);
                            for (CNoteChunk* note : stem->GetNotes().GetList())
                                notes.push_back(note);
                        } else if (chunk->GetType() == CTabulatureStemChunk::kType) {
                            tabStems.push_back(static_cast<CTabulatureStemChunk*>(chunk));
                        } else if (chunk->GetType() == CRestChunk::kType) {
                            rests.push_back(static_cast<CRestChunk*>(chunk));
                        }
                    }
                }
            }
        }
    }
};

// A view that answers the alternative-ending dialog with OK and a mask.
class AnsweringHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditAlternativeEnding(uint32_t& chosen) override
    {
        chosen = mask;
        return 1;
    }
    uint32_t mask = 0;
};

// A view that answers every property dialog with OK and the values the
// run chose.
class PropertiesAnsweringHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditDynaChunkProperties(DynaChunkPropValues& d) override
    {
        d.startValue = std::clamp(start, d.sliderMinimum, d.sliderMaximum);
        d.endValue = std::clamp(end, d.sliderMinimum, d.sliderMaximum);
        d.applyToAll = all;
        d.option = option;
        d.text = CString(option ? "dolce " : "");
        return 1;
    }
    int EditTrillProperties(TrillPropValues& d) override
    {
        d.value = end;
        d.applyToAll = all;
        return 1;
    }
    int EditArpeggioProperties(ArpeggioPropValues& d) override
    {
        d.value = end;
        d.applyToAll = all;
        return 1;
    }
    int EditKeySignatureProperties(KeySignaturePropValues& d) override
    {
        d.index = end % 15;
        d.check = option;
        return 1;
    }
    int EditTimeSignatureProperties(TimeSignaturePropValues& d) override
    {
        d.numerator = 1 + end % 9;
        d.denominator = 1 << (1 + start % 3);
        return 1;
    }
    int EditTupletProperties(TupletPropValues& d) override
    {
        d.singleNumber = option;
        d.hidden = all;
        d.allTuplets = all ? 1 : 0;
        return 1;
    }
    int EditBarlineProperties(BarlinePropValues& d) override
    {
        d.lockIndex = start % 2;
        d.property2Index = end % 3;
        d.hidden = option;
        d.property3Index = end % 7;
        d.split = all;
        return 1;
    }
    int EditStemProperties(StemPropValues& d) override
    {
        for (std::size_t i = 0; i < d.parameters.size(); ++i) {
            d.parameters[i] = (end + static_cast<int>(i) * 7) & 0xFF;
            d.applyToAll[i] = all && i == 0;
        }
        d.dots = start % 3;
        return 1;
    }
    int start = 0;
    int end = 0;
    bool all = false;
    bool option = false;
};

// A view that answers the Staff Properties dialog with OK and the run's
// values over those the dialog opened with.
class StaffPropertiesAnsweringHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditStaffProperties(StaffPropValues& d) override
    {
        d.typeChanged = answer.typeChanged;
        d.scope = answer.scope;
        d.kind = answer.kind;
        d.tablatureKind = answer.tablatureKind;
        d.strings = answer.strings;
        d.lines = answer.lines;
        d.tuning = answer.tuning;
        d.tablatureOption = answer.tablatureOption;
        return 1;
    }
    StaffPropValues answer;
};

// A view that answers the tempo mark's dialog with the run's values.
class TempoMarkAnsweringHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditTempoMark(int& beatUnit, int& dots, int& beatsPerMinute) override
    {
        beatUnit = unit;
        dots = dotCount;
        beatsPerMinute = bpm;
        return 1;
    }
    int unit = kQuarter;
    int dotCount = 0;
    int bpm = 120;
};

// A view with a score clipboard of its own.
class ClipboardHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    CClipboard* GetScoreClipboard() override { return &clipboard; }
    CClipboard clipboard;
};

// Failed expectations of the running test so far.
int FailedParts()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ::testing::TestResult* result = test != nullptr ? test->result() : nullptr;
    int failed = 0;
    for (int i = 0; result != nullptr && i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// The measures of the model's tracks that the MIDI views edit.
std::vector<CMidiMeasure*> EditableMidiMeasures(CMidi& midi)
{
    std::vector<CMidiMeasure*> measures;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        if (CMidiPart* part = midi.GetPart(p))
            for (int t = 0; t < part->GetNumTracks(); ++t)
                if (CMidiTrack* track = part->GetTrack(t); track != nullptr && track->IsEditable())
                    for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                        measures.push_back(m);
    return measures;
}

std::string Where(const CMeasure* measure)
{
    const CStaff* staff = measure->GetStaff();
    const CSystem* system = measure->GetSystem();
    return "staff " + std::to_string(staff != nullptr ? staff->GetIndex() : -1) + " system " +
           std::to_string(system != nullptr ? system->GetPosition() : -1);
}

std::string Where(const CVerticalEventChunk* event)
{
    return Where(event->GetMeasure()) + " event@" + std::to_string(event->GetLogicalPos());
}

std::string Where(const CDurationChunk* chunk)
{
    return Where(chunk->GetVe()) + " voice " + std::to_string(chunk->GetVoice());
}

std::string Where(const CNoteChunk* note)
{
    return Where(note->GetParent()) + " note " + Hex(note->GetPitch());
}

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// With QN_UNDO_DUMP=prefix, the two saves that differ (or, when the played
// files differ, the two saves beside them) go to prefix.now.enf and
// prefix.expected.enf, to be compared record by record; when a save did
// not load back to itself, the save it was loaded from goes to
// prefix.source.enf.
void DumpOnRequest(const std::vector<char>& now, const std::vector<char>& expected,
                   const std::vector<char>* source = nullptr)
{
    const char* prefix = std::getenv("QN_UNDO_DUMP");
    if (prefix == nullptr || *prefix == '\0')
        return;
    for (const auto& [suffix, bytes] : {std::pair{".now.enf", &now}, std::pair{".expected.enf", &expected},
                                        std::pair{".source.enf", source}}) {
        if (bytes == nullptr)
            continue;
        std::ofstream out(std::string(prefix) + suffix, std::ios::binary);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    }
}

// Every hit rectangle of the score's pool that is in use lies on a staff of
// the present layout, or on none yet: one that outlived its staff's layout
// would send a press or a drawing to a staff line that is gone.
void ExpectRectanglesOnPresentStaves(CScore& score, const char* where)
{
    std::set<const CENFStaff*> present;
    for (int p = 0; p < score.GetPartCount(); ++p) {
        CPart* part = score.GetPart(p);
        for (int page = 0; part != nullptr && page < part->GetNumberOfPages(); ++page) {
            CENFPage* shown = part->GetPage(page);
            for (int l = 0; shown != nullptr && l < shown->GetNumOfSystems(); ++l)
                if (CENFSystem* line = shown->GetENFSystem(l))
                    for (int k = 0; k < line->GetNumOfStaffs(); ++k)
                        present.insert(line->GetStaff(k));
        }
    }
    CRectManager<CStaffRect>* pool = score.GetStaffRectPool();
    for (int index = 0; pool != nullptr && index < pool->GetSize(); ++index) {
        const CStaffRect* rect = pool->Get(index);
        if (rect->GetPool() == nullptr || rect->m_pStaff == nullptr || present.count(rect->m_pStaff) != 0)
            continue;
        ADD_FAILURE() << where << ": rectangle " << index << " of "
                      << (rect->GetChunk() != nullptr ? TypeName(rect->GetChunk()->GetType()) : std::string("no chunk"))
                      << " lies on a staff line of an earlier layout";
        return;
    }
}

// The editing context over the score laid out afresh and painted, with the
// palettes in one mode for the time of an edit (their modes are put back
// after it: the other kinds read the automatic-beam and spacing modes).
class MouseRun
{
public:
    // The pages go first: the context derives its page from them at once,
    // and the edits before left them stale.
    MouseRun(CScore& score, CScoreOperator& op, uint32_t mode)
        : m_saved(CEMFPalettes::GetInstance()->GetModeWord()), m_laidOut(LayOut(score)), context(&score, &op, nullptr)
    {
        CEMFPalettes::GetInstance()->Flags(~0u, mode);
        context.SetZoom(100.0);
        context.Validate_Correct();
        Paint();
        ExpectRectanglesOnPresentStaves(score, "painted layout");
    }
    ~MouseRun() { CEMFPalettes::GetInstance()->Flags(~0u, m_saved); }
    MouseRun(const MouseRun&) = delete;
    MouseRun& operator=(const MouseRun&) = delete;

    void Paint()
    {
        CDC paint;
        context.DrawScore(&paint, nullptr);
    }
    // The chunk's staff made current and painted, so that its handles know
    // their places; the chunk's first handle.
    CEditShapePoint* HandleOf(CChunk* chunk)
    {
        CStaffRect* rect = chunk->GetSingleStaffRect();
        if (rect == nullptr || rect->m_pStaff == nullptr)
            return nullptr;
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(rect->m_pStaff);
        const int y = dc.GetScaledPosForPitch(((rect->m_nTop + rect->m_nBottom) / 2 / 256) | CScoreDC::kSelectorOwn);
        const int x = rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2;
        context.FindActiveOnPage(CPointEx(CPoint(x, y), 100.0), false, 0);
        if (context.GetCurrentStaff() != rect->m_pStaff)
            return nullptr;
        Paint();
        CENFStaff* staff = context.GetCurrentStaff();
        for (int index : staff->GetEditShapePointList())
            if (CEditShapePoint* handle = staff->GetEditShapePointPool()->Get(index))
                if (handle->GetChunk() == chunk)
                    return handle;
        return nullptr;
    }
    // The device y of a staff pitch on the current staff.
    int DeviceY(int pitch)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(context.GetCurrentStaff());
        return dc.GetScaledPosForPitch((pitch & 0xFFFF) | CScoreDC::kSelectorOwn);
    }
    // The device y of an extended pitch on a staff.
    int DeviceYEx(CENFStaff* staff, int pitchEx)
    {
        CScoreDC& dc = context.GetPagesDC();
        dc.SetCurrentStaff(staff);
        return dc.GetScaledPosForPitchEx(pitchEx);
    }

private:
    static bool LayOut(CScore& score)
    {
        for (int part = 0; part < score.GetPartCount(); ++part)
            score.RearrangePages(score.GetPart(part));
        return true;
    }
    uint32_t m_saved;
    bool m_laidOut;

public:
    CScoreContext context;
};

// The score laid out again on its pages with the hit rectangles of every
// line, and an editing context over it, as the view has them when the
// mouse reaches a symbol: for the members that find their symbol or measure
// through the layout.
// Answers the score commands' dialogs with OK and the values the run chose.
struct ScoreCommandHost : CScoreContextHost
{
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditScoreHeader(ScoreHeaderValues& values) override
    {
        values = header;
        return 1;
    }
    int EditAddEmptyPages(AddEmptyPagesValues& values) override
    {
        values = pages;
        return 1;
    }
    int EditFormatScore(FormatScoreValues& values, bool) override
    {
        const int measures = values.measuresPerLine;
        values = format;
        values.measuresPerLine = format.applyMeasures ? format.measuresPerLine : measures;
        return 1;
    }
    int EditPageSettings(PageSettingsValues& values, bool) override
    {
        values.templates.m_nMode = pageSettings.templates.m_nMode;
        values.templates.m_nPaper = pageSettings.templates.m_nPaper;
        values.templates.m_nOrientation = pageSettings.templates.m_nOrientation;
        values.allParts = pageSettings.allParts;
        return 1;
    }
    int EditUnifyScore(UnifyScoreValues& values) override
    {
        values.options = unify.options;
        return 1;
    }
    ScoreHeaderValues header;
    AddEmptyPagesValues pages;
    FormatScoreValues format;
    PageSettingsValues pageSettings;
    UnifyScoreValues unify;
};

struct LaidOut
{
    LaidOut(CScore& score, CPart& part, CScoreOperator& op) : context(Rearranged(score, part), &op, nullptr)
    {
        context.SetZoom(100.0);
        context.Validate_Correct();
        for (int p = 0; p < part.GetNumberOfPages(); ++p) {
            CENFPage* page = part.GetPage(p);
            for (int l = 0; page != nullptr && l < page->GetNumOfSystems(); ++l) {
                CENFSystem* line = page->GetENFSystem(l);
                if (line == nullptr || line->GetNumOfStaffs() == 0)
                    continue;
                if (line->GetStaff(0) != nullptr && !line->GetStaff(0)->AreRectanglesMade())
                    line->CreateRectangles(false);
                for (int k = 0; k < line->GetNumOfStaffs(); ++k)
                    if (CENFStaff* staff = line->GetStaff(k))
                        staves.push_back(staff);
            }
        }
        ExpectRectanglesOnPresentStaves(score, "laid-out lines");
    }
    // The rectangles of the staff lines' symbols (barlines: of their
    // barlines) that have a chunk.
    std::vector<CStaffRect*> Rects(bool barlines) const
    {
        std::vector<CStaffRect*> rects;
        for (CENFStaff* staff : staves)
            for (int index : barlines ? staff->GetBarlineRects() : staff->GetSymbolRects())
                if (CStaffRect* rect = staff->GetStaffRectAt(index); rect != nullptr && rect->GetChunk() != nullptr)
                    rects.push_back(rect);
        return rects;
    }
    // The rectangle under the mouse with its line and staff current, as a
    // hit test leaves them.
    void Hit(CStaffRect* rect)
    {
        context.m_pCurrentStaff = rect->m_pStaff;
        context.m_pCurrentSystem = rect->m_pStaff != nullptr ? rect->m_pStaff->GetENFSystem() : nullptr;
        context.m_pCurRect = rect;
    }
    // A page x in the middle of the measure's inside on its staff line;
    // -1 when the line does not show it.
    static int MiddleOf(const CENFStaff* staff, const CMeasure* measure)
    {
        int left = staff->GetOriginX();
        for (CMeasure* each = staff->GetNextMeasure(nullptr); each != nullptr; each = staff->GetNextMeasure(each)) {
            if (each == measure)
                return left + each->GetCurrentBeginZoneWidth() + each->GetCurrentInsideWidth() / 2;
            left += each->GetCurrentWidth();
        }
        return -1;
    }

    CScoreContext context;
    std::vector<CENFStaff*> staves;  // every staff line, page by page

private:
    // The pages of the score as the model is now (those of an earlier
    // layout may show symbols that are gone).
    static CScore* Rearranged(CScore& score, CPart& part)
    {
        score.RearrangePages(&part);
        return &score;
    }
};

// The palettes in the hidden-symbols mode with no tool, for one edit; the
// mode word as it was afterwards.
class HiddenSymbolsMode
{
public:
    HiddenSymbolsMode() : m_saved(CEMFPalettes::GetInstance()->GetModeWord())
    {
        CEMFPalettes::GetInstance()->Flags(~0U, CScoreContext::kInsertMode | CEMFPalettes::kModeHidden);
    }
    ~HiddenSymbolsMode() { CEMFPalettes::GetInstance()->Flags(~0U, m_saved); }
    HiddenSymbolsMode(const HiddenSymbolsMode&) = delete;
    HiddenSymbolsMode& operator=(const HiddenSymbolsMode&) = delete;

private:
    uint32_t m_saved;
};

// One run's state: the score, the generator and the log of what was done.
class Run
{
public:
    explicit Run(const RandomUndoOptions& options) : m_options(options), m_random(options.seed) {}

    RandomUndoResult Go();
    // The starting score as the recognizer leaves it (the run's option);
    // false, with the failure, when it could not be made.
    bool StartAsRecognized();

    using Edit = std::function<std::string(Run&, CScoreOperator&)>;
    struct Kind
    {
        const char* name;
        Edit edit;
        // False for a kind that runs only when named (its undo is known not
        // to give the saved bytes back yet, so that it would end every run,
        // or it would move the soak's seeds onto a known fault of others).
        bool byDefault = true;
    };
    static const std::vector<Kind>& Kinds();

private:

    // A range given the wrong way round is taken between its two ends: the
    // library's distribution never returns for one.
    int Uniform(int low, int high)
    {
        return std::uniform_int_distribution<int>(std::min(low, high), std::max(low, high))(m_random);
    }
    bool Coin() { return Uniform(0, 1) == 1; }
    template <class T> T* Pick(const std::vector<T*>& items)
    {
        return items.empty() ? nullptr : items[static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
    }
    CSystemManager& Manager() { return m_score.manager(); }
    Inventory Take() { return Inventory(Manager()); }
    // A chord symbol of the score; null when there is none.
    CGuitarChordChunk* PickGuitarChord();
    CMeasure* PickMeasure()
    {
        Inventory all = Take();
        return Pick(all.measures);
    }
    // A measure whose twin a take can record into (with the MIDI twin only):
    // the twin's measure, null (and `measure` null) when there is none.
    CMidiMeasure* PickRecordTarget(CMeasure*& measure)
    {
        measure = PickMeasure();
        CMidiMeasure* target = MeasureTwinOf(measure);
        if (m_midi == nullptr || target == nullptr || target->GetSystem() == nullptr || target->GetTrack() == nullptr)
            return nullptr;
        return target;
    }
    // A place a little after the event (another event of the staff, in the
    // same or a later system), for the spanning symbols.
    bool PickSpan(CVerticalEventChunk*& first, CVerticalEventChunk*& last);
    // One action that makes a spanning symbol over a picked span; create
    // gets the begin and end measures and places.
    using SpanCreate = std::function<void(CScoreOperator&, CMeasure*, int, CMeasure*, int)>;
    std::string SpanEdit(CScoreOperator& op, const std::string& name, unsigned caption, const SpanCreate& create);

    // A click on the staff lines of a measure that has the marking when
    // there is one (else of any measure), at a height from two steps below
    // the lines to two above; the removal gets the click's x and pitch.
    using MarkingRemoval = std::function<void(CScoreContext&, int, int)>;
    std::string LinesClick(CScoreOperator& op, const std::string& name, const std::function<bool(CMeasure*)>& marked,
                           const MarkingRemoval& remove);

    // The command over one to four picked stems, selected (the selection
    // cleared afterwards).
    std::string SelectionCommand(CScoreOperator& op, const std::string& name,
                                 const std::function<void(CScoreContext&)>& command);
    // The command with a picked staff line current.
    std::string StructureCommand(CScoreOperator& op, const std::string& name,
                                 const std::function<void(CScoreContext&)>& command);
    // A new value the event value's object allows, as its control would
    // give it; the value as text, for the log.
    std::string NewParamValue(CMidiParam& param);

    bool EditOnce(int step);
    // The classes of the operation and of everything it holds.
    void NoteClasses(COperation* operation);
    // Those of the newest action and of its inverse (what its undo makes).
    void NoteNewestAction();
    // The score's save and (with a MIDI twin) its played file against
    // those of the history's step.
    bool CheckAgainst(std::size_t step, const std::string& what);
    // The played MIDI file of the twin; empty without one.
    std::vector<unsigned char> PlayedFile() const
    {
        return m_midi != nullptr ? CMidiFileWriter(m_midi).WriteToMemory(0) : std::vector<unsigned char>();
    }
    void Record()
    {
        m_saves.push_back(SaveBytes(m_score.score()));
        m_played.push_back(PlayedFile());
    }
    void DropRedoSaves()
    {
        m_saves.resize(m_cursor + 1);
        m_played.resize(m_cursor + 1);
    }
    bool CheckLoad(const std::vector<char>& bytes, const std::string& what);
    // With `fresh`: the twin's played file against one converted afresh
    // from the save, as opening the file does.
    bool CheckFresh(const std::vector<char>& bytes, const std::string& what);
    bool CheckKeptStates(const std::string& what);
    bool UndoSteps(int count);
    bool RedoSteps(int count);
    // After a step, what the score view does: the systems the step changed
    // (or every part) laid out again, the MIDI measures that marked played.
    void LayOutAsTheViewDoes()
    {
        m_score.score().RearrangePagesAfterHistoryStep(m_score.undo().GetLastStepExtent(), nullptr);
        if (m_midi != nullptr)
            m_midi->RecalculateAllParts(false);
    }
    void Fail(const std::string& what);
    // With QN_UNDO_TRACE=1 each line of the log goes to the error stream as
    // it is written (a run that crashes shows how far it came).
    void TraceLast() const
    {
        static const bool trace = std::getenv("QN_UNDO_TRACE") != nullptr && *std::getenv("QN_UNDO_TRACE") == '1';
        if (trace && !m_log.empty())
            std::cerr << m_log.back() << std::endl;
    }
    // With `changeCounts`: every MIDI measure still at its address with the
    // change count it had at the last check holds the events it held then.
    bool CheckChangeCounts(const std::string& what);
    std::map<const CMidiMeasure*, std::pair<std::uint64_t, std::string>> m_measureStates;

    RandomUndoOptions m_options;
    std::mt19937 m_random;
    std::unique_ptr<CMidiPianoRoll> m_rollView;  // the piano roll kinds', made on first use; outlives the document
    std::unique_ptr<CMidiControllersView> m_laneView;  // the controllers lane kinds', as the piano roll's
    std::unique_ptr<CMidiPianoRoll> m_recordView;  // the recording kind's, made on first use; outlives the document
    GrandStaffScore m_score;
    std::vector<const Kind*> m_kinds;
    std::vector<std::vector<char>> m_saves;  // m_saves[i]: after i actions of the history
    std::vector<std::vector<unsigned char>> m_played;  // the played MIDI files, as m_saves
    CMidi* m_midi = nullptr;                           // the document's, with `midi`
    std::vector<std::string> m_history;      // the action of each step of the history
    std::size_t m_cursor = 0;                // actions of the history in force
    std::vector<std::string> m_log;          // everything done, in order
    int m_checks = 0;
    int m_failedBefore = FailedParts();  // failures of earlier runs of the same test
    RandomUndoResult m_result;

    bool NewFailures() const { return FailedParts() > m_failedBefore; }
};

CGuitarChordChunk* Run::PickGuitarChord()
{
    std::vector<CGuitarChordChunk*> chords;
    for (CMeasure* measure : Take().measures)
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CGuitarChordChunk::kType)
                chords.push_back(static_cast<CGuitarChordChunk*>(chunk));
    return Pick(chords);
}

bool Run::PickSpan(CVerticalEventChunk*& first, CVerticalEventChunk*& last)
{
    Inventory all = Take();
    if (all.events.size() < 2)
        return false;
    const int i = Uniform(0, static_cast<int>(all.events.size()) - 2);
    first = all.events[static_cast<std::size_t>(i)];
    // Events are listed staff by staff: the next ones of the same staff.
    std::vector<CVerticalEventChunk*> after;
    for (std::size_t k = static_cast<std::size_t>(i) + 1; k < all.events.size() && after.size() < 4; ++k)
        if (all.events[k]->GetMeasure()->GetStaff() == first->GetMeasure()->GetStaff())
            after.push_back(all.events[k]);
    last = Pick(after);
    return last != nullptr;
}

std::string Run::SpanEdit(CScoreOperator& op, const std::string& name, unsigned caption, const SpanCreate& create)
{
    CVerticalEventChunk* first = nullptr;
    CVerticalEventChunk* last = nullptr;
    if (!PickSpan(first, last))
        return {};
    const std::string what = name + " from " + Where(first) + " to " + Where(last);
    op.BeginOperation(caption);
    create(op, first->GetMeasure(), first->GetLogicalPos(), last->GetMeasure(), last->GetLogicalPos());
    op.FinishOperation();
    return what;
}

std::string Run::LinesClick(CScoreOperator& op, const std::string& name, const std::function<bool(CMeasure*)>& marked,
                           const MarkingRemoval& remove)
{
    LaidOut layout(m_score.score(), m_score.part(), op);
    std::vector<std::pair<CENFStaff*, CMeasure*>> all;
    std::vector<std::pair<CENFStaff*, CMeasure*>> withMarking;
    for (CENFStaff* staff : layout.staves)
        for (CMeasure* each = staff->GetNextMeasure(nullptr); each != nullptr; each = staff->GetNextMeasure(each)) {
            all.emplace_back(staff, each);
            if (marked(each))
                withMarking.emplace_back(staff, each);
        }
    const auto& from = withMarking.empty() ? all : withMarking;
    if (from.empty())
        return {};
    const auto [staff, measure] = from[static_cast<std::size_t>(Uniform(0, static_cast<int>(from.size()) - 1))];
    const int x = LaidOut::MiddleOf(staff, measure);
    if (x < 0)
        return {};
    // A tablature staff's line pitches run the other way round.
    const int pitch = Uniform(std::min(staff->m_nBottomPitch, staff->m_nTopPitch) - 2,
                              std::max(staff->m_nBottomPitch, staff->m_nTopPitch) + 2);
    layout.context.m_pCurrentStaff = staff;
    layout.context.m_pCurrentSystem = staff->GetENFSystem();
    remove(layout.context, x, pitch);
    return name + " at " + Hex(pitch) + " in " + Where(measure);
}

const std::vector<Run::Kind>& Run::Kinds()
{
    // The editing context's spanning tools over a picked span: the band's
    // selection holds what the tool takes of the events from the first to
    // the last (stems, stems and rests, the events or their notes), the
    // band dragged down or upward; the context stands on the span's staff.
    // Band: no symbols, the band's ends at the first and last event, below
    // the staff (the pedal line).
    enum class SpanTake { Stems, Durations, Events, Notes, Band };
    using SpanTool = std::function<void(CScoreContext&, CSelection*)>;
    static const auto contextSpan = [](Run& r, CScoreOperator& op, const std::string& name, SpanTake take,
                                       const SpanTool& tool) -> std::string {
        CVerticalEventChunk* first = nullptr;
        CVerticalEventChunk* last = nullptr;
        if (!r.PickSpan(first, last))
            return {};
        // The other kinds leave the pages as they were; the view lays the
        // part out again after every edit before the next one.
        r.m_score.score().RearrangePages(&r.m_score.part());
        CScoreContext context(&r.m_score.score(), &op, nullptr);
        context.SetZoom(100.0);
        if (!MakeStaffCurrent(context, first->GetMeasure()->GetStaff(), first->GetMeasure()))
            return {};
        CSelection selection;
        const Inventory all = r.Take();
        bool inside = false;
        for (CVerticalEventChunk* event : all.events) {
            inside = inside || event == first;
            if (!inside || event->GetMeasure()->GetStaff() != first->GetMeasure()->GetStaff())
                continue;
            if (take == SpanTake::Events)
                selection.AddChunk(event);
            for (CDurationChunk* chunk : event->GetVoices()) {
                if (chunk == nullptr || take == SpanTake::Events)
                    continue;
                const bool stem = chunk->GetType() == CStemChunk::kType;
                if (take == SpanTake::Notes && stem)
                    for (CNoteChunk* note : static_cast<CStemChunk*>(chunk)->GetNotes().GetList())
                        selection.AddChunk(note);
                else if (take == SpanTake::Durations || (take == SpanTake::Stems && stem))
                    selection.AddChunk(chunk);
            }
            if (event == last)
                break;
        }
        const bool upward = r.Coin();
        CSelectionRect band;
        band.SetSelBegin(CPointEx(CPoint(0, upward ? 100 : 0), CPoint(0, upward ? 100 : 0)));
        band.SetSelEnd(CPointEx(CPoint(50, upward ? 0 : 100), CPoint(50, upward ? 0 : 100)));
        if (take == SpanTake::Band) {
            // The page x of an event on the current line (zoom 100: device
            // and logical points are one).
            CENFStaff* line = context.GetCurrentStaff();
            const auto xOf = [line](const CVerticalEventChunk* event) {
                int left = line->GetOriginX();
                CMeasure* each = line->GetNextMeasure(nullptr);
                for (; each != nullptr && each != event->GetMeasure(); each = line->GetNextMeasure(each))
                    left += each->GetCurrentWidth();
                if (each == nullptr)
                    return left;
                return left + each->GetCurrentBeginZoneWidth() +
                       static_cast<int>(static_cast<long long>(event->GetLogicalPos()) * each->GetCurrentInsideWidth() /
                                        32768);
            };
            CScoreDC& dc = context.GetPagesDC();
            dc.SetCurrentStaff(line);
            const int y1 = dc.GetScaledPosForPitch((0x7FF8 + r.Uniform(0, 6)) | CScoreDC::kSelectorOwn);
            const int y2 = dc.GetScaledPosForPitch((0x7FF8 + r.Uniform(0, 6)) | CScoreDC::kSelectorOwn);
            const CPoint begin(xOf(first), y1);
            const CPoint end(xOf(last), y2);
            band.SetSelBegin(CPointEx(begin, begin));
            band.SetSelEnd(CPointEx(end, end));
        }
        band.SetInvertion();
        selection.SetSelectionRect(&band);
        const std::string what = name + (upward ? " upward" : "") + " from " + Where(first) + " to " + Where(last);
        tool(context, &selection);
        return what;
    };
    // The MIDI clipboard as the MIDI views use it (with the MIDI twin
    // only): a measure's events pasted at a beat of another measure in one
    // of the three modes; the touched measures are written back into the
    // notation in the same action.  With `refuse`, the score refuses one of
    // the notes the reconversion writes, which cancels the action.  With
    // `newTrack`, into a new track after the part's last (a new staff).
    // The piano roll of the document (windowless, kept with it: its last
    // view gone would close the document) showing the track of a note of a
    // picked measure; null without the MIDI twin or a note.
    static const auto rollNote = [](Run& r, CMidiNote*& note) -> CMidiPianoRoll* {
        note = nullptr;
        CMeasure* measure = r.PickMeasure();
        CMidiMeasure* midi = MeasureTwinOf(measure);
        if (r.m_midi == nullptr || midi == nullptr || midi->GetTrack() == nullptr)
            return nullptr;
        std::vector<CMidiNote*> notes;
        for (CMidiTrackEvent* event : midi->GetEvents())
            if (auto* each = dynamic_cast<CMidiNote*>(event); each != nullptr && each->GetPrevTiedNote() == nullptr)
                notes.push_back(each);
        note = r.Pick(notes);
        if (r.m_rollView == nullptr) {
            r.m_rollView = std::make_unique<CMidiPianoRoll>();
            r.m_score.doc.AddView(r.m_rollView.get());
        }
        r.m_rollView->SetDisplayedTrack(midi->GetTrack());
        return r.m_rollView.get();
    };
    // The controllers view of the document (windowless, as the piano
    // roll's) showing the lane of the track of a picked measure, and the
    // logical rectangle of that measure in the lane; null without the MIDI
    // twin.
    static const auto laneMeasure = [](Run& r, int lane, CRect& column) -> CMidiControllersView* {
        CMeasure* measure = r.PickMeasure();
        CMidiMeasure* midi = MeasureTwinOf(measure);
        if (r.m_midi == nullptr || midi == nullptr || midi->GetTrack() == nullptr || !midi->GetTrack()->IsEditable())
            return nullptr;
        if (r.m_laneView == nullptr) {
            r.m_laneView = std::make_unique<CMidiControllersView>();
            r.m_score.doc.AddView(r.m_laneView.get());
        }
        CMidiControllersView* view = r.m_laneView.get();
        view->SetDisplayedTrack(midi->GetTrack());
        view->SetLane(lane);
        if (view->GetLines().empty())
            return nullptr;
        for (const CMidiMeasureRect& rect : view->GetLines()[0])
            if (rect.m_pMeasure == midi) {
                column = rect.m_rect;
                return view;
            }
        return nullptr;
    };
    // A stroke across a lane: the press, then a few steps to the right or
    // the left, as one operation.
    static const auto laneStroke = [](Run& r, CScoreOperator& op, int lane, unsigned caption) -> std::string {
        CRect column;
        CMidiControllersView* view = laneMeasure(r, lane, column);
        if (view == nullptr || column.Width() <= 4)
            return {};
        const int steps = r.Uniform(1, 3);
        std::vector<CPoint> points;
        for (int i = 0; i <= steps; ++i)
            points.emplace_back(column.left + 1 + r.Uniform(0, column.Width() - 3), r.Uniform(0, 127));
        std::string what = "lane " + std::to_string(lane) + " stroke in " + std::to_string(column.left) + ":";
        for (const CPoint& p : points)
            what += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        op.BeginOperation(caption);
        if (lane == CMidiControllersView::kLaneTempo)
            view->InsertTempoSymbol(points[0]);
        else if (lane != CMidiControllersView::kLaneVelocity)
            view->InsertOtherSymbol(points[0]);
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (lane == CMidiControllersView::kLaneVelocity)
                view->OnVelocityChange(points[i - 1], points[i]);
            else if (lane == CMidiControllersView::kLaneTempo)
                view->OnTempoChange(points[i - 1], points[i]);
            else
                view->OnOtherControllerChange(points[i - 1], points[i]);
        }
        view->FinishAllOperations();
        return what;
    };
    static const auto pasteMeasure = [](Run& r, CScoreOperator& op, bool refuse, bool newTrack = false,
                                        int repetitions = 1) -> std::string {
        CMeasure* from = r.PickMeasure();
        CMeasure* to = r.PickMeasure();
        CMidiMeasure* source = MeasureTwinOf(from);
        CMidiMeasure* target = MeasureTwinOf(to);
        if (r.m_midi == nullptr || source == nullptr || target == nullptr || target->GetSystem() == nullptr ||
            target->GetTrack() == nullptr)
            return {};
        CMidiClipboard clipboard;
        source->ToCopyAll(true, true);
        const bool copied = clipboard.CopyTrack(source->GetTrack());
        source->ToCopyAll(false, true);
        if (!copied)
            return {};
        static const char* const kModes[] = {"mix", "replace", "insert"};
        const int mode = r.Uniform(0, 2);
        const long at = target->GetSystem()->GetStartTime() + r.Uniform(0, 3) * target->GetBeatDuration();
        const std::string what = std::string("MIDI paste of ") + Where(from) + " at " + std::to_string(at) +
                                 " of " + Where(to) + " (" + kModes[mode] + (newTrack ? ", into a new track" : "") +
                                 ", " + std::to_string(repetitions) + " times)";
        // The score refuses a note after a few insertions (when the
        // paste writes fewer, it is written).
        const int refused = refuse ? r.Uniform(0, 3) : -1;
        op.BeginOperation(44093);
        if (clipboard.Paste(&op, target->GetTrack()->GetPart(), repetitions, at, target->GetTrack()->GetIndex(),
                            static_cast<MidiPasteMode>(mode), false, newTrack)) {
            CMidi2Score::RefuseNoteInsertionForTests(refused);
            CMidi2Score::ReconvertMeasures(clipboard.GetTouchedMeasures(), &op);
            CMidi2Score::RefuseNoteInsertionForTests(-1);
        }
        r.m_midi->RearrangeScorePages();
        op.FinishOperation();
        return what;
    };
    static const std::vector<Kind> kinds = {
        // A controller event kept in a measure (volume, pan, modulation or
        // the sustain pedal) at a time inside it, for a voice or none.
        {"controller",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             if (measure == nullptr)
                 return {};
             static const int kControllers[] = {1, 7, 10, 64};
             const int controller = kControllers[r.Uniform(0, 3)];
             const int value = r.Uniform(0, 127);
             const auto time = static_cast<uint32_t>(r.Uniform(0, 3) * 43008 + r.Uniform(0, 2) * 10752);
             const int voice = r.Uniform(-1, 3);
             op.BeginOperation(CMidiChunk::kCaptionInsert);
             CControlEvChunk::Create(&op, measure, op.GetNewID(), time, voice, controller, value);
             op.FinishOperation();
             return "controller " + std::to_string(controller) + " = " + std::to_string(value) + " at " +
                    std::to_string(time) + " in " + Where(measure);
         }},
        {"note+",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int midi = measure->GetStaff()->GetIndex() % 2 == 0 ? r.Uniform(60, 84) : r.Uniform(36, 60);
             const double at = r.Uniform(0, 7) / 8.0;
             const int value = r.Uniform(kHalf, k16th);
             const int dots = r.Uniform(0, 3) == 0 ? 1 : 0;
             const int voice = r.Uniform(0, 1);
             op.BeginOperation(kCaptionInsertNote);
             measure->InsertNoteAtPercentPos(&op, midi, at, DurationFlags(value, dots), voice);
             op.FinishOperation();
             return "insert note midi " + std::to_string(midi) + " at " + std::to_string(at) + " value " +
                    std::to_string(value) + " dots " + std::to_string(dots) + " voice " + std::to_string(voice) +
                    " in " + Where(measure);
         }},
        {"note-",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             const std::string what = "delete " + Where(note);
             op.BeginOperation(kCaptionDeleteNote);
             note->Remove(&op, nullptr);
             op.FinishOperation();
             return what;
         }},
        {"rest+",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const double at = r.Uniform(0, 7) / 8.0;
             const int value = r.Uniform(kWhole, k16th);
             const int voice = r.Uniform(0, 1);
             op.BeginOperation(kCaptionInsertRest);
             measure->InsertRestAtPercentPos(&op, at, DurationFlags(value, 0), voice);
             op.FinishOperation();
             return "insert rest at " + std::to_string(at) + " value " + std::to_string(value) + " voice " +
                    std::to_string(voice) + " in " + Where(measure);
         }},
        {"rest-",
         [](Run& r, CScoreOperator& op) -> std::string {
             CRestChunk* rest = r.Pick(r.Take().rests);
             if (rest == nullptr)
                 return {};
             const std::string what = "delete rest " + Where(rest);
             // The event goes with its last voice, as every command and the
             // loader have it: no edit of the program leaves an event
             // without voices.
             CVerticalEventChunk* event = rest->GetVe();
             op.BeginOperation(kCaptionDeleteRest);
             rest->Remove(&op, nullptr);
             if (event != nullptr && !event->HasStems())
                 event->Remove(&op, nullptr);
             op.FinishOperation();
             return what;
         }},
        {"event-",
         [](Run& r, CScoreOperator& op) -> std::string {
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             if (event == nullptr)
                 return {};
             const std::string what = "delete " + Where(event);
             op.BeginOperation(kCaptionDeleteEvent);
             event->Remove(&op, nullptr);
             op.FinishOperation();
             return what;
         }},
        {"pitch",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             int steps = r.Uniform(-3, 3);
             if (steps == 0)
                 steps = 4;
             const bool thisOnly = r.Coin();
             const int pitch = note->GetPitch() + steps;
             const std::string what = "pitch of " + Where(note) + " to " + Hex(pitch) + (thisOnly ? " this only" : "");
             op.BeginOperation(kCaptionShape);
             note->SetPitch(&op, pitch, thisOnly);
             op.FinishOperation();
             return what;
         }},
        {"midi",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             const int midi = std::clamp(note->GetMidiPitch(true) + r.Uniform(-2, 2), 21, 108);
             const std::string what = "midi pitch of " + Where(note) + " to " + std::to_string(midi);
             op.BeginOperation(kCaptionChangeNote);
             note->SetMidiPitch(midi, &op);
             op.FinishOperation();
             return what;
         }},
        // The MIDI clipboard as the MIDI views use it (with the MIDI twin
        // only): a paste, or one note of a measure cut; the touched
        // measures are written back into the notation in the same action.
        {"midi-paste", [](Run& r, CScoreOperator& op) { return pasteMeasure(r, op, false); }},
        // A paste whose reconversion meets a note the score refuses: nothing
        // is recorded and both files stay as they were.
        {"midi-refused", [](Run& r, CScoreOperator& op) { return pasteMeasure(r, op, true); }},
        // A paste into a new track, which brings a new staff.
        {"midi-paste-new", [](Run& r, CScoreOperator& op) { return pasteMeasure(r, op, false, true); }},
        // Paste Special's choices: a mode, a new track or none, and up to
        // three repetitions.
        {"midi-paste-special",
         [](Run& r, CScoreOperator& op) { return pasteMeasure(r, op, false, r.Uniform(0, 3) == 0, r.Uniform(1, 3)); },
         false},
        // File Settings applied to a measure's part: the first system's time
        // and key signatures and tempo, the time base and the name set.
        {"file-settings",
         [](Run& r, CScoreOperator&) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             CMidiTrack* track = midi != nullptr ? midi->GetTrack() : nullptr;
             if (r.m_midi == nullptr || track == nullptr || track->GetPart() == nullptr)
                 return {};
             static const int kDenominators[] = {2, 4, 8};
             CMidiFileSettings settings;
             settings.hasSystem = true;
             settings.numerator = r.Uniform(2, 6);
             settings.denominator = kDenominators[r.Uniform(0, 2)];
             settings.key = r.Uniform(-3, 3);
             settings.minor = r.Uniform(0, 1) == 1;
             settings.tempo = 60 + 10 * r.Uniform(0, 12);
             static const int kDivisions[] = {96, 120, 192, 240, 480};
             settings.division = r.Uniform(0, 3) == 0 ? kDivisions[r.Uniform(0, 4)] : r.m_midi->GetDivision();
             settings.identSystem = r.Uniform(0, 6);
             const bool byTrack = r.Uniform(0, 1) == 1;
             CMidiView::ApplyFileSettings(r.m_midi, track->GetPart(), byTrack ? track : nullptr, settings);
             return "file settings " + std::to_string(settings.numerator) + "/" +
                    std::to_string(settings.denominator) + " key " + std::to_string(settings.key) +
                    (settings.minor ? " minor" : " major") + (byTrack ? " on the track" : " on the system") +
                    " tempo " + std::to_string(settings.tempo) + " division " + std::to_string(settings.division) +
                    " names " + std::to_string(settings.identSystem);
         },
         false},
        {"midi-cut",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             if (r.m_midi == nullptr || midi == nullptr)
                 return {};
             std::vector<CMidiNote*> notes;
             for (CMidiTrackEvent* event : midi->GetEvents())
                 if (auto* note = dynamic_cast<CMidiNote*>(event);
                     note != nullptr && event->GetStatus() == CMidiTrackEvent::kNoteOn && !note->IsAutomatic() &&
                     note->GetPrevTiedNote() == nullptr)
                     notes.push_back(note);
             CMidiNote* note = r.Pick(notes);
             if (note == nullptr)
                 return {};
             const std::string what = "MIDI cut of key " + std::to_string(note->GetPitch()) + " at " +
                                      std::to_string(note->GetTime()) + " in " + Where(measure);
             CMidiClipboard clipboard;
             note->ToCopy(true);
             op.BeginOperation(44183);
             if (clipboard.CutTrack(&op, midi->GetTrack()))
                 CMidi2Score::ReconvertMeasures(clipboard.GetTouchedMeasures(), &op);
             r.m_midi->RearrangeScorePages();
             op.FinishOperation();
             return what;
         }},
        // One value of an event edited as the event list applies it (with
        // the MIDI twin only): a random event of an editable track, one of
        // its values, a new value the value's object allows (a row of its
        // list, a number within its bounds, a time, a length, a text or
        // bytes), written back through the event; a note's new time or
        // length is written into the notation in the same action.
        {"midi-value",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr)
                 return {};
             std::vector<CMidiTrackEvent*> events;
             for (CMidiMeasure* m : EditableMidiMeasures(*r.m_midi))
                 for (CMidiTrackEvent* event : m->GetEvents())
                     events.push_back(event);
             CMidiTrackEvent* event = r.Pick(events);
             if (event == nullptr || event->GetParamCount() <= 0)
                 return {};
             const int index = r.Uniform(0, event->GetParamCount() - 1);
             std::unique_ptr<CMidiParam> param = event->GetParam(index);
             if (param == nullptr)
                 return {};
             param->SetTimeType(kMidiDisplayTime);
             param->UpdateFromEvent();
             const std::string value = r.NewParamValue(*param);
             std::ostringstream what;
             what << "value " << index << " (" << event->GetParamName(index).GetString() << ") of "
                  << CMidiTrackEvent::GetEventName(event->GetStatus()).GetString() << " at "
                  << event->GetAbsDisplayTime() << " to " << value;
             // A note's measures before and after a new time or length are
             // written again; its other values reach the notation directly.
             auto* note = dynamic_cast<CMidiNote*>(event);
             const bool direct = note != nullptr && (index == 1 || index == 4 || index == 5);
             if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event); end != nullptr && note == nullptr)
                 note = dynamic_cast<CMidiNote*>(end->GetOwner());
             // The first piece of a tied chain stays whatever the edit does
             // to the later ones.
             if (note != nullptr && note->GetFirstTiedNote() != nullptr)
                 note = note->GetFirstTiedNote();
             const bool linked = note != nullptr && r.m_midi->GetCorrespondingScore() != nullptr;
             std::vector<CMidiMeasure*> measures;
             op.BeginOperation(kCaptionMoveNote);
             if (linked)
                 CMidi2Score::AddNotesMeasures(note, measures);
             if (param->UpdateInEvent(&op) && !direct) {
                 if (linked) {
                     CMidi2Score::AddNotesMeasures(note, measures);
                     CMidi2Score::ReconvertMeasures(measures, &op);
                 }
                 r.m_midi->RearrangeScorePages();
             }
             op.FinishOperation();
             return what.str();
         }},
        // A syllable inserted at a time of a track's measure (with the MIDI
        // twin only): it goes onto the nearest event of the measure's
        // notation, or onto a new whole rest of an empty measure.
        {"midi-lyric",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr)
                 return {};
             std::vector<CMidiMeasure*> measures;
             for (CMidiMeasure* m : EditableMidiMeasures(*r.m_midi))
                 if (m->GetCorrespondingScoreMeasure() != nullptr)
                     measures.push_back(m);
             CMidiMeasure* measure = r.Pick(measures);
             if (measure == nullptr)
                 return {};
             static const char* const kSyllables[] = {"la-", "Glo ", "", "\xc3\xa9"};
             const long time = r.Uniform(0, static_cast<int>(std::max(measure->GetMeasureDuration() - 1, 0L)));
             const char* syllable = kSyllables[r.Uniform(0, 3)];
             CMidiLyricText::OpInsertToNearestVE(&op, measure, time, CString(syllable));
             return "syllable \"" + std::string(syllable) + "\" at " + std::to_string(time) + " of a measure";
         },
         // Named only for now: in the default mix it moves the soak's seeds
         // 8 and 12 onto sequences of other kinds whose undo leaves the
         // played MIDI file changed (seed 8: pedal steps after a recording
         // is undone and done again; seed 12: drum notes of one moment in
         // another order after an undo).
         false},
        // The note snapping of the MIDI views (with the MIDI twin only):
        // the events of one or two measures selected, snapped onto the grid
        // of a snap command with their lengths rounded up, in the staff's
        // track (the event list and the piano roll) or in every track of
        // the part (the overview), and the track or part written back into
        // the notation in the same action.
        {"midi-snap",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             CMidiTrack* track = midi != nullptr ? midi->GetTrack() : nullptr;
             CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
             if (r.m_midi == nullptr || part == nullptr || midi->GetSystem() == nullptr)
                 return {};
             static const unsigned kCommands[] = {22402, 22403, 22404, 22405, 22406,
                                                  22407, 22408, 22409, 22410};
             const unsigned command = kCommands[r.Uniform(0, 8)];
             const bool wholePart = r.Coin();
             const bool next = r.Coin();
             // The selection: the measure's events (of every track of its
             // system for the part), and by chance those of the next system.
             std::vector<CMidiSystem*> systems{midi->GetSystem()};
             if (next && midi->GetSystem()->GetNextSystem() != nullptr)
                 systems.push_back(midi->GetSystem()->GetNextSystem());
             std::vector<CMidiMeasure*> selected;
             for (CMidiSystem* system : systems)
                 for (int t = 0; t < part->GetNumTracks(); ++t)
                     if (part->GetTrack(t) == track || wholePart)
                         if (CMidiMeasure* m = system->GetMeasure(t))
                             selected.push_back(m);
             for (CMidiMeasure* m : selected)
                 for (CMidiTrackEvent* event : m->GetEvents())
                     event->Select();
             r.m_midi->SetNoteSnap(command);
             const long grid = r.m_midi->GetNoteSnapDuration();
             const std::string what = std::string("snap ") + (wholePart ? "the part" : "the track") + " at " +
                                      Where(measure) + (next ? " and the next" : "") + " to " +
                                      std::to_string(command) + " (" + std::to_string(grid) + " ticks)";
             op.BeginOperation(44198);
             CNoteSnapping snapping;
             snapping.SetOperator(&op);
             snapping.SetSelectedOnly(true);
             snapping.SetRoundingMode(CNoteSnapping::kRoundUp);
             snapping.SetTolerance(CNoteSnapping::ToleranceForGrid(grid));
             if (wholePart) {
                 snapping.SnapBeginDuration(part, grid, grid);
                 CMidi2Score::ReconvertPart(part, &op);
             } else {
                 snapping.SnapBeginDuration(track, grid, grid);
                 CMidi2Score::ReconvertTrack(track, &op);
             }
             r.m_midi->RearrangeScorePages();
             r.m_midi->RearrangeScorePages();
             op.FinishOperation();
             part->UnselectAll(true);
             return what;
         }},
        // The piano roll's gestures as its mouse handlers commit them: the
        // operation begun at the press, pitch or velocity applied while
        // moving, the dragged time committed at the release; a note added
        // by a right drag; an event deleted; the selection snapped.
        {"roll-drag",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMidiNote* note = nullptr;
             CMidiPianoRoll* view = rollNote(r, note);
             if (view == nullptr || note == nullptr)
                 return {};
             static const unsigned kOperations[] = {CMidiView::kCaptionStartTime, CMidiView::kCaptionDuration,
                                                    CMidiView::kCaptionMove};
             const unsigned operation = kOperations[r.Uniform(0, 2)];
             const long start = note->GetAbsDisplayTime();
             const long end = start + note->GetTotalDuration(kMidiDisplayTime);
             const long step = 60L * r.Uniform(-3, 3);
             long value = operation == CMidiView::kCaptionDuration ? std::max(start + 30, end + step)
                                                                   : std::max(0L, start + step);
             if (operation == CMidiView::kCaptionStartTime)
                 value = std::min(value, end - 30);
             const int pitch = operation == CMidiView::kCaptionMove ? CMidiNote::ClampPitch(note->GetPitch() + r.Uniform(-2, 2))
                                                                    : note->GetPitch();
             const std::string what = "roll drag " + std::to_string(operation) + " of the note at " +
                                      std::to_string(start) + " to " + std::to_string(value) + " pitch " +
                                      std::to_string(pitch);
             op.BeginOperation(operation);
             if (pitch != note->GetPitch())
                 note->OpChangePitch(&op, pitch);
             view->HandleUserOperation(note, operation, value);
             op.FinishOperation();
             return what;
         },
         false},
        {"roll-velocity",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMidiNote* note = nullptr;
             CMidiPianoRoll* view = rollNote(r, note);
             if (view == nullptr || note == nullptr)
                 return {};
             const int velocity = CMidiNote::ClampVelocity(note->GetVelocity() + 20 * r.Uniform(-3, 3));
             const long time = note->GetAbsDisplayTime();
             op.BeginOperation(CMidiView::kCaptionVelocity);
             note->OpChangeVelocity(&op, velocity);
             view->HandleUserOperation(note, CMidiView::kCaptionVelocity, time);
             op.FinishOperation();
             return "roll velocity of the note at " + std::to_string(time) + " to " + std::to_string(velocity);
         },
         false},
        {"roll-add",
         [](Run& r, CScoreOperator&) -> std::string {
             CMidiNote* note = nullptr;
             CMidiPianoRoll* view = rollNote(r, note);
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             if (view == nullptr || midi == nullptr || midi->GetSystem() == nullptr)
                 return {};
             view->SetDisplayedTrack(midi->GetTrack());
             const long start = midi->GetSystem()->GetStartTime() + 120L * r.Uniform(0, 3);
             const long end = start + 120L * r.Uniform(1, 4);
             const int pitch = r.Uniform(55, 79);
             view->InsertNote(start, end, pitch);
             return "roll add " + std::to_string(pitch) + " from " + std::to_string(start) + " to " +
                    std::to_string(end);
         },
         false},
        {"ctl-velocity",
         [](Run& r, CScoreOperator& op) -> std::string {
             return laneStroke(r, op, CMidiControllersView::kLaneVelocity, CMidiView::kCaptionVelocity);
         },
         false},
        {"ctl-tempo",
         [](Run& r, CScoreOperator& op) -> std::string {
             return laneStroke(r, op, CMidiControllersView::kLaneTempo, CMidiControllersView::kCaptionEditTempo);
         },
         false},
        {"ctl-controller",
         [](Run& r, CScoreOperator& op) -> std::string {
             // Volume (14 bits), pan and the sustain pedal (7 bits).
             static const int kLanes[] = {1 + 7, 1 + 10, 1 + 64};
             return laneStroke(r, op, kLanes[r.Uniform(0, 2)], CMidiControllersView::kCaptionControllerValue);
         },
         false},
        {"roll-delete",
         [](Run& r, CScoreOperator&) -> std::string {
             CMidiNote* note = nullptr;
             if (rollNote(r, note) == nullptr || note == nullptr)
                 return {};
             const std::string what = "roll delete the note at " + std::to_string(note->GetAbsDisplayTime());
             CMidiView::DeleteEvent(r.m_midi, note, nullptr);
             return what;
         },
         false},
        {"roll-snap",
         [](Run& r, CScoreOperator&) -> std::string {
             CMidiNote* note = nullptr;
             CMidiPianoRoll* view = rollNote(r, note);
             if (view == nullptr || note == nullptr)
                 return {};
             static const unsigned kCommands[] = {22402, 22403, 22404, 22406, 22407};
             const unsigned command = kCommands[r.Uniform(0, 4)];
             const std::string what = "roll snap the note at " + std::to_string(note->GetAbsDisplayTime()) +
                                      " with " + std::to_string(command);
             // The selection: every event of the note's measure, as a rubber
             // band over the measure takes them.
             for (CMidiTrackEvent* event : note->GetMeasure()->GetEvents())
                 event->Select();
             view->OnNoteSnap(command);
             r.m_midi->UnselectAll(true);
             return what;
         },
         false},
        // The event list's Delete and the piano roll's Erase: the picked
        // note selected (its row, which takes its note-off along) and the
        // shown track's selection deleted as one step.
        {"event-list-delete",
         [](Run& r, CScoreOperator&) -> std::string {
             CMidiNote* note = nullptr;
             CMidiPianoRoll* view = rollNote(r, note);
             if (view == nullptr || note == nullptr || !note->GetTrack()->IsEditable())
                 return {};
             const std::string what = "event list delete the note at " + std::to_string(note->GetAbsDisplayTime()) +
                                      " pitch " + std::to_string(note->GetPitch());
             r.m_midi->UnselectAll(true);
             note->Select();
             static_cast<CMidiPerTrackView*>(view)->OnDelete();
             r.m_midi->UnselectAll(true);
             return what;
         },
         false},
        // The event list's New: the new-event dialog answered with one of
        // the kinds a scored track offers (a note, a controller, a program
        // change, the pressures, a pitch bend and every meta event), the
        // event inserted at the start of the list (no row is the caret in
        // a list without rows) and its measure written back.
        {"event-list-new",
         [](Run& r, CScoreOperator&) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             CMidiTrack* track = midi != nullptr ? midi->GetTrack() : nullptr;
             if (r.m_midi == nullptr || track == nullptr || !track->IsEditable())
                 return {};
             static const std::pair<int, int> kKinds[] = {
                 {CMidiTrackEvent::kNoteOn, 0}, {CMidiTrackEvent::kControlChange, 7},
                 {CMidiTrackEvent::kControlChange, 64}, {CMidiTrackEvent::kControlChange, 91},
                 {CMidiTrackEvent::kProgramChange, 0}, {CMidiTrackEvent::kKeyPressure, 0},
                 {CMidiTrackEvent::kChannelPressure, 0}, {CMidiTrackEvent::kPitchBend, 0},
                 {CMidiTrackEvent::kMeta, 0}, {CMidiTrackEvent::kMeta, 1}, {CMidiTrackEvent::kMeta, 2},
                 {CMidiTrackEvent::kMeta, 4}, {CMidiTrackEvent::kMeta, 5}, {CMidiTrackEvent::kMeta, 6},
                 {CMidiTrackEvent::kMeta, 32}, {CMidiTrackEvent::kMeta, 81}, {CMidiTrackEvent::kMeta, 84},
                 {CMidiTrackEvent::kMeta, 88}, {CMidiTrackEvent::kMeta, 89}, {CMidiTrackEvent::kMeta, 127}};
             const std::pair<int, int> kind = kKinds[r.Uniform(0, static_cast<int>(std::size(kKinds)) - 1)];
             CMidiEventListBox list;
             list.SetTrack(track);
             list.SetFilter(CMidiEventListBox::kAllButNoteOff);
             list.SetTimeType(kMidiDisplayTime);
             ScopedModalAnswerer answer([kind](const ModalRequest& request) -> QVariant {
                 if (request.text != QLatin1String("CNewEventDialog"))
                     return QVariant();
                 return QVariant::fromValue(DialogModalAction([kind](CDialog* dialog) {
                     auto* chooser = dynamic_cast<CNewEventDialog*>(dialog);
                     if (chooser == nullptr)
                         return;
                     chooser->m_nEventType = kind.first;
                     chooser->m_nEventSubtype = kind.second;
                     chooser->EndDialog(IDOK);
                 }));
             });
             list.OnNew();
             return "event list new " + std::string(CMidiTrackEvent::GetEventName(kind.first).GetString()) + " " +
                    std::to_string(kind.second) + " in the track of " + Where(measure);
         },
         false},
        // The event list's edit in place as ending it applies it: one of a
        // note's values (time, length, pitch, velocity) changed in its
        // parameter and written back, the notation with it.
        {"event-list-edit",
         [](Run& r, CScoreOperator&) -> std::string {
             CMidiNote* note = nullptr;
             if (rollNote(r, note) == nullptr || note == nullptr)
                 return {};
             static const int kParams[] = {2, 3, 4, 5};
             const int k = kParams[r.Uniform(0, 3)];
             std::unique_ptr<CMidiParam> param = note->GetParam(k);
             auto* numeric = dynamic_cast<CMidiNumericParam*>(param.get());
             if (numeric == nullptr)
                 return {};
             numeric->SetTimeType(kMidiDisplayTime);
             numeric->UpdateFromEvent();
             const long value = numeric->GetValue();
             long changed = value;
             if (k == 2)
                 changed = std::max(0L, value + 60L * r.Uniform(-2, 2));
             else if (k == 3)
                 changed = std::max(30L, value + 60L * r.Uniform(-2, 2));
             else if (k == 4)
                 changed = CMidiNote::ClampPitch(static_cast<int>(value) + r.Uniform(-3, 3));
             else
                 changed = CMidiNote::ClampVelocity(static_cast<int>(value) + 10 * r.Uniform(-3, 3));
             numeric->SetValue(changed);
             const std::string what = "event list edit " + std::to_string(k) + " of the note at " +
                                      std::to_string(note->GetAbsDisplayTime()) + " from " + std::to_string(value) +
                                      " to " + std::to_string(changed);
             std::vector<CMidiParam*> params(static_cast<std::size_t>(k) + 1, nullptr);
             params[static_cast<std::size_t>(k)] = numeric;
             std::vector<CWnd*> controls;
             CMidiEventListBox::HandleUserOperation(note, params, controls);
             return what;
         },
         false},
        {"accidental",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             static const unsigned char accidentals[] = {kAccidentalNone, kAccidentalNatural, kAccidentalFlat,
                                                         kAccidentalSharp,
                                                         kAccidentalSharp | kAccidentalParenthesis};
             const unsigned char accidental = accidentals[r.Uniform(0, 4)];
             const std::string what = "accidental " + Hex(accidental) + " on " + Where(note);
             op.BeginOperation(kCaptionAccidental);
             note->ChangeAccidental(&op, accidental);
             op.FinishOperation();
             return what;
         }},
        {"tie+",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CNoteChunk*> candidates;
             for (CNoteChunk* note : r.Take().notes)
                 if (note->CanInsertTie())
                     candidates.push_back(note);
             CNoteChunk* note = r.Pick(candidates);
             if (note == nullptr)
                 return {};
             const bool below = r.Coin();
             const std::string what = "tie from " + Where(note) + (below ? " below" : " above");
             op.BeginOperation(kCaptionInsertTie);
             note->InsertTie(&op, false, below);
             op.FinishOperation();
             return what;
         }},
        {"tie-",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CNoteChunk*> tied;
             for (CNoteChunk* note : r.Take().notes)
                 if (note->GetTie(1) != nullptr)
                     tied.push_back(note);
             CNoteChunk* note = r.Pick(tied);
             if (note == nullptr)
                 return {};
             const std::string what = "delete tie from " + Where(note);
             op.BeginOperation(kCaptionDeleteTie);
             note->DeleteTie(&op);
             op.FinishOperation();
             return what;
         }},
        {"slur",
         [](Run& r, CScoreOperator& op) {
             // Either at the events, or as the editor inserts one: markers
             // a unit before the first and after the last event, then
             // placed on the stems above or below.
             const int editor = r.Uniform(0, 2);
             const std::string name = editor == 0 ? "slur" : editor == 1 ? "slur above" : "slur below";
             return r.SpanEdit(op, name, kCaptionInsertSlur,
                               [editor](CScoreOperator& o, CMeasure* m1, int p1, CMeasure* m2, int p2) {
                                   if (editor == 0) {
                                       CSlurChunkData::Create(&o, m1, p1, m2, p2);
                                       return;
                                   }
                                   CSlurChunkData* slur =
                                       CSlurChunkData::Create(&o, m1, std::max(0, p1 - 1), m2, p2 + 1);
                                   if (slur != nullptr)
                                       slur->GetPositionFromStems(&o, editor == 2);
                               });
         }},
        {"tuplet",
         [](Run& r, CScoreOperator& op) {
             return r.SpanEdit(op, "tuplet", kCaptionTuplet, [](CScoreOperator& o, CMeasure* m1, int p1, CMeasure* m2, int p2) {
                 CTupletChunkData::Create(&o, m1, p1, m2, p2);
             });
         }},
        {"hairpin",
         [](Run& r, CScoreOperator& op) {
             const LongChunkSubType kind = r.Coin() ? kLongChunkCrescendo : kLongChunkDecrescendo;
             return r.SpanEdit(op, "hairpin " + std::to_string(kind), kCaptionCrescendo,
                               [kind](CScoreOperator& o, CMeasure* m1, int p1, CMeasure* m2, int p2) {
                                   CHairpinChunkData::Create(&o, m1, p1, m2, p2, kind);
                               });
         }},
        {"span-",
         [](Run& r, CScoreOperator& op) -> std::string {
             CLongChunkData* data = r.Pick(r.Take().longs);
             if (data == nullptr)
                 return {};
             std::ostringstream what;
             what << "delete spanning symbol " << Hex(static_cast<int>(data->GetType())) << " id " << data->GetID();
             op.BeginOperation(kCaptionDeleteSymbol);
             data->Remove(&op, nullptr);
             op.FinishOperation();
             return what.str();
         }},
        {"dots",
         [](Run& r, CScoreOperator& op) -> std::string {
             CDurationChunk* chunk = r.Pick(r.Take().Durations());
             if (chunk == nullptr)
                 return {};
             const int dots = r.Uniform(0, 2);
             const std::string what = std::to_string(dots) + " dots on " + Where(chunk);
             op.BeginOperation(kCaptionDots);
             chunk->ChangeDots(&op, dots, false);
             op.FinishOperation();
             return what;
         }},
        {"value",
         [](Run& r, CScoreOperator& op) -> std::string {
             CDurationChunk* chunk = r.Pick(r.Take().Durations());
             if (chunk == nullptr)
                 return {};
             const int value = r.Uniform(kWhole, k32nd);
             const std::string what = "value " + std::to_string(value) + " for " + Where(chunk);
             op.BeginOperation(kCaptionChangeNote);
             chunk->SetDuration(&op, static_cast<ENF_DURATION>(value));
             op.FinishOperation();
             return what;
         }},
        {"flip",
         [](Run& r, CScoreOperator& op) -> std::string {
             CStemChunk* stem = r.Pick(r.Take().stems);
             if (stem == nullptr)
                 return {};
             const std::string what = "flip stem " + Where(stem);
             op.BeginOperation(kCaptionFlip);
             stem->Flip(&op, true);
             op.FinishOperation();
             return what;
         }},
        // The editing context's entry of notes and rests, on symbols
        // picked as a click would hit them.  The context is given no score:
        // the run changes the model without laying its pages out again,
        // as the view does after each edit, and these members need only
        // the operator and the symbols.
        {"entry-stem",
         [](Run& r, CScoreOperator& op) -> std::string {
             // The view enters tablature stems on a tablature staff
             // (entry-tab-stem): notation stems go on the others.
             std::vector<CVerticalEventChunk*> events;
             for (CVerticalEventChunk* event : r.Take().events)
                 if (!event->GetMeasure()->IsTabulatureMeasure())
                     events.push_back(event);
             CVerticalEventChunk* event = r.Pick(events);
             if (event == nullptr)
                 return {};
             const int pitch = 0x88000 + r.Uniform(0, 8);
             const auto value = static_cast<ENF_DURATION>(r.Uniform(kWhole, k16th));
             const std::string what = "entry stem " + Hex(pitch) + " value " + std::to_string(value) + " in " +
                                      Where(event);
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertStem(event, value, pitch, r.Uniform(0, 1), r.Coin(), false);
             return what;
         }},
        {"entry-tab-stem",
         [](Run& r, CScoreOperator& op) -> std::string {
             // A tablature stem or a further string of one, on an event of
             // a tablature staff.
             std::vector<CVerticalEventChunk*> events;
             for (CVerticalEventChunk* event : r.Take().events)
                 if (event->GetMeasure()->IsTabulatureMeasure())
                     events.push_back(event);
             CVerticalEventChunk* event = r.Pick(events);
             if (event == nullptr)
                 return {};
             const int pitch = 0x88000 + r.Uniform(0, 10);
             const auto value = static_cast<ENF_DURATION>(r.Uniform(kWhole, k16th));
             const bool second = r.Coin();
             const std::string what = "entry tab stem " + Hex(pitch) + " value " + std::to_string(value) +
                                      (second ? " voice 2" : "") + " in " + Where(event);
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertTabulatureStem(event, value, pitch, r.Uniform(0, 1), second);
             return what;
         }},
        {"entry-rest",
         [](Run& r, CScoreOperator& op) -> std::string {
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             if (event == nullptr)
                 return {};
             const int pitch = 0x88000 + r.Uniform(0, 8);
             const std::string what = "entry rest " + Hex(pitch) + " in " + Where(event);
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertRest(event, kEighth, pitch, 0, false, false);
             return what;
         }},
        {"entry-change",
         [](Run& r, CScoreOperator& op) -> std::string {
             CStemChunk* stem = r.Pick(r.Take().stems);
             if (stem == nullptr)
                 return {};
             // Half the time the stem's own value: a chord note or the
             // dots and hidden state applied again.
             const auto value =
                 r.Coin() ? stem->GetDuration() : static_cast<ENF_DURATION>(r.Uniform(kWhole, k16th));
             const int pitch = 0x88000 + r.Uniform(0, 8);
             const std::string what = "entry change " + Where(stem) + " to value " + std::to_string(value) +
                                      " pitch " + Hex(pitch);
             CScoreContext context(nullptr, &op, nullptr);
             context.ChangeStem(stem, value, pitch, r.Uniform(0, 1), r.Uniform(0, 5) == 0, r.Uniform(0, 5) == 0);
             return what;
         }},
        {"entry-dots",
         [](Run& r, CScoreOperator& op) -> std::string {
             CDurationChunk* chunk = r.Pick(r.Take().Durations());
             if (chunk == nullptr)
                 return {};
             const int delta = r.Coin() ? r.Uniform(1, 2) : -r.Uniform(1, 2);
             const std::string what = "entry dots " + std::to_string(delta) + " on " + Where(chunk);
             CScoreContext context(nullptr, &op, nullptr);
             context.ChangeNumDots(chunk, delta);
             return what;
         }},
        {"entry-tremolo",
         [](Run& r, CScoreOperator& op) -> std::string {
             CStemChunk* stem = r.Pick(r.Take().stems);
             if (stem == nullptr)
                 return {};
             const int strokes = r.Uniform(1, 4);
             const std::string what = "entry tremolo " + std::to_string(strokes) + " from " + Where(stem);
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertLongTremolo(stem, strokes);
             return what;
         }},
        {"articulation",
         [](Run& r, CScoreOperator& op) -> std::string {
             CStemChunk* stem = r.Pick(r.Take().stems);
             if (stem == nullptr)
                 return {};
             const auto kind = static_cast<ArticulationType>(r.Uniform(kArticulationStaccato, kArticulationAccent));
             const bool above = r.Coin();
             const std::string what = "articulation " + std::to_string(kind) + (above ? " above " : " below ") +
                                      Where(stem);
             op.BeginOperation(kCaptionArticulation);
             stem->InsertArticulation(&op, kind, above);
             op.FinishOperation();
             return what;
         }},
        {"move",
         [](Run& r, CScoreOperator& op) -> std::string {
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             if (event == nullptr)
                 return {};
             const int position = r.Uniform(5, 300) * 100;
             const std::string what = "move " + Where(event) + " to " + std::to_string(position);
             op.BeginOperation(kCaptionShape);
             event->MoveTo(&op, position);
             op.FinishOperation();
             return what;
         }},
        {"cross",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             static const int bands[] = {kPitchStaffAbove, kPitchStaffBelow, kPitchOwnStaff};
             const int pitch = (note->GetPitch() & ~kPitchBandMask) | bands[r.Uniform(0, 2)];
             const std::string what = "draw " + Where(note) + " at " + Hex(pitch);
             op.BeginOperation(kCaptionShape);
             note->SetPitch(&op, pitch, false);
             op.FinishOperation();
             return what;
         }},
        {"voice",
         [](Run& r, CScoreOperator& op) -> std::string {
             CDurationChunk* chunk = r.Pick(r.Take().Durations());
             if (chunk == nullptr)
                 return {};
             const int voice = r.Uniform(0, 3);
             const std::string what = "voice " + std::to_string(voice) + " for " + Where(chunk);
             op.BeginOperation(kCaptionVoice);
             chunk->ChangeVoice(&op, voice);
             op.FinishOperation();
             return what;
         }},
        {"voice-",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int voice = r.Uniform(0, 1);
             op.BeginOperation(kCaptionVoice);
             measure->RemoveVoice(&op, voice);
             op.FinishOperation();
             return "remove voice " + std::to_string(voice) + " of " + Where(measure);
         }},
        {"key",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int count = r.Uniform(0, 4);
             const unsigned char kind = count == 0 ? 0 : r.Coin() ? CKeySignatureChunk::kSharps : CKeySignatureChunk::kFlats;
             const bool confine = r.Coin();
             op.BeginOperation(kCaptionKey);
             measure->SetKeySignature(&op, count, kind, confine);
             op.FinishOperation();
             return "key " + std::to_string(count) + " " + Hex(kind) + (confine ? " confined" : "") + " at " +
                    Where(measure);
         }},
        {"time",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             CSystem* system = r.Manager().GetSystemRef(index);
             static const int beats[] = {2, 3, 4, 6};
             const int numerator = beats[r.Uniform(0, 3)];
             const int denominator = r.Coin() ? 4 : 8;
             op.BeginOperation(kCaptionTime);
             system->SetTimeSignature(&op, numerator, denominator);
             op.FinishOperation();
             return "time " + std::to_string(numerator) + "/" + std::to_string(denominator) + " at system " +
                    std::to_string(index);
         }},
        {"clef",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             static const ClefType types[] = {kClefTreble, kClefBass, kClefAlto, kClefTenor};
             const ClefType type = types[r.Uniform(0, 3)];
             if (r.Coin()) {
                 op.BeginOperation(kCaptionClef);
                 measure->SetBeginingClef(&op, type);
                 op.FinishOperation();
                 return "clef " + std::to_string(type) + " at the start of " + Where(measure);
             }
             const int position = r.Uniform(10, 300) * 100;
             op.BeginOperation(kCaptionClef);
             if (CClefChunk* clef = CClefChunk::InsertClef(&op, measure, position, op.GetNewID()))
                 clef->SetClefType(&op, type);
             op.FinishOperation();
             return "clef " + std::to_string(type) + " at " + std::to_string(position) + " in " + Where(measure);
         }},
        {"barline",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             CBarlineChunk* barline = r.Manager().GetSystemRef(index)->GetEndBarline();
             const int type = r.Uniform(kBarlineSingle, kBarlineDoubleRepeat);
             op.BeginOperation(kCaptionBarline);
             barline->SetProperty(&op, kBarlineParamType, type);
             op.FinishOperation();
             return "barline type " + std::to_string(type) + " after system " + std::to_string(index);
         }},
        {"dynamics",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int kind = r.Uniform(0, 6);
             const int position = r.Uniform(10, 300) * 100;
             op.BeginOperation(kCaptionDynamics);
             CDynaSymbolChunk::Create(&op, measure, kind, position);
             op.FinishOperation();
             return "dynamics " + std::to_string(kind) + " at " + std::to_string(position) + " in " + Where(measure);
         }},
        // The score's drum plan: up to two built-in patterns from picked
        // measures, or none (which takes the automatic drum track away).
        {"drum-plan",
         [](Run& r, CScoreOperator& op) -> std::string {
             static const char* const kPatterns[] = {"Click 4_4", "Swing Two Bars"};
             const int measures = static_cast<int>(r.Manager().GetNumOfSystems());
             CDrumPatternList plan;
             plan.RemoveAll();
             std::string what = "drum plan";
             const int count = r.Uniform(0, 2);
             for (int i = 0; i < count; ++i) {
                 const char* name = kPatterns[r.Uniform(0, 1)];
                 const auto first = static_cast<uint32_t>(r.Uniform(0, std::max(0, measures - 1)));
                 plan.Add(CString(name), first);
                 what += std::string(" ") + name + " from " + std::to_string(first);
             }
             op.BeginOperation(44156);
             r.m_score.score().SetDrumTrack(&op, plan, &r.m_score.part());
             op.FinishOperation();
             return count == 0 ? "empty drum plan" : what;
         }},
        {"system+",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int count = static_cast<int>(r.Manager().GetNumOfSystems());
             if (count >= kMaxSystems)
                 return {};
             const auto index = static_cast<unsigned long>(r.Uniform(0, count));
             const bool keepAfter = r.Coin();
             op.BeginOperation(kCaptionInsertSystem);
             r.Manager().InsertNewSystem(&op, index, keepAfter);
             op.FinishOperation();
             return "insert system at " + std::to_string(index) + (keepAfter ? " keeping the barline after" : "");
         }},
        {"system-",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int count = static_cast<int>(r.Manager().GetNumOfSystems());
             if (count <= 1)
                 return {};
             const auto index = static_cast<unsigned long>(r.Uniform(0, count - 1));
             op.BeginOperation(kCaptionDeleteSystem);
             r.Manager().GetSystemRef(index)->Remove(&op);
             op.FinishOperation();
             return "delete system " + std::to_string(index);
         }},
        {"staff+",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int count = r.Manager().GetNumOfStaffs();
             if (count >= kMaxStaves)
                 return {};
             const int position = r.Uniform(0, count);
             op.BeginOperation(kCaptionInsertStaff);
             // Modelled on a neighbour now and then: the new staff takes its
             // clef and keys.
             CStaff* model = r.Uniform(0, 1) == 0 ? nullptr : r.Manager().GetStaffRef(std::max(position - 1, 0));
             r.m_score.part().CreateNewStaff(&op, position, kStaffNormal, model);
             op.FinishOperation();
             return "insert staff at " + std::to_string(position);
         }},
        {"staff-",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int count = r.Manager().GetNumOfStaffs();
             if (count <= 1)
                 return {};
             const int index = r.Uniform(0, count - 1);
             op.BeginOperation(kCaptionDeleteStaff);
             r.Manager().GetStaffRef(index)->Remove(&op);
             op.FinishOperation();
             return "delete staff " + std::to_string(index);
         }},
        {"resize",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             const int width = r.Uniform(40, 300) * 100;
             op.BeginOperation(kCaptionSystemManager);
             r.Manager().GetSystemRef(index)->Resize(&op, width);
             op.FinishOperation();
             return "resize system " + std::to_string(index) + " to " + std::to_string(width);
         }},
        {"distance",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const auto param = r.Coin() ? CMeasure::kTopDistance : CMeasure::kBottomDistance;
             const int value = r.Uniform(0, 40) * 100;
             op.BeginOperation(kCaptionSpacing);
             measure->SetFavouriteMeasureParam(&op, param, value);
             op.FinishOperation();
             return "measure distance " + std::to_string(param) + " = " + std::to_string(value) + " in " +
                    Where(measure);
         }},
        {"hide",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const bool show = r.Coin();
             op.BeginOperation(kCaptionShowHide);
             measure->Show(&op, show);
             op.FinishOperation();
             return std::string(show ? "show " : "hide ") + Where(measure);
         }},
        // Spanning symbols over a selection, made by the editing context.
        {"span-slur",
         [](Run& r, CScoreOperator& op) {
             return contextSpan(r, op, "context slur", SpanTake::Stems,
                                [](CScoreContext& c, CSelection* sel) { c.InsertSlur(sel, false); });
         }},
        {"span-hairpin",
         [](Run& r, CScoreOperator& op) {
             const int command = r.Coin() ? 16504 : 16505;
             return contextSpan(r, op, "context hairpin " + std::to_string(command), SpanTake::Stems,
                                [command](CScoreContext& c, CSelection* sel) { c.InsertDynamicHarpin(sel, command, false); });
         }},
        {"span-words",
         [](Run& r, CScoreOperator& op) {
             const int command = r.Coin() ? 16506 : 16507;
             const bool hidden = r.Uniform(0, 3) == 0;
             return contextSpan(r, op, "context crescendo words " + std::to_string(command), SpanTake::Stems,
                                [command, hidden](CScoreContext& c, CSelection* sel) { c.InsertDynamic(sel, command, hidden); });
         }},
        {"span-tempo",
         [](Run& r, CScoreOperator& op) {
             static const int commands[] = {16526, 16527, 16552};
             const int command = commands[r.Uniform(0, 2)];
             return contextSpan(r, op, "context tempo line " + std::to_string(command), SpanTake::Events,
                                [command](CScoreContext& c, CSelection* sel) { c.InsertTempo(sel, command, false); });
         }},
        {"span-tuplet",
         [](Run& r, CScoreOperator& op) {
             static const int commands[] = {16498, 16499, 16500, 16501, 16502, 16561, 16503};
             const int command = commands[r.Uniform(0, 6)];
             return contextSpan(r, op, "context rhythmic group " + std::to_string(command), SpanTake::Durations,
                                [command](CScoreContext& c, CSelection* sel) {
                                    c.InsertRythmicGroup(sel, command, 5, 3, false);
                                });
         }},
        {"span-ottava",
         [](Run& r, CScoreOperator& op) {
             const int command = r.Coin() ? 16546 : 16547;
             return contextSpan(r, op, "context ottava " + std::to_string(command), SpanTake::Stems,
                                [command](CScoreContext& c, CSelection* sel) { c.InsertAll8(sel, command, false); });
         }},
        {"span-trill",
         [](Run& r, CScoreOperator& op) {
             return contextSpan(r, op, "context trill", SpanTake::Stems,
                                [](CScoreContext& c, CSelection* sel) { c.InsertTrill(sel, false); });
         }},
        {"span-pedal",
         [](Run& r, CScoreOperator& op) {
             const int command = r.Coin() ? 16534 : 16535;
             return contextSpan(r, op, "context pedal " + std::to_string(command), SpanTake::Band,
                                [command](CScoreContext& c, CSelection* sel) { c.InsertLongPedal(sel, command, false); });
         }},
        {"span-arpeggio",
         [](Run& r, CScoreOperator& op) {
             return contextSpan(r, op, "context arpeggio", SpanTake::Notes,
                                [](CScoreContext& c, CSelection* sel) { c.InsertArpeggio(sel, false); });
         }},
        // The insertion dispatch of the editing context: its members on
        // the model (the click forms find the measure under x on a laid-out
        // page, which the run does not lay out).
        {"insert-barline",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             CBarlineChunk* barline = r.Manager().GetSystemRef(index)->GetEndBarline();
             const int type = r.Uniform(kBarlineSingle, kBarlineDoubleRepeat);
             const bool lineEnd = r.Coin();
             CScoreContext context(nullptr, &op, nullptr);
             context.ChangeBarline(barline, type, lineEnd);
             return "change barline after system " + std::to_string(index) + " to " + std::to_string(type) +
                    (lineEnd ? " at a line end" : "");
         }},
        {"insert-ending",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             CBarlineChunk* barline = r.Manager().GetSystemRef(index)->GetEndBarline();
             AnsweringHost host;
             host.mask = static_cast<uint32_t>(r.Uniform(0, 255));
             CScoreContext context(nullptr, &op, nullptr);
             context.SetHost(&host);
             if (r.Coin()) {
                 context.InsertBarlineAltRepeat(barline);
                 return "ending " + std::to_string(host.mask) + " from the barline after system " + std::to_string(index);
             }
             context.InsertBarlineAltRepeatEnd(barline);
             return "ending end at the barline after system " + std::to_string(index);
         }},
        {"insert-jump",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             CBarlineChunk* barline = r.Manager().GetSystemRef(index)->GetEndBarline();
             static const int tools[] = {16462, 16463, 16464, 16465, 16466, 16467, 16470, 16471, 16472, 16559, 16560};
             const int tool = tools[r.Uniform(0, 10)];
             const bool hidden = r.Uniform(0, 3) == 0;
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertJumpSymbol(barline, tool, hidden);
             return "jump " + std::to_string(tool) + (hidden ? " hidden" : "") + " after system " + std::to_string(index);
         }},
        {"insert-clef",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int position = r.Uniform(-3, 300) * 100;
             const int tool = r.Uniform(16447, 16455);
             const bool hidden = r.Uniform(0, 3) == 0;
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertClefIn(measure, position, tool, hidden);
             return "clef tool " + std::to_string(tool) + " at " + std::to_string(position) +
                    (hidden ? " hidden" : "") + " in " + Where(measure);
         }},
        {"insert-time",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int tool = r.Uniform(16474, 16482);
             // 16482 stands for the custom tool with its numbers.
             const int command = tool == 16482 ? 16497 : tool;
             const int numerator = r.Uniform(1, 9);
             const int denominator = 1 << r.Uniform(1, 4);
             const bool hidden = r.Uniform(0, 3) == 0;
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertTimeSignatureIn(measure, command, numerator, denominator, hidden);
             return "time tool " + std::to_string(command) + " " + std::to_string(numerator) + "/" +
                    std::to_string(denominator) + (hidden ? " hidden" : "") + " at " + Where(measure);
         }},
        {"insert-key",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             const int tool = r.Uniform(16482, 16496);
             const bool hidden = r.Uniform(0, 3) == 0;
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertKeySignatureIn(measure, tool, hidden);
             return "key tool " + std::to_string(tool) + (hidden ? " hidden" : "") + " at " + Where(measure);
         }},
        {"insert-symbol",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             static const unsigned tools[] = {16508, 16510, 16512, 16515, 16554, 16558, 16518, 16523, 16562,
                                              16532, 16533, 16536, 16541, 16551};
             const unsigned tool = tools[r.Uniform(0, 13)];
             const int position = r.Uniform(0, 300) * 100;
             // Above the staff, or below it (where a grand staff's partner
             // is made for a dynamic).
             const int pitchEx = r.Coin() ? 0x8800E00 : 0x87FFA00;
             const bool hidden = r.Uniform(0, 3) == 0;
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertSimpleSymbolIn(measure, position, tool, pitchEx, hidden);
             return "symbol tool " + std::to_string(tool) + " at " + std::to_string(position) + " height " +
                    Hex(pitchEx) + (hidden ? " hidden" : "") + " in " + Where(measure);
         }},
        {"insert-fermata",
         [](Run& r, CScoreOperator& op) -> std::string {
             CDurationChunk* chunk = r.Pick(r.Take().Durations());
             if (chunk == nullptr)
                 return {};
             const bool below = r.Coin();
             CScoreContext context(nullptr, &op, nullptr);
             context.AddFermata(chunk, below);
             return std::string("fermata ") + (below ? "below " : "above ") + Where(chunk);
         }},
        {"insert-tie",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CNoteChunk*> candidates;
             for (CNoteChunk* note : r.Take().notes)
                 if (note->CanInsertTie())
                     candidates.push_back(note);
             CNoteChunk* note = r.Pick(candidates);
             if (note == nullptr)
                 return {};
             const bool flip = r.Coin();
             const std::string what = "entry tie from " + Where(note) + (flip ? " flipped" : "");
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertTie(note, r.Uniform(0, 3) == 0, flip);
             return what;
         }},
        {"insert-multitie",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CStemChunk*> candidates;
             for (CStemChunk* stem : r.Take().stems)
                 if (stem->CanInsertMultiTie())
                     candidates.push_back(stem);
             CStemChunk* stem = r.Pick(candidates);
             if (stem == nullptr)
                 return {};
             const bool flip = r.Coin();
             const std::string what = "multiple tie from " + Where(stem) + (flip ? " flipped" : "");
             CScoreContext context(nullptr, &op, nullptr);
             context.InsertMultiTie(stem, flip);
             return what;
         }},
        {"insert-repeat-last",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CScoreContext context(nullptr, &op, nullptr);
             context.RepeatLastMeasureIn(measure);
             return "repeat last measure at " + Where(measure);
         }},
        // The editing context's mouse: a note's handle dragged by a press,
        // a move and a release in nudge mode, and the voice tool's click on
        // a stem, on the score laid out as the view shows it.
        {"mouse-drag",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             const int steps = r.Coin() ? r.Uniform(1, 4) : -r.Uniform(1, 4);
             const std::string what = "drag " + Where(note) + " by " + std::to_string(steps);
             MouseRun mouse(r.m_score.score(), op, CEMFPalettes::kModeNudge);
             CEditShapePoint* handle = mouse.HandleOf(note);
             if (handle == nullptr)
                 return {};
             const CPoint from(handle->m_nDeviceX, handle->m_nDeviceY);
             const int to = mouse.DeviceY(note->GetPitch() + steps);
             mouse.context.LButtonClick(from, 0);
             mouse.context.MouseMove(CPoint(from.x, to), 1);
             mouse.context.LButtonUp(CPoint(from.x, to));
             return what;
         }},
        {"mouse-voice",
         [](Run& r, CScoreOperator& op) -> std::string {
             CStemChunk* stem = r.Pick(r.Take().stems);
             if (stem == nullptr)
                 return {};
             const int voice = r.Uniform(1, 4);
             const std::string what = "voice tool " + std::to_string(voice) + " on " + Where(stem);
             MouseRun mouse(r.m_score.score(), op, CEMFPalettes::kModeVoiceNumber);
             CStaffRect* rect = stem->GetSingleStaffRect();
             if (rect == nullptr)
                 return {};
             mouse.context.m_pCurRect = rect;
             mouse.context.SetCurrentVoice(voice);
             CPointEx point(CPoint(0, 0), 100.0);
             mouse.context.ChangeVoiceButtonClick(point);
             return what;
         }},
        // The controller lanes: a stroke of the mouse in the velocity lane
        // from one side of a chord to the other, and one in the tempo lane
        // from a note of a line's first staff across the row; each stroke
        // is one step.
        {"lane-velocity",
         [](Run& r, CScoreOperator& op) -> std::string {
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             if (event == nullptr || event->GetNumberNotes() == 0)
                 return {};
             MouseRun mouse(r.m_score.score(), op, 0);
             mouse.context.m_bVelocityShown = true;
             CENFStaff* staff = mouse.context.FindENFStaffForMeasure(event->GetMeasure());
             const int index = staff != nullptr ? staff->FindStaffRectForVerticalEvent(event) : -1;
             if (index < 0)
                 return {};
             const int x = staff->GetOriginX() + staff->GetStaffRectAt(index)->m_nLeft - 2;
             const int from = 0x800000 + r.Uniform(0, 8) * 256;
             const int to = 0x7FF900 + r.Uniform(0, 0x1600);
             const int reach = r.Uniform(50, 1500);
             const CPoint press(x - reach, mouse.DeviceYEx(staff, from));
             const CPoint end(x + reach, mouse.DeviceYEx(staff, to));
             mouse.context.LButtonClick(press, 0);
             mouse.context.MouseMove(CPoint((press.x + end.x) / 2, end.y), 1);
             mouse.context.MouseMove(end, 1);
             mouse.context.LButtonUp(end);
             return "velocity stroke over " + Where(event) + " to " + Hex(to);
         }},
        {"lane-tempo",
         [](Run& r, CScoreOperator& op) -> std::string {
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             if (event == nullptr)
                 return {};
             MouseRun mouse(r.m_score.score(), op, 0);
             mouse.context.m_bTempoShown = true;
             CENFStaff* shown = mouse.context.FindENFStaffForMeasure(event->GetMeasure());
             CENFSystem* line = shown != nullptr ? shown->GetENFSystem() : nullptr;
             CENFStaff* staff = line != nullptr ? line->GetFirstNonOssiaStaff() : nullptr;
             if (staff == nullptr)
                 return {};
             // The stroke lays the pages out again: the line's staves are
             // new objects after the press, so the places are taken first.
             const int origin = staff->GetOriginX();
             const int width = staff->GetWidth();
             const int x = origin + staff->GetChunkX(event);
             const CPoint press(x - r.Uniform(0, 300), mouse.DeviceYEx(staff, 0x800000 + r.Uniform(0, 8) * 256));
             std::vector<CPoint> moves;
             for (int count = r.Uniform(1, 3); count > 0; --count)
                 moves.emplace_back(origin + r.Uniform(0, width), mouse.DeviceYEx(staff, 0x7FF900 + r.Uniform(0, 0x1600)));
             mouse.context.LButtonClick(press, 0);
             std::string what = "tempo stroke from " + std::to_string(press.x);
             for (const CPoint& to : moves) {
                 mouse.context.MouseMove(to, 1);
                 what += " to " + std::to_string(to.x);
             }
             mouse.context.LButtonUp(press);
             return what + " near " + Where(event);
         }},
        // Deletion and hiding by the editing context: the members a click
        // in delete mode (or in the hidden-symbols mode) reaches, on
        // symbols picked as a click would hit them.  Those that find their
        // symbol or measure through the layout get the pages laid out again
        // first, as the view has them.  The "+" kinds make the markings
        // the others remove.
        {"delete-stem",
         [](Run& r, CScoreOperator& op) -> std::string {
             CStemChunk* stem = r.Pick(r.Take().stems);
             if (stem == nullptr)
                 return {};
             const std::string what = "delete stem " + Where(stem);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteStem(stem);
             return what;
         }},
        {"delete-tab-stem",
         [](Run& r, CScoreOperator& op) -> std::string {
             CTabulatureStemChunk* stem = r.Pick(r.Take().tabStems);
             if (stem == nullptr)
                 return {};
             const std::string what = "delete tab stem " + Where(stem);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteTabulatureStem(stem);
             return what;
         }},
        {"delete-rest",
         [](Run& r, CScoreOperator& op) -> std::string {
             CRestChunk* rest = r.Pick(r.Take().rests);
             if (rest == nullptr)
                 return {};
             const std::string what = "delete rest " + Where(rest);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteRest(rest);
             return what;
         }},
        {"delete-notehead",
         [](Run& r, CScoreOperator& op) -> std::string {
             CNoteChunk* note = r.Pick(r.Take().notes);
             if (note == nullptr)
                 return {};
             const std::string what = "delete notehead " + Where(note);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteNoteHead(note);
             return what;
         }},
        {"delete-articulation",
         [](Run& r, CScoreOperator& op) -> std::string {
             const std::vector<CStemChunk*> stems = r.Take().stems;
             std::vector<CStemChunk*> marked;
             for (CStemChunk* stem : stems)
                 if (stem->GetArticulation() != CStemArticulation())
                     marked.push_back(stem);
             CStemChunk* stem = r.Pick(marked.empty() ? stems : marked);
             if (stem == nullptr)
                 return {};
             const unsigned tool = kArticulationTools[r.Uniform(0, static_cast<int>(std::size(kArticulationTools)) - 1)];
             // Now and then on a selection: every selected stem loses all
             // its articulations.
             std::vector<CStemChunk*> selected;
             if (r.Uniform(0, 3) == 0) {
                 selected.push_back(stem);
                 for (int i = 0; i < 2; ++i)
                     if (CStemChunk* other = r.Pick(marked.empty() ? stems : marked))
                         selected.push_back(other);
             }
             const std::string what = "delete articulation " + std::to_string(tool) + " of " + Where(stem) +
                                      (selected.empty() ? "" : " with " + std::to_string(selected.size() - 1) +
                                                                   " more selected");
             for (CStemChunk* each : selected)
                 each->Select();
             if (selected.empty()) {
                 CScoreContext context(nullptr, &op, nullptr);
                 context.DelStemArticulation(stem, tool);
             } else {
                 // The selected stems are found through the part.
                 LaidOut layout(r.m_score.score(), r.m_score.part(), op);
                 layout.context.DelStemArticulation(stem, tool);
             }
             r.m_score.part().ClearSelection();
             for (CStemChunk* each : r.Take().stems)
                 each->Unselect();
             return what;
         }},
        {"delete-tremolo",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CStemChunk*> held;
             for (CStemChunk* stem : r.Take().stems)
                 if (stem->GetLongTremolo() != nullptr)
                     held.push_back(stem);
             CStemChunk* stem = r.Pick(held);
             if (stem == nullptr)
                 return {};
             const std::string what = "delete tremolo of " + Where(stem);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteLongTremolo(stem);
             return what;
         }},
        {"fermata+",
         [](Run& r, CScoreOperator& op) -> std::string {
             CDurationChunk* chunk = r.Pick(r.Take().Durations());
             if (chunk == nullptr)
                 return {};
             const signed char kind = r.Coin() ? 1 : -1;
             const std::string what = "fermata " + std::to_string(kind) + " on " + Where(chunk);
             op.BeginOperation(kCaptionInsertFermata);
             chunk->SetFermata(&op, kind);
             op.FinishOperation();
             return what;
         }},
        {"delete-fermata",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CDurationChunk*> held;
             for (CDurationChunk* chunk : r.Take().Durations())
                 if (chunk->GetFermata() != 0)
                     held.push_back(chunk);
             CDurationChunk* chunk = r.Pick(held);
             if (chunk == nullptr)
                 return {};
             const std::string what = "delete fermata of " + Where(chunk);
             CScoreContext context(nullptr, &op, nullptr);
             context.DelFermata(chunk);
             return what;
         }},
        {"delete-barline",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CStaffRect* rect = r.Pick(layout.Rects(true));
             auto* barline = rect != nullptr ? dynamic_cast<CBarlineChunk*>(rect->GetChunk()) : nullptr;
             if (barline == nullptr)
                 return {};
             // A barline at a line's start or end asks first.
             const int answer = r.Uniform(0, 3) == 0 ? 2 : 1;
             const CSystem* before = barline->GetSystemBefore();
             const std::string what = "delete barline after system " +
                                      std::to_string(before != nullptr ? before->GetPosition() : -1) + " flags " +
                                      Hex(static_cast<int>(rect->m_nFlags)) + (answer == 2 ? " (cancel)" : "");
             ScopedModalAnswerer answerer([answer](const ModalRequest&) { return QVariant(answer); });
             layout.Hit(rect);
             layout.context.DeleteBarline(rect);
             return what;
         }},
        {"properties",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             using Command = void (CScoreContext::*)();
             static const std::vector<std::pair<uint32_t, Command>> commands = {
                 {CSlurChunkData::kPieceType, &CScoreContext::SlurProperties},
                 {CHairpinChunkData::kPieceType, &CScoreContext::HairpinProperties},
                 {0x6372657E, &CScoreContext::CrescendoProperties},    // 'cre~'
                 {0x6163637E, &CScoreContext::AccelerandoProperties},  // 'acc~'
                 {0x7472697E, &CScoreContext::TrillProperties},        // 'tri~'
                 {CTupletChunkData::kPieceType, &CScoreContext::TupletProperties},
                 {0x64796E73, &CScoreContext::DynaSymbolProperties},   // 'dyns'
                 {0x74656D70, &CScoreContext::TempoSymbolProperties},  // 'temp'
                 {0x61727067, &CScoreContext::ArpeggioProperties},     // 'arpg'
                 {0x6B797367, &CScoreContext::KeySignatureProperties}, // 'kysg'
                 {0x746D7367, &CScoreContext::TimeSignatureProperties},// 'tmsg'
                 {0x6E6F7465, &CScoreContext::NoteProperties},         // 'note'
                 {0x72657374, &CScoreContext::NoteProperties},         // 'rest'
                 {0x62726C6E, &CScoreContext::BarlineProperties},      // 'brln'
             };
             std::vector<std::pair<CStaffRect*, Command>> offered;
             for (bool barlines : {false, true})
                 for (CStaffRect* rect : layout.Rects(barlines))
                     for (const auto& [type, command] : commands)
                         if (rect->GetChunk() != nullptr && rect->GetChunk()->GetType() == type)
                             offered.emplace_back(rect, command);
             if (offered.empty())
                 return {};
             const auto& [rect, command] = offered[static_cast<std::size_t>(r.Uniform(0, static_cast<int>(offered.size()) - 1))];
             PropertiesAnsweringHost host;
             host.start = r.Uniform(10, 200);
             host.end = r.Uniform(10, 200);
             host.all = r.Coin();
             host.option = r.Uniform(0, 3) == 0;
             const uint32_t type = rect->GetChunk()->GetType();
             std::string code;
             for (int shift = 24; shift >= 0; shift -= 8)
                 code += static_cast<char>((type >> shift) & 0xFF);
             const std::string what = "properties of '" + code + "' in " +
                                      (rect->m_pStaff != nullptr && rect->m_pStaff->GetStaff() != nullptr
                                           ? "staff " + std::to_string(rect->m_pStaff->GetStaff()->GetIndex())
                                           : std::string("?")) +
                                      " values " + std::to_string(host.start) + " " + std::to_string(host.end) +
                                      (host.all ? " all" : "") + (host.option ? " option" : "");
             layout.context.SetHost(&host);
             layout.Hit(rect);
             (layout.context.*command)();
             layout.context.SetHost(nullptr);
             return what;
         }},
        {"ending+",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int count = static_cast<int>(r.Manager().GetNumOfSystems());
             const int index = r.Uniform(0, count - 1);
             CBarlineChunk* barline = r.Manager().GetSystemRef(static_cast<unsigned long>(index))->GetEndBarline();
             if (barline == nullptr)
                 return {};
             const auto mask = static_cast<uint32_t>(r.Uniform(1, 3));
             // The ending ends a little later, or is left open.
             const int end = r.Uniform(index + 1, index + 3);
             CBarlineChunk* last = end < count ? r.Manager().GetSystemRef(static_cast<unsigned long>(end))->GetEndBarline()
                                               : nullptr;
             op.BeginOperation(kCaptionInsertAltRepeat);
             barline->SetAltRepeatNum(&op, mask);
             if (last != nullptr)
                 last->SetAltRepeatEnd(&op, true);
             op.FinishOperation();
             return "ending " + Hex(static_cast<int>(mask)) + " after system " + std::to_string(index) +
                    (last != nullptr ? " to " + std::to_string(end) : "");
         }},
        {"delete-ending",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CBarlineChunk*> held;
             for (int i = 0; i < static_cast<int>(r.Manager().GetNumOfSystems()); ++i)
                 if (CBarlineChunk* barline = r.Manager().GetSystemRef(static_cast<unsigned long>(i))->GetEndBarline())
                     if (barline->GetAltRepeatNum() != 0)
                         held.push_back(barline);
             CBarlineChunk* barline = r.Pick(held);
             if (barline == nullptr)
                 return {};
             const std::string what = "delete ending after system " + std::to_string(barline->GetSystemBefore()->GetPosition());
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteBarlineAltRepeat(barline);
             return what;
         }},
        {"delete-ending-end",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CBarlineChunk*> held;
             for (int i = 0; i < static_cast<int>(r.Manager().GetNumOfSystems()); ++i)
                 if (CBarlineChunk* barline = r.Manager().GetSystemRef(static_cast<unsigned long>(i))->GetEndBarline())
                     if (barline->GetAltRepeatEnd())
                         held.push_back(barline);
             CBarlineChunk* barline = r.Pick(held);
             if (barline == nullptr)
                 return {};
             const std::string what = "delete ending end after system " + std::to_string(barline->GetSystemBefore()->GetPosition());
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteBarlineAltRepeatEnd(barline);
             return what;
         }},
        {"delete-tie",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CNoteChunk*> tied;
             for (CNoteChunk* note : r.Take().notes)
                 if (note->GetTie(1) != nullptr)
                     tied.push_back(note);
             CNoteChunk* note = r.Pick(tied);
             if (note == nullptr)
                 return {};
             const std::string what = "delete tie of " + Where(note);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteTie(note);
             return what;
         }},
        {"delete-multitie",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CStemChunk*> tied;
             for (CStemChunk* stem : r.Take().stems)
                 if (stem->CanDeleteMultiTie())
                     tied.push_back(stem);
             CStemChunk* stem = r.Pick(tied);
             if (stem == nullptr)
                 return {};
             const std::string what = "delete the ties of " + Where(stem);
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteMultiTie(stem);
             return what;
         }},
        {"repeat-last+",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             op.BeginOperation(kCaptionInsertRepeatLast);
             measure->SetRepeatLastMeasure(&op, true);
             op.FinishOperation();
             return "repeat last measure in " + Where(measure);
         }},
        {"delete-repeat-last",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.LinesClick(op, "delete repeat last measure", [](CMeasure* m) { return m->IsRepeatLast(); },
                                 [](CScoreContext& c, int x, int pitch) { c.RemoveRepeatLastMeasure(x, pitch); });
         }},
        {"multirest+",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto index = static_cast<unsigned long>(r.Uniform(0, static_cast<int>(r.Manager().GetNumOfSystems()) - 1));
             const int count = r.Uniform(2, 12);
             op.BeginOperation(kCaptionInsertMultiRest);
             r.Manager().GetSystemRef(index)->SetMultiRest(&op, count);
             op.FinishOperation();
             return "multi-measure rest " + std::to_string(count) + " in system " + std::to_string(index);
         }},
        {"delete-multirest",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.LinesClick(
                 op, "delete multi-measure rest",
                 [](CMeasure* m) { return m->GetSystem() != nullptr && m->GetSystem()->GetMultiRest() > 0; },
                 [](CScoreContext& c, int x, int pitch) { c.RemoveMultiMeasureRest(x, pitch); });
         }},
        {"hide-symbol",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CStaffRect* rect = r.Pick(layout.Rects(false));
             if (rect == nullptr)
                 return {};
             const uint32_t type = rect->GetChunk()->GetType();
             const std::string what = "hide or show " + TypeName(type) +
                                      " id " + std::to_string(rect->GetChunk()->GetID()) + " flags " +
                                      Hex(static_cast<int>(rect->m_nFlags));
             HiddenSymbolsMode mode;
             if (CEMFPalettes::GetInstance()->GetActiveCommand() != 0)
                 return {};
             layout.Hit(rect);
             CPointEx point(CPoint(0, 0), CPoint(0, 0));
             layout.context.HideSelectedSymbol(point);
             return what;
         }},
        // Structure and selection commands of the editing context: the
        // commands over a few selected stems, the structure around a picked
        // staff line, a part added below, the velocities pulled together.
        {"cmd-flip",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.SelectionCommand(op, "flip stems", [](CScoreContext& c) { c.FlipStems(); });
         }},
        {"cmd-split",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.SelectionCommand(op, "split voices", [](CScoreContext& c) { c.SplitVoices(); });
         }},
        {"cmd-beam",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.SelectionCommand(op, "beam notes", [](CScoreContext& c) { c.BeamNotes(); });
         }},
        {"cmd-swap",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.SelectionCommand(op, "swap stems", [](CScoreContext& c) { c.SwapStems(); });
         }},
        {"cmd-delete",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.SelectionCommand(op, "delete selected", [](CScoreContext& c) { c.DeleteSelected(); });
         }},
        {"cmd-pitch",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int steps = r.Coin() ? 1 : -1;
             return r.SelectionCommand(op, "pitch " + std::to_string(steps),
                                       [steps](CScoreContext& c) { c.MassPitchChange(steps, 0); });
         }},
        {"cmd-system+",
         [](Run& r, CScoreOperator& op) -> std::string {
             const bool above = r.Coin();
             return r.StructureCommand(op, above ? "system above" : "system below", [above](CScoreContext& c) {
                 if (above)
                     c.InsertSystemAbove();
                 else
                     c.InsertSystemBelow();
             });
         }},
        {"cmd-system-",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.StructureCommand(op, "remove system", [](CScoreContext& c) { c.RemoveSystem(); });
         }},
        {"cmd-staff+",
         [](Run& r, CScoreOperator& op) -> std::string {
             const bool above = r.Coin();
             return r.StructureCommand(op, above ? "staff above" : "staff below", [above](CScoreContext& c) {
                 if (!(above ? c.CanStaffInsertAbove() : c.CanStaffInsertBelow()))
                     return;
                 if (above)
                     c.InsertStaffAbove();
                 else
                     c.InsertStaffBelow();
             });
         }},
        {"cmd-staff-",
         [](Run& r, CScoreOperator& op) -> std::string {
             return r.StructureCommand(op, "remove staff", [](CScoreContext& c) {
                 if (c.CanRemoveStaff())
                     c.RemoveStaff();
             });
         }},
        // A marker of the rulers of a picked line dragged by the mouse (one
        // step "Change position"; the indent changes run on this thread),
        // and the bracketing shortcuts.
        {"ruler",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::string detail;
             const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
             CProgressInterface::sWorkSyncAndDontShowProgress = true;
             const std::string what = r.StructureCommand(op, "ruler", [&r, &detail](CScoreContext& c) {
                 CRulerMarkers markers;
                 CRulerMarkers horizontal;
                 c.UpdateRulers(markers, horizontal);
                 markers.insert(markers.end(), horizontal.begin(), horizontal.end());
                 if (markers.empty())
                     return;
                 const CRulerMarker marker = markers[static_cast<std::size_t>(
                     r.Uniform(0, static_cast<int>(markers.size()) - 1))];
                 const int by = (r.Coin() ? 1 : -1) * r.Uniform(100, 3000);
                 detail = " marker " + std::to_string(marker.identifier) + " from " +
                          std::to_string(marker.position) + " by " + std::to_string(by);
                 c.OnRulerChange(marker.identifier, std::max(marker.position + by, 0));
             });
             CProgressInterface::sWorkSyncAndDontShowProgress = sync;
             return detail.empty() ? std::string() : what + detail;
         }},
        // The score commands, their dialogs answered with OK: the header, a
        // formatting of one or two changes, empty pages.
        {"score-header",
         [](Run& r, CScoreOperator& op) -> std::string {
             ScoreCommandHost host;
             host.header.title = CString(("Title " + std::to_string(r.Uniform(1, 99))).c_str());
             host.header.composer = CString(r.Coin() ? "A" : "B");
             host.header.partName = CString("Part");
             host.header.headerFlag0 = r.Coin();
             host.header.headerFlag1 = r.Coin();
             std::strcpy(host.header.titleFont.lfFaceName, "Serif");
             host.header.titleFont.lfHeight = r.Uniform(8, 40);
             host.header.composerFont = host.header.titleFont;
             host.header.composerColour = static_cast<uint32_t>(r.Uniform(0, 255));
             return r.StructureCommand(op, "header", [&host](CScoreContext& c) {
                 c.SetHost(&host);
                 c.EditScoreHeader();
                 c.SetHost(nullptr);
             });
         }},
        {"score-format",
         [](Run& r, CScoreOperator& op) -> std::string {
             ScoreCommandHost host;
             FormatScoreValues& f = host.format;
             const int which = r.Uniform(0, 4);
             f.applyIndent = which == 0;
             f.indent = r.Uniform(0, 20) / 10.0;
             f.applyMeasures = which == 1;
             f.measuresPerLine = r.Uniform(1, 4);
             f.applySpacing = which == 2;
             f.systemDistance = r.Uniform(1, 10) / 10.0;
             f.topDistance = r.Uniform(0, 5) / 10.0;
             f.bottomDistance = r.Uniform(0, 5) / 10.0;
             f.applyScale = which == 3;
             f.scale = r.Uniform(50, 150);
             f.applyRespacing = which == 4;
             const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
             CProgressInterface::sWorkSyncAndDontShowProgress = true;
             const std::string what =
                 r.StructureCommand(op, "format " + std::to_string(which), [&host](CScoreContext& c) {
                     c.SetHost(&host);
                     c.FormatScore(false);
                     c.SetHost(nullptr);
                 });
             CProgressInterface::sWorkSyncAndDontShowProgress = sync;
             return what;
         }},
        // "Document Preferences" confirmed with a change: page numbers and
        // a text font, one step of the document's history.
        {"document-settings",
         [](Run& r, CScoreOperator& op) -> std::string {
             CQuillatone4Doc& doc = r.m_score.doc;
             std::vector<char> before = SaveDocumentSettings(doc);
             const int shown = r.Uniform(0, 2);
             const int first = r.Uniform(1, 40);
             const char* font = r.Coin() ? "Arial" : "Times New Roman";
             doc.SetPropertyValue_int(8244, shown);
             doc.SetPropertyValue_int(8300, first);
             doc.SetPropertyValue_string(8262, font);
             if (!RecordDocumentSettingsChange(op, doc, before))
                 return {};
             return "document settings: page numbers " + std::to_string(shown) + " from " + std::to_string(first) +
                    ", tuplets in " + font;
         }},
        // "Document Preferences" confirmed on its Playback page: played as
        // written or locked to the time signatures, swing, the randomizer's
        // ranges; the MIDI twin follows with the step.  The randomizer stays
        // off: it draws from the clock, so no two conversions play alike.
        {"document-playback",
         [](Run& r, CScoreOperator& op) -> std::string {
             CQuillatone4Doc& doc = r.m_score.doc;
             std::vector<char> before = SaveDocumentSettings(doc);
             const int written = r.Uniform(0, 1);
             const bool swing = r.Coin();
             const int time = r.Uniform(1, 50);
             doc.SetPropertyValue_int(8321, written);
             doc.SetPropertyValue_bool(8322, swing);
             doc.SetPropertyValue_int(8324, time);
             if (!RecordDocumentSettingsChange(op, doc, before))
                 return {};
             // As the dialog's OK ends.
             doc.FollowPlaybackSettings();
             return std::string("document playback: ") + (written != 0 ? "as written" : "locked") +
                    (swing ? ", swing" : "") + ", start times within " + std::to_string(time) + " %";
         },
         // Runs when named (`RandomUndo` runs it among note edits): in the
         // default mix it moves soak seeds 61 and 102 onto other kinds'
         // faults (a move's undo after a staff deletion, a notehead
         // deletion's redo after a MIDI snap).
         false},
        {"score-empty-pages",
         [](Run& r, CScoreOperator& op) -> std::string {
             ScoreCommandHost host;
             host.pages = {1, r.Uniform(1, 3)};
             return r.StructureCommand(op, "empty pages", [&host](CScoreContext& c) {
                 c.SetHost(&host);
                 c.AddEmptyPages();
                 c.SetHost(nullptr);
             });
         }},
        {"score-page-settings",
         [](Run& r, CScoreOperator& op) -> std::string {
             ScoreCommandHost host;
             PageSettingsValues& v = host.pageSettings;
             v.templates.m_nMode = r.Coin() ? 5 : 1;
             v.templates.m_nPaper = r.Uniform(0, 2);
             v.templates.m_nOrientation = r.Uniform(0, 1);
             v.allParts = r.Coin();
             const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
             CProgressInterface::sWorkSyncAndDontShowProgress = true;
             const std::string what = r.StructureCommand(
                 op, "page settings mode " + std::to_string(v.templates.m_nMode) + " paper " +
                         std::to_string(v.templates.m_nPaper),
                 [&host](CScoreContext& c) {
                     c.SetHost(&host);
                     c.PageSettings(false);
                     c.SetHost(nullptr);
                 });
             CProgressInterface::sWorkSyncAndDontShowProgress = sync;
             return what;
         }},
        {"score-unify",
         [](Run& r, CScoreOperator& op) -> std::string {
             ScoreCommandHost host;
             UnifyScoreOptions& o = host.unify.options;
             o.unifyKeys = r.Coin() ? 1 : 0;
             o.keyBasis = r.Coin() ? 1 : 0;
             o.unifyTimes = r.Coin() ? 1 : 0;
             o.unifyClefs = r.Coin() ? 1 : 0;
             o.clefOption = r.Coin() ? 1 : 0;
             o.unifySpacing = r.Coin() ? 1 : 0;
             o.spacingBasis = r.Coin() ? 1 : 0;
             const bool sync = CProgressInterface::sWorkSyncAndDontShowProgress;
             CProgressInterface::sWorkSyncAndDontShowProgress = true;
             const std::string what = r.StructureCommand(
                 op,
                 "unify keys " + std::to_string(o.unifyKeys) + "/" + std::to_string(o.keyBasis) + " times " +
                     std::to_string(o.unifyTimes) + " clefs " + std::to_string(o.unifyClefs) + "/" +
                     std::to_string(o.clefOption) + " spacing " + std::to_string(o.unifySpacing) + "/" +
                     std::to_string(o.spacingBasis),
                 [&host](CScoreContext& c) {
                     c.SetHost(&host);
                     c.UnifyScore();
                     c.SetHost(nullptr);
                 });
             CProgressInterface::sWorkSyncAndDontShowProgress = sync;
             return what;
         }},
        {"bracket",
         [](Run& r, CScoreOperator& op) -> std::string {
             const unsigned command = CScoreContext::kBracketNoneCommand + static_cast<unsigned>(r.Uniform(0, 2));
             return r.StructureCommand(op, "bracketing " + std::to_string(command),
                                       [command](CScoreContext& c) { c.EditBracketing_PS(command); });
         }},
        // The System Manager's Apply at a picked reach: staves shown or
        // hidden in the current system, voices cleared, names and programs
        // changed; with the names, tablature and percussion staves become
        // melody staves and a staff named "Drum" a percussion staff.
        {"system-manager",
         [](Run& r, CScoreOperator& op) -> std::string {
             const int applyScope = r.Uniform(0, 4);
             std::string what;
             r.StructureCommand(op, "system manager", [&](CScoreContext& c) {
                 CEMFSystemDlg dialog(nullptr);
                 dialog.m_pScoreContext = &c;
                 dialog.ReadCurrentPosition(r.Coin() ? 0 : 1, applyScope);
                 if (dialog.m_nStaves == 0)
                     return;
                 for (int i = 0; i < dialog.m_nStaves; ++i)
                     dialog.m_anSystemVisible[static_cast<std::size_t>(i)] = r.Coin() ? 1 : 0;
                 dialog.m_anSystemVisible[static_cast<std::size_t>(r.Uniform(0, dialog.m_nStaves - 1))] = 1;
                 dialog.m_anKeepVoice[static_cast<std::size_t>(r.Uniform(0, dialog.m_nStaves - 1))]
                                     [static_cast<std::size_t>(r.Uniform(0, 3))] = r.Coin() ? 0 : 1;
                 const int renamed = r.Uniform(0, dialog.m_nStaves - 1);
                 static const char* const kNames[] = {"Cello", "Violin", "drum", "Drum"};
                 const char* name = kNames[r.Uniform(0, 3)];
                 dialog.m_infoMaster.SetPartAbbrName(renamed, "Abbr.", name);
                 dialog.m_infoMaster.SetVoiceInstrIdxMaster(renamed, r.Uniform(0, 3), r.Uniform(0, 127));
                 dialog.m_bApplyVisibility = r.Coin() ? 1 : 0;
                 dialog.m_bApplyPartNames = r.Coin() ? 1 : 0;
                 dialog.m_bApplyVoices = 1;
                 dialog.ChangeScope();
                 dialog.Apply(0, nullptr);
                 what = "reach " + std::to_string(CEMFSystemDlg::MapApplyContextLevel(applyScope)) + ", staff " +
                        std::to_string(renamed) + " named " + name + (dialog.m_bApplyVisibility ? ", visibility" : "") +
                        (dialog.m_bApplyPartNames ? ", names" : "");
             });
             return what;
         },
         // Runs when named: in the default mix it moves the soak's seeds onto
         // faults of other kinds (an undone staff removal loses what a note
         // of notation on the tablature staff played).
         false},
        // The Re-link parts dialog's Apply: the current system's staves
        // moved onto other staves of the part, for it alone or from it on.
        {"relink",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::string what;
             r.StructureCommand(op, "relink", [&](CScoreContext& c) {
                 CRelinkDlg dialog(nullptr);
                 dialog.m_pScoreContext = &c;
                 dialog.InitData();
                 if (dialog.m_nSystemStaves == 0 || dialog.m_nPartStaves < 2)
                     return;
                 // A shown staff swapped with a hidden one, or two ticks kept.
                 const int from = r.Uniform(0, dialog.m_nPartStaves - 1);
                 const int to = r.Uniform(0, dialog.m_nPartStaves - 1);
                 std::swap(dialog.m_anLinked[static_cast<std::size_t>(from)],
                           dialog.m_anLinked[static_cast<std::size_t>(to)]);
                 dialog.m_nScope = r.Coin() ? 1 : 0;
                 if (dialog.Apply() == 1)
                     what = "relink " + std::to_string(from) + " with " + std::to_string(to) +
                            (dialog.m_nScope == 1 ? " from here on" : "");
             });
             return what;
         },
         // Runs when named, as the System Manager.
         false},
        {"ossia+",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CENFStaff* staff = r.Pick(layout.staves);
             if (staff == nullptr || staff->GetMeasures().empty())
                 return {};
             CMeasure* measure = r.Pick(staff->GetMeasures());
             const int x = LaidOut::MiddleOf(staff, measure);
             if (x < 0)
                 return {};
             CScoreDC& dc = layout.context.GetPagesDC();
             dc.SetCurrentStaff(staff);
             const int y = dc.GetScaledPosForPitch(0x8004 | CScoreDC::kSelectorOwn);
             const bool above = r.Coin();
             const std::string what = std::string("ossia ") + (above ? "above " : "below ") + Where(measure);
             layout.context.InsertOssia(CPoint(x, y), above);
             return what;
         }},
        {"part+",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_score.score().GetPartCount() > 2)
                 return {};
             struct PartHost : CScoreContextHost
             {
                 CDC* GetDrawingContext() override { return nullptr; }
                 void ReleaseDrawingContext(CDC*) override {}
                 int ChooseNewPart(CScore*, CPageInfo&, CScoreSetup&, CSystemSetup& system, CPageInfoManager&) override
                 {
                     system.m_nStaves = static_cast<uint16_t>(staves);
                     return 1;
                 }
                 int staves = 1;
             } host;
             host.staves = r.Uniform(1, 3);
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             layout.context.SetHost(&host);
             layout.context.InsertPartBelow();
             layout.context.SetHost(nullptr);
             return "part of " + std::to_string(host.staves) + " staves below";
         }},
        // The document's Default Tempo command: the score's default tempo
        // as the tempo dialog hands it back.
        {"default-tempo",
         [](Run& r, CScoreOperator& op) -> std::string {
             const auto unit = static_cast<ENF_DURATION>(r.Uniform(static_cast<int>(kHalf), static_cast<int>(kEighth)));
             const int dots = r.Uniform(0, 1);
             const int value = r.Uniform(40, 208);
             r.m_score.score().SetDefaultTempo(&op, unit, dots, value);
             return "default tempo " + std::to_string(value) + " to unit " + std::to_string(unit) + " with " +
                    std::to_string(dots) + " dots";
         }},
        {"velocity-normalize",
         [](Run& r, CScoreOperator& op) -> std::string {
             const double factor = 0.2 * r.Uniform(1, 4);
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             layout.context.NormalizeVelocity(factor);
             return "normalize velocity " + std::to_string(factor);
         }},
        // The score clipboard's Cut: the measures of a run of systems, on
        // one staff or all, copied to a clipboard and deleted as one step.
        {"cut",
         [](Run& r, CScoreOperator& op) -> std::string {
             const CSystemManager& manager = *r.m_score.part().GetSystemManager();
             const int systems = static_cast<int>(manager.GetNumOfSystems());
             if (systems == 0)
                 return {};
             const int first = r.Uniform(0, systems - 1);
             const int last = r.Uniform(first, systems - 1);
             const int staff = r.Uniform(-1, manager.GetNumOfStaffs() - 1);
             const std::string what = "cut systems " + std::to_string(first) + " to " + std::to_string(last) +
                                      (staff < 0 ? " on every staff" : " on staff " + std::to_string(staff));
             MouseRun mouse(r.m_score.score(), op, 0);
             ClipboardHost host;
             mouse.context.SetHost(&host);
             if (mouse.context.SelectAllMeasuresInCurrPart(first, last, staff) == nullptr)
                 return {};
             mouse.context.Cut();
             mouse.context.SetHost(nullptr);
             return what;
         }},
        // Edit > Transpose... as the dialog hands it on: by clef, key or
        // half steps over a run of measures, on one staff or all, one voice
        // or all, from the key in force where the run starts.
        {"transpose",
         [](Run& r, CScoreOperator& op) -> std::string {
             CSystemManager& manager = r.Manager();
             const int systems = static_cast<int>(manager.GetNumOfSystems());
             if (systems == 0)
                 return {};
             CSystem* first = manager.GetSystemRef(static_cast<unsigned long>(r.Uniform(0, systems - 1)));
             CSystem* last = first;
             for (int more = r.Uniform(0, 3); more > 0 && last->GetNextSystem() != nullptr; --more)
                 last = last->GetNextSystem();
             TransposeChoice choice;
             choice.type = r.Uniform(kTransposeClef, kTransposePitch);
             static const int kDirections[] = {kDirectionDown, kDirectionNone, kDirectionUp, kDirectionClosest};
             choice.direction = kDirections[r.Uniform(0, 3)];
             choice.halfSteps = r.Uniform(-12, 12);
             choice.octaves = r.Uniform(-2, 2);
             choice.staff = r.Uniform(-1, manager.GetNumOfStaffs() - 1);
             choice.voice = r.Uniform(-1, 3);
             choice.firstMeasure = first->GetNumber();
             choice.lastMeasure = last->GetNumber();
             const CMeasure* start = first->GetMeasureRef(std::max(choice.staff, 0));
             const CKeySignatureChunk* key = start != nullptr ? start->GetKeySignature() : nullptr;
             const int count = key != nullptr ? key->GetAccidentalCount() : 0;
             choice.startingKey =
                 std::clamp(key != nullptr && key->GetAccidentalKind() == CKeySignatureChunk::kFlats ? -count : count, -7, 7);
             choice.key = r.Uniform(-7, 7);
             choice.clef = r.Uniform(1, 9);
             choice.adjustStems = r.Coin();
             static const char* const kTypes[] = {"clef", "key", "pitch"};
             const std::string what = std::string("transpose by ") + kTypes[choice.type] + " direction " +
                                      std::to_string(choice.direction) + " half steps " +
                                      std::to_string(choice.halfSteps) + " octaves " + std::to_string(choice.octaves) +
                                      " key " + std::to_string(choice.startingKey) + " to " +
                                      std::to_string(choice.key) + " clef " + std::to_string(choice.clef) +
                                      " measures " + std::to_string(choice.firstMeasure) + " to " +
                                      std::to_string(choice.lastMeasure) + " staff " + std::to_string(choice.staff) +
                                      " voice " + std::to_string(choice.voice) +
                                      (choice.adjustStems ? " stems turned" : "");
             // The chord symbols of the range follow the notes, as the
             // score view's command has them.
             TransposeMeasures(&op, manager, choice,
                               [](CScoreOperator* o, CGuitarChordChunk* chord, int semitones, int direction) {
                                   return CTransposeGuch(semitones, 0, 0).Transpose(o, chord, direction);
                               });
             return what;
         }},
        // Texts and lyrics typed into the editing context's text editor,
        // byte by byte as the keyboard gives them (UTF-8 among them), each
        // ended by the key or character that stores it.
        {"text+",
         [](Run& r, CScoreOperator& op) -> std::string {
             static const char* const kTexts[] = {"p", "Allegro", "Caf\xc3\xa9", "Stra\xc3\x9f" "e",
                                                  "\xe6\xad\x8c", "\xf0\x9f\x8e\xb5!"};
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CENFStaff* staff = layout.context.GetCurrentStaff();
             if (staff == nullptr)
                 return {};
             const std::string text = kTexts[r.Uniform(0, 5)];
             const bool rehearsal = r.Coin();
             CScoreDC& dc = layout.context.GetPagesDC();
             dc.SetCurrentStaff(staff);
             const int pitch = 0x88000 + r.Uniform(-4, 12);
             const CPoint at(staff->GetOriginX() + r.Uniform(0, std::max(0, staff->GetWidth() - 1)),
                             dc.GetScaledPosForPitch(pitch | CScoreDC::kSelectorOwn));
             const std::string what = std::string(rehearsal ? "rehearsal mark " : "text ") + text + " at " +
                                      std::to_string(at.x) + ", " + Hex(pitch);
             layout.context.StartTextEditing(CPointEx(at, 100.0), rehearsal ? CScoreContext::kEditingNewRehearsal
                                                                              : CScoreContext::kEditingNewText);
             for (const char byte : text)
                 layout.context.ProcessChar(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(byte))), 0);
             layout.context.ProcessKey(27, 0);
             return what;
         }},
        {"text-edit",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             std::vector<CStaffRect*> texts;
             for (CStaffRect* rect : layout.Rects(false))
                 if (dynamic_cast<CTextChunk*>(rect->GetChunk()) != nullptr)
                     texts.push_back(rect);
             CStaffRect* rect = r.Pick(texts);
             if (rect == nullptr)
                 return {};
             const int erased = r.Uniform(0, 4);
             const bool append = r.Coin();
             const std::string what = "edit text id " + std::to_string(rect->GetChunk()->GetID()) + ": " +
                                      std::to_string(erased) + " erased" + (append ? ", \"\xc3\xa9\" added" : "");
             layout.Hit(rect);
             const CPoint at = layout.context.GetDeviceRect(rect).TopLeft();
             layout.context.StartTextEditing(CPointEx(at, 100.0), rect, CScoreContext::kEditingText);
             layout.context.ProcessKey(35, 0);
             for (int i = 0; i < erased; ++i)
                 layout.context.ProcessKey(8, 0);
             if (append)
                 for (const char byte : std::string("\xc3\xa9"))
                     layout.context.ProcessChar(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(byte))),
                                                0);
             layout.context.ProcessKey(27, 0);
             return what;
         }},
        {"lyric+",
         [](Run& r, CScoreOperator& op) -> std::string {
             static const char* const kSyllables[] = {"la", "", "Glo", "\xc3\xa9", "\xe6\xad\x8c"};
             static const unsigned kEnds[] = {'-', '_', ' ', '\t', 0};
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             CStaffRect* rect = event != nullptr ? event->GetSingleStaffRect() : nullptr;
             if (rect == nullptr || rect->m_pStaff == nullptr)
                 return {};
             const int line = r.Uniform(0, 2);
             const std::string syllable = kSyllables[r.Uniform(0, 4)];
             const unsigned end = kEnds[r.Uniform(0, 4)];
             const std::string what = "lyric \"" + syllable + "\" line " + std::to_string(line) + " at " + Where(event) +
                                      " ended by " + std::to_string(end);
             layout.Hit(rect);
             layout.context.SetCurrentFromRect(rect);
             layout.context.StartLyricEditing(rect, static_cast<CScoreContext::EditingReason>(3 + line));
             for (const char byte : syllable)
                 layout.context.ProcessChar(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(byte))), 0);
             if (end != 0)
                 layout.context.ProcessChar(end, 0);
             else
                 layout.context.ProcessKey(27, 0);
             // The editor opened on the next syllable is left unchanged.
             layout.context.FinishTextEditing(false);
             return what;
         }},
        // The clipboard's paste: a stretch of one to three systems (the
        // first staff always, others by chance) copied and pasted into a
        // measure at a place, or into the systems at an index merged,
        // inserted before or after the barline, or replacing.
        {"paste",
         [](Run& r, CScoreOperator& op) -> std::string {
             CSystemManager& manager = r.Manager();
             const int systems = static_cast<int>(manager.GetNumOfSystems());
             const int first = r.Uniform(0, systems - 1);
             const int last = std::min(systems - 1, first + r.Uniform(0, 2));
             CPart& part = r.m_score.part();
             part.ClearSelection();
             for (int system = first; system <= last; ++system)
                 for (int staff = 0; staff < manager.GetNumOfStaffs(); ++staff)
                     if (staff == 0 || r.Coin())
                         manager.GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(staff)->SelectMeasure();
             CClipboard clipboard;
             const bool one = clipboard.SelectedToCopy(&r.m_score.score()) == 1;
             if (one)
                 clipboard.Copy(&part, true, true);
             part.ClearSelection();
             part.ToCopy(false);
             if (clipboard.IsEmpty())
                 return {};
             clipboard.SetShowDialog(false);
             const std::string copied = "copy of systems " + std::to_string(first) + "-" + std::to_string(last);
             const int mode = r.Uniform(0, 4);
             if (mode == 0) {
                 CMeasure* measure = r.PickMeasure();
                 const int position = r.Uniform(0, 0x8000);
                 const bool replace = r.Coin();
                 clipboard.Paste(measure, static_cast<unsigned long>(position), &op, replace);
                 return copied + " pasted into " + Where(measure) + " at " + std::to_string(position) +
                        (replace ? " replacing" : "");
             }
             const auto index = static_cast<unsigned long>(r.Uniform(0, systems));
             ClipboardData* data = clipboard.GetData();
             data->m_bInsert = mode == 2 || mode == 3;
             data->m_bBefore = mode == 2;
             clipboard.Paste(&manager, index, &op, mode == 4);
             static const char* const kModes[] = {"", "merged", "inserted before", "inserted after", "replacing"};
             return copied + " pasted into the systems at " + std::to_string(index) + " " + kModes[mode];
         }},
        // A real-time take as the document records it (with the MIDI twin
        // only): a piano roll armed on a staff's track, recording started
        // through the playback engine, one to four keys of a measure played
        // at fixed times of a table (a little off the beat, some held over
        // the barline or past the last measure, two of the same key
        // overlapping) and given to the record state as input, and the
        // recording stopped, which snaps the take to the view's grid and
        // writes the track into its staff.
        // A tempo mark placed with its tool in the middle of a measure
        // of a staff line, its dialog answered.
        {"tempo-mark",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CENFStaff* staff = r.Pick(layout.staves);
             std::vector<CMeasure*> measures;
             for (CMeasure* each = staff != nullptr ? staff->GetNextMeasure(nullptr) : nullptr; each != nullptr;
                  each = staff->GetNextMeasure(each))
                 measures.push_back(each);
             CMeasure* measure = r.Pick(measures);
             const int x = measure != nullptr ? LaidOut::MiddleOf(staff, measure) : -1;
             if (x < 0)
                 return {};
             TempoMarkAnsweringHost host;
             host.unit = r.Uniform(static_cast<int>(kHalf), static_cast<int>(kEighth));
             host.dotCount = r.Uniform(0, 1);
             host.bpm = r.Uniform(30, 240);
             const bool hidden = r.Uniform(0, 3) == 0;
             layout.context.SetHost(&host);
             layout.context.m_pCurrentStaff = staff;
             layout.context.m_pCurrentSystem = staff->GetENFSystem();
             layout.context.InsertTempoMark(x, hidden);
             layout.context.SetHost(nullptr);
             return "tempo mark " + std::to_string(host.bpm) + " unit " + std::to_string(host.unit) + " dots " +
                    std::to_string(host.dotCount) + (hidden ? " hidden" : "") + " in " + Where(measure);
         }},
        // A staff line merged with the one before it (its measures go into
        // new staves of that line, swapped into place).
        {"line-merge",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             std::vector<CENFSystem*> lines;
             for (CENFStaff* staff : layout.staves)
                 if (CENFSystem* line = staff->GetENFSystem();
                     line != nullptr && line->GetPrevENFSystem() != nullptr &&
                     std::find(lines.begin(), lines.end(), line) == lines.end())
                     lines.push_back(line);
             CENFSystem* line = r.Pick(lines);
             if (line == nullptr)
                 return {};
             op.BeginOperation(kCaptionDeleteSystem);
             line->MergeWithPrevSystem(&op);
             op.FinishOperation();
             return "merge line with the one before";
         },
         false},
        // A chord symbol copied from another score (between two documents,
        // as a user copies) and pasted into a picked measure.
        {"guitar-chord",
         [](Run& r, CScoreOperator& op) -> std::string {
             ChunkScore other;
             CScoreOperator plain(&other.doc, nullptr, &other.doc.GetIdGenerator());
             plain.BeginOperation(0);
             CGuitarChordChunk* made = CGuitarChordChunk::Create(&plain, other.measure(0), r.Uniform(0, 300) * 100);
             static const struct
             {
                 unsigned char root, bass;
                 const char *quality, *extension, *addition;
             } kChords[] = {{1, 0, "", "", ""}, {0x45, 0, "m", "7", ""}, {0x87, 0x43, "maj", "9", "add9"},
                            {5, 0, "dim", "", "b5"}, {2, 6, "", "13", "(#11)"}};
             const auto& chord = kChords[r.Uniform(0, 4)];
             if (made != nullptr) {
                 CGuitarChunkData data = made->GetChord();
                 data.SetChordData(chord.root, chord.bass, chord.quality, chord.extension, chord.addition);
                 if (r.Coin())
                     data.Reset();
                 made->ChangeChord(&plain, data, r.Uniform(0, 3));
             }
             plain.FinishOperation();
             if (made == nullptr)
                 return {};
             other.measure(0)->SelectMeasure();
             CClipboard clipboard;
             const bool one = clipboard.SelectedToCopy(&other.score()) == 1;
             if (one)
                 clipboard.Copy(&other.part(), true, true);
             other.part().ClearSelection();
             other.part().ToCopy(false);
             if (clipboard.IsEmpty())
                 return {};
             clipboard.SetShowDialog(false);
             CMeasure* measure = r.PickMeasure();
             const int position = r.Uniform(0, 0x8000);
             clipboard.Paste(measure, static_cast<unsigned long>(position), &op, false);
             return "guitar chord " + std::to_string(chord.root) + " pasted into " + Where(measure) + " at " +
                    std::to_string(position);
         }},
        // A chord entered by a click of the chord tool on the current staff.
        {"guitar-chord-click",
         [](Run& r, CScoreOperator& op) -> std::string {
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CENFStaff* staff = layout.context.GetCurrentStaff();
             if (staff == nullptr)
                 return {};
             const int x = staff->GetOriginX() + r.Uniform(0, std::max(0, staff->GetWidth() - 1));
             const int pitchEx = (0x88000 + r.Uniform(-4, 14)) << 8;
             const bool hidden = r.Uniform(0, 4) == 0;
             layout.context.InsertGuitarChord(x, pitchEx, hidden);
             return "guitar chord clicked at " + std::to_string(x) + ", " + Hex(pitchEx) + (hidden ? " hidden" : "");
         }},
        // A chord's root stepped by clicks on it.
        {"guitar-chord-step",
         [](Run& r, CScoreOperator& op) -> std::string {
             CGuitarChordChunk* chord = r.PickGuitarChord();
             if (chord == nullptr)
                 return {};
             const int steps = r.Uniform(1, 8);
             const bool down = r.Coin();
             const bool hidden = r.Uniform(0, 4) == 0;
             CScoreContext context(nullptr, &op, nullptr);
             context.ChangeGuitarChord(chord, steps, hidden, down);
             return "guitar chord in " + Where(chord->GetMeasure()) + " stepped " + (down ? "down " : "up ") +
                    std::to_string(steps);
         }},
        {"delete-guitar-chord",
         [](Run& r, CScoreOperator& op) -> std::string {
             CGuitarChordChunk* chord = r.PickGuitarChord();
             if (chord == nullptr)
                 return {};
             const std::string what = "delete guitar chord at " + std::to_string(chord->GetLogicalPos()) + " in " +
                                      Where(chord->GetMeasure());
             CScoreContext context(nullptr, &op, nullptr);
             context.DeleteGuitarChord(chord);
             return what;
         }},
        {"midi-record",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = nullptr;
             CMidiMeasure* target = r.PickRecordTarget(measure);
             if (target == nullptr)
                 return {};
             CMidiTrack* track = target->GetTrack();
             const long start = target->GetSystem()->GetStartTime();
             const long beat = std::max(target->GetBeatDuration(), 4L);
             // Starts and lengths in sixteenths of a beat, plus a few ticks.
             static const struct
             {
                 int start, length, ticks;
             } kTimes[] = {{0, 8, 0},   {0, 16, 3},  {4, 4, -2},  {8, 24, 5},  {16, 16, 0},
                           {24, 8, -3}, {32, 48, 1}, {40, 4, 0},  {48, 32, 2}, {60, 20, -1}};
             static const unsigned kGrids[] = {22404, 22406, 22407};
             const unsigned grid = kGrids[r.Uniform(0, 2)];
             const int voice = r.Uniform(0, 1);
             const int index = measure->GetStaff()->GetIndex();
             const int low = index == 0 ? 60 : index == 1 ? 36 : 40;
             std::vector<std::pair<long, std::uint32_t>> input;
             std::string what = "record " + std::to_string(grid) + " voice " + std::to_string(voice) + " into " +
                                Where(measure) + ":";
             const int keys = r.Uniform(1, 4);
             int repeated = -1;
             for (int k = 0; k < keys; ++k) {
                 const auto& time = kTimes[r.Uniform(0, 9)];
                 const int pitch = k == 1 && r.Uniform(0, 3) == 0 ? repeated : low + r.Uniform(0, 24);
                 repeated = pitch;
                 const long on = std::max(start + time.start * beat / 16 + time.ticks, 0L);
                 const long off = on + std::max(time.length * beat / 16 + time.ticks, 1L);
                 const auto key = static_cast<std::uint32_t>(pitch) << 8;
                 input.emplace_back(on, 0x500090u | key);
                 // Every other end is a note-on of velocity 0.
                 input.emplace_back(off, (k % 2 == 0 ? 0x000080u : 0x000090u) | key);
                 what += " " + std::to_string(pitch) + "@" + std::to_string(on) + "-" + std::to_string(off);
             }
             // Now and then a message of the channel or key besides.
             static const struct
             {
                 int start;
                 std::uint32_t word;
                 const char* name;
             } kOthers[] = {{2, 0x7F40B0u, "pedal down"}, {30, 0x0040B0u, "pedal up"},
                            {8, 0x2001B0u, "modulation"}, {8, 0x5521B0u, "modulation fine"},
                            {12, 0x4810E0u, "bend"},       {20, 0x0030D0u, "pressure"},
                            {6, 0x6000A0u, "key pressure"}, {1, 0x0029C0u, "program 41"}};
             for (int extra = r.Uniform(0, 3) == 0 ? r.Uniform(1, 3) : 0; extra > 0; --extra) {
                 const auto& other = kOthers[r.Uniform(0, 7)];
                 std::uint32_t word = other.word;
                 if ((word & 0xF0) == 0xA0)
                     word |= static_cast<std::uint32_t>(repeated) << 8;
                 input.emplace_back(start + other.start * beat / 16, word);
                 what += std::string(" ") + other.name + "@" + std::to_string(start + other.start * beat / 16);
             }
             std::stable_sort(input.begin(), input.end(),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
             r.m_midi->SetNoteSnap(grid);
             PlaybackRig rig;
             CQuillatone4Doc& doc = r.m_score.doc;
             // The piano roll stays with the document: its last view gone
             // would close it.
             if (r.m_recordView == nullptr) {
                 r.m_recordView = std::make_unique<CMidiPianoRoll>();
                 doc.AddView(r.m_recordView.get());
             }
             CMidiPianoRoll& view = *r.m_recordView;
             view.SetDisplayedTrack(track);
             doc.SetRecordView(&view);
             doc.OnRecord2(track, voice, nullptr, 0, 0);
             CMidiState* state = r.m_midi->GetState();
             CMidiRecState* record = state != nullptr ? state->GetRecState() : nullptr;
             const bool recording = record != nullptr && state->IsRecording();
             if (recording)
                 for (const auto& [time, word] : input)
                     record->ProcessEvent(time, word);
             doc.OnStopRecord();
             rig.RunTasks();
             doc.SetRecordView(nullptr);
             (void)op;
             return recording ? what : std::string();
         }},
        // A step-time take as the document records it (with the MIDI twin
        // only): step time chosen, a piano roll armed on a staff's track,
        // keys pressed and released at the step cursor between step
        // lengths, take-backs and moves, and the entry stopped, which
        // writes the take into the score: one step of the history.
        {"midi-step-record",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = nullptr;
             CMidiMeasure* target = r.PickRecordTarget(measure);
             if (target == nullptr)
                 return {};
             CQuillatone4Doc& doc = r.m_score.doc;
             PlaybackRig rig;
             if (r.m_recordView == nullptr) {
                 r.m_recordView = std::make_unique<CMidiPianoRoll>();
                 doc.AddView(r.m_recordView.get());
             }
             if (!doc.IsStepTimeRecording())
                 doc.OnStepTimeRecord();
             r.m_midi->SetNoteSnap(22409);
             CMidiPianoRoll& view = *r.m_recordView;
             view.SetDisplayedTrack(target->GetTrack());
             doc.SetRecordView(&view);
             // The entry starts where the measure does.
             if (CMidiState* state = r.m_midi->CreateState(true))
                 state->JumpToScoreTime(target->GetSystem()->GetStartTime());
             doc.OnRecord2(target->GetTrack(), r.Uniform(0, 1), nullptr, 0, 0);
             CMidiState* state = r.m_midi->GetState();
             CMidiRecState* record = state != nullptr && state->IsRecording() ? state->GetRecState() : nullptr;
             std::string what = "step record into " + Where(measure) + ":";
             const int index = measure->GetStaff()->GetIndex();
             const int low = index == 0 ? 60 : index == 1 ? 36 : 40;
             static const unsigned kCommands[] = {316, 317, 318, 319, 320, 314, 323, 324, 325, 326, 327};
             for (int k = r.Uniform(1, 5); record != nullptr && k > 0; --k) {
                 if (r.Uniform(0, 2) == 0) {
                     const unsigned command = kCommands[r.Uniform(0, 10)];
                     record->OnStepRecordingCmd(command);
                     what += " cmd " + std::to_string(command);
                     continue;
                 }
                 const auto key = static_cast<std::uint32_t>(low + r.Uniform(0, 24)) << 8;
                 record->ProcessEvent(0, 0x500090u | key);
                 record->ProcessEvent(0, 0x000080u | key);
                 what += " key " + std::to_string(key >> 8);
             }
             doc.OnStopRecord();
             rig.RunTasks();
             doc.SetRecordView(nullptr);
             (void)op;
             return record != nullptr ? what : std::string();
         },
         // Named only: the other kinds' seeds stay where they are.
         false},
        // The Lyric tool as the user takes it: chosen on the palettes, a
        // click on a note's event through the insertion dispatch, a
        // syllable typed and ended by a separator or Escape.
        {"lyric-tool",
         [](Run& r, CScoreOperator& op) -> std::string {
             static const char* const kSyllables[] = {"La", "do", "\xc3\xa9t\xc3\xa9"};
             static const unsigned kEnds[] = {' ', '-', 27};
             LaidOut layout(r.m_score.score(), r.m_score.part(), op);
             CVerticalEventChunk* event = r.Pick(r.Take().events);
             CStaffRect* rect = event != nullptr ? event->GetSingleStaffRect() : nullptr;
             if (rect == nullptr || rect->m_pStaff == nullptr)
                 return {};
             const std::string syllable = kSyllables[r.Uniform(0, 2)];
             const unsigned end = kEnds[r.Uniform(0, 2)];
             CEMFPalettes& palettes = *CEMFPalettes::GetInstance();
             const uint32_t mode = palettes.GetModeWord();
             palettes.ChooseCommand(16530);
             layout.Hit(rect);
             const CPoint at(rect->m_pStaff->GetOriginX() + rect->m_nAnchorX, 0);
             CPointEx click(at, at);
             layout.context.InsertButtonClick(click, true);
             const bool editing = layout.context.GetActiveTextEditor() != nullptr;
             for (const char byte : syllable)
                 layout.context.ProcessChar(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(byte))), 0);
             if (end == 27)
                 layout.context.ProcessKey(end, 0);
             else
                 layout.context.ProcessChar(end, 0);
             layout.context.FinishTextEditing(false);
             palettes.UncheckAll(1);
             palettes.Flags(~0U, mode);
             if (!editing)
                 return {};
             return "lyric tool \"" + syllable + "\" at " + Where(event) + " ended by " + std::to_string(end);
         }},
        // A syllable typed as the user types it: the Lyric tool chosen, a
        // press on a note's head, on its stem or under the staff below it
        // through the context's mouse handler (its own hit test), the keys
        // and characters of the syllable and of its end as the view hands
        // them on.
        {"lyric-road",
         [](Run& r, CScoreOperator& op) -> std::string {
             static const char* const kSyllables[] = {"la", "Glo", "\xc3\xa9t\xc3\xa9"};
             static const char* const kPlaces[] = {"on the head", "on the stem", "under the staff"};
             // The events that take a syllable: not grace notes, not on an
             // ossia staff.
             std::vector<CVerticalEventChunk*> notes;
             for (CVerticalEventChunk* event : r.Take().events)
                 for (CDurationChunk* voice : event->GetVoices())
                     if (auto* stem = dynamic_cast<CStemChunk*>(voice);
                         stem != nullptr && stem->GetFirstNote() != nullptr && event->GetGraceType() == kGraceNone &&
                         event->GetStaff() != nullptr && !event->GetStaff()->IsOssia()) {
                         notes.push_back(event);
                         break;
                     }
             CVerticalEventChunk* event = r.Pick(notes);
             if (event == nullptr)
                 return {};
             const std::string syllable = kSyllables[r.Uniform(0, 2)];
             int place = r.Uniform(0, 2);
             // Space, hyphen, extender, or Escape.
             const int end = r.Uniform(0, 3);
             MouseRun mouse(r.m_score.score(), op, CEMFPalettes::kModeInsert);
             CEMFPalettes& palettes = *CEMFPalettes::GetInstance();
             palettes.ChooseCommand(16530);
             CStemChunk* stem = nullptr;
             for (CDurationChunk* voice : event->GetVoices())
                 if (auto* found = dynamic_cast<CStemChunk*>(voice); found != nullptr && found->GetFirstNote() != nullptr)
                     stem = found;
             CNoteBaseChunk* note = stem != nullptr ? stem->GetFirstNote() : nullptr;
             CStaffRect* head = note != nullptr ? note->GetSingleStaffRect() : nullptr;
             CStaffRect* line = stem != nullptr ? stem->GetSingleStaffRect() : nullptr;
             if (head == nullptr || line == nullptr || head->m_pStaff == nullptr) {
                 palettes.UncheckAll(1);
                 return {};
             }
             CENFStaff* staff = head->m_pStaff;
             const CRect shown = mouse.context.GetDeviceRect(head);
             const auto banded = [](int pitchEx) {
                 return (pitchEx & kPitchExBandMask) == 0 ? pitchEx | kPitchExOwnStaff : pitchEx;
             };
             // The head's middle where it is drawn: a head drawn on a
             // neighbour staff's band shows there, not at its pitch on this
             // staff's scale.
             CPoint onHead = shown.CenterPoint();
             const bool headBanded = (banded(head->m_nTop) & kPitchExBandMask) != kPitchExOwnStaff ||
                                     (banded(head->m_nBottom) & kPitchExBandMask) != kPitchExOwnStaff;
             if (headBanded)
                 onHead.y = (mouse.DeviceYEx(staff, banded(head->m_nTop)) +
                             mouse.DeviceYEx(staff, banded(head->m_nBottom))) /
                            2;
             CPoint press = onHead;
             CScoreDC& dc = mouse.context.GetPagesDC();
             dc.SetCurrentStaff(staff);
             const auto deviceY = [&dc, staff](int step) {
                 dc.SetCurrentStaff(staff);
                 return dc.GetScaledPosForPitch((step & 0xFFFF) | CScoreDC::kSelectorOwn);
             };
             if (place == 1) {
                 // On the drawn line, halfway along the stem; a stem that
                 // leaves this staff for the next one is halfway between
                 // its ends as drawn.
                 const int middle = static_cast<int>((static_cast<long long>(line->m_nTop) + line->m_nBottom) / 2);
                 press = CPoint(staff->GetOriginX() + line->m_nAnchorX, deviceY(middle >> 8));
                 if ((banded(line->m_nTop) & kPitchExBandMask) != kPitchExOwnStaff ||
                     (banded(line->m_nBottom) & kPitchExBandMask) != kPitchExOwnStaff)
                     press.y = (mouse.DeviceYEx(staff, banded(line->m_nTop)) +
                                mouse.DeviceYEx(staff, banded(line->m_nBottom))) /
                               2;
             } else if (place == 2) {
                 const int lowest = std::min((head->m_nBottom >> 8) & 0xFFFF, kStaffBottomLine);
                 press.y = deviceY(lowest - 3);
             }
             // A staff of a system taller than its page hangs past the
             // paper's bottom, over the gap and under a later page, whose
             // paper is drawn over it: a point there is one on that page,
             // and no syllable of this staff is meant.  The press goes to
             // the head where the chosen place is covered, and the pointer
             // comes across the top line where the middle one is; a staff
             // whose head or lines are covered too is left.
             const CENFPage* own = staff->GetENFSystem() != nullptr ? staff->GetENFSystem()->GetPage() : nullptr;
             int ownIndex = -1;
             for (int p = 0; p < mouse.context.GetNumberOfPagesInScore(); ++p)
                 if (mouse.context.GetPageInScore(p) == own)
                     ownIndex = p;
             const auto covered = [&dc, ownIndex](const CPoint& at) {
                 return ownIndex >= 0 && dc.FindPageForPoint(CPointEx(at, 100.0).GetLogicalPoint()) > ownIndex;
             };
             const bool moved = place != 0 && covered(press);
             if (moved) {
                 place = 0;
                 press = onHead;
             }
             CPoint across(press.x, deviceY(kStaffBottomLine + 4));
             if (covered(across))
                 across.y = deviceY(kStaffBottomLine + 8);
             if (covered(press) || covered(across)) {
                 palettes.UncheckAll(1);
                 return {};
             }
             // Under the staff, or on a stem drawn down across the next
             // staff, the press may land on the lines of a staff below: a
             // press there is one on that staff, and no syllable of this one
             // is meant.  So may a head drawn on a neighbour staff's band,
             // which for the top staff of a line is the last staff of the
             // line above: where that staff has a note of its own under the
             // head, the press is that note's; and a head hung on ledger
             // lines far below its staff, nearer the lines of the next
             // line's top staff than its own.
             {
                 CENFStaff* under = nullptr;
                 CENFSystem* line = nullptr;
                 if (own != nullptr && own->FindStaffForPoint(CPointEx(press, 100.0), &dc, under, line) &&
                     under != staff) {
                     palettes.UncheckAll(1);
                     return {};
                 }
             }
             const std::string what = "lyric road \"" + syllable + "\" by a press " + kPlaces[place] +
                                      (moved ? " (the place chosen lies under a later page)" : "") + " at " +
                                      Where(event) + " ended by " + std::to_string(end);
             // Another event of the measure at the same time stands in the
             // same column: a press there cannot tell the two apart, and the
             // syllable goes to the one the press opened.
             std::vector<std::pair<CVerticalEventChunk*, std::string>> column;
             for (CVerticalEventChunk* other : r.Take().events)
                 if (other->GetMeasure() == event->GetMeasure() && other->GetLogicalPos() == event->GetLogicalPos() &&
                     other->GetGraceType() == kGraceNone)
                     column.emplace_back(other, other->GetLyric(0).GetText().GetString());
             std::string before = event->GetLyric(0).GetText().GetString();
             // The pointer comes to the place across the staff's lines, which
             // makes the staff current, then presses.
             mouse.context.MouseMove(across, 0);
             mouse.context.MouseMove(press, 0);
             if (CStaffRect* pressed = mouse.context.GetCurrentRect(); pressed != nullptr)
                 for (const auto& [other, text] : column)
                     if (pressed->GetChunk() == other) {
                         event = other;
                         before = text;
                     }
             mouse.context.LButtonClick(press, 0);
             mouse.context.LButtonUp(press);
             const bool editing = mouse.context.GetActiveTextEditor() != nullptr;
             // The view's key then its characters, byte by byte.
             const auto type = [&mouse](unsigned key, const std::string& text) {
                 if (!mouse.context.ProcessKey(key, 0))
                     return;
                 for (const char byte : text)
                     mouse.context.ProcessChar(static_cast<unsigned>(static_cast<int>(static_cast<signed char>(byte))),
                                               0);
             };
             for (std::size_t i = 0; i < syllable.size();) {
                 const unsigned char lead = static_cast<unsigned char>(syllable[i]);
                 const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                 type(lead < 0x80 ? static_cast<unsigned>(std::toupper(lead)) : 0u, syllable.substr(i, length));
                 i += length;
             }
             static const unsigned kEndKeys[] = {32, 189, 189, 27};
             static const char* const kEndTexts[] = {" ", "-", "_", ""};
             type(kEndKeys[end], kEndTexts[end]);
             // The editor the end opened on the next syllable is left as it is.
             mouse.context.FinishTextEditing(false);
             palettes.UncheckAll(1);
             // Each of the three presses opens the pressed note's syllable,
             // the caret before its text.
             EXPECT_TRUE(editing) << what;
             EXPECT_EQ(std::string(event->GetLyric(0).GetText().GetString()), syllable + before) << what;
             return editing ? what : std::string();
         }},
        // Every note under a slur or a dynamic span selected and deleted:
        // the symbol goes in the same step.
        {"slurred-delete",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<std::pair<CLongChunkData*, std::vector<CStemChunk*>>> spans;
             for (CLongChunkData* data : r.Take().longs) {
                 if (auto* slur = dynamic_cast<CSlurChunkData*>(data); slur != nullptr && !slur->GetStems().empty())
                     spans.emplace_back(data, slur->GetStems());
                 else if (auto* dynamics = dynamic_cast<CDynamicCommonChunkData*>(data);
                          dynamics != nullptr && !dynamics->GetStems().empty())
                     spans.emplace_back(data, dynamics->GetStems());
             }
             if (spans.empty())
                 return {};
             const auto& [data, stems] = spans[static_cast<std::size_t>(r.Uniform(0, static_cast<int>(spans.size()) - 1))];
             const std::string what = "delete the " + std::to_string(stems.size()) + " notes under " +
                                      TypeName(data->GetType()) + " id " + std::to_string(data->GetID());
             r.m_score.part().ClearSelection();
             for (CStemChunk* stem : stems)
                 stem->Select();
             {
                 LaidOut layout(r.m_score.score(), r.m_score.part(), op);
                 layout.context.DeleteSelected();
             }
             r.m_score.part().ClearSelection();
             for (CStemChunk* each : r.Take().stems)
                 each->Unselect();
             return what;
         }},
        // The text styles dialog's OK: a user style deleted (its texts go to
        // style 0), one recoloured or framed, one added, and the chosen
        // style given to the selected texts (RandomUndo runs it with the
        // kinds that make and select texts).
        {"text-styles",
         [](Run& r, CScoreOperator& op) -> std::string {
             CScore& score = r.m_score.score();
             CETextStyleMgr styles = score.GetTextStyles();
             std::vector<int> deleted;
             std::string what = "text styles:";
             if (styles.GetSize() > CETextStyleMgr::kStandardStyles && r.Coin()) {
                 deleted.push_back(r.Uniform(CETextStyleMgr::kStandardStyles, styles.GetSize() - 1));
                 what += " delete " + std::to_string(deleted.back());
             }
             const int changed = r.Uniform(0, styles.GetSize() - 1);
             styles.GetAt(changed).colour = static_cast<uint32_t>(r.Uniform(0, 0xFFFFFF));
             styles.GetAt(changed).attributes ^= r.Coin() ? 1 : 0;
             what += " change " + std::to_string(changed);
             if (r.Coin() && styles.GetSize() < 12) {
                 tagETextStyle added = styles.GetAt(0);
                 std::snprintf(added.name, sizeof added.name, "User %d", styles.GetSize());
                 added.font.lfHeight = -r.Uniform(20, 90);
                 styles.Add(added);
                 what += " add";
             }
             const int chosen = r.Uniform(0, styles.GetSize() - 1);
             score.ChangeTextStyles(&op, deleted, styles, chosen);
             return what + " choose " + std::to_string(chosen);
         },
         // Named only: in the default mix it would move the soak's seeds
         // (seed 4 of the short run then ends in a deleted barline's undo
         // beside a tempo line, which neither this kind nor the voices touch).
         false},
        // The MIDI console's track strips: a track renamed in its strip (one
        // "Change staff name" step on its staff, or on its first name event
        // when it has none), and a strip's volume, pan, mute, solo,
        // lock or transposition changed while stopped (one step that keeps
        // the controller at time 0 and the staff's instrument values).
        {"midi-console-name",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr || r.m_midi->GetNumParts() == 0)
                 return {};
             CMidiPart* part = r.m_midi->GetPart(0);
             if (part->GetNumTracks(true) == 0)
                 return {};
             // Track 0, the tempo track, has no staff: its name is its first
             // name event, as on the tracks of a MIDI file.
             CMidiTrack* track = part->GetTrack(r.Uniform(0, part->GetNumTracks(false) - 1));
             static const char* const kNames[] = {"Oboe", "Flute", "Voice 2", "caf\xC3\xA9"};
             const char* name = kNames[r.Uniform(0, 3)];
             CScopedScoreAction action(&op, kChangeStaffNameCaption);
             if (!track->OpSetName(&op, CString(name)))
                 return {};
             return std::string("console name ") + name;
         },
         true},
        {"midi-console-values",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr)
                 return {};
             std::vector<CMidiInstrument*> used;
             for (CMidiTrack* track = r.m_midi->GetNextTrack(nullptr); track != nullptr;
                  track = r.m_midi->GetNextTrack(track))
                 for (CMidiInstrument* instrument : track->GetUsedInstruments())
                     used.push_back(instrument);
             if (used.empty())
                 return {};
             CMidiInstrument* instrument = used[static_cast<std::size_t>(r.Uniform(0, static_cast<int>(used.size()) - 1))];
             const int which = r.Uniform(0, 5);
             const int value = r.Uniform(0, 127);
             static const char* const kWhat[] = {"volume", "pan", "mute", "solo", "lock", "transposition"};
             CScopedScoreAction action(&op, kChangeControllerCaption);
             if (which < 2)
                 instrument->OpSetControlAtTime(&op, 0, which == 0 ? 7 : 10, value << 7);
             RecordInstrumentChanges(&op, instrument, kChangeControllerCaption, [&] {
                 switch (which) {
                 case 0: instrument->SetVolume(value); break;
                 case 1: instrument->SetPan(value); break;
                 case 2: instrument->SetMute(!instrument->GetMute()); break;
                 case 3: instrument->SetSolo(!instrument->GetSolo()); break;
                 case 4: instrument->SetLock(!instrument->GetLock()); break;
                 default: instrument->SetTransposition(value % 49 - 24); break;
                 }
             });
             return std::string("console ") + kWhat[which] + " " + std::to_string(value);
         },
         true},
        // The MIDI views' file settings: the model's division changed (the
        // events keep their ticks, the measures are laid out anew).
        {"midi-division",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr)
                 return {};
             static const long kDivisions[] = {96, 120, 240, 480, 960};
             const long division = kDivisions[r.Uniform(0, 4)];
             if (division == r.m_midi->GetDivision())
                 return {};
             CScopedScoreAction action(&op, 44201);
             r.m_midi->OpChangeDivision(&op, division);
             return "division " + std::to_string(division);
         },
         true},
        // The instrument templates dialog's OK: a voice's program, name,
        // transposition or colour changed, or a voice added, the whole table
        // replacing the score's in one "Change score voices" step.
        {"score-voices",
         [](Run& r, CScoreOperator& op) -> std::string {
             CScore& score = r.m_score.score();
             CVoices voices = score.GetVoices();
             std::string what = "score voices:";
             if (voices.m_nCount == 0 || (r.Coin() && voices.m_nCount < CVoices::kMaxVoices)) {
                 voices.AddVoice();
                 what += " add";
             }
             const int v = r.Uniform(0, voices.m_nCount - 1);
             tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(v)];
             switch (r.Uniform(0, 3)) {
             case 0:
                 voice.nProgram = static_cast<int16_t>(r.Uniform(0, 127));
                 what += " program";
                 break;
             case 1:
                 std::snprintf(voice.szName, sizeof voice.szName, "Voice %d", r.Uniform(0, 999));
                 what += " name";
                 break;
             case 2:
                 voice.nTranspose = static_cast<int16_t>(r.Uniform(-24, 24));
                 what += " transpose";
                 break;
             default:
                 voice.crColor = static_cast<uint32_t>(r.Uniform(0, 0xFFFFFF));
                 what += " colour";
                 break;
             }
             score.SetVoices(&op, voices);
             return what + " of " + std::to_string(v);
         },
         // Named only, as the text styles.
         false},
        // The Spacing dialog: a staff's distance, the system spacing or the
        // top offset changed, applied to the current system, from it on or
        // (Copy to "All systems") to the whole part, then OK.
        {"spacing",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::string what;
             r.StructureCommand(op, "spacing", [&](CScoreContext& c) {
                 CENFSpacingDlg dialog(nullptr);
                 dialog.m_pScoreContext = &c;
                 dialog.StartOnContext();
                 const CENFSystem* line = c.GetCurrentSystem();
                 if (line == nullptr || line->GetNumOfStaffs() == 0)
                     return;
                 const int row = r.Uniform(0, line->GetNumOfStaffs() - 1);
                 dialog.TakeRow(row);
                 const double value = r.Uniform(1, 400) / 10.0;
                 switch (r.Uniform(0, 4)) {
                 case 0: dialog.m_dTopDistance = value; what = "top"; break;
                 case 1: dialog.m_dBottomDistance = value; what = "bottom"; break;
                 case 2: dialog.m_dLineDistance = r.Uniform(30, 150) / 100.0; what = "line"; break;
                 case 3: dialog.m_dSystemSpacing = value; what = "system spacing"; break;
                 default: dialog.m_dTopOffset = r.Uniform(-30, 30); what = "top offset"; break;
                 }
                 switch (r.Uniform(0, 2)) {
                 case 0: dialog.Apply(false); break;
                 case 1: dialog.Apply(true); what += " from here on"; break;
                 default: dialog.ApplyToPart(); what += " to all systems"; break;
                 }
                 dialog.CommitChanges();
                 what += " of row " + std::to_string(row);
             });
             return what.empty() ? what : "spacing " + what;
         },
         // Named only: in the default mix it moves the soak's seeds onto
         // open faults of other kinds (seeds 4, 6 and 9 of the short run
         // end in a MIDI recording's undo); RandomUndo runs it by name.
         false},
        // The MIDI dialogs' OK as the piano roll applies it (with the MIDI
        // twin only), each one step: a random selection of a staff's track
        // scaled by the velocity and duration percentages and written back
        // into the notation ("Change velocities/durations"); a system's
        // time signature, the track's key and the tempo at its start
        // ("Change key signature", the part's notation written again); the
        // track renamed or transposed, the notation written again after a
        // transposition (the track dialog);
        // one value of an event written through the event dialog's apply
        // ("Change midi event").
        {"midi-dialog-vd",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             CMidiTrack* track = midi != nullptr ? midi->GetTrack() : nullptr;
             if (r.m_midi == nullptr || track == nullptr || !track->IsEditable())
                 return {};
             for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                 for (CMidiTrackEvent* event : m->GetEvents())
                     if (r.Coin())
                         event->Select();
             static const int kPercents[] = {1, 50, 100, 150, 200, 350};
             const int velocity = kPercents[r.Uniform(0, 5)];
             const int duration = kPercents[r.Uniform(0, 4)];
             CMidiVelocityDurationDialog::ApplyToTrack(&op, track, velocity / 100.0, duration / 100.0);
             r.m_midi->UnselectAll(true);
             return "velocities " + std::to_string(velocity) + " %, durations " + std::to_string(duration) + " %";
         },
         false},
        {"midi-dialog-system",
         [](Run& r, CScoreOperator& op) -> std::string {
             CMeasure* measure = r.PickMeasure();
             CMidiMeasure* midi = MeasureTwinOf(measure);
             CMidiSystem* system = midi != nullptr ? midi->GetSystem() : nullptr;
             CMidiPart* part = system != nullptr ? system->GetPart() : nullptr;
             if (r.m_midi == nullptr || part == nullptr)
                 return {};
             const int numerator = r.Uniform(1, 7);
             const int denominator = 1 << r.Uniform(1, 3);
             const int key = r.Uniform(-7, 7);
             const bool minor = r.Coin();
             const int tempo = r.Uniform(40, 200);
             op.BeginOperation(44069);
             system->OpChangeTimeSignature(&op, numerator, denominator);
             midi->OpChangeKeySignature(&op, key, minor);
             system->OpChangeTempoOnMeasureStart(&op, CMidiTempo::BPMToMidiTempo(tempo));
             part->CorrectInstruments(&op);
             if (part->GetCorrespondingPart() != nullptr)
                 CMidi2Score::ReconvertPart(part, &op);
             op.FinishOperation();
             part->RearrangeScorePages();
             return "measure properties " + std::to_string(numerator) + "/" + std::to_string(denominator) + " key " +
                    std::to_string(key) + (minor ? " minor" : " major") + " tempo " + std::to_string(tempo);
         },
         false},
        {"midi-dialog-track",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr || r.m_midi->GetNumParts() == 0)
                 return {};
             CMidiPart* part = r.m_midi->GetPart(0);
             if (part->GetNumTracks(true) == 0)
                 return {};
             CMidiTrack* track = part->GetTrack(r.Uniform(1, part->GetNumTracks(false) - 1));
             if (r.Coin() || !track->IsEditable()) {
                 static const char* const kNames[] = {"Strings", "Oboe", "oboe", ""};
                 const char* name = kNames[r.Uniform(0, 3)];
                 op.BeginOperation(44133);
                 track->OpSetName(&op, CString(name));
                 op.FinishOperation();
                 return std::string("track name \"") + name + "\"";
             }
             const int semitones = r.Uniform(-5, 5);
             op.BeginOperation(44184);
             track->OpTranspose(&op, semitones, false);
             if (track->GetCorrespondingStaff() != nullptr)
                 CMidi2Score::ReconvertTrack(track, &op);
             op.FinishOperation();
             part->RearrangeScorePages();
             return "track transposed by " + std::to_string(semitones);
         },
         false},
        {"midi-dialog-event",
         [](Run& r, CScoreOperator& op) -> std::string {
             if (r.m_midi == nullptr)
                 return {};
             // Notes far outnumber the other events: those are picked as
             // often, while there are any.
             std::vector<CMidiTrackEvent*> notes;
             std::vector<CMidiTrackEvent*> others;
             for (CMidiMeasure* m : EditableMidiMeasures(*r.m_midi))
                 for (CMidiTrackEvent* event : m->GetEvents())
                     if (event->GetParamCount() > 1)
                         (dynamic_cast<CMidiNote*>(event) != nullptr ? notes : others).push_back(event);
             CMidiTrackEvent* event = r.Pick(others.empty() || r.Coin() ? notes : others);
             if (event == nullptr)
                 return {};
             // Every value read, as the dialog opens; one of them changed.
             std::vector<std::unique_ptr<CMidiParam>> params(static_cast<std::size_t>(event->GetParamCount()));
             for (int i = 0; i < event->GetParamCount(); ++i)
                 if ((params[static_cast<std::size_t>(i)] = event->GetParam(i)) != nullptr) {
                     params[static_cast<std::size_t>(i)]->SetTimeType(kMidiDisplayTime);
                     params[static_cast<std::size_t>(i)]->UpdateFromEvent();
                 }
             // One of the values the event's kind has (the others' rows are
             // empty in the dialog).
             std::vector<int> shown;
             for (int i = 1; i < event->GetParamCount(); ++i)
                 if (params[static_cast<std::size_t>(i)] != nullptr)
                     shown.push_back(i);
             if (shown.empty())
                 return {};
             const int index = shown[static_cast<std::size_t>(r.Uniform(0, static_cast<int>(shown.size()) - 1))];
             CMidiParam* param = params[static_cast<std::size_t>(index)].get();
             const std::string value = r.NewParamValue(*param);
             std::ostringstream what;
             what << "event dialog: value " << index << " of "
                  << CMidiTrackEvent::GetEventName(event->GetStatus()).GetString() << " at "
                  << event->GetAbsDisplayTime() << " to " << value;
             op.BeginOperation(CMidiEventDialog::kCaptionChangeEvent);
             CMidiEventDialog::ApplyParams(&op, event, params);
             op.FinishOperation();
             return what.str();
         },
         false},
        // The image association dialog's OK: a page of a part given a page
        // of a scan file, or its scan taken away, one "Associate image
        // files" step.  The files need not exist: the entry keeps its name.
        {"image-association",
         [](Run& r, CScoreOperator& op) -> std::string {
             CScore& score = r.m_score.score();
             CPart* part = score.GetPart(r.Uniform(0, score.GetPartCount() - 1));
             if (part == nullptr || part->GetNumberOfPages() == 0)
                 return {};
             CImgList rows;
             const int page = r.Uniform(0, part->GetNumberOfPages() - 1);
             const bool remove = r.Coin();
             const std::string path = remove ? std::string() : "/scans/page-" + std::to_string(r.Uniform(1, 9)) + ".tif";
             const int imagePage = r.Uniform(1, 3);
             rows.AddItem(path.c_str(), imagePage, 3, part->GetNumber(), page);
             rows.GetRows().back().state = 1;
             if (!RecordImageAssociation(op, score, rows))
                 return {};
             return (remove ? "scan removed from page " : "scan " + path + " p. " + std::to_string(imagePage) + " on page ") +
                    std::to_string(page) + " of part " + std::to_string(part->GetNumber());
         },
         // Named only: the other kinds' seeds stay where they are.
         false},
        // The arpeggio tool over chords of two neighbouring staves of one
        // system (the band across the grand staff): an arpeggio on each,
        // the upper one linked down to the lower.
        {"span-arpeggio-staves",
         [](Run& r, CScoreOperator& op) -> std::string {
             const Inventory all = r.Take();
             const auto chordsOf = [&all](const CStaff* staff, const CSystem* system) {
                 std::vector<CStemChunk*> stems;
                 for (CStemChunk* stem : all.stems)
                     if (stem->GetParentMeasure() != nullptr && stem->GetParentMeasure()->GetStaff() == staff &&
                         stem->GetParentMeasure()->GetSystem() == system && !stem->GetNotes().GetList().empty())
                         stems.push_back(stem);
                 return stems;
             };
             CStemChunk* upper = r.Pick(all.stems);
             CMeasure* measure = upper != nullptr ? upper->GetParentMeasure() : nullptr;
             CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
             CStaff* below = staff != nullptr && staff->GetIndex() + 1 < r.Manager().GetNumOfStaffs()
                                 ? r.Manager().GetStaffRef(staff->GetIndex() + 1)
                                 : nullptr;
             CStemChunk* lower = below != nullptr ? r.Pick(chordsOf(below, measure->GetSystem())) : nullptr;
             if (lower == nullptr || upper->GetNotes().GetList().empty())
                 return {};
             r.m_score.score().RearrangePages(&r.m_score.part());
             CScoreContext context(&r.m_score.score(), &op, nullptr);
             context.SetZoom(100.0);
             if (!MakeStaffCurrent(context, staff, measure))
                 return {};
             CSelection selection;
             for (CStemChunk* stem : {upper, lower})
                 for (CNoteChunk* note : stem->GetNotes().GetList())
                     selection.AddChunk(note);
             const std::string what = "context arpeggio over " + Where(upper) + " and " + Where(lower);
             context.InsertArpeggio(&selection, false);
             return what;
         }},
        // "Vertical alignment" over the stems of one to three neighbouring
        // events of a measure: one event's voices split apart, or the
        // events joined into the first.
        {"cmd-align",
         [](Run& r, CScoreOperator& op) -> std::string {
             const Inventory all = r.Take();
             CVerticalEventChunk* first = r.Pick(all.events);
             if (first == nullptr)
                 return {};
             const int count = r.Uniform(1, 3);
             std::string what = "vertical alignment of";
             int selected = 0;
             for (const CVerticalEventChunk* event = first; event != nullptr && selected < count;
                  event = static_cast<const CVerticalEventChunk*>(
                      event->GetMeasure()->GetNextChunk(event, CVerticalEventChunk::kType)), ++selected)
                 for (CDurationChunk* chunk : event->GetVoices())
                     if (chunk != nullptr && chunk->GetType() == CStemChunk::kType) {
                         chunk->Select();
                         what += " " + Where(chunk);
                     }
             {
                 LaidOut layout(r.m_score.score(), r.m_score.part(), op);
                 layout.context.VerticalAlignment();
             }
             r.m_score.part().ClearSelection();
             for (CStemChunk* each : r.Take().stems)
                 each->Unselect();
             return what;
         }},
        // The Staff Properties dialog over a picked staff line, answered
        // with a new kind of staff for the dialog's scope: a tablature of
        // the standard or a tuning of its own, or a melody staff.
        {"staff-properties",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::string what;
             r.StructureCommand(op, "staff properties", [&r, &what](CScoreContext& c) {
                 CENFSystem* line = c.GetCurrentSystem();
                 CENFStaff* shown = c.GetCurrentStaff();
                 CStaffPropRect* marker =
                     line != nullptr && shown != nullptr ? line->FindPropStaffRect(shown->GetStaff()) : nullptr;
                 if (marker == nullptr)
                     return;
                 StaffPropertiesAnsweringHost host;
                 StaffPropValues& answer = host.answer;
                 answer.typeChanged = true;
                 answer.scope = r.Uniform(0, 3);
                 answer.kind = r.Coin() ? 2 : 0;  // tablature or melody
                 std::ostringstream text;
                 text << "staff properties of " << shown->GetStaff()->GetIndex() << " scope " << answer.scope;
                 if (answer.kind == 2) {
                     answer.strings = r.Uniform(4, 7);
                     answer.lines = answer.strings;
                     answer.tablatureOption = r.Coin();
                     if (r.Coin()) {
                         answer.tablatureKind = 4;  // a tuning of its own, last string first
                         text << " tablature tuned";
                         for (int string = 0; string < answer.strings; ++string) {
                             answer.tuning.push_back(r.Uniform(28, 64));
                             text << " " << answer.tuning.back();
                         }
                     } else {
                         text << " tablature of " << answer.strings << " strings";
                     }
                     text << (answer.tablatureOption ? " converted first" : "");
                 } else {
                     text << " melody";
                 }
                 CSyncProgressScope sync;
                 c.SetHost(&host);
                 c.StaffProperties(marker, false);
                 c.SetHost(nullptr);
                 what = text.str();
             });
             return what;
         }},
        // "Repeat last measure" in a measure that a pedal line of another
        // staff visits, when there is one: its content goes, the visiting
        // step with it, and the pedal's steps are checked again.
        {"repeat-last-visited",
         [](Run& r, CScoreOperator& op) -> std::string {
             std::vector<CMeasure*> visited;
             for (CMeasure* measure : r.Take().measures)
                 for (CMeasureChunk* chunk : measure->GetChunks())
                     if (CMeasure::IsVisitingCopy(chunk) && (chunk->GetType() == CLongPedalChunkData::kVisitingType ||
                                                             chunk->GetType() == CVisitingPedalChunk::kType)) {
                         visited.push_back(measure);
                         break;
                     }
             CMeasure* measure = visited.empty() ? r.PickMeasure() : r.Pick(visited);
             if (measure == nullptr)
                 return {};
             CScoreContext context(nullptr, &op, nullptr);
             context.RepeatLastMeasureIn(measure);
             return "repeat last measure at " + Where(measure) + (visited.empty() ? "" : " (visited by a pedal)");
         }},
    };
    return kinds;
}

std::string Run::SelectionCommand(CScoreOperator& op, const std::string& name,
                                  const std::function<void(CScoreContext&)>& command)
{
    const std::vector<CStemChunk*> stems = Take().stems;
    if (stems.empty())
        return {};
    std::vector<CStemChunk*> selected;
    const int count = Uniform(1, 4);
    for (int i = 0; i < count; ++i)
        selected.push_back(Pick(stems));
    std::string what = name + " of";
    for (CStemChunk* stem : selected) {
        stem->Select();
        what += " " + Where(stem);
    }
    {
        LaidOut layout(m_score.score(), m_score.part(), op);
        command(layout.context);
    }
    m_score.part().ClearSelection();
    for (CStemChunk* each : Take().stems)
        each->Unselect();
    return what;
}

std::string Run::StructureCommand(CScoreOperator& op, const std::string& name,
                                  const std::function<void(CScoreContext&)>& command)
{
    LaidOut layout(m_score.score(), m_score.part(), op);
    CENFStaff* staff = Pick(layout.staves);
    CENFSystem* line = staff != nullptr ? staff->GetENFSystem() : nullptr;
    CENFPage* page = line != nullptr ? line->GetPage() : nullptr;
    if (page == nullptr)
        return {};
    int pageIndex = 0;
    while (pageIndex < m_score.part().GetNumberOfPages() && m_score.part().GetPage(pageIndex) != page)
        ++pageIndex;
    // The first part's pages come first among the score's.
    layout.context.SetCurrentPageIndexInScore(pageIndex);
    layout.context.m_nCurSystemIdx = page->GetNumOfSystem(line);
    layout.context.m_nCurStaffIdx = line->GetNumOfStaff(staff);
    layout.context.Validate_Correct();
    const std::string what = name + " at line " + std::to_string(layout.context.m_nCurSystemIdx) + " of page " +
                             std::to_string(pageIndex) + ", staff " + std::to_string(layout.context.m_nCurStaffIdx);
    command(layout.context);
    return what;
}

std::string Run::NewParamValue(CMidiParam& param)
{
    return ChooseMidiParamValue(param, [this](int low, int high) { return Uniform(low, high); });
}

void Run::Fail(const std::string& what)
{
    if (!m_result.passed)
        return;
    m_result.passed = false;
    std::ostringstream text;
    text << "seed " << m_options.seed << ", " << m_options.edits << " edits";
    if (!m_options.kinds.empty()) {
        text << ", kinds";
        for (const std::string& kind : m_options.kinds)
            text << ' ' << kind;
    }
    text << ": " << what << "\nsteps so far:\n";
    for (std::size_t i = 0; i < m_log.size(); ++i)
        text << "  " << i + 1 << ". " << m_log[i] << '\n';
    m_result.failure = text.str();
}

bool Run::CheckChangeCounts(const std::string& what)
{
    if (!m_options.changeCounts || m_midi == nullptr)
        return true;
    std::map<const CMidiMeasure*, std::pair<std::uint64_t, std::string>> states;
    for (int p = 0; p < m_midi->GetNumParts(); ++p) {
        const CMidiPart* part = m_midi->GetPart(p);
        for (int t = 0; t < part->GetNumTracks(); ++t)
            for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure()) {
                std::ostringstream events;
                for (const CMidiTrackEvent* event : m->GetEvents())
                    DumpMidiEvent(events, *event);
                // A linked note's voice is its score twin's, not a value of the event.
                const std::string text = std::regex_replace(events.str(), std::regex(" voice -?[0-9]+"), "");
                states[m] = {m->GetChangeCount(), text};
            }
    }
    for (const auto& [measure, state] : states) {
        const auto before = m_measureStates.find(measure);
        if (before != m_measureStates.end() && before->second.first == state.first &&
            before->second.second != state.second) {
            Fail(what + ": a MIDI measure's events changed but not its change count:\nbefore\n" +
                 before->second.second + "now\n" + state.second);
            return false;
        }
    }
    m_measureStates = std::move(states);
    return true;
}

bool Run::CheckAgainst(std::size_t step, const std::string& what)
{
    if (!CheckChangeCounts(what))
        return false;
    const std::vector<char>& expected = m_saves[step];
    const std::vector<char> now = SaveBytes(m_score.score());
    if (now != expected) {
        DumpOnRequest(now, expected);
        Fail(what + ": " + FirstDifference(now, expected));
        return false;
    }
    if (PlayedFile() != m_played[step]) {
        if (const char* prefix = std::getenv("QN_UNDO_DUMP"); prefix != nullptr && *prefix != '\0') {
            DumpOnRequest(now, expected);
            // The twin's model beside that of a fresh conversion of the save.
            std::ofstream(std::string(prefix) + ".now.txt") << DumpMidi(*m_midi);
            CQuillatone4Doc doc;
            if (LoadScore(doc, expected).loaded)
                std::ofstream(std::string(prefix) + ".fresh.txt") << DumpMidi(ConvertAsOpened(doc));
            const std::vector<unsigned char> now = PlayedFile();
            const std::pair<const char*, const std::vector<unsigned char>*> files[] = {{".now.mid", &now},
                                                                                    {".expected.mid", &m_played[step]}};
            for (const auto& [suffix, bytes] : files)
                if (FILE* file = std::fopen((std::string(prefix) + suffix).c_str(), "wb")) {
                    std::fwrite(bytes->data(), 1, bytes->size(), file);
                    std::fclose(file);
                }
        }
        Fail(what + ": the played MIDI file differs");
        return false;
    }
    if (NewFailures()) {
        Fail(what + ": an expectation failed before (see above)");
        return false;
    }
    ExpectSoundGrid(m_score.score());
    if (NewFailures()) {
        Fail(what + ": the grid is broken (see above)");
        return false;
    }
    if (!CheckKeptStates(what))
        return false;
    if (!CheckFresh(now, what))
        return false;
    if (m_options.loadEvery > 0 && ++m_checks % m_options.loadEvery == 0)
        return CheckLoad(now, what);
    return true;
}

bool Run::CheckKeptStates(const std::string& what)
{
    // What the model keeps in step instead of walking for it, against a
    // walk: the tracks' instrument usage (which spares the walk for an
    // automatic program change) and the systems whose set-ups a batch
    // held back (every one has run once no batch is open).
    if (m_midi != nullptr)
        if (const std::string faults = MidiModelFaults(*m_midi); !faults.empty()) {
            Fail(what + ": the twin's kept counts differ from its events:\n" + faults);
            return false;
        }
    CScore& score = m_score.score();
    for (int p = 0; p < score.GetPartCount(); ++p) {
        const CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        if (manager == nullptr || manager->AreSetupsBatched())
            continue;
        for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i)
            if (const CSystem* system = manager->GetSystemRef(i); system != nullptr && system->HasHeldBackSetups()) {
                Fail(what + ": system " + std::to_string(i) + " of part " + std::to_string(p) +
                     " still holds set-ups back");
                return false;
            }
    }
    return true;
}

bool Run::CheckFresh(const std::vector<char>& bytes, const std::string& what)
{
    if (!m_options.fresh || m_midi == nullptr)
        return true;
    CQuillatone4Doc doc;
    if (!LoadScore(doc, bytes).loaded) {
        Fail(what + ": the save does not load back");
        return false;
    }
    // The time base is the model's own, not the score's: a model made from a
    // score starts at the default one, and the user's change rescales it.
    CMidi& converted = ConvertAsOpened(doc);
    if (converted.GetDivision() != m_midi->GetDivision()) {
        converted.ChangeDivision(m_midi->GetDivision());
        for (int p = 0; p < converted.GetNumParts(); ++p)
            converted.GetPart(p)->GetRecalculator()->RecalculateDirtyMeasures(true);
    }
    const std::vector<unsigned char> fresh = CMidiFileWriter(&converted).WriteToMemory(0);
    const std::vector<unsigned char> live = PlayedFile();
    if (live == fresh)
        return true;
    if (const char* prefix = std::getenv("QN_UNDO_DUMP"); prefix != nullptr && *prefix != '\0') {
        // The two models too, event by event.
        std::ofstream(std::string(prefix) + ".live.txt") << DumpMidi(*m_midi);
        std::ofstream(std::string(prefix) + ".fresh.txt") << DumpMidi(converted);
        const std::pair<const char*, const std::vector<unsigned char>*> files[] = {{".live.mid", &live},
                                                                                {".fresh.mid", &fresh}};
        for (const auto& [suffix, file] : files)
            if (FILE* out = std::fopen((std::string(prefix) + suffix).c_str(), "wb")) {
                std::fwrite(file->data(), 1, file->size(), out);
                std::fclose(out);
            }
    }
    Fail(what + ": the twin's played file differs from a fresh conversion of the score");
    return false;
}

bool Run::CheckLoad(const std::vector<char>& bytes, const std::string& what)
{
    // A fresh document writes document properties of its own into the
    // score's record, so the reload is compared with a second reload (with
    // `reloadExact`): what the file holds must survive loading unchanged.
    std::vector<char> generations[2];
    const std::vector<char>* from = &bytes;
    for (std::vector<char>& again : generations) {
        CQuillatone4Doc doc;
        const LoadResult loaded = LoadScore(doc, *from);
        if (!loaded.loaded) {
            Fail(what + ": the save does not load back");
            return false;
        }
        ExpectSoundGrid(*doc.GetScore());
        if (NewFailures()) {
            Fail(what + ": the score loaded back has a broken grid (see above)");
            return false;
        }
        again = SaveBytes(*doc.GetScore());
        from = &again;
    }
    if (m_options.reloadExact && generations[1] != generations[0]) {
        DumpOnRequest(generations[1], generations[0], &bytes);
        Fail(what + ": the save does not load back to the same score: " +
             FirstDifference(generations[1], generations[0]));
        return false;
    }
    return true;
}

void Run::NoteClasses(COperation* operation)
{
    if (operation == nullptr)
        return;
    m_result.operations.insert(OperationClassName(*operation));
    if (auto* multi = dynamic_cast<CMultiOperation*>(operation))
        for (int i = 0; i < multi->GetCount(); ++i)
            NoteClasses(multi->GetOperation(i));
}

void Run::NoteNewestAction()
{
    COperation* newest = m_score.undo().GetLastOperation();
    NoteClasses(newest);
    if (newest != nullptr) {
        const std::unique_ptr<COperation> inverse(newest->CreateInverted());
        NoteClasses(inverse.get());
    }
}

bool Run::UndoSteps(int count)
{
    for (int i = 0; i < count && m_cursor > 0; ++i) {
        m_log.push_back("undo (of step " + std::to_string(m_cursor) + ": " + m_history[m_cursor - 1] + ")");
        TraceLast();
        if (!m_score.undo().Undo()) {
            Fail("undo refused");
            return false;
        }
        LayOutAsTheViewDoes();
        --m_cursor;
        if (!CheckAgainst(m_cursor, "after undo of step " + std::to_string(m_cursor + 1)))
            return false;
    }
    return true;
}

bool Run::RedoSteps(int count)
{
    for (int i = 0; i < count && m_cursor < m_history.size(); ++i) {
        m_log.push_back("redo (of step " + std::to_string(m_cursor + 1) + ": " + m_history[m_cursor] + ")");
        TraceLast();
        if (!m_score.undo().Redo()) {
            Fail("redo refused");
            return false;
        }
        LayOutAsTheViewDoes();
        ++m_cursor;
        if (!CheckAgainst(m_cursor, "after redo of step " + std::to_string(m_cursor)))
            return false;
    }
    return true;
}

bool Run::EditOnce(int step)
{
    const Kind& kind = *m_kinds[static_cast<std::size_t>(Uniform(0, static_cast<int>(m_kinds.size()) - 1))];
    CUndoManager& undo = m_score.undo();
    const unsigned before = undo.GetUndoStackLength();
    const std::string what = kind.edit(*this, m_score.op());
    if (NewFailures()) {
        m_log.push_back(std::string(kind.name) + ": " + what);
        TraceLast();
        Fail("an expectation failed in edit " + std::to_string(step));
        return false;
    }
    if (m_score.op().m_nDepth != 0) {
        m_log.push_back(std::string(kind.name) + ": " + what);
        TraceLast();
        Fail("the edit left an action open");
        return false;
    }
    if (undo.GetUndoStackLength() == before) {
        ++m_result.refused;
        // An edit that was tried and refused (or cancelled) leaves both
        // files as they were.
        if (!what.empty()) {
            m_log.push_back("refused: " + std::string(kind.name) + ": " + what);
            TraceLast();
            if (!CheckAgainst(m_cursor, "after a refused edit"))
                return false;
            m_log.pop_back();
        }
        return true;
    }
    // A new action drops the redo steps.
    m_history.resize(m_cursor);
    DropRedoSaves();
    m_history.push_back(std::string(kind.name) + ": " + what);
    m_log.push_back("step " + std::to_string(m_cursor + 1) + ": " + m_history.back());
    TraceLast();
    ++m_cursor;
    ++m_result.recorded;
    NoteNewestAction();
    Record();
    if (!CheckChangeCounts("after step " + std::to_string(m_cursor)))
        return false;
    if (!CheckFresh(m_saves.back(), "after step " + std::to_string(m_cursor))) {
        // The save the step started from too, to run the step again on it alone.
        if (const char* prefix = std::getenv("QN_UNDO_DUMP"); prefix != nullptr && *prefix != '\0') {
            std::ofstream out(std::string(prefix) + ".before.enf", std::ios::binary);
            const std::vector<char>& before = m_saves[m_cursor - 1];
            out.write(before.data(), static_cast<std::streamsize>(before.size()));
        }
        return false;
    }
    if (undo.GetUndoStackLength() != m_cursor || undo.GetRedoStackLength() != 0) {
        Fail("the history holds " + std::to_string(undo.GetUndoStackLength()) + " actions, expected " +
             std::to_string(m_cursor));
        return false;
    }
    ExpectSoundGrid(m_score.score());
    if (NewFailures()) {
        Fail("the grid is broken after the edit (see above)");
        return false;
    }
    return true;
}

bool Run::StartAsRecognized()
{
    // A slur over the first staff's first two events, with the extra flag
    // a file of the recognizer may set, made outside the history.
    Inventory all = Take();
    std::vector<CVerticalEventChunk*> first;
    for (CVerticalEventChunk* event : all.events)
        if (event->GetMeasure() == all.measures.front())
            first.push_back(event);
    if (first.size() < 2) {
        Fail("the starting score has no two events for the recognized slur");
        return false;
    }
    CScoreOperator plain(&m_score.doc, nullptr, &m_score.doc.GetIdGenerator());
    plain.BeginOperation(0);
    CSlurChunkData* slur = CSlurChunkData::Create(&plain, first[0]->GetMeasure(), first[0]->GetLogicalPos(),
                                                  first[1]->GetMeasure(), first[1]->GetLogicalPos());
    plain.FinishOperation();
    if (slur == nullptr) {
        Fail("the recognized slur was not made");
        return false;
    }
    slur->SetExtraFlagDirect(true);
    m_score.score().SetScoreParamDirect(kScoreParamScanSynchronised, 1);
    // As a file gives it back.
    LoadScore(m_score.doc, SaveBytes(m_score.score()));
    if (m_score.undo().GetUndoStackLength() != 0) {
        Fail("the recognized start left a history");
        return false;
    }
    return true;
}

RandomUndoResult Run::Go()
{
    std::vector<std::string> names = m_options.kinds.empty() ? AllEditKinds() : m_options.kinds;
    for (const Kind& kind : Kinds())
        if (std::find(names.begin(), names.end(), kind.name) != names.end() &&
            (!m_options.kinds.empty() ||
             ((kind.byDefault || std::find(m_options.alsoKinds.begin(), m_options.alsoKinds.end(), kind.name) !=
                                     m_options.alsoKinds.end()) &&
              (m_options.midi || std::string(kind.name).rfind("midi-", 0) != 0))))
            m_kinds.push_back(&kind);  // the MIDI views' kinds join every kind only with the MIDI twin
    if (m_kinds.empty()) {
        Fail("no kind of edit to make");
        return m_result;
    }
    if (m_score.undo().GetUndoStackLength() != 0) {
        Fail("the starting score has a history");
        return m_result;
    }
    if (m_options.recognizedStart && !StartAsRecognized())
        return m_result;
    if (m_options.midi) {
        // The twin the document converts when it opens the score.
        m_score.Settle();
        for (unsigned long i = 0; i < Manager().GetNumOfSystems(); ++i)
            Manager().GetSystemRef(i)->SetupTimePositions();
        m_midi = new CMidi;
        m_midi->CreateMidi(&m_score.doc);
        m_midi->SetNewCorrespondingScore(&m_score.score());
        m_score.doc.SetMidi(m_midi);
    }
    Record();
    CheckChangeCounts("the starting score");
    if (!CheckLoad(m_saves.back(), "the starting score") || !CheckFresh(m_saves.back(), "the starting score"))
        return m_result;
    // Refused edits do not count; a bound keeps a run whose kinds are all
    // refused from going on for ever.
    for (int attempt = 0; m_result.recorded < m_options.edits && attempt < m_options.edits * 20; ++attempt) {
        if (!EditOnce(attempt + 1))
            return m_result;
        if (m_options.interleave && m_cursor > 0 && Uniform(0, 15) == 0) {
            const int back = Uniform(1, std::min<int>(static_cast<int>(m_cursor), 6));
            if (!UndoSteps(back) || !RedoSteps(Uniform(0, back)))
                return m_result;
        }
    }
    // The whole history back to the start and forward again.
    m_history.resize(m_cursor);
    DropRedoSaves();
    if (UndoSteps(static_cast<int>(m_cursor)))
        RedoSteps(static_cast<int>(m_history.size()));
    return m_result;
}


} // namespace

std::string ChooseMidiParamValue(CMidiParam& param, const std::function<int(int, int)>& uniform)
{
    const auto Uniform = [&uniform](int low, int high) { return uniform(std::min(low, high), std::max(low, high)); };
    if (auto* bytes = dynamic_cast<CMidiHexDataParam*>(&param)) {
        std::vector<unsigned char> data(static_cast<std::size_t>(Uniform(0, 4)));
        for (unsigned char& byte : data)
            byte = static_cast<unsigned char>(Uniform(0, 0x7F));
        bytes->SetValue(static_cast<int>(data.size()), data.data());
        return std::string("bytes ") + bytes->GetString().GetString();
    }
    if (auto* text = dynamic_cast<CMidiStringParam*>(&param)) {
        static const char* const kTexts[] = {"", "A", "Flute", "Voice 2", "caf\xC3\xA9"};
        text->Set(CString(kTexts[Uniform(0, 4)]));
        return std::string("\"") + text->GetString().GetString() + "\"";
    }
    auto* number = dynamic_cast<CMidiNumericParam*>(&param);
    if (number == nullptr)
        return "nothing";
    const CMidiTrackEvent* event = param.GetEvent();
    const CMidiMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    const long step = std::max(measure != nullptr ? measure->GetBeatDuration() / 4 : 30L, 1L);
    // Now and then a few ticks off the sixteenths, as a typed value may be.
    const long off = Uniform(0, 3) == 0 ? Uniform(-3, 3) : 0;
    if (dynamic_cast<CMidiDurationParam*>(&param) != nullptr) {
        number->SetValue(std::max(Uniform(1, 24) * step + off, 1L));
    } else if (dynamic_cast<CMidiTimeParam*>(&param) != nullptr) {
        // Within the track's measures.
        const CMidiTrack* track = measure != nullptr ? measure->GetTrack() : nullptr;
        const CMidiMeasure* last = track != nullptr ? track->GetLastMeasure() : nullptr;
        const long end = last != nullptr && last->GetSystem() != nullptr
                             ? last->GetSystem()->GetStartTime() + last->GetMeasureDuration()
                             : 4 * 4 * step;
        number->SetValue(std::max(Uniform(0, static_cast<int>(end / step) - 1) * step + off, 0L));
    } else if (!number->GetRows().empty()) {
        number->SetFromSelection(Uniform(0, static_cast<int>(number->GetRows().size()) - 1));
    } else if (auto* bound = dynamic_cast<CMidiNumericBoundParam*>(number)) {
        const long low = bound->GetMinimum();
        const long high = std::min(bound->GetMaximum(), low + 16383);
        bound->SetValue(Uniform(static_cast<int>(low), static_cast<int>(high)));
    } else {
        number->SetValue(Uniform(0, 255));
    }
    return std::to_string(number->GetValue());
}

std::vector<std::string> AllEditKinds()
{
    std::vector<std::string> names;
    for (const auto& kind : Run::Kinds())
        names.emplace_back(kind.name);
    return names;
}

std::vector<std::string> ParseEditKinds(const std::string& list, std::vector<std::string>* unknown)
{
    const std::vector<std::string> all = AllEditKinds();
    std::vector<std::string> only;
    std::vector<std::string> without;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (item.empty() || item == "all")
            continue;
        // "-x" excludes x; a name that itself begins with '-' does not exist.
        const bool exclude = item.size() > 1 && item[0] == '-';
        const std::string name = exclude ? item.substr(1) : item;
        if (std::find(all.begin(), all.end(), name) == all.end()) {
            if (unknown != nullptr)
                unknown->push_back(name);
            continue;
        }
        (exclude ? without : only).push_back(name);
    }
    std::vector<std::string> kinds;
    for (const std::string& name : all)
        if ((only.empty() || std::find(only.begin(), only.end(), name) != only.end()) &&
            std::find(without.begin(), without.end(), name) == without.end())
            kinds.push_back(name);
    return kinds;
}

std::string OperationClassName(const COperation& operation)
{
    const char* mangled = typeid(operation).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled != nullptr ? demangled.get() : mangled;
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

RandomUndoResult RunRandomUndo(const RandomUndoOptions& options)
{
    Run run(options);
    return run.Go();
}

bool OptionsFromEnvironment(RandomUndoOptions& options)
{
    const char* seed = std::getenv("QN_UNDO_SEED");
    if (seed != nullptr && *seed != '\0')
        options.seed = static_cast<uint32_t>(std::strtoul(seed, nullptr, 10));
    options.edits = EnvInt("QN_UNDO_EDITS", options.edits);
    options.interleave = EnvInt("QN_UNDO_INTERLEAVE", options.interleave ? 1 : 0) != 0;
    options.loadEvery = EnvInt("QN_UNDO_LOAD_EVERY", options.loadEvery);
    options.reloadExact = EnvInt("QN_UNDO_RELOAD_EXACT", options.reloadExact ? 1 : 0) != 0;
    options.midi = EnvInt("QN_UNDO_MIDI", options.midi ? 1 : 0) != 0;
    options.fresh = EnvInt("QN_UNDO_FRESH", options.fresh ? 1 : 0) != 0;
    options.changeCounts = EnvInt("QN_UNDO_CHANGE_COUNTS", options.changeCounts ? 1 : 0) != 0;
    options.recognizedStart = EnvInt("QN_UNDO_RECOGNIZED", options.recognizedStart ? 1 : 0) != 0;
    if (const char* also = std::getenv("QN_UNDO_ALSO"); also != nullptr && *also != '\0') {
        std::vector<std::string> unknown;
        options.alsoKinds = ParseEditKinds(also, &unknown);
        for (const std::string& name : unknown)
            ADD_FAILURE() << "QN_UNDO_ALSO: no edit kind " << name;
    }
    if (const char* kinds = std::getenv("QN_UNDO_KINDS"); kinds != nullptr && *kinds != '\0') {
        std::vector<std::string> unknown;
        options.kinds = ParseEditKinds(kinds, &unknown);
        for (const std::string& name : unknown)
            ADD_FAILURE() << "QN_UNDO_KINDS: no edit kind " << name;
    }
    return seed != nullptr && *seed != '\0';
}

} // namespace qn::test
