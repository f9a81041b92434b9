// Whole ENF 1.x files, written field by field by the tests' own writer,
// opened through the score's load: every version boundary opens to the
// structure its layout describes, damaged files are refused as damaged
// with nothing left half-built, and an imported score saves in the current
// format and reads back to the same bytes.
#include "ENF1xFileWriter.h"

#include "IO/ENF1x/ENF1xImporter.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "TestSupport.h"

#include "../../score/Structure/StructureTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qn {
namespace {

namespace f = test::enf1x;

// At 1143 dots per inch one pixel is 8 units.
constexpr int kScale = 8;

// One staff data block of a line: a clef, key and (optionally) time
// signature at its start, an event with a note and a lyric, a free text, a
// barline at x = 500, an event with a rest, and the end of the staff.
f::StaffBlock Block(int version, bool withTime, bool withTexts)
{
    f::StaffBlock block;
    f::TextArea area;
    int lyric = -1;
    int text = -1;
    if (withTexts && version >= 266) {
        lyric = area.AddLyric({{0x0E, "la"}, {0x00, "lo"}});
        text = area.AddText("dolce", 2);
    }
    std::vector<f::Chunk>& c = block.chunks;
    c.push_back(f::Box("sbeg", 0, 0, 0, 0));
    c.push_back(f::Box("clef", 10, 0, 40, 100, f::KindContents(1)));
    c.push_back(f::Box("kysg", 45, 0, 60, 100, f::KeyContents(16, 2)));
    if (withTime)
        c.push_back(f::Box("tmsg", 65, 0, 80, 100, f::TimeContents(3, 4)));
    c.push_back(f::Box("vrte", 150, 0, 170, 100, f::VertContents(version, lyric >= 0 ? area.Position(lyric) : 0)));
    f::Writer arpeggio;
    arpeggio.U16(13).U8(0).U8(0).U8(1);
    if (version >= 299)
        arpeggio.U8(40);
    c.push_back(f::Box("arpg", 140, 0, 148, 100, arpeggio.bytes));
    c.push_back(f::Box("stem", 150, 20, 160, 80, f::StemContents(version, 4, 0, 8, 0)));
    c.push_back(f::Marker("not~"));
    c.back().contents = f::NoteContents(version, 130, 0);
    // A tie and a beam to the next event's note and stem, a slur over both.
    const int arc[8] = {150, 10, 170, -10, 230, -10, 250, 10};
    c.push_back(f::Box("tieb", 150, 0, 250, 20, f::ArcContents(version, "tieb", 1, arc, 0)));
    c.push_back(f::Box("beam", 150, 10, 260, 30, f::BeamContents(version, 2)));
    c.push_back(f::Box("slur", 150, 0, 250, 20, f::ArcContents(version, "slur", 3, arc, 0)));
    c.push_back(f::Box("vrte", 250, 0, 270, 100, f::VertContents(version, 0)));
    c.push_back(f::Box("stem", 250, 20, 260, 80, f::StemContents(version, 5, 0, 8, 0)));
    c.push_back(f::Marker("not~"));
    c.back().contents = f::NoteContents(version, 130, 0);
    c.push_back(f::Marker("tie-"));
    c.back().contents = f::ArcContents(version, "tie-", 1, arc, 0);
    c.push_back(f::Marker("bea~"));
    c.back().contents = f::BeamRefContents(2);
    // Lines under the measure.
    c.push_back(f::Box("dyna", 150, 110, 400, 130, f::HairpinContents(version, 4, 1, 0)));
    c.push_back(f::Box("cres", 150, 130, 400, 150, f::LineContents(version, "cres", 5, 2, 0)));
    c.push_back(f::Box("all8", 150, -60, 400, -40, f::LineContents(version, "all8", 6, 4096, 0)));
    c.push_back(f::Box("acct", 150, -90, 400, -70, f::LineContents(version, "acct", 7, 4, 0)));
    c.push_back(f::Box("ritt", 150, -120, 400, -100, f::LineContents(version, "ritt", 8, 0, 0)));
    c.push_back(f::Box("tril", 150, -150, 400, -130, f::TrillContents(version, 9, 2, 0)));
    // A triplet over both events, a pedal with a middle step, a jump at the
    // end barline.
    c.push_back(f::Box("tupl", 150, -30, 270, -10, f::TupletContents(version, 10, 3, 2)));
    c.push_back(f::Marker("tup~"));
    c.back().contents = f::TupletRefContents(10);
    c.push_back(f::Box("pedd", 150, 160, 450, 180, f::LongPedalContents(version, 11, 3, 16)));
    c.push_back(f::Marker(version < 275 ? "ped~" : "ped^"));
    c.back().contents = f::PedalStepContents(version, 11, 1, 16, 100);
    c.push_back(f::Box("repe", 440, -20, 460, 0, f::KindContents(2)));
    if (text >= 0)
        c.push_back(f::Box("text", 300, -50, 400, -20, f::TextContents(area.Position(text))));
    c.push_back(f::Box("barl", 500, 0, 505, 100, f::BarlineContents(141)));
    c.push_back(f::Box("vrte", 700, 0, 720, 100, f::VertContents(version, 0)));
    c.push_back(f::Box("stem", 700, 40, 720, 60, f::StemContents(version, 4, 0, 0, 1)));
    c.push_back(f::Box("send", 0, 0, 0, 0));
    block.textArea = area.Bytes();
    return block;
}

// A part of two staves on one page of two lines.
f::File StandardFile(int version)
{
    f::File file;
    file.version = version;
    file.styles = {{"One"}, {"Two"}, {"Three"}};
    f::Part part;
    part.name = "Piano";
    f::Staff right;
    right.name = "Right";
    right.abbreviation = "R.";
    right.programs[0] = 5;
    right.flags = 3;
    f::Staff left;
    left.name = "Left";
    left.abbreviation = "L.";
    left.templateIndex = version >= 276 ? 3 : -1;
    part.staves = {right, left};
    f::Page page;
    page.imageName = "scans/page1.tif";
    for (int line = 0; line < 2; ++line) {
        f::SystemRecord system;
        system.entries = {{0, 0, 300}, {1, 0, 700}};
        system.blocks = {Block(version, line == 0, true), Block(version, line == 0, false)};
        page.systems.push_back(system);
    }
    part.pages = {page};
    file.parts = {part};
    return file;
}

test::LoadResult Load(CQuillatone4Doc& doc, const std::vector<char>& bytes)
{
    return test::LoadScore(doc, bytes);
}

bool IsDamagedMessage(const std::vector<std::string>& messages)
{
    return messages.size() == 1 && messages[0].find("File corrupted") != std::string::npos;
}

const int kVersions[] = {264, 265, 266, 267, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282,
                         283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299};

TEST(ENF1xImportTest, EveryVersionOpensToItsStructure)
{
    for (int version : kVersions) {
        SCOPED_TRACE("version " + std::to_string(version));
        CQuillatone4Doc doc;
        const test::LoadResult result = Load(doc, f::Write(StandardFile(version)));
        ASSERT_TRUE(result.loaded);
        EXPECT_TRUE(result.messages.empty());
        const CScore* score = doc.GetScore();
        EXPECT_STREQ(score->GetTitle().GetString(), "Title");
        EXPECT_STREQ(score->GetComposer().GetString(), "Composer");
        ASSERT_EQ(score->GetPartCount(), 1);
        const CPart* part = score->GetPart(0);
        EXPECT_STREQ(part->GetName().GetString(), "Piano");
        const CSystemManager* manager = part->GetSystemManager();
        ASSERT_EQ(manager->GetNumOfStaffs(), 2);
        // Two lines, each cut in two by its barline.
        ASSERT_EQ(manager->GetNumOfSystems(), 4u);
        test::ExpectSoundGrid(*score);
        const CStaff* right = manager->GetStaffRef(0);
        EXPECT_STREQ(right->GetOwnName().GetString(), "Right");
        EXPECT_STREQ(right->GetAbbreviation().GetString(), "R.");
        EXPECT_EQ(right->GetBracketing(), 3u);
        const CStaff* left = manager->GetStaffRef(1);
        if (version >= 276) {
            EXPECT_EQ(left->GetTemplateIndex(), 3);
            EXPECT_STREQ(left->GetOwnName().GetString(), "");
        } else {
            EXPECT_STREQ(left->GetOwnName().GetString(), "Left");
        }
        // The line's systems share their barlines; the last barline of the
        // first line begins the second.
        const CSystem* first = manager->GetSystemRef(0);
        const CSystem* second = manager->GetSystemRef(1);
        const CSystem* third = manager->GetSystemRef(2);
        EXPECT_EQ(first->GetEndBarline(), second->GetBegBarline());
        EXPECT_EQ(second->GetEndBarline(), third->GetBegBarline());
        // The first system ends at the barline's x (500 px); the second at
        // the staff's width (1000 px).
        EXPECT_EQ(first->GetFavouriteWidth(), 500 * kScale);
        EXPECT_EQ(second->GetFavouriteWidth(), 500 * kScale);
        EXPECT_NE(first->GetTimeSignature(), nullptr);
        // One event with a stem and one with a rest per measure, and the
        // clef and key at the line's start.
        const CMeasure* measure = first->GetMeasure(0);
        ASSERT_NE(measure, nullptr);
        EXPECT_TRUE(measure->IsVisible());
        int events = 0;
        int clefs = 0;
        int texts = 0;
        const CVerticalEventChunk* event = nullptr;
        for (const CMeasureChunk* chunk : measure->GetChunks()) {
            if (chunk->GetType() == CVerticalEventChunk::kType) {
                ++events;
                event = static_cast<const CVerticalEventChunk*>(chunk);
            }
            clefs += chunk->GetType() == CClefChunk::kType ? 1 : 0;
            if (chunk->GetType() == CTextChunk::kType) {
                ++texts;
                // 1.x style 2 moves up past the standard styles up to 297.
                EXPECT_EQ(static_cast<const CTextChunk*>(chunk)->GetData().GetStyle(), version <= 297 ? 5 : 2);
            }
        }
        EXPECT_EQ(events, 2);
        EXPECT_EQ(clefs, 1);
        EXPECT_EQ(texts, version >= 266 ? 1 : 0);
        ASSERT_NE(event, nullptr);
        // The tie, beam, slur, six lines, tuplet and pedal of each line.
        EXPECT_EQ(right->GetLongChunks().size(), 2u * 11u);
        EXPECT_EQ(first->GetEndBarline()->GetJumpCount(), 2);  // one from each staff
        for (const CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType) {
                event = static_cast<const CVerticalEventChunk*>(chunk);
                break;
            }
        EXPECT_EQ(event->GetNumLyricLines(), version >= 266 ? 2 : 0);
        if (version >= 266) {
            EXPECT_STREQ(event->GetLyric(0).GetText().GetString(), "la");
            EXPECT_STREQ(event->GetLyric(1).GetText().GetString(), "lo");
        }
        EXPECT_TRUE(part->HasAssociatedImages());
        // The text styles: six standard ones before 267; from 298 the file's.
        const int styles = score->GetTextStyles().GetSize();
        EXPECT_EQ(styles, version < 267 ? CETextStyleMgr::kStandardStyles : version <= 297 ? 6 : 3);
        // Saved, the score is a current file that reads back to itself.
        const std::vector<char> saved = test::SaveBytes(*score);
        CQuillatone4Doc again;
        ASSERT_TRUE(Load(again, saved).loaded);
        const std::vector<char> resaved = test::SaveBytes(*again.GetScore());
        EXPECT_EQ(saved, resaved) << test::FirstDifference(saved, resaved);
    }
}

TEST(ENF1xImportTest, StylesOf297KeepTheStandardSlots)
{
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, f::Write(StandardFile(297))).loaded);
    const CETextStyleMgr& styles = doc.GetScore()->GetTextStyles();
    ASSERT_EQ(styles.GetSize(), 6);
    EXPECT_STREQ(styles.GetAt(0).name, "Default");
    EXPECT_STREQ(styles.GetAt(1).name, "Lyric");
    const CETextStyleMgr defaults;
    for (int slot = 2; slot <= 4; ++slot)
        EXPECT_STREQ(styles.GetAt(slot).name, defaults.GetAt(slot).name) << slot;
    EXPECT_STREQ(styles.GetAt(5).name, "Three");
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_LE(styles.GetAt(slot).font.lfHeight, 0) << slot;
        EXPECT_EQ(styles.GetAt(slot).font.lfWidth, 0) << slot;
    }
    EXPECT_EQ(styles.GetAt(5).font.lfHeight, -12);
}

TEST(ENF1xImportTest, ImageNamesWithoutAFolderAssociateNothing)
{
    f::File file = StandardFile(299);
    file.parts[0].pages[0].imageName = "page1.tif";
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, f::Write(file)).loaded);
    EXPECT_FALSE(doc.GetScore()->GetPart(0)->HasAssociatedImages());
    EXPECT_EQ(doc.GetScore()->GetPart(0)->GetPageTemplates().m_recognizedPages.size(), 1u);
    EXPECT_EQ(doc.GetScore()->GetPart(0)->GetPageTemplates().m_nMode, 0);
}

// Distances of the measures from their staff positions: y of 300 and 500
// pixels (2400 and 4000 units).
TEST(ENF1xImportTest, MeasureDistancesFollowTheStaffPositions)
{
    f::File file = StandardFile(299);
    for (auto& system : file.parts[0].pages[0].systems)
        system.entries = {{0, 0, 300}, {1, 0, 500}};
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, f::Write(file)).loaded);
    const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    struct Row
    {
        int system;
        int staff;
        int top;
        int bottom;
    };
    const Row rows[] = {{0, 0, 0, 1200}, {1, 0, 1200, 1200}, {0, 1, 1200, 2000}, {1, 1, 2000, 2000}};
    for (const Row& row : rows) {
        const CMeasure* measure = manager->GetSystemRef(static_cast<unsigned long>(row.system))->GetMeasure(row.staff);
        EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kTopDistance), row.top) << row.system << row.staff;
        EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance), row.bottom);
        EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kLineDistance), 25 * kScale);
    }
}

// A table of more than 16 staff sizes keeps its first 16; the rest of the
// file is read from after the whole table.
TEST(ENF1xImportTest, MoreThanSixteenStaffSizesKeepTheFirstSixteen)
{
    f::File file = StandardFile(299);
    file.staffSizes.assign(40, {0, 300});
    file.staffSizes[0] = {0, 100};
    file.staffSizes[15] = {0, 200};
    for (auto& system : file.parts[0].pages[0].systems)
        system.entries = {{0, 0, 300}, {1, 15, 500}};
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, f::Write(file)).loaded);
    const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasure(0)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 25 * kScale);
    EXPECT_EQ(manager->GetSystemRef(0)->GetMeasure(1)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 50 * kScale);
    EXPECT_STREQ(doc.GetScore()->GetTitle().GetString(), "Title");
    // An index past the kept entries is damage.
    for (auto& system : file.parts[0].pages[0].systems)
        system.entries = {{0, 0, 300}, {1, 16, 500}};
    CQuillatone4Doc damaged;
    EXPECT_FALSE(Load(damaged, f::Write(file)).loaded);
}

// Streams of the first staff and the systems they give: a barline right
// before the end closes nothing, a line may begin with its barline.
TEST(ENF1xImportTest, BarlinesCutTheLineIntoSystems)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> stream;
        unsigned long systems;
    };
    const Row rows[] = {{"notes, barline, notes", {"sbeg", "vrte", "barl", "vrte", "send"}, 2},
                        {"barline right before the end", {"sbeg", "vrte", "barl", "send"}, 1},
                        {"line beginning with a barline", {"barl", "vrte", "barl", "vrte", "send"}, 2},
                        {"three barlines", {"sbeg", "vrte", "barl", "vrte", "barl", "vrte", "barl", "send"}, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        f::File file = StandardFile(299);
        f::Page& page = file.parts[0].pages[0];
        page.systems.resize(1);
        page.systems[0].entries = {{0, 0, 300}};
        f::StaffBlock block;
        int x = 10;
        for (const std::string& type : row.stream) {
            x += 100;
            if (type == "barl")
                block.chunks.push_back(f::Box(type, x, 0, x + 5, 100, f::BarlineContents(132)));
            else if (type == "vrte")
                block.chunks.push_back(f::Box(type, x, 0, x + 10, 100, f::VertContents(299, 0)));
            else
                block.chunks.push_back(f::Box(type, 0, 0, 0, 0));
        }
        page.systems[0].blocks = {block};
        CQuillatone4Doc doc;
        ASSERT_TRUE(Load(doc, f::Write(file)).loaded);
        const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
        EXPECT_EQ(manager->GetNumOfSystems(), row.systems);
        test::ExpectSoundGrid(*doc.GetScore());
        // The staff listed nowhere keeps hidden measures.
        EXPECT_FALSE(manager->GetSystemRef(0)->GetMeasure(1)->IsVisible());
    }
}

TEST(ENF1xImportTest, RestsAndMultiMeasureRests)
{
    f::File file = StandardFile(299);
    f::StaffBlock& block = file.parts[0].pages[0].systems[0].blocks[0];
    // The rest of the second measure: a half rest with its bottom at 1.5
    // line distances (37.5 px), then a multi-measure rest of 12.
    auto& chunks = block.chunks;
    for (auto& chunk : chunks)
        if (chunk.type == "stem" && chunk.left == 700)
            chunk = f::Box("stem", 700, 10, 720, 37, f::StemContents(299, 3, 0, 0, 1));
    chunks.insert(chunks.end() - 1, f::Box("stem", 700, 0, 720, 100, f::StemContents(299, 12, 0, 0, 2)));
    // A note after a rest has no stem to go to.
    chunks.insert(chunks.end() - 1, f::Marker("not~"));
    chunks[chunks.size() - 2].contents = f::NoteContents(299, 120, 0);
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, f::Write(file)).loaded);
    const CSystem* second = doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(1);
    EXPECT_EQ(second->GetMultiRest(), 12);
    const CMeasure* measure = second->GetMeasure(0);
    const CRestChunk* rest = nullptr;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            for (int voice = 0; voice < 4; ++voice)
                if (auto* found = dynamic_cast<const CRestChunk*>(
                        static_cast<const CVerticalEventChunk*>(chunk)->GetVoiceChunk(voice)))
                    rest = found;
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetBasePitch(), 0x88004);
}

// Damaged files: each is refused with the damaged-file message, and the
// score keeps nothing of it.
struct DamageCase
{
    const char* name;
    std::function<void(f::File&)> damage;
};

std::vector<DamageCase> DamageCases()
{
    auto firstBlock = [](f::File& file) -> f::StaffBlock& { return file.parts[0].pages[0].systems[0].blocks[0]; };
    return {
        {"resolution 0", [](f::File& file) { file.parts[0].pages[0].resolution = 0; }},
        {"staff index beyond the part's staves",
         [](f::File& file) { file.parts[0].pages[0].systems[0].entries[1].staff = 2; }},
        {"staff-size index outside the stored entries",
         [](f::File& file) { file.parts[0].pages[0].systems[0].entries[0].sizeIndex = 1; }},
        {"staff of height 0", [](f::File& file) { file.staffSizes = {{0, 0}}; }},
        {"line without systems",
         [firstBlock](f::File& file) {
             firstBlock(file).chunks = {f::Box("sbeg", 0, 0, 0, 0), f::Box("send", 0, 0, 0, 0)};
         }},
        {"text position outside the area",
         [firstBlock](f::File& file) {
             for (auto& chunk : firstBlock(file).chunks)
                 if (chunk.type == "text")
                     chunk.contents = f::TextContents(5000);
         }},
        {"back distance outside the area",
         [firstBlock](f::File& file) {
             std::vector<char>& area = firstBlock(file).textArea;
             area[area.size() - 4] = 0x7F;
             area[area.size() - 3] = 0x7F;
         }},
        {"lyric position outside the area",
         [firstBlock](f::File& file) {
             for (auto& chunk : firstBlock(file).chunks)
                 if (chunk.type == "vrte")
                     chunk.contents = f::VertContents(299, 3);
         }},
        {"staff stream without its end",
         [firstBlock](f::File& file) { firstBlock(file).chunks.pop_back(); }},
        {"weights that never reach the limit",
         [firstBlock](f::File& file) {
             firstBlock(file).weightLimit = 65535;
             for (auto& chunk : firstBlock(file).chunks)
                 chunk.weight = 0;
         }},
        {"fewer than two styles in a file of 297",
         [](f::File& file) {
             file.version = 297;
             file.styles.resize(1);
         }},
    };
}

TEST(ENF1xImportTest, DamagedFilesAreRefusedAsDamaged)
{
    for (const DamageCase& row : DamageCases()) {
        SCOPED_TRACE(row.name);
        f::File file = StandardFile(299);
        row.damage(file);
        CQuillatone4Doc doc;
        const test::LoadResult result = Load(doc, f::Write(file));
        EXPECT_FALSE(result.loaded);
        EXPECT_TRUE(IsDamagedMessage(result.messages));
        const CScore* score = doc.GetScore();
        ASSERT_NE(score, nullptr);
        EXPECT_EQ(score->GetPartCount(), 0);
        EXPECT_STREQ(score->GetTitle().GetString(), "");
        EXPECT_EQ(score->GetTextStyles(), CETextStyleMgr());
    }
}

TEST(ENF1xImportTest, TruncationAtEveryChunkBoundaryIsDamage)
{
    for (int version : {265, 284, 299}) {
        f::Layout layout;
        const std::vector<char> bytes = f::Write(StandardFile(version), &layout);
        ASSERT_FALSE(layout.chunkStarts.empty());
        std::vector<std::size_t> cuts = layout.chunkStarts;
        for (std::size_t start : layout.chunkStarts)
            cuts.push_back(start + 5);  // inside the header
        cuts.push_back(bytes.size() - 1);
        for (std::size_t cut : cuts) {
            SCOPED_TRACE("version " + std::to_string(version) + " cut at " + std::to_string(cut));
            CQuillatone4Doc doc;
            const test::LoadResult result =
                Load(doc, std::vector<char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
            EXPECT_FALSE(result.loaded);
            EXPECT_TRUE(IsDamagedMessage(result.messages));
            EXPECT_EQ(doc.GetScore()->GetPartCount(), 0);
        }
    }
}

// A file of a version above the last 1.x one and below 512 is still
// offered to the importer; only versions past the current format are
// refused as unsupported.
TEST(ENF1xImportTest, VersionsAbove586AreUnsupported)
{
    f::File file = StandardFile(299);
    std::vector<char> bytes = f::Write(file);
    bytes[4] = static_cast<char>(587 >> 8);
    bytes[5] = static_cast<char>(587 & 0xFF);
    CQuillatone4Doc doc;
    const test::LoadResult result = Load(doc, bytes);
    EXPECT_FALSE(result.loaded);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].find("File corrupted"), std::string::npos);
}

// The document's open path reaches the importer.
TEST(ENF1xImportTest, DocumentOpensA1xFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.enf"));
    // A scan named with a folder would have the document ask for it (it is
    // not there); the importer itself only records the name.
    f::File file = StandardFile(290);
    file.parts[0].pages[0].imageName = "page1.tif";
    const std::vector<char> bytes = f::Write(file);
    test::WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    CSyncProgressScope sync;
    std::vector<std::string> messages;
    ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
        messages.push_back(request.text.toStdString());
        return QVariant(1);
    });
    CQuillatone4Doc doc;
    ASSERT_EQ(doc.OnOpenDocument(path.toUtf8().constData()), 1);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    ASSERT_TRUE(doc.HasScore());
    EXPECT_EQ(doc.GetScore()->GetPart(0)->GetSystemManager()->GetNumOfSystems(), 4u);
}

// Three imported scores saved give the committed current-format files,
// which read back to the same bytes.  QN_WRITE_ENF1X_EXPECTED=1 writes the
// files instead (once, when the import changes on purpose).
TEST(ENF1xImportTest, ImportedScoresSaveAsTheCommittedFiles)
{
    const int versions[] = {265, 285, 299};
    const QDir expected(QStringLiteral(QN_SOURCE_DIR "/tests/io/fixtures/enf1x"));
    const bool write = std::getenv("QN_WRITE_ENF1X_EXPECTED") != nullptr;
    for (int version : versions) {
        SCOPED_TRACE("version " + std::to_string(version));
        CQuillatone4Doc doc;
        ASSERT_TRUE(Load(doc, f::Write(StandardFile(version))).loaded);
        const std::vector<char> saved = test::SaveBytes(*doc.GetScore());
        const QString path = expected.filePath(QStringLiteral("imported-%1.enf").arg(version));
        if (write) {
            QDir().mkpath(expected.path());
            test::WriteBytes(path, QByteArray(saved.data(), static_cast<int>(saved.size())));
            // The fuzz target's seed of the same file without a scan to
            // look for (the document would ask for it): a version byte,
            // then the body after the header.
            f::File unscanned = StandardFile(version);
            unscanned.parts[0].pages[0].imageName = "page1.tif";
            const std::vector<char> file = f::Write(unscanned);
            // The 1.x file itself, which the program's own test opens from
            // its command line.
            test::WriteBytes(expected.filePath(QStringLiteral("source-%1.enf").arg(version)),
                             QByteArray(file.data(), static_cast<int>(file.size())));
            QByteArray seed(1, static_cast<char>(version - 264));
            seed.append(file.data() + 6, static_cast<int>(file.size()) - 6);
            const QDir seeds(QStringLiteral(QN_SOURCE_DIR "/tests/fuzz/seeds/enf1x"));
            QDir().mkpath(seeds.path());
            test::WriteBytes(seeds.filePath(QStringLiteral("standard-%1.bin").arg(version)), seed);
            continue;
        }
        {
            f::File unscanned = StandardFile(version);
            unscanned.parts[0].pages[0].imageName = "page1.tif";
            const std::vector<char> source = f::Write(unscanned);
            QFile sourceFile(expected.filePath(QStringLiteral("source-%1.enf").arg(version)));
            ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
            const QByteArray stored = sourceFile.readAll();
            EXPECT_TRUE(std::vector<char>(stored.begin(), stored.end()) == source) << "the committed 1.x file";
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray stored = file.readAll();
        const std::vector<char> committed(stored.begin(), stored.end());
        EXPECT_EQ(saved, committed) << test::FirstDifference(saved, committed);
        CQuillatone4Doc again;
        ASSERT_TRUE(Load(again, committed).loaded);
        const std::vector<char> resaved = test::SaveBytes(*again.GetScore());
        EXPECT_EQ(resaved, committed) << test::FirstDifference(resaved, committed);
    }
}

} // namespace
} // namespace qn

namespace qn {
namespace {

namespace g = test::enf1x;

// One part of `staves` staves and one line whose staves carry the given
// chunk streams (sbeg and send are added), at version 299.
std::vector<char> OneLine(const std::vector<std::vector<g::Chunk>>& streams)
{
    g::File file;
    g::Part part;
    part.staves.resize(streams.size());
    g::Page page;
    g::SystemRecord system;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        system.entries.push_back({static_cast<int>(i), 0, 300 + 400 * static_cast<int>(i)});
        g::StaffBlock block;
        block.chunks.push_back(g::Box("sbeg", 0, 0, 0, 0));
        block.chunks.insert(block.chunks.end(), streams[i].begin(), streams[i].end());
        block.chunks.push_back(g::Box("send", 0, 0, 0, 0));
        system.blocks.push_back(block);
    }
    page.systems = {system};
    part.pages = {page};
    file.parts = {part};
    return g::Write(file);
}

g::Chunk Event(int x)
{
    return g::Box("vrte", x, 0, x + 20, 100, g::VertContents(299, 0));
}

g::Chunk Stem(int x, int duration, int kind, int top = 20, int bottom = 80)
{
    return g::Box("stem", x, top, x + 10, bottom, g::StemContents(299, duration, 0, kind, 0));
}

g::Chunk Note(int pitchByte)
{
    g::Chunk note = g::Marker("not~");
    note.contents = g::NoteContents(299, pitchByte, 0);
    return note;
}

g::Chunk Barline(int x, int code = 141)
{
    return g::Box("barl", x, 0, x + 5, 100, g::BarlineContents(code));
}

const CSystemManager& Manager(const CQuillatone4Doc& doc)
{
    return *doc.GetScore()->GetPart(0)->GetSystemManager();
}

std::vector<const CMeasureChunk*> ChunksOf(const CMeasure* measure, uint32_t type)
{
    std::vector<const CMeasureChunk*> found;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == type)
            found.push_back(chunk);
    return found;
}

TEST(ENF1xSymbolTest, RestPositions)
{
    // Line distance 25 px: bottoms at 1.5 and 4 line distances.
    struct Row
    {
        int duration;
        int top;
        int bottom;
        int position;
    };
    for (const Row& row : {Row{3, 10, 37, 0x88004}, Row{3, 50, 100, 0x88000}, Row{4, 25, 50, 0x88004}}) {
        CQuillatone4Doc doc;
        ASSERT_TRUE(Load(doc, OneLine({{Event(100), Stem(100, row.duration, 0, row.top, row.bottom)}})).loaded);
        const auto events = ChunksOf(Manager(doc).GetSystemRef(0)->GetMeasure(0), CVerticalEventChunk::kType);
        ASSERT_EQ(events.size(), 1u);
        const auto* rest = dynamic_cast<const CRestChunk*>(
            static_cast<const CVerticalEventChunk*>(events[0])->GetVoiceChunk(0));
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->GetBasePitch(), row.position) << row.duration << " " << row.bottom;
    }
}

TEST(ENF1xSymbolTest, NoteAfterARestIsDropped)
{
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, OneLine({{Event(100), Stem(100, 4, 8), Note(128), Event(200), Stem(200, 4, 0), Note(130)}}))
                    .loaded);
    const auto events = ChunksOf(Manager(doc).GetSystemRef(0)->GetMeasure(0), CVerticalEventChunk::kType);
    ASSERT_EQ(events.size(), 2u);
    const auto* stem =
        dynamic_cast<const CStemChunk*>(static_cast<const CVerticalEventChunk*>(events[0])->GetVoiceChunk(0));
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetNotes().GetList().size(), 1u);
}

TEST(ENF1xSymbolTest, BeamEndsComeFromItsFirstAndLastStem)
{
    CQuillatone4Doc doc;
    std::vector<g::Chunk> stream = {Event(100), Stem(100, 5, 8, 10, 80),
                                    g::Box("beam", 100, 0, 300, 20, g::BeamContents(299, 7))};
    for (int x : {200, 300}) {
        stream.push_back(Event(x));
        stream.push_back(Stem(x, 5, 8, x == 200 ? 20 : 30, 80));
        g::Chunk ref = g::Marker("bea~");
        ref.contents = g::BeamRefContents(7);
        stream.push_back(ref);
    }
    ASSERT_TRUE(Load(doc, OneLine({stream})).loaded);
    const CStaff* staff = Manager(doc).GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    const auto* beam = dynamic_cast<const CBeamChunkData*>(staff->GetLongChunks()[0]);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetStems().size(), 3u);
    // Tops of the up stems at 10 and 30 px: 80 and 240 units, line
    // distance 200.
    EXPECT_EQ(beam->GetLeftPitchEx() & 0xFFFFFF, CENF1xImporter::YtoPitchEx(80, 200));
    EXPECT_EQ(beam->GetRightPitchEx() & 0xFFFFFF, CENF1xImporter::YtoPitchEx(240, 200));
}

TEST(ENF1xSymbolTest, JumpSymbolsGoToTheNearerBarline)
{
    struct Row
    {
        int x;
        int kind;
        bool begin;
        bool repeatLast;
    };
    for (const Row& row : {Row{150, 3, true, false}, Row{450, 3, false, false}, Row{150, 10, false, true}}) {
        SCOPED_TRACE(std::to_string(row.x) + " kind " + std::to_string(row.kind));
        CQuillatone4Doc doc;
        const g::Chunk jump = g::Box("repe", row.x - 10, 0, row.x + 10, 20, g::KindContents(row.kind));
        ASSERT_TRUE(Load(doc, OneLine({{Event(100), jump, Barline(500), Event(700)}})).loaded);
        const CSystem* system = Manager(doc).GetSystemRef(0);
        EXPECT_EQ(system->GetBegBarline()->GetJumpCount(), row.begin && !row.repeatLast ? 1 : 0);
        EXPECT_EQ(system->GetEndBarline()->GetJumpCount(), !row.begin && !row.repeatLast ? 1 : 0);
        EXPECT_EQ(system->GetMeasure(0)->IsRepeatLast(), row.repeatLast);
    }
}

TEST(ENF1xSymbolTest, OneTimeSignaturePerSystem)
{
    CQuillatone4Doc doc;
    const g::Chunk time = g::Box("tmsg", 60, 0, 80, 100, g::TimeContents(3, 4));
    const g::Chunk other = g::Box("tmsg", 60, 0, 80, 100, g::TimeContents(6, 8));
    ASSERT_TRUE(Load(doc, OneLine({{time, Event(100)}, {other, Event(100)}})).loaded);
    const CTimeSignatureChunk* signature = Manager(doc).GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetNumerator(), 3);
}

TEST(ENF1xSymbolTest, PedalStepsBeforeTheLastArePlaced)
{
    auto pedal = [](int steps) {
        g::Writer w;
        w.U16(5).U16(steps).U8(16);
        return g::Box("pedd", 100, 110, 400, 140, w.bytes);
    };
    auto step = [](int index) {
        g::Writer w;
        w.S16(100).U16(5).U16(index).U8(16);
        g::Chunk chunk = g::Marker("ped^");
        chunk.contents = w.bytes;
        return chunk;
    };
    struct Row
    {
        int index;
        int steps;
    };
    // Two ends, and the middle step 1 of 3; step 2 of 3 is dropped.
    for (const Row& row : {Row{1, 3}, Row{2, 2}}) {
        CQuillatone4Doc doc;
        ASSERT_TRUE(Load(doc, OneLine({{Event(100), pedal(3), step(row.index)}})).loaded);
        const CStaff* staff = Manager(doc).GetStaffRef(0);
        ASSERT_EQ(staff->GetLongChunks().size(), 1u);
        const auto* data = dynamic_cast<const CLongPedalChunkData*>(staff->GetLongChunks()[0]);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSteps().size(), static_cast<std::size_t>(row.steps)) << row.index;
    }
}

TEST(ENF1xSymbolTest, TupletMarkersFollowTheirEvents)
{
    g::Writer tupletBytes;
    tupletBytes.U16(4).U8(0).U8(0).U16(0).U16(0).U8(3).U8(2).Zeros(4);
    g::Writer refBytes;
    refBytes.U16(4).Zeros(6);
    g::Chunk ref = g::Marker("tup~");
    ref.contents = refBytes.bytes;
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, OneLine({{Event(100), Stem(100, 5, 8), g::Box("tupl", 100, -40, 300, -20, tupletBytes.bytes),
                                    Event(200), Stem(200, 5, 8), ref, Barline(500), Event(700), Stem(700, 5, 8), ref}}))
                    .loaded);
    const CStaff* staff = Manager(doc).GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    const CLongChunkData* tuplet = staff->GetLongChunks()[0];
    ASSERT_NE(tuplet->GetBeginChunk(), nullptr);
    ASSERT_NE(tuplet->GetEndChunk(), nullptr);
    // The end moved with the last event that named it, into the next measure.
    EXPECT_EQ(tuplet->GetBeginChunk()->GetMeasure(), Manager(doc).GetSystemRef(0)->GetMeasure(0));
    EXPECT_EQ(tuplet->GetEndChunk()->GetMeasure(), Manager(doc).GetSystemRef(1)->GetMeasure(0));
}

TEST(ENF1xSymbolTest, ClefsAtTheStartAndClefChanges)
{
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, OneLine({{g::Box("clef", 10, 0, 40, 100, g::KindContents(2)), Event(100),
                                    g::Box("clef", 250, 0, 270, 100, g::KindContents(0x81)), Event(300)}}))
                    .loaded);
    const auto clefs = ChunksOf(Manager(doc).GetSystemRef(0)->GetMeasure(0), CClefChunk::kType);
    ASSERT_EQ(clefs.size(), 2u);
    EXPECT_EQ(clefs[0]->GetLogicalPos(), 0);
    EXPECT_EQ(static_cast<const CClefChunk*>(clefs[0])->GetClefType(), 2);
    EXPECT_GT(clefs[1]->GetLogicalPos(), 0);
    EXPECT_EQ(static_cast<const CClefChunk*>(clefs[1])->GetClefType(), 1);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// Arpeggios of one symbol identifier on two staves form one chain, the
// upper one pointing down.
TEST(ENF1xSymbolTest, ArpeggiosOfOneIdentifierAreLinked)
{
    auto arpeggio = [](int down) {
        g::Writer w;
        w.U16(12).U8(0).U8(0).U8(down).U8(40);
        return g::Box("arpg", 90, 0, 98, 100, w.bytes);
    };
    CQuillatone4Doc doc;
    ASSERT_TRUE(Load(doc, OneLine({{Event(100), arpeggio(1), Stem(100, 4, 8), Note(128)},
                                   {Event(100), arpeggio(1), Stem(100, 4, 8), Note(126)}}))
                    .loaded);
    const CSystem* system = Manager(doc).GetSystemRef(0);
    const CArpeggioChunk* arpeggios[2] = {};
    for (int staff = 0; staff < 2; ++staff) {
        const auto events = ChunksOf(system->GetMeasure(staff), CVerticalEventChunk::kType);
        ASSERT_EQ(events.size(), 1u);
        arpeggios[staff] =
            dynamic_cast<const CArpeggioChunk*>(static_cast<const CVerticalEventChunk*>(events[0])->GetArpeggio());
        ASSERT_NE(arpeggios[staff], nullptr) << staff;
    }
    EXPECT_EQ(arpeggios[0]->GetDown(), arpeggios[1]);
    EXPECT_EQ(arpeggios[1]->GetUp(), arpeggios[0]);
    EXPECT_EQ(arpeggios[0]->GetArpeggioType(), kArpeggioDown);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// A symbol past the end of the line lands in the last system.
TEST(ENF1xSymbolTest, PositionsPastTheLineEndLandInTheLastSystem)
{
    CQuillatone4Doc doc;
    // The staff is 1000 px wide: systems of 500 px each; the event stands
    // 100 px past the end.
    ASSERT_TRUE(Load(doc, OneLine({{Event(100), Stem(100, 4, 8), Barline(500), Event(700), Stem(700, 4, 8),
                                    Event(1100), Stem(1100, 4, 8)}}))
                    .loaded);
    const auto events = ChunksOf(Manager(doc).GetSystemRef(1)->GetMeasure(0), CVerticalEventChunk::kType);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_GT(events.back()->GetLogicalPos(), events.front()->GetLogicalPos());
    EXPECT_EQ(ChunksOf(Manager(doc).GetSystemRef(0)->GetMeasure(0), CVerticalEventChunk::kType).size(), 1u);
}

} // namespace
} // namespace qn
