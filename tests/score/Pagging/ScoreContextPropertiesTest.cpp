// The editing context's property commands: each dialog, answered by a test
// host, changes the hit symbol or every symbol of its kind as one undo step
// under its caption (undone and redone to the same saved bytes), keeps the
// user's defaults in the global properties in their own unit, and takes
// the grand-staff copy of a dynamic along.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/StructureTestSupport.h"
#include "PaggingTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PropertyDefaults.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

constexpr int kOK = 1;
constexpr int kCancel = 2;

// A view stand-in: answers each dialog as the test says (Cancel unless
// told), keeps the values each dialog opened with and marks the document
// busy while a worker task runs.
class PropertiesHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return &dc; }
    void ReleaseDrawingContext(CDC*) override {}
    int EditDynaChunkProperties(DynaChunkPropValues& v) override
    {
        shown.push_back(v);
        return dyna ? dyna(v) : kCancel;
    }
    int EditStemProperties(StemPropValues& v) override
    {
        shownStem.push_back(v);
        return stem ? stem(v) : kCancel;
    }
    int EditKeySignatureProperties(KeySignaturePropValues& v) override { return key ? key(v) : kCancel; }
    int EditTimeSignatureProperties(TimeSignaturePropValues& v) override { return time ? time(v) : kCancel; }
    int EditStaffProperties(StaffPropValues& v) override
    {
        shownStaff.push_back(v);
        return staff ? staff(v) : kCancel;
    }
    int EditDrumSet(DrumSetValues& v) override { return drums ? drums(v) : kCancel; }
    int EditBarlineProperties(BarlinePropValues& v) override
    {
        shownBarline.push_back(v);
        return barline ? barline(v) : kCancel;
    }
    int EditAlternativeEnding(uint32_t& mask) override { return ending ? ending(mask) : kCancel; }
    int EditArpeggioProperties(ArpeggioPropValues& v) override { return arpeggio ? arpeggio(v) : kCancel; }
    int EditTrillProperties(TrillPropValues& v) override { return trill ? trill(v) : kCancel; }
    int EditTupletProperties(TupletPropValues& v) override { return tuplet ? tuplet(v) : kCancel; }
    void SetContextTaskRunning(bool running) override
    {
        busy = running;
        busyChanges.push_back(running);
    }
    bool IsContextBusy() const override { return busy || otherTask; }
    void PostCommand(unsigned id) override { posted.push_back(id); }

    RecordingCDC dc;
    std::function<int(DynaChunkPropValues&)> dyna;
    std::function<int(StemPropValues&)> stem;
    std::function<int(KeySignaturePropValues&)> key;
    std::function<int(TimeSignaturePropValues&)> time;
    std::function<int(StaffPropValues&)> staff;
    std::function<int(DrumSetValues&)> drums;
    std::function<int(BarlinePropValues&)> barline;
    std::function<int(uint32_t&)> ending;
    std::function<int(ArpeggioPropValues&)> arpeggio;
    std::function<int(TrillPropValues&)> trill;
    std::function<int(TupletPropValues&)> tuplet;
    std::vector<BarlinePropValues> shownBarline;
    std::vector<DynaChunkPropValues> shown;
    std::vector<StemPropValues> shownStem;
    std::vector<StaffPropValues> shownStaff;
    bool busy = false;
    bool otherTask = false;
    std::vector<bool> busyChanges;
    std::vector<unsigned> posted;
};

// The faces of the texts the music font draws, in drawing order.
class FaceRecordingCDC : public RecordingCDC
{
public:
    int TextOut(int x, int y, const char* text, int count) override
    {
        const CFont* font = GetCurrentFont();
        faces.push_back(std::string(text, static_cast<std::size_t>(count)) + " " +
                        (font != nullptr ? font->GetLogFontRecord().lfFaceName : "none"));
        return RecordingCDC::TextOut(x, y, text, count);
    }
    std::vector<std::string> faces;
};

// The score's texts are drawn in the fonts the document's text-symbol
// settings name, and follow them when they change.
TEST(DocumentFonts, TheScoreDrawsItsTextsInTheDocumentsFonts)
{
    constexpr unsigned kDynamicsFace = 8268;
    constexpr int kForte = 8;
    ChunkScore s;
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 0), 0, kHalf), 0x88004);
    s.AddDynamics(s.measure(), 0, kForte);
    s.Settle();
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    for (const char* face : {"DejaVu Sans", "DejaVu Serif"}) {
        SCOPED_TRACE(face);
        s.doc.SetPropertyValue_string(kDynamicsFace, CString(face));
        s.score().RearrangePages(&s.part());
        context.Validate_Correct();
        FaceRecordingCDC paint;
        context.DrawScore(&paint, nullptr);
        EXPECT_NE(std::find(paint.faces.begin(), paint.faces.end(), std::string("f ") + face), paint.faces.end())
            << ::testing::PrintToString(paint.faces);
    }
}

// The two-staff score with the defaults of the property dialogs declared,
// and the context over it as the view holds it.
class PropertiesTest : public ::testing::Test
{
protected:
    PropertiesTest() : context(&s.score(), &s.op(), nullptr)
    {
        owner.InitializeProperties(false);
        for (unsigned id : {1023u, 1024u, 1028u, 1029u})
            owner.CreateItem_int(id, false, 100);
        for (unsigned t = 0; t < 16; ++t)
            owner.CreateItem_int(kFirstDynamicVolumeProperty + t, false, GetDefaultDynaVal(static_cast<unsigned char>(t)));
        owner.InitializeHiddenProperties(false);
        for (unsigned id = 1047; id <= 1068; ++id)
            owner.CreateItem_int(id, false, 0);
        owner.CreateItem_int(1027, false, 25);
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::SetKeyStateReader({});
        context.SetZoom(100.0);
        context.SetHost(&host);
        Settle();
    }
    ~PropertiesTest() override { CEMFPalettes::GetInstance()->Reset(); }

    void Settle()
    {
        s.score().RearrangePages(&s.part());
        context.Validate_Correct();
        RecordingCDC paint;
        context.DrawScore(&paint, nullptr);
    }
    // The chunk's rectangle under the mouse, its staff and line current, as
    // a hit test leaves them.
    void Hit(CChunk* chunk)
    {
        Settle();
        CStaffRect* rect = chunk->GetSingleStaffRect();
        ASSERT_NE(rect, nullptr);
        context.m_pCurrentStaff = rect->m_pStaff;
        context.m_pCurrentSystem = rect->m_pStaff->GetENFSystem();
        context.m_pCurRect = rect;
    }
    // The same for the first piece of a spanning symbol (made by the layout).
    void HitPiece(CLongChunkData* data)
    {
        Settle();
        CChunk* piece = FirstPiece(data);
        ASSERT_NE(piece, nullptr);
        Hit(piece);
    }
    // Runs the change; expects one undo step with the caption whose undo
    // gives the bytes of before and whose redo those of after.
    void ExpectOneStep(unsigned caption, const std::function<void()>& change)
    {
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned recorded = s.undo().GetUndoStackLength();
        change();
        const std::vector<char> after = SaveBytes(s.score());
        ASSERT_EQ(s.undo().GetUndoStackLength(), recorded + 1);
        ASSERT_NE(s.undo().GetLastOperation(), nullptr);
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), caption);
        EXPECT_NE(after, before);
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_TRUE(SaveBytes(s.score()) == before) << "undo: " << FirstDifference(SaveBytes(s.score()), before);
        ASSERT_TRUE(s.undo().Redo());
        EXPECT_TRUE(SaveBytes(s.score()) == after) << "redo: " << FirstDifference(SaveBytes(s.score()), after);
    }
    // Makes symbols inside one operation of the test's own.
    template <typename Make>
    auto Made(Make make)
    {
        s.op().BeginOperation(44000);
        auto made = make();
        s.op().FinishOperation();
        s.Settle();
        return made;
    }
    static CChunk* FirstPiece(CLongChunkData* data)
    {
        return data != nullptr && !data->GetPieces().empty() ? data->GetPieces().front() : nullptr;
    }

    TwoStaffScore s;
    IPropertiesOwner owner;
    ScopedGlobalOwner global{&owner};
    PropertiesHost host;
    CScoreContext context;
};

// --- The value dialog --------------------------------------------------------

struct ValueCase
{
    const char* name;
    unsigned caption;
    // Two symbols of the kind on different lines of the score: the hit one
    // and another.
    // (Each gives its piece once the layout made it.)
    std::function<std::pair<std::function<CChunk*()>, std::function<CChunk*()>>(TwoStaffScore&)> make;
    void (CScoreContext::*command)();
    int newEnd;
    std::function<int(CChunk*)> read;
};

CLongChunkData* DataOf(CChunk* piece)
{
    auto* longChunk = dynamic_cast<CLongChunk*>(piece);
    return longChunk != nullptr ? longChunk->GetLongChunkData() : nullptr;
}

using Found = std::function<CChunk*()>;

Found PieceOf(CLongChunkData* data)
{
    return [data]() -> CChunk* {
        return data != nullptr && !data->GetPieces().empty() ? data->GetPieces().front() : nullptr;
    };
}

Found Itself(CChunk* chunk)
{
    return [chunk] { return chunk; };
}

std::pair<Found, Found> Pieces(CLongChunkData* a, CLongChunkData* b)
{
    return {PieceOf(a), PieceOf(b)};
}

std::pair<Found, Found> Chunks(CChunk* a, CChunk* b)
{
    return {Itself(a), Itself(b)};
}

const std::vector<ValueCase>& ValueCases()
{
    static const std::vector<ValueCase> cases = {
        {"slur", 44105,
         [](TwoStaffScore& t) {
             return Pieces(CSlurChunkData::Create(&t.op(), t.measureOf(0, 1), 3000, t.measureOf(0, 1), 8400),
                           CSlurChunkData::Create(&t.op(), t.measureOf(1, 0), 4000, t.measureOf(1, 0), 10000));
         },
         &CScoreContext::SlurProperties, 40,
         [](CChunk* c) { return static_cast<CSlurChunkData*>(DataOf(c))->GetExtendDurationValue(); }},
        {"hairpin", 44104,
         [](TwoStaffScore& t) {
             return Pieces(CHairpinChunkData::Create(&t.op(), t.measureOf(0, 0), 3000, t.measureOf(0, 0), 15000, 1),
                           CHairpinChunkData::Create(&t.op(), t.measureOf(1, 2), 3000, t.measureOf(1, 2), 15000, 1));
         },
         &CScoreContext::HairpinProperties, 150,
         [](CChunk* c) { return static_cast<CRelativeDynamicChunkData*>(DataOf(c))->GetEndPermill() / 10; }},
        {"crescendo", 44104,
         [](TwoStaffScore& t) {
             return Pieces(CCrescendoChunkData::Create(&t.op(), t.measureOf(0, 0), 3000, t.measureOf(0, 0), 12000, 1),
                           CCrescendoChunkData::Create(&t.op(), t.measureOf(1, 2), 3000, t.measureOf(1, 2), 12000, 1));
         },
         &CScoreContext::CrescendoProperties, 160,
         [](CChunk* c) { return static_cast<CRelativeDynamicChunkData*>(DataOf(c))->GetEndPermill() / 10; }},
        {"accelerando", 44108,
         [](TwoStaffScore& t) {
             return Pieces(
                 CAccelerandoChunkData::Create(&t.op(), t.measureOf(0, 0), 3000, t.measureOf(0, 0), 12000, 3),
                 CAccelerandoChunkData::Create(&t.op(), t.measureOf(1, 2), 3000, t.measureOf(1, 2), 12000, 3));
         },
         &CScoreContext::AccelerandoProperties, 210,
         [](CChunk* c) { return static_cast<CAccelerandoChunkData*>(DataOf(c))->GetEndValue(); }},
        {"tempo word", 44111,
         [](TwoStaffScore& t) {
             return Chunks(CTempoSymbolChunk::Create(&t.op(), t.measureOf(0, 0), 5, 3000, t.NewID()),
                           CTempoSymbolChunk::Create(&t.op(), t.measureOf(1, 2), 5, 3000, t.NewID()));
         },
         &CScoreContext::TempoSymbolProperties, 144,
         [](CChunk* c) { return static_cast<CTempoSymbolChunk*>(c)->GetTempoValue(); }},
        {"dynamic", 44109,
         [](TwoStaffScore& t) {
             return Chunks(CDynaSymbolChunk::Create(&t.op(), t.measureOf(0, 0), 5, 3000),
                           CDynaSymbolChunk::Create(&t.op(), t.measureOf(1, 2), 5, 3000));
         },
         &CScoreContext::DynaSymbolProperties, 100,
         [](CChunk* c) { return static_cast<CDynaSymbolChunk*>(c)->GetVolume(); }},
    };
    return cases;
}

TEST_F(PropertiesTest, EachValueDialogChangesTheHitSymbolOrEveryOneOfItsKind)
{
    for (const ValueCase& c : ValueCases())
        for (const bool all : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (all ? ", all of its kind" : ", the hit one"));
            TwoStaffScore score;
            CScoreContext local(&score.score(), &score.op(), nullptr);
            local.SetZoom(100.0);
            local.SetHost(&host);
            score.op().BeginOperation(44000);
            const auto found = c.make(score);
            score.op().FinishOperation();
            score.Settle();
            score.score().RearrangePages(&score.part());
            CChunk* hit = found.first();
            CChunk* other = found.second();
            ASSERT_NE(hit, nullptr);
            ASSERT_NE(other, nullptr);
            local.Validate_Correct();
            RecordingCDC paint;
            local.DrawScore(&paint, nullptr);
            CStaffRect* rect = hit->GetSingleStaffRect();
            ASSERT_NE(rect, nullptr);
            local.m_pCurrentStaff = rect->m_pStaff;
            local.m_pCurrentSystem = rect->m_pStaff->GetENFSystem();
            local.m_pCurRect = rect;
            const int otherBefore = c.read(other);
            host.dyna = [&](DynaChunkPropValues& d) {
                d.endValue = c.newEnd;
                d.applyToAll = all;
                d.option = false;
                return kOK;
            };
            const std::vector<char> before = SaveBytes(score.score());
            (local.*c.command)();
            host.dyna = nullptr;
            const std::vector<char> after = SaveBytes(score.score());
            ASSERT_NE(score.undo().GetLastOperation(), nullptr);
            EXPECT_EQ(score.undo().GetLastOperation()->GetCaptionID(), c.caption);
            EXPECT_EQ(c.read(hit), c.newEnd);
            EXPECT_EQ(c.read(other), all ? c.newEnd : otherBefore);
            ASSERT_TRUE(score.undo().Undo());
            EXPECT_TRUE(SaveBytes(score.score()) == before);
            ASSERT_TRUE(score.undo().Redo());
            EXPECT_TRUE(SaveBytes(score.score()) == after);
        }
}

// What each kind's opener shows: title, value names, range, "%", the
// apply-to-all text and its first state, the option check box, the display
// name field and the order of the two values.
TEST_F(PropertiesTest, EachKindConfiguresTheValueDialogAsItsRowSays)
{
    struct Row
    {
        const char* name;
        // A span (its first piece is hit) or a symbol.
        std::function<std::pair<CLongChunkData*, CChunk*>()> make;
        void (CScoreContext::*command)();
        unsigned title;
        unsigned first;   // 0: the first value hidden
        unsigned second;
        int minimum;
        int maximum;
        bool percent;
        unsigned applyText;
        bool applyFirst;
        bool option;
        bool displayName;
        int order;        // 1 ascending, -1 descending, 0 none
    };
    using Made2 = std::pair<CLongChunkData*, CChunk*>;
    const Row rows[] = {
        {"slur", [&] { return Made2(Made([&] { return CSlurChunkData::Create(&s.op(), s.measureOf(0, 1), 3000, s.measureOf(0, 1), 8400); }), nullptr); },
         &CScoreContext::SlurProperties, 61480, 0, 61479, 10, 50, true, 61481, true, true, false, 0},
        {"crescendo", [&] { return Made2(Made([&] { return CCrescendoChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 12000, 1); }), nullptr); },
         &CScoreContext::CrescendoProperties, 61453, 61448, 61449, 10, 200, true, 61451, false, false, true, 1},
        {"decrescendo", [&] { return Made2(Made([&] { return CCrescendoChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 12000, 2); }), nullptr); },
         &CScoreContext::CrescendoProperties, 61454, 61448, 61449, 10, 200, true, 61452, false, false, true, -1},
        {"hairpin", [&] { return Made2(Made([&] { return CHairpinChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 15000, 1); }), nullptr); },
         &CScoreContext::HairpinProperties, 61450, 61448, 61449, 10, 200, true, 61447, false, false, false, 1},
        {"dynamic", [&] { return Made2(nullptr, Made([&] { return CDynaSymbolChunk::Create(&s.op(), s.measureOf(0, 0), 5, 3000); })); },
         &CScoreContext::DynaSymbolProperties, 61459, 0, 61461, 10, 127, false, 61460, true, false, true, 0},
        {"accelerando", [&] { return Made2(Made([&] { return CAccelerandoChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 12000, 3); }), nullptr); },
         &CScoreContext::AccelerandoProperties, 61463, 61466, 61465, 100, 400, true, 61462, false, false, true, 1},
        {"descelerando", [&] { return Made2(Made([&] { return CAccelerandoChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 12000, 4); }), nullptr); },
         &CScoreContext::AccelerandoProperties, 61464, 61466, 61465, 15, 100, true, 61462, false, false, true, -1},
        {"ritenuto", [&] { return Made2(Made([&] { return CAccelerandoChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 12000, 9); }), nullptr); },
         &CScoreContext::AccelerandoProperties, 63009, 61466, 61465, 15, 100, true, 61462, false, false, true, -1},
        {"tempo word", [&] { return Made2(nullptr, Made([&] { return CTempoSymbolChunk::Create(&s.op(), s.measureOf(0, 0), 5, 3000, s.NewID()); })); },
         &CScoreContext::TempoSymbolProperties, 61456, 0, 61455, 20, 400, false, 61458, true, true, true, 0},
    };
    const auto text = [](unsigned id) { return std::string(CString::LoadString_(id).GetString()); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [span, chunk] = row.make();
        if (span != nullptr)
            HitPiece(span);
        else
            Hit(chunk);
        host.shown.clear();
        host.dyna = {};
        (context.*row.command)();
        ASSERT_EQ(host.shown.size(), 1u);
        const DynaChunkPropValues& d = host.shown[0];
        EXPECT_EQ(std::string(d.title.GetString()), text(row.title));
        EXPECT_EQ(d.hideStartRow, row.first == 0);
        if (row.first != 0)
            EXPECT_EQ(std::string(d.startLabel.GetString()), text(row.first));
        EXPECT_EQ(std::string(d.endLabel.GetString()), text(row.second));
        EXPECT_EQ(d.sliderMinimum, row.minimum);
        EXPECT_EQ(d.sliderMaximum, row.maximum);
        EXPECT_EQ(d.percentSignsShown, row.percent);
        EXPECT_EQ(std::string(d.applyToAllText.GetString()), text(row.applyText));
        EXPECT_EQ(d.applyToAll, row.applyFirst);
        EXPECT_EQ(d.hideOption, !row.option);
        EXPECT_EQ(d.textFieldShown, row.displayName);
        EXPECT_EQ(d.keepEndAboveStart, row.order == 1);
        EXPECT_EQ(d.keepStartAboveEnd, row.order == -1);
    }
}

TEST_F(PropertiesTest, ACancelledDialogChangesNothingAndKeepsTheDefaults)
{
    CDynaSymbolChunk* mark = Made([&] { return CDynaSymbolChunk::Create(&s.op(), s.measureOf(0, 0), 5, 3000); });
    Hit(mark);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    host.dyna = [](DynaChunkPropValues& d) {
        d.endValue = 20;
        d.setAsDefault = true;
        return kCancel;
    };
    context.DynaSymbolProperties();
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(GetProfileDynaVal(5), GetDefaultDynaVal(5));
}

// --- Defaults ----------------------------------------------------------------

TEST_F(PropertiesTest, CrescendoDefaultsAreKeptInPercentAndNewSpansTakeThemInPerMille)
{
    CHairpinChunkData* hairpin =
        Made([&] { return CHairpinChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 15000, 1); });
    HitPiece((hairpin));
    host.dyna = [](DynaChunkPropValues& d) {
        d.startValue = 60;
        d.endValue = 140;
        d.setAsDefault = true;
        return kOK;
    };
    ExpectOneStep(44104, [&] { context.HairpinProperties(); });
    ASSERT_EQ(host.shown.size(), 1u);
    // Opened in percent with the crescendo's range and factory values.
    // Made under property 1028 = 100: 1000 per mille, shown as 100 percent.
    EXPECT_EQ(host.shown[0].startValue, 100);
    EXPECT_EQ(host.shown[0].factoryStart, 70);
    EXPECT_EQ(host.shown[0].factoryEnd, 130);
    EXPECT_EQ(host.shown[0].sliderMinimum, 10);
    EXPECT_EQ(host.shown[0].sliderMaximum, 200);
    EXPECT_TRUE(host.shown[0].keepEndAboveStart);
    EXPECT_EQ(owner.GetPropertyValue_int(1028), 60);
    EXPECT_EQ(owner.GetPropertyValue_int(1029), 140);
    EXPECT_EQ(hairpin->GetBeginPermill(), 600);
    EXPECT_EQ(hairpin->GetEndPermill(), 1400);
    const CHairpinChunkData fresh(1, kLongChunkCrescendo);
    EXPECT_EQ(fresh.GetBeginPermill(), 600);
    EXPECT_EQ(fresh.GetEndPermill(), 1400);
}

TEST_F(PropertiesTest, ResettingTheLineDefaultsStoresTheFactoryValues)
{
    struct Case
    {
        LongChunkSubType subType;
        unsigned startProperty;
        int start;
        int end;
    };
    for (const Case& c : {Case{CAccelerandoChunkData::kRitardando, 1051, 100, 50},
                          Case{CAccelerandoChunkData::kDecelerando, 1049, 100, 35},
                          Case{CAccelerandoChunkData::kAccelerando, 1047, 100, 150}}) {
        SCOPED_TRACE(c.subType);
        owner.SetHiddenPropertyValue_int(c.startProperty, 1);
        owner.SetHiddenPropertyValue_int(c.startProperty + 1, 1);
        CAccelerandoChunkData* line = Made([&] {
            return CAccelerandoChunkData::Create(&s.op(), s.measureOf(0, 0), 3000, s.measureOf(0, 0), 12000, c.subType);
        });
        HitPiece((line));
        host.dyna = [](DynaChunkPropValues& d) {
            d.defaultStart = d.factoryStart;
            d.defaultEnd = d.factoryEnd;
            d.resetPressed = true;
            return kOK;
        };
        context.AccelerandoProperties();
        EXPECT_EQ(owner.GetHiddenPropertyValue_int(c.startProperty), c.start);
        EXPECT_EQ(owner.GetHiddenPropertyValue_int(c.startProperty + 1), c.end);
        ASSERT_FALSE(host.shown.empty());
        EXPECT_EQ(host.shown.back().keepEndAboveStart, c.subType == CAccelerandoChunkData::kAccelerando);
    }
}

TEST_F(PropertiesTest, DynamicDefaultsAreStoredUnderTheTypeAndVolumesStayMidiVelocities)
{
    CDynaSymbolChunk* mark = Made([&] { return CDynaSymbolChunk::Create(&s.op(), s.measureOf(0, 0), 7, 3000); });
    Hit(mark);
    host.dyna = [](DynaChunkPropValues& d) {
        d.endValue = 99;
        d.setAsDefault = true;
        d.applyToAll = false;
        return kOK;
    };
    ExpectOneStep(44109, [&] { context.DynaSymbolProperties(); });
    EXPECT_EQ(owner.GetPropertyValue_int(kFirstDynamicVolumeProperty + 7), 99);
    EXPECT_EQ(mark->GetVolume(), 99);
    // Reset, then OK: the factory volume becomes the default.
    Hit(mark);
    host.dyna = [](DynaChunkPropValues& d) {
        d.defaultEnd = d.factoryEnd;
        d.resetPressed = true;
        return kOK;
    };
    context.DynaSymbolProperties();
    EXPECT_EQ(owner.GetPropertyValue_int(kFirstDynamicVolumeProperty + 7), GetDefaultDynaVal(7));
    // A default above the loudest velocity (the preference page allows up
    // to 200) opens as 127, and a volume typed above it is kept at 127.
    owner.SetPropertyValue_int(kFirstDynamicVolumeProperty + 7, 180);
    Hit(mark);
    host.dyna = [](DynaChunkPropValues& d) {
        d.endValue = 300;
        d.applyToAll = false;
        return kOK;
    };
    context.DynaSymbolProperties();
    ASSERT_FALSE(host.shown.empty());
    EXPECT_LE(host.shown.back().defaultEnd, 127);
    EXPECT_EQ(host.shown.back().sliderMaximum, 127);
    EXPECT_EQ(mark->GetVolume(), 127);
}

TEST_F(PropertiesTest, ATempoWordAtTheDefaultTempoOpensWithBackToDefaultAndStoresZero)
{
    CTempoSymbolChunk* word = Made([&] {
        CTempoSymbolChunk* made = CTempoSymbolChunk::Create(&s.op(), s.measureOf(0, 0), 3, 3000, s.NewID());
        made->SetValue(0);
        return made;
    });
    Hit(word);
    host.dyna = [](DynaChunkPropValues& d) {
        d.setAsDefault = true;
        d.applyToAll = false;
        return kOK;
    };
    context.TempoSymbolProperties();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].option);
    EXPECT_EQ(host.shown[0].endValue, s.score().GetDefaultTempoBPM());
    EXPECT_EQ(host.shown[0].factoryEnd, 90);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(1055), 0);
    EXPECT_EQ(word->GetTempoValue(), 0);
}

TEST_F(PropertiesTest, ProfileTempoAndDynamicReadersAnswerOutsideTheirTables)
{
    EXPECT_EQ(GetProfileDynaVal(16), 85);
    EXPECT_EQ(GetDefaultTempoVal(1), 30);
    EXPECT_EQ(GetDefaultTempoVal(8), 240);
    EXPECT_EQ(GetDefaultTempoVal(9), 0);
    EXPECT_EQ(GetDefaultTempoVal(10), 120);
    EXPECT_EQ(GetProfileTempoVal(0), 120);
    SetProfileTempoVal(9, 77);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(1067), 77);
    EXPECT_EQ(GetProfileTempoVal(9), 77);
    SetProfileTempoVal(12, 50);  // no property: nothing
    SetProfileDynaVal(3, 44);
    EXPECT_EQ(GetProfileDynaVal(3), 44);
}

// --- Grand staff -------------------------------------------------------------

TEST_F(PropertiesTest, TheGrandStaffCopyChangesInTheSameStepUnlessDynamicsStayOnTheActiveStaff)
{
    for (const bool activeOnly : {false, true}) {
        SCOPED_TRACE(activeOnly ? "active staff only" : "both staves");
        s.score().GetDocProperties()->SetPropertyValue_bool(8388, activeOnly);
        auto [upper, lower] = Made([&] {
            return std::pair(CDynaSymbolChunk::Create(&s.op(), s.measureOf(0, 0), 6, 2000),
                             CDynaSymbolChunk::Create(&s.op(), s.measureOf(1, 0), 6, 2000));
        });
        Hit(upper);
        const int lowerBefore = lower->GetVolume();
        host.dyna = [](DynaChunkPropValues& d) {
            d.endValue = 33;
            d.applyToAll = false;
            return kOK;
        };
        ExpectOneStep(44109, [&] { context.DynaSymbolProperties(); });
        EXPECT_EQ(upper->GetVolume(), 33);
        EXPECT_EQ(lower->GetVolume(), activeOnly ? lowerBefore : 33);

        auto [top, bottom] = Made([&] {
            return std::pair(
                CHairpinChunkData::Create(&s.op(), s.measureOf(0, 2), 3000, s.measureOf(0, 2), 15000, 2),
                CHairpinChunkData::Create(&s.op(), s.measureOf(1, 2), 3000, s.measureOf(1, 2), 15000, 2));
        });
        HitPiece((bottom));
        const int topBefore = top->GetBeginPermill();
        host.dyna = [](DynaChunkPropValues& d) {
            d.startValue = 180;
            d.endValue = 20;
            return kOK;
        };
        ExpectOneStep(44104, [&] { context.HairpinProperties(); });
        EXPECT_EQ(bottom->GetBeginPermill(), 1800);
        EXPECT_EQ(top->GetBeginPermill(), activeOnly ? topBefore : 1800);
    }
}

// --- The stem dialog and the signatures --------------------------------------

TEST_F(PropertiesTest, TheStemDialogChangesOnlyTheMarkingsTheSymbolCarries)
{
    // The bass's first half note has a tenuto and no staccato.
    CMeasure* measure = s.measureOf(1, 0);
    CStemChunk* stem = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk); event != nullptr && stem == nullptr)
            stem = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    ASSERT_NE(stem->GetArticulation().GetByte(CStemArticulation::kTenuto), 0);
    ASSERT_GT(stem->GetNotes().GetCount(), 0);
    CNoteChunk* note = stem->GetNotes().GetNoteOnPos(0);
    ASSERT_NE(note, nullptr);
    const int staccatoBefore = stem->GetParam(kStemParamStaccatoPercent);
    Hit(note);
    host.stem = [](StemPropValues& d) {
        d.parameters[StemPropValues::kTenuto] = 30 | 0x80;
        d.setAsDefault[StemPropValues::kTenuto] = true;
        d.parameters[StemPropValues::kStaccato] = 77;
        d.setAsDefault[StemPropValues::kStaccato] = true;
        return kOK;
    };
    ExpectOneStep(44164, [&] { context.NoteProperties(); });
    ASSERT_EQ(host.shownStem.size(), 1u);
    EXPECT_TRUE(host.shownStem[0].carries[StemPropValues::kTenuto]);
    EXPECT_FALSE(host.shownStem[0].carries[StemPropValues::kStaccato]);
    EXPECT_EQ(stem->GetParam(kStemParamTenutoPercent), 30 | 0x80);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(kTenutoProperty), 30 | 0x80);
    EXPECT_EQ(stem->GetParam(kStemParamStaccatoPercent), staccatoBefore);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(kStaccatoProperty), 0);
}

TEST_F(PropertiesTest, SignatureDialogsSetTheSignatureAsOneStep)
{
    CKeySignatureChunk* key = s.measureOf(0, 0)->GetKeySignature();
    ASSERT_NE(key, nullptr);
    Hit(key);
    host.key = [](KeySignaturePropValues& d) {
        EXPECT_EQ(d.index, 9);  // two sharps
        d.index = 4;            // three flats
        return kOK;
    };
    ExpectOneStep(44164, [&] { context.KeySignatureProperties(); });
    EXPECT_EQ(key->GetAccidentalCount(), 3);
    EXPECT_EQ(key->GetAccidentalKind(), 32);
    // A key is the instrument's: the other hand of the grand staff takes it
    // in the same step, as the key tool gives it.
    const CKeySignatureChunk* partner = s.measureOf(1, 0)->GetKeySignature();
    ASSERT_NE(partner, nullptr);
    EXPECT_NE(partner, key);
    EXPECT_EQ(partner->GetAccidentalCount(), 3);
    EXPECT_EQ(partner->GetAccidentalKind(), 32);

    CTimeSignatureChunk* time = s.system(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    Hit(time);
    host.time = [](TimeSignaturePropValues& d) {
        d.numerator = 3;
        d.denominator = 8;
        return kOK;
    };
    ExpectOneStep(44164, [&] { context.TimeSignatureProperties(); });
    EXPECT_EQ(time->GetNumerator(), 3);
    EXPECT_EQ(time->GetDenominator(), 8);
}

TEST_F(PropertiesTest, ACommonTimeSignOpensAsFourOverNoneAndCutTimeIsStoredSo)
{
    CTimeSignatureChunk* time = s.system(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    Made([&] {
        time->SetNumDenom(&s.op(), 4, 0, true);
        return 0;
    });
    Hit(time);
    int opened = -1;
    host.time = [&](TimeSignaturePropValues& d) {
        opened = d.denominator;
        d.numerator = 2;
        d.denominator = 0;
        return kOK;
    };
    ExpectOneStep(44164, [&] { context.TimeSignatureProperties(); });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(time->GetNumerator(), 2);
    EXPECT_EQ(time->GetDenominator(), 0);
}

TEST_F(PropertiesTest, TheBarlineDialogIsOfferedWhatTheBarlineAllowsAndWritesItsValuesAsOneStep)
{
    struct Case
    {
        const char* name;
        int system;
        int type;
        bool playAsWritten;
        bool lockEnabled;
        bool splitEnabled;
        int repeatAllowed;
    };
    const Case cases[] = {
        {"closing repeat inside the line", 1, 5, false, true, true, 0},
        {"opening repeat inside the line", 2, 4, false, true, true, 1},
        {"the line's first barline", 0, 1, false, true, false, 0},
        {"measures played as written", 1, 1, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBarlineChunk* barline = s.system(c.system)->GetBegBarline();
        ASSERT_NE(barline, nullptr);
        Made([&] {
            barline->SetProperty(&s.op(), kBarlineParamType, c.type);
            barline->SetProperty(&s.op(), 1, 0);
            barline->SetProperty(&s.op(), 2, 7);
            return 0;
        });
        if (IPropertiesOwner* document = s.score().GetDocProperties())
            document->SetPropertyValue_int(8321, c.playAsWritten ? 1 : 0);
        const bool lockedBefore = s.system(c.system)->LockToTimeSignature();
        Hit(barline);
        host.shownBarline.clear();
        host.barline = [](BarlinePropValues& d) {
            d.lockIndex = 1;
            d.hidden = true;
            d.property3Index = 3;
            return kOK;
        };
        ExpectOneStep(44164, [&] { context.BarlineProperties(); });
        ASSERT_EQ(host.shownBarline.size(), 1u);
        const BarlinePropValues& shown = host.shownBarline[0];
        EXPECT_EQ(shown.lockEnabled, c.lockEnabled);
        EXPECT_EQ(shown.splitEnabled, c.splitEnabled);
        EXPECT_EQ(shown.leftRepeat, c.repeatAllowed);
        // A page-layout value other than 1 or 2 opens as "Default".
        EXPECT_EQ(shown.property2Index, 0);
        EXPECT_EQ(barline->GetProperty(1), 1);
        EXPECT_EQ(barline->GetProperty(2), 0);
        EXPECT_EQ(barline->GetProperty(3), 5);
        EXPECT_EQ(s.system(c.system)->LockToTimeSignature(), c.lockEnabled ? false : lockedBefore);
        if (IPropertiesOwner* document = s.score().GetDocProperties())
            document->SetPropertyValue_int(8321, 0);
    }
}

TEST_F(PropertiesTest, SplittingAtABarlineInsideTheLineIsOneStep)
{
    CBarlineChunk* barline = s.system(1)->GetBegBarline();
    ASSERT_NE(barline, nullptr);
    Hit(barline);
    const int indentBefore = s.system(1)->GetFavouriteSystemParam(CSystem::kLeftIndent);
    host.barline = [](BarlinePropValues& d) {
        d.split = true;
        return kOK;
    };
    ExpectOneStep(44164, [&] { context.BarlineProperties(); });
    EXPECT_NE(s.system(1)->GetFavouriteSystemParam(CSystem::kLeftIndent), indentBefore);
}

TEST_F(PropertiesTest, EndingsArpeggiosTrillsAndTupletsChangeAsOneStepAndCancelRecordsNothing)
{
    CBarlineChunk* barline = s.system(1)->GetBegBarline();
    host.ending = [](uint32_t& mask) {
        mask = 3;
        return kOK;
    };
    ExpectOneStep(44122, [&] { context.InsertBarlineAltRepeat(barline); });
    EXPECT_EQ(barline->GetAltRepeatNum(), 3u);

    CVerticalEventChunk* chord = nullptr;
    for (CMeasureChunk* chunk : s.measureOf(0, 0)->GetChunks())
        if (chord == nullptr)
            chord = dynamic_cast<CVerticalEventChunk*>(chunk);
    ASSERT_NE(chord, nullptr);
    CArpeggioChunk* arpeggio = Made([&] { return CArpeggioChunk::InsertArpeggio(&s.op(), chord, 0); });
    ASSERT_NE(arpeggio, nullptr);
    // The arpeggio's hit rectangle as the click leaves it.
    CStaffRect arpeggioRect;
    arpeggioRect.SetChunk(arpeggio);
    context.m_pCurRect = &arpeggioRect;
    host.arpeggio = [](ArpeggioPropValues& d) {
        d.value = 64;
        return kOK;
    };
    ExpectOneStep(44163, [&] { context.ArpeggioProperties(); });
    EXPECT_EQ(arpeggio->GetSpread(), 64);

    CTrillChunkData* trill = Made([&] {
        return CTrillChunkData::Create(&s.op(), s.measureOf(0, 1), 3000, s.measureOf(0, 1), 12000);
    });
    HitPiece(trill);
    int opened = -1;
    host.trill = [&](TrillPropValues& d) {
        opened = d.value;
        d.value = 32;
        return kOK;
    };
    ExpectOneStep(44107, [&] { context.TrillProperties(); });
    EXPECT_EQ(trill->GetValue() & 0x3F, 32);
    EXPECT_GE(opened, 0);
    EXPECT_LE(opened, 0x3F);

    // Two tuplets of 5:4: "All symbols" relabels both.
    CTupletChunkData* first = Made([&] {
        return CTupletChunkData::Create(&s.op(), s.measureOf(0, 1), 2000, s.measureOf(0, 1), 9000);
    });
    CTupletChunkData* second = Made([&] {
        return CTupletChunkData::Create(&s.op(), s.measureOf(1, 2), 2000, s.measureOf(1, 2), 9000);
    });
    Made([&] {
        second->SetData(&s.op(), 5, 4, CString("5"));
        return 0;
    });
    HitPiece(first);
    host.tuplet = [](TupletPropValues& d) {
        d.first = 5;
        d.second = 4;
        d.singleNumber = false;
        d.allTuplets = 1;
        return kOK;
    };
    ExpectOneStep(44164, [&] { context.TupletProperties(); });
    EXPECT_STREQ(first->GetText().GetString(), "5:4");
    EXPECT_STREQ(second->GetText().GetString(), "5:4");

    // Cancel in each: nothing recorded, nothing changed.
    host.ending = [](uint32_t& mask) {
        mask = 255;
        return kCancel;
    };
    host.arpeggio = [](ArpeggioPropValues& d) {
        d.value = 0;
        return kCancel;
    };
    host.trill = [](TrillPropValues& d) {
        d.value = 1;
        return kCancel;
    };
    host.tuplet = [](TupletPropValues& d) {
        d.first = 7;
        return kCancel;
    };
    host.barline = [](BarlinePropValues& d) {
        d.hidden = false;
        return kCancel;
    };
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    context.InsertBarlineAltRepeat(barline);
    context.m_pCurRect = &arpeggioRect;
    context.ArpeggioProperties();
    HitPiece(trill);
    context.TrillProperties();
    HitPiece(first);
    context.TupletProperties();
    Hit(barline);
    context.BarlineProperties();
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    EXPECT_TRUE(SaveBytes(s.score()) == before);
}

// --- The click ----------------------------------------------------------------

TEST_F(PropertiesTest, TheArrowToolsClickOpensTheDialogOfTheSymbolUnderTheMouse)
{
    CDynaSymbolChunk* mark = Made([&] { return CDynaSymbolChunk::Create(&s.op(), s.measureOf(0, 2), 4, 9000); });
    CEMFPalettes::GetInstance()->Flags(0xFFFFFFFF, CEMFPalettes::kModeArrow);
    Hit(mark);
    CStaffRect* rect = mark->GetSingleStaffRect();
    CScoreDC& dc = context.GetPagesDC();
    dc.SetCurrentStaff(rect->m_pStaff);
    const int y = dc.GetScaledPosForPitch(((rect->m_nTop + rect->m_nBottom) / 2 / 256) | CScoreDC::kSelectorOwn);
    const int x = rect->m_pStaff->GetOriginX() + (rect->m_nLeft + rect->m_nRight) / 2;
    CPointEx point(CPoint(x, y), CPoint(x, y));
    context.FindActiveOnPage(point, false, 0);
    ASSERT_EQ(context.m_pCurRect != nullptr ? context.m_pCurRect->GetChunk() : nullptr, mark);
    EXPECT_TRUE(context.PropertiesButtonClick(point));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].hideStartRow);
    EXPECT_EQ(host.shown[0].endValue, mark->GetVolume());
}

// --- Staff dialogs -------------------------------------------------------------

TEST_F(PropertiesTest, StaffPropertiesRunAsAWorkerTaskUnderTheBusyMark)
{
    CSyncProgressScope sync;
    CStaff* bass = s.manager().GetStaffRef(1);
    CENFSystem* line = context.GetCurrentSystem();
    ASSERT_NE(line, nullptr);
    CStaffPropRect* marker = line->FindPropStaffRect(bass);
    ASSERT_NE(marker, nullptr);
    host.staff = [](StaffPropValues& d) {
        d.typeChanged = true;
        d.kind = 1;  // percussion
        d.lines = 1;
        d.bottomPitch = 0x8000;
        d.typeValue = 0;
        d.scope = 1;
        return kOK;
    };
    ExpectOneStep(44151, [&] { context.StaffProperties(marker, false); });
    EXPECT_TRUE(bass->IsPercussionStaff());
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
    ASSERT_EQ(host.shownStaff.size(), 1u);
    EXPECT_EQ(host.shownStaff[0].kind, 0);
    EXPECT_EQ(host.shownStaff[0].measuresPerSystem, 4);

    // While another task runs, nothing opens.
    host.otherTask = true;
    Settle();
    context.StaffProperties(context.GetCurrentSystem()->FindPropStaffRect(bass), false);
    EXPECT_EQ(host.shownStaff.size(), 1u);
    host.otherTask = false;

    // The spacing answer posts the spacing command and changes nothing.
    const unsigned recorded = s.undo().GetUndoStackLength();
    host.staff = [](StaffPropValues&) { return CScoreContext::kStaffDialogSpacing; };
    Settle();
    context.StaffProperties(context.GetCurrentSystem()->FindPropStaffRect(bass), true);
    EXPECT_EQ(host.posted, (std::vector<unsigned>{CScoreContext::kSpacingCommand}));
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    ASSERT_EQ(host.shownStaff.size(), 2u);
    EXPECT_TRUE(host.shownStaff[1].staffTypeChoice);
    EXPECT_EQ(host.shownStaff[1].tablatureKind, 1);
}

TEST_F(PropertiesTest, TheMasterPercussionMapGivesEveryPercussionStaffTheKit)
{
    CSyncProgressScope sync;
    for (int staff = 0; staff < 2; ++staff)
        s.manager().GetStaffRef(staff)->MakePercussionStaff(nullptr, nullptr);
    Settle();
    host.drums = [](DrumSetValues& d) {
        d.drumSet.SetWithSwap(5, 12, 40);
        return kOK;
    };
    const unsigned recorded = s.undo().GetUndoStackLength();
    context.MasterPercussionMap();
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + 2);
    for (int staff = 0; staff < 2; ++staff)
        EXPECT_EQ(s.manager().GetStaffRef(staff)->GetDrumSet().GetEntry(5, 12), 40);
    EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace qn::test
