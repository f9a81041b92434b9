// Scores with chunks for the chunk tests: a document whose one part has a
// staff and systems of measures, builders of events, stems and notes made
// directly, the bytes of a chunk's records, a drawing context that records
// its calls, and a symbol with a free vertical place.
#pragma once

#include "../Structure/StructureTestSupport.h"
#include "EnfBytes.h"
#include "Score/Chunks/RestChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

// A plain measure chunk of its own code, which may refuse positions.
class MeasureChunkDouble : public CMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x7A7A7A7A;  // 'zzzz'

    explicit MeasureChunkDouble(uint32_t id) : CMeasureChunk(id, kType) {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
    bool CanBeMovedTo(int position, int* suggested) override
    {
        int allowed = position;
        if (limit >= 0 && position > limit)
            allowed = limit;
        else if (position < floor)
            allowed = floor;
        if (allowed == position)
            return true;
        if (suggested != nullptr)
            *suggested = allowed;
        return false;
    }
    int limit = -1;       // positions above it are refused, it is suggested
    int floor = -100000;  // positions below it are refused, it is suggested
};

// The global properties owner for one scope.
class ScopedGlobalOwner
{
public:
    explicit ScopedGlobalOwner(IPropertiesOwner* owner) : m_saved(CGProperties::getInstance())
    {
        CGProperties::getInstance() = owner;
    }
    ~ScopedGlobalOwner() { CGProperties::getInstance() = m_saved; }
    ScopedGlobalOwner(const ScopedGlobalOwner&) = delete;
    ScopedGlobalOwner& operator=(const ScopedGlobalOwner&) = delete;

private:
    IPropertiesOwner* m_saved;
};

// The records a chunk writes (its own and those of what it owns).
inline std::vector<char> ChunkBytes(CChunk& chunk, bool copyMode = false)
{
    CENFSaver saver{CString()};
    chunk.Save(saver, copyMode);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

// A reader over record bytes, of the file version given.
inline std::unique_ptr<CENFLoader> Reader(const std::vector<char>& bytes, unsigned short version = 586)
{
    auto loader = std::make_unique<CENFLoader>(bytes, nullptr);
    loader->m_version = version;
    return loader;
}

// Reads one record's payload into the object through the record frame.
inline void LoadRecord(CScoreObject& object, CENFLoader& loader)
{
    const CENFRecordHeader header = loader.BeginRecord();
    object.Load(loader);
    loader.EndRecord(header);
}

// A document with one part: one staff through `systems` systems.
class ChunkScore
{
public:
    explicit ChunkScore(int systems = 1)
    {
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
        score().InsertPart(nullptr, 0);
        LayOutAtFavouriteWidth();
        for (int i = 1; i < systems; ++i)
            manager().InsertNewSystem(static_cast<unsigned long>(i), CSystem::kDefaultWidth, 1);
    }

    // Lays the part out again on loose-leaf pages whose lines are exactly
    // as wide as the first system's favourite width: a page stretches the
    // systems of a line to its width, and this one leaves the first system
    // its favourite width as its current one.  Its zones are those the
    // line gives it.
    void LayOutAtFavouriteWidth() { LayOutAtLineWidth(manager().GetFirstSystem()->GetFavouriteWidth()); }
    // The same with lines `width` wide (between the first system's indents).
    void LayOutAtLineWidth(int width)
    {
        const CSystem* first = manager().GetFirstSystem();
        CPageInfo page;
        page.m_nWidth = width + first->GetFavouriteSystemParam(CSystem::kLeftIndent) +
                        first->GetFavouriteSystemParam(CSystem::kRightIndent) + page.m_nLeft + page.m_nRight;
        CPageInfoManager templates;
        templates.m_nMode = 1;
        templates.SetPageAtPosition(kPageLooseLeaf, page);
        part().SetPageTemplatesDirect(templates);
        score().RearrangePages(&part());
    }

    CScore& score() { return *doc.GetScore(); }
    CPart& part() { return *score().GetPart(0); }
    CSystemManager& manager() { return *part().GetSystemManager(); }
    CMeasure* measure(int system = 0) { return manager().GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(0); }
    CSystem* system(int index) { return manager().GetSystemRef(static_cast<unsigned long>(index)); }
    CStaff* staff(int index = 0) { return manager().GetStaffRef(index); }
    CScoreOperator& op() { return doc.GetScoreOperator(); }
    CUndoManager& undo() { return doc.GetUndoManager(); }
    uint32_t NewID() { return doc.GetIdGenerator().GetNewID(); }

    // Direct builders (nothing recorded).
    CVerticalEventChunk* AddEvent(CMeasure* in, int position)
    {
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(position);
        event->InsertSelfToMeasure(in);
        return event;
    }
    CStemChunk* AddStem(CVerticalEventChunk* event, int voice, ENF_DURATION value = kQuarter, int dots = 0)
    {
        auto* stem = new CStemChunk(NewID(), value, dots);
        stem->SetVoice(voice);
        if (!stem->InsertSelfToVE(event)) {
            delete stem;
            return nullptr;
        }
        return stem;
    }
    CNoteChunk* AddNote(CStemChunk* stem, int pitch, unsigned char accidental = kAccidentalNone)
    {
        auto* note = new CNoteChunk(NewID(), pitch, accidental);
        note->InsertSelf(stem);
        return note;
    }
    CRestChunk* AddRestTo(CVerticalEventChunk* event, int voice, ENF_DURATION value = kQuarter)
    {
        auto* rest = new CRestChunk(NewID(), value, 0);
        rest->SetVoice(voice);
        if (!rest->InsertSelfToVE(event)) {
            delete rest;
            return nullptr;
        }
        return rest;
    }

    // Tablature stems and notes (a note's line and fret set directly); a
    // note of a MIDI pitch goes on the lowest line that plays it with a fret
    // of 24 at most (the top line when none does).
    CTabulatureStemChunk* AddTabStem(CVerticalEventChunk* event, int voice, ENF_DURATION value = kQuarter)
    {
        auto* stem = new CTabulatureStemChunk(NewID(), value, 0);
        stem->SetVoice(voice);
        EXPECT_TRUE(stem->InsertSelfToVE(event));
        return stem;
    }
    CTabulatureNoteChunk* AddTabNote(CTabulatureStemChunk* stem, int line, int fret)
    {
        CTabulatureNoteChunk* note = stem->CreateNote(NewID());
        note->SetParamDirect(kNoteParamLine, line);
        note->SetParamDirect(kNoteParamFret, fret);
        return note;
    }
    CTabulatureNoteChunk* AddTabPitch(CTabulatureStemChunk* stem, int pitch)
    {
        const CMeasure* in = stem->GetParentMeasure();
        const int top = in->GetNumStaffLines() - 1;
        int line = 0;
        while (line < top && pitch - in->GetMidiPitchForTabulature(line, 0) > CTabulatureNoteChunk::kMaxChosenFret)
            ++line;
        return AddTabNote(stem, line, pitch - in->GetMidiPitchForTabulature(line, 0));
    }

    // A staff of the kind appended below the others, with a measure in every system;
    // the measure of a staff in a system.
    CStaff* AddStaff(STAFF_TYPE kind = kStaffNormal)
    {
        const auto index = static_cast<unsigned long>(manager().GetNumOfStaffs());
        CStaff* staff = manager().InsertNewStaff(NewID(), kind, index);
        manager().InsertNewMeasuresToStaff(index, nullptr, &doc.GetIdGenerator());
        return staff;
    }
    CMeasure* measureOf(int staff, int system = 0)
    {
        return manager().GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(staff);
    }
    // The x (from the system's left edge) of the middle of a system's
    // inside: after the begin zone its line gave it, halfway to its ending
    // zone.
    int InsideMiddleX(int system = 0)
    {
        const CSystem* laid = manager().GetSystemRef(static_cast<unsigned long>(system));
        return laid->GetBeginZone() + (laid->GetCurrentWidth() - laid->GetBeginZone() - laid->GetEndingZone()) / 2;
    }

    // Brings every measure's clefs and accidentals in force up to date, as
    // the editing operations and the score loader do (the direct builders
    // above leave them).
    void Settle()
    {
        score().SetupClefsAndSignatures();
    }

    // Runs the change and checks undo and redo against whole saves.
    void ExpectUndoAndRedo(const std::function<void()>& change) { test::ExpectUndoAndRedo(score(), undo(), change); }

    // A clef of the type and a dynamic mark of the kind at the position,
    // made directly (a clef sets the staff's clefs up at once, a mark does
    // not).
    CClefChunk* AddClef(CMeasure* in, int position, ClefType type = kClefTreble)
    {
        CClefChunk* clef = CClefChunk::InsertClef(nullptr, in, position, NewID());
        if (clef != nullptr)
            clef->SetClefType(nullptr, type);
        return clef;
    }
    CDynaSymbolChunk* AddDynamics(CMeasure* in, int position, int kind = 0)
    {
        auto* mark = new CDynaSymbolChunk(NewID(), kind);
        mark->SetLogicalPos(position);
        mark->InsertSelfToMeasure(in);
        return mark;
    }

    CQuillatone4Doc doc;
};

// The score a change leaves when made with a recording operator and when
// made with one that has no history: both must be the same, and only the
// first records (one action more than the build left).
inline void ExpectSameWithoutHistory(const std::function<void(ChunkScore&)>& build,
                                     const std::function<void(ChunkScore&, CScoreOperator&)>& change, int systems = 1)
{
    ChunkScore recorded(systems);
    build(recorded);
    const unsigned int built = recorded.undo().GetUndoStackLength();
    recorded.op().BeginOperation(0);
    change(recorded, recorded.op());
    recorded.op().FinishOperation();
    EXPECT_EQ(recorded.undo().GetUndoStackLength(), built + 1);

    ChunkScore direct(systems);
    build(direct);
    const unsigned int directBuilt = direct.undo().GetUndoStackLength();
    CScoreOperator plain(&direct.doc, nullptr, &direct.doc.GetIdGenerator());
    plain.BeginOperation(0);
    change(direct, plain);
    plain.FinishOperation();
    EXPECT_EQ(direct.undo().GetUndoStackLength(), directBuilt);
    const std::vector<char> a = SaveBytes(recorded.score());
    const std::vector<char> b = SaveBytes(direct.score());
    EXPECT_TRUE(a == b) << FirstDifference(a, b);
    ExpectSoundGrid(direct.score());
}

// Document properties for one scope: a document link like the document's
// own that also answers the given integer properties.
class ScopedDocProperties
{
public:
    explicit ScopedDocProperties(const std::vector<std::pair<unsigned, int>>& values)
    {
        Properties() = std::make_unique<IPropertiesOwner>();
        Properties()->InitializeProperties(false);
        for (const auto& [id, value] : values) {
            Properties()->CreateItem_int(id, false, value);
            Properties()->SetPropertyValue_int(id, value);
        }
        static const ScoreDocumentLink link = {
            [](CQuillatone4Doc* document) { return document->GetScore(); },
            [](CQuillatone4Doc* document) { return document->GetMidi(); },
            [](CQuillatone4Doc*) {},
            [](CQuillatone4Doc*) {},
            [](CQuillatone4Doc* document) { return &document->GetIdGenerator(); },
            [](CQuillatone4Doc*) { return Properties().get(); },
            [](CQuillatone4Doc* document) { return &document->GetInstrumentList(); },
        };
        SetScoreDocumentLink(&link);
    }
    // A document puts its own link back.
    ~ScopedDocProperties() { CQuillatone4Doc restore; }
    ScopedDocProperties(const ScopedDocProperties&) = delete;
    ScopedDocProperties& operator=(const ScopedDocProperties&) = delete;

private:
    static std::unique_ptr<IPropertiesOwner>& Properties()
    {
        static std::unique_ptr<IPropertiesOwner> properties;
        return properties;
    }
};

// Runs a creation inside an action of the score's operator, as the editor
// does, and returns what it made.
template <typename F>
auto InAction(ChunkScore& s, F create)
{
    s.op().BeginOperation(44000);
    auto* made = create();
    s.op().FinishOperation();
    return made;
}

// Runs the steps as one undoable action.
inline std::function<void()> AsOneAction(ChunkScore& built, const std::function<void()>& steps)
{
    return [&built, steps] {
        built.op().BeginOperation(44136);
        steps();
        built.op().FinishOperation();
    };
}

// "code@position" of every chunk of the measure, in list order.
inline std::string MeasureContents(const CMeasure* measure)
{
    std::string text;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        const uint32_t type = chunk->GetType();
        if (!text.empty())
            text += ' ';
        for (int shift = 24; shift >= 0; shift -= 8)
            text += static_cast<char>((type >> shift) & 0xFF);
        text += '@' + std::to_string(chunk->GetLogicalPos());
    }
    return text;
}

// The syllables of every vertical event of the measure, one row per event
// with its lines joined by '|' ("-" for an empty line).
inline std::vector<std::string> LyricRows(const CMeasure* measure)
{
    std::vector<std::string> rows;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
        std::string row;
        for (int line = 0; line < event->GetNumLyricLines(); ++line)
            row += (line > 0 ? "|" : "") +
                   (event->GetLyric(line).IsEmpty() ? std::string("-") : event->GetLyric(line).GetText().GetString());
        rows.push_back(row);
    }
    return rows;
}

// Names the staves, loads the saved score into `doc`, which hands out fresh
// identifiers, and checks that from then on the score saves and loads to the same bytes.
inline void ExpectStableReload(CScore& score, CQuillatone4Doc& doc)
{
    NameStaves(score);
    const std::vector<char> first = SaveBytes(score);
    ASSERT_TRUE(LoadScore(doc, first).loaded);
    const std::vector<char> again = SaveBytes(*doc.GetScore());
    EXPECT_EQ(again.size(), first.size());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, again).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), again);
}

// Writes each drawing call with its arguments.
class RecordingDC : public CScoreDC
{
public:
    void SetDefaultColor(unsigned flags, int voice, int) override { Add("colour", {static_cast<int>(flags), voice}); }
    void RestoreColor(int) override { Add("restore", {}); }
    void DrawClef(int type, int x, int staffPitch, bool small) override
    {
        Add("clef", {type, x, staffPitch, small ? 1 : 0});
    }
    void DrawSpecialTabClef(int x, int staffPitch, const CString& text) override
    {
        Add("tab clef", {x, staffPitch});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawStem(int x, int value, int lowest, int highest, int height, int grace, int strokes, bool beamed) override
    {
        Add("stem", {x, value, lowest, highest, height, grace, strokes, beamed ? 1 : 0});
    }
    void DrawStemArticulation(int x, int top, int bottom, const CStemArticulation&, int fermata) override
    {
        Add("articulation", {x, top, bottom, fermata});
    }
    void DrawStemDots(int x, int dots, int count, const int* positions) override
    {
        std::vector<int> values{x, dots, count};
        values.insert(values.end(), positions, positions + count);
        Add("dots", values);
    }
    void DrawLedgerLines(int x, int leftHighest, int leftLowest, int rightLowest, int rightHighest, int widthType,
                         int lowestLine, int highestLine) override
    {
        Add("ledger", {x, leftHighest, leftLowest, rightLowest, rightHighest, widthType, lowestLine, highestLine});
    }
    void DrawCrossStaffVoicingLine(int xFrom, int yFrom, int xTo, int yTo, int style, int voice,
                                   unsigned flags) override
    {
        Add("voicing", {xFrom, yFrom, xTo, yTo, style, voice, static_cast<int>(flags)});
    }
    void DrawNotehead(int x, int pitch, int value, bool left, int shape) override
    {
        Add("head", {x, pitch, value, left ? 1 : 0, shape});
    }
    void DrawBeam(int count, int total, int slope, int xOrigin, int xStart, int xEnd, int leftEnd, bool inverted,
                  bool small) override
    {
        Add("beam", {count, total, slope, xOrigin, xStart, xEnd, leftEnd, inverted ? 1 : 0, small ? 1 : 0});
    }
    void DrwaNoteheadGrace(int x, int pitch, bool left) override { Add("grace head", {x, pitch, left ? 1 : 0}); }
    void DrawAccidental(int x, int pitch, int accidental) override { Add("accidental", {x, pitch, accidental}); }
    void DrawAccidentalGrace(int x, int pitch, int accidental) override
    {
        Add("grace accidental", {x, pitch, accidental});
    }
    void DrawTabulatureNote(int x, int staffPitch, int fret) override { Add("fret", {x, staffPitch, fret}); }
    void DrawTabulatureNoteFrame(int left, int top, int right, int bottom) override
    {
        Add("frame", {left, top, right, bottom});
    }
    void DrawTabulatureDuration(int x, int value, int dots, bool above) override
    {
        Add("rhythm", {x, value, dots, above ? 1 : 0});
    }

    void DrawArpeggio(int x, CENFStaff* topStaff, int topPitchEx, CENFStaff* bottomStaff, int bottomPitchEx,
                      bool arrow) override
    {
        Add("arpeggio", {x, topPitchEx, bottomPitchEx, arrow ? 1 : 0});
        arpeggioStaves.emplace_back(topStaff, bottomStaff);
    }
    void DrawRest(int x, int value, int pitch) override { Add("rest", {x, value, pitch}); }
    void DrawTabulatureRest(int x, int value, int dots, bool firstVoice) override
    {
        Add("tab rest", {x, value, dots, firstVoice ? 1 : 0});
    }
    void DrawLyricSyllabe(int x, int basePos, int line, int lineCount, const CString& text) override
    {
        Add("syllable", {x, basePos, line, lineCount});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawLyricUnderline(int xLeft, int xRight, int basePos, int line, int lineCount, const CString& text,
                            bool snap) override
    {
        Add("underline", {xLeft, xRight, basePos, line, lineCount, snap ? 1 : 0});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawHarpin(int xStart, int clipLeft, int clipRight, int xEnd, bool closedAtStart, int upper,
                    int lower) override
    {
        Add("hairpin", {xStart, clipLeft, clipRight, xEnd, closedAtStart ? 1 : 0, upper, lower});
    }
    void DrawTrill(bool first, int xStart, int clipLeft, int clipRight, int xEnd, int pitchEx,
                   int accidental) override
    {
        Add("trill", {first ? 1 : 0, xStart, clipLeft, clipRight, xEnd, pitchEx, accidental});
    }
    void DrawArc(const CPoint* points, int left, int right) override
    {
        Add("arc", {points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y, points[3].x,
                    points[3].y, left, right});
    }
    void DrawTempoMark(int x, int pitchEx, int unit, int dots, int value) override
    {
        Add("tempo mark", {x, pitchEx, unit, dots, value});
    }
    void DrawTempoSymbol(int x, int pitchEx, int kind) override { Add("tempo word", {x, pitchEx, kind}); }
    void DrawTempoSymbolUncommon(int x, int pitchEx, const CString& text) override
    {
        Add("tempo name", {x, pitchEx});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawTempoRubato(int x, int pitchEx, int perMille) override { Add("rubato", {x, pitchEx, perMille}); }

    void DrawPedalSymbol(int x, int pitchEx, int kind) override { Add("pedal", {x, pitchEx, kind}); }
    void DrawLongPedalN(int xStart, int clipLeft, int clipRight, int xEnd, int base, int top) override
    {
        Add("long pedal", {xStart, clipLeft, clipRight, xEnd, base, top});
    }
    void DrawLongPedalMultiV(int xStart, int clipLeft, int clipRight, int xEnd, int base, int top,
                             const int* notches, int count) override
    {
        std::vector<int> values{xStart, clipLeft, clipRight, xEnd, base, top, count};
        values.insert(values.end(), notches, notches + count);
        Add("notched pedal", values);
    }

    void DrawTuplet(int xStart, int leftPitchEx, int clipLeft, int clipRight, int xEnd, int rightPitchEx,
                    const CString& text, int angle, bool tablature, int inside) override
    {
        Add("tuplet", {xStart, leftPitchEx, clipLeft, clipRight, xEnd, rightPitchEx, angle, tablature ? 1 : 0, inside});
        calls.back() += std::string(" ") + text.GetString();
    }

    void DrawAll8(bool first, int lineStart, int left, int right, int lineEnd, bool alta, int pitchEx) override
    {
        Add("all8", {first ? 1 : 0, lineStart, left, right, lineEnd, alta ? 1 : 0, pitchEx});
    }
    void DrawGlissando(int x1, int pitchEx1, int x2, int pitchEx2, int left, int right) override
    {
        Add("glissando", {x1, pitchEx1, x2, pitchEx2, left, right});
    }
    void DrawLongTremolo(int strokes, int totalLength, int endDifference, int xStart, int left, int right,
                         int firstEnd, bool inverted) override
    {
        Add("tremolo", {strokes, totalLength, endDifference, xStart, left, right, firstEnd, inverted ? 1 : 0});
    }
    void DrawCresc(int x, int pitchEx, bool crescendo, unsigned flags, bool dashes, int lineStart, int clipLeft,
                   int clipRight, int lineEnd) override
    {
        Add("cresc", {x, pitchEx, crescendo ? 1 : 0, static_cast<int>(flags), dashes ? 1 : 0, lineStart, clipLeft,
                      clipRight, lineEnd});
    }
    void DrawCrescUncommon(int x, int pitchEx, const CString& text, unsigned flags, bool dashes, int lineStart,
                           int clipLeft, int clipRight, int lineEnd) override
    {
        Add("cresc text", {x, pitchEx, static_cast<int>(flags), dashes ? 1 : 0, lineStart, clipLeft, clipRight,
                           lineEnd});
        calls.back() += std::string(" ") + text.GetString();
    }
    void DrawAccelerando(int x, int pitchEx, int subType, unsigned flags, bool dashes, int lineStart, int clipLeft,
                         int clipRight, int lineEnd) override
    {
        Add("accel", {x, pitchEx, subType, static_cast<int>(flags), dashes ? 1 : 0, lineStart, clipLeft, clipRight,
                      lineEnd});
    }
    void DrawAccelerandoUncommon(int x, int pitchEx, const CString& text, unsigned flags, bool dashes,
                                 int lineStart, int clipLeft, int clipRight, int lineEnd) override
    {
        Add("accel text", {x, pitchEx, static_cast<int>(flags), dashes ? 1 : 0, lineStart, clipLeft, clipRight,
                           lineEnd});
        calls.back() += std::string(" ") + text.GetString();
    }

    void DrawJumpSymbol(int x, int pitchEx, int type) override { Add("jump", {x, pitchEx, type}); }
    // The text's style, then its lines.
    void DrawTextData(int x, int pitchEx, const CTextData* text) override
    {
        Add("text", {x, pitchEx, text->GetStyle()});
        for (const CString& line : text->GetLines())
            calls.back() += std::string(" [") + line.GetString() + "]";
    }
    void DrawStaffLines(int lineCount, int lineOffset, unsigned hiddenMask, int width, bool repeatLast,
                        bool selected, bool errorShade, bool last) override
    {
        Add("staff lines", {lineCount, lineOffset, static_cast<int>(hiddenMask), width, repeatLast ? 1 : 0,
                            selected ? 1 : 0, errorShade ? 1 : 0, last ? 1 : 0});
    }
    void DrawMultiMeasureRest(int x, int count) override { Add("multi rest", {x, count}); }

    std::vector<std::string> calls;
    std::vector<std::pair<CENFStaff*, CENFStaff*>> arpeggioStaves;

protected:
    void Add(const std::string& name, const std::vector<int>& values)
    {
        std::ostringstream text;
        text << name;
        for (int value : values)
            text << ' ' << value;
        calls.push_back(text.str());
    }
};

// A symbol with a free vertical place and nothing of its own, under a code
// no real symbol uses.
class SimplePosDouble : public CMeasureSimplePosChunk
{
public:
    static constexpr uint32_t kType = 0x73706F73;  // 'spos'

    explicit SimplePosDouble(uint32_t id, int basePitchEx = 0x08800000)
        : CMeasureSimplePosChunk(id, kType, basePitchEx)
    {
    }
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
};

} // namespace qn::test
