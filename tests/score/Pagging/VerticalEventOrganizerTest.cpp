// The arrangement inside one vertical event: offsets of stems and rests in
// quarters of a head, the rows they reserve, the accidental columns, and
// that an undone edit gives the event back exactly the places it had.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Pagging/VerticalEventOrganizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Pitch words on the own staff: the bottom line and the middle line.
constexpr int kLine1 = 0x88000;
constexpr int kLine3 = 0x88004;
constexpr int kDownHeight = -1792;

enum class Kind
{
    kUp,
    kDown,
    kRest
};

// One voice slot: a stem up or down with its notes (pitch, accidental), or
// a rest at the pitch of its first "note".
struct Voice
{
    Kind kind;
    ENF_DURATION value;
    std::vector<std::pair<int, unsigned char>> notes;
    int priority = 0;  // 0: the default (voice + 1)
};

CDurationChunk* AddVoice(ChunkScore& s, CVerticalEventChunk* event, int slot, const Voice& voice)
{
    CDurationChunk* chunk = nullptr;
    if (voice.kind == Kind::kRest) {
        CRestChunk* rest = s.AddRestTo(event, slot, voice.value);
        rest->SetBasePitchDirect(voice.notes.front().first);
        chunk = rest;
    } else {
        CStemChunk* stem = s.AddStem(event, slot, voice.value);
        if (voice.kind == Kind::kDown)
            stem->SetStemHeightDirect(kDownHeight);
        for (const auto& [pitch, accidental] : voice.notes)
            s.AddNote(stem, pitch, accidental);
        chunk = stem;
    }
    if (voice.priority != 0)
        chunk->SetDrawPriorityDirect(voice.priority);
    return chunk;
}

CVerticalEventChunk* Build(ChunkScore& s, const std::vector<Voice>& voices)
{
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 16384);
    for (std::size_t slot = 0; slot < voices.size(); ++slot)
        AddVoice(s, event, static_cast<int>(slot), voices[slot]);
    return event;
}

std::vector<int> Shifts(const CVerticalEventChunk* event)
{
    std::vector<int> shifts;
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
        if (const CDurationChunk* chunk = event->GetVoiceChunk(voice))
            shifts.push_back(chunk->GetShift());
    return shifts;
}

// "pitch:position" of the accidental of every note that has one, voice by
// voice, lowest note first.
std::vector<std::string> AccidentalPositions(const CVerticalEventChunk* event)
{
    std::vector<std::string> positions;
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        const CDurationChunk* chunk = event->GetVoiceChunk(voice);
        if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
            continue;
        for (const CNoteChunk* note : static_cast<const CStemChunk*>(chunk)->GetNotes().GetList())
            if (note->GetAccidental() != kAccidentalNone)
                positions.push_back(std::to_string(note->GetPitch() - kLine1) + ":" +
                                    std::to_string(note->GetAccidentalShift()));
    }
    return positions;
}

// The right edges of the rows from `from` to `to` after the organizer has
// placed every chunk.
std::vector<int> RowEdges(CVerticalEventChunk* event, int from, int to)
{
    CVerticalEventOrganizer organizer(event);
    organizer.PrepareChunkList();
    EXPECT_TRUE(organizer.CalculateMinMaxPitch());
    for (CDurationChunk* chunk : organizer.GetChunkList()) {
        if (chunk->GetType() == CStemChunk::kType)
            organizer.ManageStem(static_cast<CStemChunk*>(chunk));
        else
            organizer.ManageRest(static_cast<CRestChunk*>(chunk));
    }
    std::vector<int> edges;
    for (int pitch = from; pitch <= to; ++pitch)
        edges.push_back(organizer.GetRowRightEdge(pitch));
    return edges;
}

std::vector<std::pair<int, unsigned char>> Plain(std::initializer_list<int> pitches)
{
    std::vector<std::pair<int, unsigned char>> notes;
    for (int pitch : pitches)
        notes.emplace_back(pitch, kAccidentalNone);
    return notes;
}

struct ShiftCase
{
    const char* name;
    std::vector<Voice> voices;
    std::vector<int> shifts;
};

TEST(VerticalEventOrganizer, LaterVoicesMoveRightOfWhatEarlierOnesHold)
{
    const ShiftCase cases[] = {
        {"one stem stays at 0", {{Kind::kUp, kQuarter, Plain({kLine3})}}, {0}},
        // The down stem's head reserves a head width around it; the up
        // stem's head a second above stands in that row.
        {"up a second above a down stem",
         {{Kind::kDown, kQuarter, Plain({kLine3})}, {Kind::kUp, kQuarter, Plain({kLine3 + 1})}},
         {0, 4}},
        // An up stem reserves only its line: the down stem clears it by one.
        {"down a second below an up stem",
         {{Kind::kUp, kQuarter, Plain({kLine3})}, {Kind::kDown, kQuarter, Plain({kLine3 - 1})}},
         {0, 1}},
        // With the lower draw priority the second voice goes first.
        {"draw priority orders the placement",
         {{Kind::kDown, kQuarter, Plain({kLine3}), 2}, {Kind::kUp, kQuarter, Plain({kLine3 + 1}), 1}},
         {1, 0}},
        {"rest beside a quarter", {{Kind::kUp, kQuarter, Plain({kLine3})}, {Kind::kRest, kQuarter, Plain({kLine3})}},
         {0, 1}},
        // The eighth's flag keeps six quarters in rows 6 to 10.
        {"rest beside an unbeamed eighth",
         {{Kind::kUp, kEighth, Plain({kLine3})}, {Kind::kRest, kQuarter, Plain({kLine3 + 4})}},
         {0, 6}},
        {"rest beside a quarter in the flag's rows",
         {{Kind::kUp, kQuarter, Plain({kLine3})}, {Kind::kRest, kQuarter, Plain({kLine3 + 4})}},
         {0, 1}},
        // A chord with a second keeps 8 on the rows around its far head.
        {"down stem under a chord with a second",
         {{Kind::kUp, kQuarter, Plain({kLine3, kLine3 + 1})}, {Kind::kDown, kQuarter, Plain({kLine3 - 1})}},
         {0, 8}},
        {"down stem under a plain note",
         {{Kind::kUp, kQuarter, Plain({kLine3})}, {Kind::kDown, kQuarter, Plain({kLine3 - 1})}},
         {0, 1}},
        {"three voices",
         {{Kind::kDown, kQuarter, Plain({kLine3})},
          {Kind::kUp, kQuarter, Plain({kLine3 + 1})},
          {Kind::kRest, kQuarter, Plain({kLine3 + 4})}},
         {0, 4, 5}},
        // Far apart nothing collides.
        {"voices far apart",
         {{Kind::kUp, kQuarter, Plain({kLine3 + 2})}, {Kind::kDown, kQuarter, Plain({kLine1 - 10})}},
         {0, 0}},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVerticalEventChunk* event = Build(s, c.voices);
        EXPECT_EQ(Shifts(event), c.shifts);
        // A fresh run over the same content gives the same places.
        CVerticalEventOrganizer(event).Organize();
        EXPECT_EQ(Shifts(event), c.shifts);
    }
}

struct RowCase
{
    const char* name;
    Voice voice;
    int from;
    std::vector<int> edges;  // rows from `from` up
};

TEST(VerticalEventOrganizer, StemsReserveTheirLineHeadsAndFlags)
{
    const RowCase cases[] = {
        // The line from the head to one row above the stem's end.
        {"up quarter", {Kind::kUp, kQuarter, Plain({kLine3})}, kLine3 - 2, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
        // The far head of the second: 4 more on the three rows around it.
        {"up quarter with a second",
         {Kind::kUp, kQuarter, Plain({kLine3, kLine3 + 1})},
         kLine3 - 2,
         {0, 0, 8, 8, 8, 5, 5, 5, 5, 5, 5, 5, 0}},
        {"down quarter", {Kind::kDown, kQuarter, Plain({kLine3})}, kLine3 - 8, {0, 1, 1, 1, 1, 1, 1, 4, 4, 4, 0}},
        // The flag rows: 6 beyond the stem.
        {"up eighth", {Kind::kUp, kEighth, Plain({kLine3})}, kLine3 - 1, {0, 1, 1, 6, 6, 6, 6, 6, 1, 1, 0}},
        {"down eighth",
         {Kind::kDown, kEighth, Plain({kLine3 + 4})},
         kLine3 - 4,
         {0, 1, 6, 6, 6, 6, 6, 4, 4, 4, 0}},
        // A 32nd's flags reach its head: they stop one row below it.
        {"down 32nd",
         {Kind::kDown, k32nd, Plain({kLine3 + 4})},
         kLine3 - 4,
         {0, 1, 6, 6, 6, 6, 6, 6, 4, 4, 0}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVerticalEventChunk* event = Build(s, {c.voice});
        EXPECT_EQ(RowEdges(event, c.from, c.from + static_cast<int>(c.edges.size()) - 1), c.edges);
    }
}

TEST(VerticalEventOrganizer, ABeamedEighthReservesNoFlag)
{
    ChunkScore s;
    CVerticalEventChunk* first = Build(s, {{Kind::kUp, kEighth, Plain({kLine3})}});
    CVerticalEventChunk* second = s.AddEvent(s.measure(), 24000);
    CStemChunk* other = static_cast<CStemChunk*>(AddVoice(s, second, 0, {Kind::kUp, kEighth, Plain({kLine3})}));
    auto* stem = static_cast<CStemChunk*>(first->GetVoiceChunk(0));
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
    beam->AssociateDirect(stem);
    beam->AssociateDirect(other);
    ASSERT_FALSE(stem->HasFlags());
    for (int edge : RowEdges(first, kLine1 - 8, kLine1 + 24))
        EXPECT_LE(edge, 1);
}

TEST(VerticalEventOrganizer, ADownStemThatMayShareHeadsIsPlacedBeforeTheUpStem)
{
    struct Case
    {
        bool overlap;
        std::vector<int> order;  // voices in placement order
        std::vector<int> shifts;
    };
    // With shared heads allowed the down stem goes first and the up stem's
    // head, passed over, moves one beyond the shared row; without, the
    // down stem clears the up stem's line.
    const Case cases[] = {{true, {1, 0}, {5, 0}}, {false, {0, 1}, {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlap);
        ChunkScore s;
        // After the document, which puts its own link in place; the
        // setting is a switch.
        ScopedDocProperties properties({});
        IPropertiesOwner* settings = s.score().GetDocProperties();
        ASSERT_NE(settings, nullptr);
        settings->CreateItem_bool(CNoteChunk::kOverlapSetting, false, c.overlap);
        settings->SetPropertyValue_bool(CNoteChunk::kOverlapSetting, c.overlap);
        CVerticalEventChunk* event =
            Build(s, {{Kind::kUp, kQuarter, Plain({kLine3})}, {Kind::kDown, kQuarter, Plain({kLine3})}});
        auto* up = static_cast<CStemChunk*>(event->GetVoiceChunk(0));
        auto* down = static_cast<CStemChunk*>(event->GetVoiceChunk(1));
        ASSERT_EQ(up->CanOverlapWith(down), c.overlap);
        CVerticalEventOrganizer organizer(event);
        organizer.PrepareChunkList();
        std::vector<int> order;
        for (const CDurationChunk* chunk : organizer.GetChunkList())
            order.push_back(chunk->GetVoice());
        EXPECT_EQ(order, c.order);
        organizer.Organize();
        EXPECT_EQ(Shifts(event), c.shifts);
    }
}

struct AccidentalCase
{
    const char* name;
    std::vector<Voice> voices;
    std::vector<std::string> positions;  // "steps above the bottom line:position"
};

TEST(VerticalEventOrganizer, AccidentalsTakeColumnsFromTheChordLeftwards)
{
    constexpr unsigned char kSharp = kAccidentalSharp;
    const AccidentalCase cases[] = {
        {"one sharp just left of its head", {{Kind::kUp, kQuarter, {{kLine3, kSharp}}}}, {"4:-1"}},
        // A third apart they overlap: the upper one next to the chord.
        {"a third", {{Kind::kUp, kQuarter, {{kLine1 + 2, kSharp}, {kLine1 + 4, kSharp}}}}, {"2:-5", "4:-1"}},
        {"three thirds",
         {{Kind::kUp, kQuarter, {{kLine1, kSharp}, {kLine1 + 2, kSharp}, {kLine1 + 4, kSharp}}}},
         {"0:-9", "2:-5", "4:-1"}},
        // Far enough apart they share a pass and a column.
        {"an octave", {{Kind::kUp, kQuarter, {{kLine1, kSharp}, {kLine1 + 7, kSharp}}}}, {"0:-1", "7:-1"}},
        {"a sixth", {{Kind::kUp, kQuarter, {{kLine1, kSharp}, {kLine1 + 5, kSharp}}}}, {"0:-1", "5:-1"}},
        {"a fifth", {{Kind::kUp, kQuarter, {{kLine1, kSharp}, {kLine1 + 4, kSharp}}}}, {"0:-5", "4:-1"}},
        // Sizes by kind: a flat (4 above, 2 below, 3 wide) under a natural.
        {"flat under a natural",
         {{Kind::kUp, kQuarter, {{kLine1 + 2, kAccidentalFlat}, {kLine1 + 4, kAccidentalNatural}}}},
         {"2:-4", "4:-1"}},
        // The far head of a second has the larger left offset: placed first.
        {"a second", {{Kind::kUp, kQuarter, {{kLine3, kSharp}, {kLine3 + 1, kSharp}}}}, {"4:-5", "5:-1"}},
        {"two voices",
         {{Kind::kDown, kQuarter, {{kLine3, kSharp}}}, {Kind::kUp, kQuarter, {{kLine3 + 1, kSharp}}}},
         {"4:-5", "5:-1"}},
        // A kind without sizes covers no row: it stays at its head.
        {"no size", {{Kind::kUp, kQuarter, {{kLine3, kAccidentalParenthesis}}}}, {"4:-1"}},
    };
    for (const AccidentalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVerticalEventChunk* event = Build(s, c.voices);
        EXPECT_EQ(AccidentalPositions(event), c.positions);
    }
}

// A damaged file may carry pitch words at the ends of the int range: the
// accidentals of a chord there take the columns they take on the staff.
// (The chord keeps a plain note on the staff, as a chord whose rows all lie
// outside the window is not arranged at all.)
TEST(VerticalEventOrganizer, AccidentalsAtTheEndsOfTheIntRangeTakeTheColumnsTheyTakeOnTheStaff)
{
    const auto shifts = [](int base, std::initializer_list<int> steps) {
        ChunkScore s;
        std::vector<std::pair<int, unsigned char>> notes{{kLine3, kAccidentalNone}};
        for (int step : steps)
            notes.emplace_back(base + step, kAccidentalSharp);
        CVerticalEventChunk* event = Build(s, {{Kind::kUp, kQuarter, notes}});
        std::vector<int> found;
        for (const CNoteChunk* note : static_cast<const CStemChunk*>(event->GetVoiceChunk(0))->GetNotes().GetList())
            if (note->GetAccidental() != kAccidentalNone)
                found.push_back(note->GetAccidentalShift());
        return found;
    };
    struct Case
    {
        const char* name;
        int base;
    };
    const Case cases[] = {{"top", INT_MAX - 4}, {"bottom", INT_MIN}};
    constexpr int kOnTheStaff = kLine1 + 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shifts(c.base, {2, 4}), (std::vector<int>{-5, -1}));
        EXPECT_EQ(shifts(c.base, {2, 4}), shifts(kOnTheStaff, {2, 4}));
        EXPECT_EQ(shifts(c.base, {0, 2, 4}), shifts(kOnTheStaff, {0, 2, 4}));
        EXPECT_EQ(shifts(c.base, {0, 4}), shifts(kOnTheStaff, {0, 4}));
    }
}

TEST(VerticalEventOrganizer, NotesOfOnePitchInTwoVoicesShareOneRecord)
{
    ChunkScore s;
    CVerticalEventChunk* event = Build(s, {{Kind::kDown, kQuarter, {{kLine3, kAccidentalSharp}}},
                                           {Kind::kUp, kQuarter, {{kLine3, kAccidentalFlat}}}});
    CVerticalEventOrganizer organizer(event);
    organizer.Organize();
    ASSERT_EQ(organizer.GetAccidentals().size(), 1u);
    const CVerticalEventOrganizer::VEOAccidentalData& data = organizer.GetAccidentals().front();
    EXPECT_EQ(data.pitch, kLine3);
    // The larger extents and width of sharp (3, 3, 4) and flat (4, 2, 3),
    // the smaller left offset of the two heads.
    EXPECT_EQ(data.above, 4);
    EXPECT_EQ(data.below, 3);
    EXPECT_EQ(data.width, 4);
    EXPECT_EQ(data.leftOffset, 0);
    const std::vector<int> shifts = Shifts(event);
    ASSERT_EQ(shifts.size(), 2u);
    EXPECT_GT(shifts[1], 0) << "the up stem's head stands beside the down stem's";
    EXPECT_EQ(AccidentalPositions(event), (std::vector<std::string>{"4:-1", "4:-1"}));
}

TEST(VerticalEventOrganizer, MergingAndOrderingOfAccidentalRecords)
{
    using Data = CVerticalEventOrganizer::VEOAccidentalData;
    ChunkScore s;
    CVerticalEventOrganizer organizer(s.AddEvent(s.measure(), 1000));
    // Pitch, left offset, above, below, width.
    const auto record = [](int pitch, int left, int above, int below, int width) {
        Data data;
        data.pitch = pitch;
        data.leftOffset = left;
        data.above = above;
        data.below = below;
        data.width = width;
        return data;
    };
    const Data sharp = record(kLine3, 4, 3, 3, 4);
    const Data flat = record(kLine3, 1, 4, 2, 3);
    const Data other = record(kLine3 + 2, 4, 3, 3, 4);
    organizer.AddAccidental(sharp);
    organizer.AddAccidental(flat);
    organizer.AddAccidental(other);
    ASSERT_EQ(organizer.GetAccidentals().size(), 2u);
    const Data& merged = organizer.GetAccidentals().front();
    EXPECT_EQ(merged.leftOffset, 1);
    EXPECT_EQ(merged.above, 4);
    EXPECT_EQ(merged.below, 3);
    EXPECT_EQ(merged.width, 4);

    struct Order
    {
        const char* name;
        Data a, b;
        bool aFirst;
    };
    Data left = sharp;
    left.leftOffset = 0;
    Data right = left;
    right.rightColumn = true;
    Data higher = left;
    higher.pitch = kLine3 + 1;
    const Order orders[] = {
        {"larger left offset first", sharp, left, true},
        {"right-hand column first", right, left, true},
        {"higher pitch first", higher, left, true},
        {"offset before column", sharp, right, true},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(CVerticalEventOrganizer::AccidentalSorter(o.a, o.b), o.aFirst);
        EXPECT_EQ(CVerticalEventOrganizer::AccidentalSorter(o.b, o.a), !o.aFirst);
    }
    Data early = sharp;
    early.priority = 0;
    Data late = sharp;
    late.priority = 1;
    EXPECT_TRUE(CVerticalEventOrganizer::AccidentalPrioritySorter(early, late));
    EXPECT_FALSE(CVerticalEventOrganizer::AccidentalPrioritySorter(late, early));
}

TEST(VerticalEventOrganizer, AStemWithoutNotesLeavesEveryOffsetAtZeroAndTheAccidentalsAlone)
{
    ChunkScore s;
    CVerticalEventChunk* event = Build(s, {{Kind::kUp, kQuarter, {{kLine3, kAccidentalSharp}}}});
    ASSERT_NE(s.AddStem(event, 1), nullptr);
    CDurationChunk* chunk = event->GetVoiceChunk(0);
    CNoteChunk* note = static_cast<CStemChunk*>(chunk)->GetFirstNote();
    chunk->SetShift(7);
    note->SetAccidentalShift(3);
    CVerticalEventOrganizer(event).Organize();
    EXPECT_EQ(chunk->GetShift(), 0);
    EXPECT_EQ(note->GetAccidentalShift(), 3);
    // An empty event: nothing to do.
    CVerticalEventOrganizer(s.AddEvent(s.measure(), 30000)).Organize();
    CVerticalEventOrganizer(nullptr).Organize();
}

TEST(VerticalEventOrganizer, RowsStayInsideTheirWindow)
{
    // Notes far above and below the window: the rows are cut at its edges
    // and the arrangement still runs.
    ChunkScore s;
    CVerticalEventChunk* event = Build(s, {{Kind::kUp, kQuarter, {{0x88400, kAccidentalSharp}}},
                                           {Kind::kDown, kQuarter, {{0x87C00, kAccidentalFlat}}}});
    CVerticalEventOrganizer organizer(event);
    organizer.Organize();
    EXPECT_EQ(organizer.GetLowestRow(), CVerticalEventOrganizer::kLowestRowLimit);
    EXPECT_EQ(organizer.GetHighestRow(), CVerticalEventOrganizer::kHighestRowLimit);
    EXPECT_EQ(organizer.GetRowRightEdge(CVerticalEventOrganizer::kLowestRowLimit - 1), -1);
    EXPECT_EQ(organizer.GetRowRightEdge(CVerticalEventOrganizer::kHighestRowLimit), -1);
    EXPECT_EQ(AccidentalPositions(event), (std::vector<std::string>{"1024:-1", "-1024:-1"}));
}

// The drawing takes the offsets: the up stem of the second voice stands a
// head right of the down stem, its accidental a quarter left of the event.
TEST(VerticalEventOrganizer, TheDrawingStandsWhereTheOffsetsSay)
{
    CStaffRectPool pool;
    ChunkScore s;
    CENFStaff line;
    line.m_nLineDistance = 609;
    CVerticalEventChunk* event =
        Build(s, {{Kind::kDown, kQuarter, Plain({kLine3})}, {Kind::kUp, kQuarter, {{kLine3 + 1, kAccidentalSharp}}}});
    const int eventX = event->GetCurrentPos();
    const int eventRect = pool.TakeFree();
    pool.Get(eventRect)->Set(event, eventX, kLine3 * 256, eventX, kLine3 * 256, eventX);
    pool.Get(eventRect)->m_pStaff = &line;
    event->AddRect(&pool, eventRect);
    auto* down = static_cast<CStemChunk*>(event->GetVoiceChunk(0));
    auto* up = static_cast<CStemChunk*>(event->GetVoiceChunk(1));
    ASSERT_EQ(Shifts(event), (std::vector<int>{0, 4}));
    std::vector<int> list;
    down->CalculateChunkRectangles(&pool, eventRect, 609, 0, list);
    up->CalculateChunkRectangles(&pool, eventRect, 609, 0, list);
    RecordingDC dc;
    down->Draw(&dc, nullptr, 0, true);
    up->Draw(&dc, nullptr, 0, true);
    const int head = 609 * 9 / 8;  // 685
    std::vector<std::string> wanted = {
        "stem " + std::to_string(eventX),
        "stem " + std::to_string(eventX + head + head),
        "accidental " + std::to_string(eventX - head / 4) + " " + std::to_string(kLine3 + 1),
    };
    std::vector<std::string> found;
    for (const std::string& call : dc.calls) {
        // The kind with its x, and for an accidental its pitch.
        const std::size_t kind = call.find(' ');
        const std::size_t x = call.find(' ', kind + 1);
        if (call.compare(0, kind, "stem") == 0)
            found.push_back(call.substr(0, x));
        else if (call.compare(0, kind, "accidental") == 0)
            found.push_back(call.substr(0, call.find(' ', x + 1)));
    }
    EXPECT_EQ(found, wanted);
}

// --- Edits: the arrangement follows every edit and its undo.

// Voice 0 an eighth whose flag the rest of voice 1 has to clear.
void BuildFlagAndRest(ChunkScore& s)
{
    Build(s, {{Kind::kUp, kEighth, Plain({kLine3})}, {Kind::kRest, kQuarter, Plain({kLine3 + 4})}});
}

CVerticalEventChunk* FirstEvent(ChunkScore& s)
{
    for (CMeasureChunk* chunk : s.measure()->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            return static_cast<CVerticalEventChunk*>(chunk);
    return nullptr;
}

TEST(VerticalEventOrganizer, AValueChangeReArrangesAndUndoGivesThePlacesBack)
{
    ChunkScore s;
    BuildFlagAndRest(s);
    CVerticalEventChunk* event = FirstEvent(s);
    ASSERT_EQ(Shifts(event), (std::vector<int>{0, 6}));
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { event->GetVoiceChunk(0)->SetDuration(&s.op(), kQuarter); }));
    EXPECT_EQ(Shifts(event), (std::vector<int>{0, 1})) << "after redo";
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(Shifts(event), (std::vector<int>{0, 6}));
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_EQ(Shifts(event), (std::vector<int>{0, 1}));
}

TEST(VerticalEventOrganizer, AValueChangeWithoutHistoryArrangesTheSame)
{
    ExpectSameWithoutHistory(BuildFlagAndRest, [](ChunkScore& s, CScoreOperator& op) {
        CVerticalEventChunk* event = FirstEvent(s);
        event->GetVoiceChunk(0)->SetDuration(&op, kQuarter);
        EXPECT_EQ(Shifts(event), (std::vector<int>{0, 1}));
    });
}

TEST(VerticalEventOrganizer, ANewNoteMovesTheAccidentalsAndUndoPutsThemBack)
{
    ChunkScore s;
    CVerticalEventChunk* event = Build(s, {{Kind::kUp, kQuarter, {{kLine1 + 2, kAccidentalSharp}}}});
    s.Settle();
    auto* stem = static_cast<CStemChunk*>(event->GetVoiceChunk(0));
    const std::vector<std::string> before = AccidentalPositions(event);
    ASSERT_EQ(before, (std::vector<std::string>{"2:-1"}));
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        CNoteChunk* note = CNoteChunk::Create(&s.op(), stem, kLine1 + 4);
        ASSERT_NE(note, nullptr);
        note->ChangeAccidental(&s.op(), kAccidentalSharp);
    }));
    const std::vector<std::string> after{"2:-5", "4:-1"};
    EXPECT_EQ(AccidentalPositions(event), after);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(AccidentalPositions(event), before);
    ASSERT_TRUE(s.undo().Redo());
    EXPECT_EQ(AccidentalPositions(event), after);
}

// A stem whose draw priority is 0 takes its voice + 1 when it is placed
// into another slot; the undo of the exchange gives both stems their old
// priorities back, so the score is as it was.
TEST(VerticalEventOrganizer, UndoingAVoiceExchangeGivesTheDrawPrioritiesBack)
{
    ChunkScore s;
    CVerticalEventChunk* event = Build(s, {{Kind::kDown, kQuarter, Plain({kLine3}), 1},
                                           {Kind::kUp, kQuarter, Plain({kLine3 + 1}), 1}});
    s.Settle();
    CDurationChunk* down = event->GetVoiceChunk(0);
    CDurationChunk* up = event->GetVoiceChunk(1);
    down->SetDrawPriorityDirect(0);
    up->SetDrawPriorityDirect(0);
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { down->ChangeVoice(&s.op(), 1); }));
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(down->GetDrawPriority(), 0);
    EXPECT_EQ(up->GetDrawPriority(), 0);
}

// Voices of equal draw priority are placed in slot order: exchanging the
// slots re-arranges the event, and undo gives the old places back.
TEST(VerticalEventOrganizer, ExchangedVoicesAreArrangedAgain)
{
    ChunkScore s;
    CVerticalEventChunk* event = Build(s, {{Kind::kDown, kQuarter, Plain({kLine3}), 1},
                                           {Kind::kUp, kQuarter, Plain({kLine3 + 1}), 1}});
    s.Settle();
    CDurationChunk* down = event->GetVoiceChunk(0);
    ASSERT_EQ(Shifts(event), (std::vector<int>{0, 4}));
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { down->ChangeVoice(&s.op(), 1); }));
    ASSERT_EQ(event->GetVoiceChunk(1), down);
    // Now the up stem goes first and the down stem clears its line.
    EXPECT_EQ(Shifts(event), (std::vector<int>{0, 1}));
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(Shifts(event), (std::vector<int>{0, 4}));

    const int exchange[] = {1, 0, 2, 3};
    ASSERT_TRUE(event->ReorderVoices(exchange));
    EXPECT_EQ(Shifts(event), (std::vector<int>{0, 1}));
}

TEST(VerticalEventOrganizer, ALoadedScoreIsArrangedAgain)
{
    ChunkScore s;
    BuildFlagAndRest(s);
    CVerticalEventChunk* built = FirstEvent(s);
    auto* stem = static_cast<CStemChunk*>(built->GetVoiceChunk(0));
    s.AddNote(stem, kLine3 - 2, kAccidentalSharp);
    s.AddNote(stem, kLine3 - 4, kAccidentalFlat);
    const std::vector<int> shifts = Shifts(built);
    const std::vector<std::string> accidentals = AccidentalPositions(built);
    ASSERT_EQ(shifts, (std::vector<int>{0, 6}));
    ASSERT_EQ(accidentals.size(), 2u);

    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, SaveBytes(s.score())).loaded);
    CMeasure* measure = loaded.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    CVerticalEventChunk* event = nullptr;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            event = static_cast<CVerticalEventChunk*>(chunk);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Shifts(event), shifts);
    EXPECT_EQ(AccidentalPositions(event), accidentals);
}

} // namespace
} // namespace qn
