// New scores from the built-in templates and new parts from setups.
#include "StructureTestSupport.h"

#include "ScoreTemplateBuilder.h"

#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Settings/Voices.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

CClefChunk* FirstClef(const CStaff* staff)
{
    return staff->GetMeasure(0) != nullptr ? staff->GetMeasure(0)->GetZeroClef() : nullptr;
}

CTextChunk* FirstText(const CMeasure* measure)
{
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* text = dynamic_cast<CTextChunk*>(chunk))
            return text;
    return nullptr;
}

class ScoreTemplatesTest : public ::testing::Test
{
protected:
    ScoreTemplatesTest()
    {
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
        page.SetValues(0, 0);
    }

    CScore& score() { return *doc.GetScore(); }
    CSystemManager& manager(int part = 0) { return *score().GetPart(part)->GetSystemManager(); }

    // The score of the New Score dialog's choice of template and staves.
    bool Create(int templateIndex, int staves)
    {
        CScoreSetup setup;
        setup.m_nTemplate = templateIndex;
        setup.m_strTitle = "Nocturne";
        setup.m_strComposer = "Anon.";
        setup.m_nTempoNoteValue = 3;
        setup.m_nTempoValue = 66;
        setup.m_nStaves = staves;
        setup.m_nSystems = 2;
        setup.m_nMeasuresPerSystem = 3;
        setup.m_nLineSpacing = 43;
        setup.m_nStaffSpacing = 316;
        setup.m_nSystemSpacing = 392;
        CSystemSetup system;
        system.m_nStaves = static_cast<uint16_t>(staves);
        return score().CreateScoreFromTemplate(&doc, page, setup, system, pages, list);
    }

    CSyncProgressScope sync;
    CQuillatone4Doc doc;
    CNewScoreTemplates list;
    CPageInfo page;
    CPageInfoManager pages;
};

TEST_F(ScoreTemplatesTest, TheTemplateIsChosenByIndexOrByTheStaffCount)
{
    const int custom = list.GetCount() - 1;
    ASSERT_EQ(list.GetTemplate(custom).id, "IDR_ST_SYSTEM_CUSTOM");
    const struct
    {
        int index;
        int staves;
        const char* chosen;  // null: no score
    } kCases[] = {
        {custom, 1, "IDR_ST_SYSTEM_SOLO_PART"},
        {custom, 2, "IDR_ST_SYSTEM_PIANO"},
        {custom, 3, "IDR_ST_SYSTEM_VOCAL_PIANO"},
        {custom, 4, "IDR_ST_SYSTEM_QUARTET"},
        {custom + 3, 2, "IDR_ST_SYSTEM_PIANO"},
        // Inside the list: taken as it is, whatever the staves.
        {0, 2, "IDR_ST_SYSTEM_SOLO_PART"},
        {12, 1, "IDR_ST_SYSTEM_QUARTET"},
        // Built from the setups, with the staves of the record.
        {CScore::kTemplateFromSetups, 6, "IDR_ST_SYSTEM_QUINTET"},
        // No staves: nothing to build.
        {custom, 0, nullptr},
        // Still past the list after the choice by staves.
        {custom + 3, 5, nullptr},
        {-1, 2, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + ", " + std::to_string(c.staves) + " staves");
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
        const bool created = Create(c.index, c.staves);
        if (c.chosen == nullptr) {
            EXPECT_FALSE(created);
            EXPECT_EQ(score().GetPartCount(), 0);
            continue;
        }
        ASSERT_TRUE(created);
        ASSERT_EQ(score().GetPartCount(), 1);
        const CNewScoreTemplates::Record& record = list.GetTemplate(list.FindTemplateById(c.chosen));
        ASSERT_EQ(manager().GetNumOfStaffs(), record.staffCount);
        for (int j = 0; j < record.staffCount; ++j) {
            const CStaff* staff = manager().GetStaffRef(j);
            EXPECT_EQ(staff->GetTemplateIndex(), record.staves[static_cast<std::size_t>(j)].templateIndex) << j;
            EXPECT_EQ(staff->GetBracketing(), static_cast<uint32_t>(record.staves[static_cast<std::size_t>(j)].bracketing));
            ASSERT_NE(FirstClef(staff), nullptr);
            EXPECT_EQ(FirstClef(staff)->GetClefType(), record.staves[static_cast<std::size_t>(j)].clef);
        }
        EXPECT_STREQ(score().GetTitle().GetString(), "Nocturne");
        EXPECT_STREQ(score().GetComposer().GetString(), "Anon.");
        ENF_DURATION value = kQuarter;
        int dots = -1;
        int tempo = 0;
        score().GetDefaultTempo(value, dots, tempo);
        EXPECT_EQ(value, kHalf);
        EXPECT_EQ(dots, 0);
        EXPECT_EQ(tempo, 66);
        ExpectSoundGrid(score());
    }
}

TEST_F(ScoreTemplatesTest, TheTablatureTemplatesEndInASixStringTablatureInStandardTuning)
{
    struct Case
    {
        const char* id;
        int staves;
    };
    for (const Case& c : {Case{"IDR_TAB", 1}, Case{"IDR_GUITAR_TAB", 2}}) {
        SCOPED_TRACE(c.id);
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
        const int index = list.FindTemplateById(c.id);
        ASSERT_GE(index, 0);
        ASSERT_EQ(list.GetTemplate(index).tablature, 1);
        ASSERT_TRUE(Create(index, c.staves));
        ASSERT_EQ(manager().GetNumOfStaffs(), c.staves);
        const CStaff* tablature = manager().GetStaffRef(c.staves - 1);
        EXPECT_TRUE(tablature->IsTabulature());
        ASSERT_NE(tablature->GetMeasure(0), nullptr);
        EXPECT_EQ(tablature->GetMeasure(0)->GetNumStaffLines(), 6);
        const CClefChunk* clef = FirstClef(tablature);
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(clef->GetClefType(), kClefTablature);
        for (int string = 0; string < 6; ++string)
            EXPECT_EQ(clef->GetMidiPitchForTabulatureString(string),
                      CClefChunk::kStandardTuning[static_cast<std::size_t>(string)])
                << string;
        if (c.staves == 2) {
            // The guitar's own staff above stays a five-line treble staff.
            const CStaff* guitar = manager().GetStaffRef(0);
            EXPECT_FALSE(guitar->IsTabulature());
            EXPECT_EQ(guitar->GetMeasure(0)->GetNumStaffLines(), 5);
            ASSERT_NE(FirstClef(guitar), nullptr);
            EXPECT_EQ(FirstClef(guitar)->GetClefType(), 1);
        }
    }
}

TEST_F(ScoreTemplatesTest, EachTemplatesStavesCarryTheNamesOfTheirInstruments)
{
    // The staff names a new score shows are those of the instruments the
    // template is made for (the guitar templates were once labelled as a
    // violin, the drum staff too).
    struct Case
    {
        const char* id;
        std::vector<const char*> names;
    };
    const Case kCases[] = {
        {"IDR_TAB", {"Nylon Guitar"}},
        {"IDR_GUITAR_TAB", {"Nylon Guitar", "Nylon Guitar"}},
        {"IDR_ST_SYSTEM_DRUM", {"Drum"}},
        {"IDR_ST_SYSTEM_QUARTET", {"Violin I", "Violin II", "Viola", "Cello"}},
        {"IDR_ST_SYSTEM_SA_TB", {"Womens Voices", "Mens Voices"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        doc.SetScore(new CScore);
        score().CreateScoreEmpty(&doc);
        ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
        const int index = list.FindTemplateById(c.id);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(Create(index, static_cast<int>(c.names.size())));
        ASSERT_EQ(manager().GetNumOfStaffs(), static_cast<int>(c.names.size()));
        for (std::size_t j = 0; j < c.names.size(); ++j)
            EXPECT_STREQ(manager().GetStaffRef(static_cast<int>(j))->GetName().GetString(), c.names[j]) << j;
    }
}

TEST_F(ScoreTemplatesTest, AnEmptyTemplateListMakesNoScore)
{
    ASSERT_TRUE(list.LoadFromText("0"));
    for (int index : {0, 1, CScore::kTemplateFromSetups}) {
        EXPECT_FALSE(Create(index, 2)) << index;
        EXPECT_EQ(score().GetPartCount(), 0);
    }
}

TEST_F(ScoreTemplatesTest, TheDrumTemplateCarriesTheInstructionsLeftOfTheFirstPosition)
{
    ASSERT_TRUE(Create(list.FindTemplateById("IDR_ST_SYSTEM_DRUM"), 1));
    EXPECT_TRUE(manager().GetStaffRef(0)->IsPercussionStaff());
    CMeasure* measure = manager().GetFirstMeasure(false);
    ASSERT_NE(measure, nullptr);
    const CTextChunk* text = FirstText(measure);
    ASSERT_NE(text, nullptr);
    const std::vector<CString>& lines = text->GetData().GetLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_STREQ(lines[0].GetString(), "To create a new drum accompaniment style:");
    EXPECT_STREQ(lines[4].GetString(), "");
    EXPECT_STREQ(lines[5].GetString(),
                 "You will then be able to select it from the Automatic Drum Pattern Library.");
    EXPECT_EQ(text->GetBasePitchEx(), CScore::kDrumTextBasePitch);
    EXPECT_LT(text->GetLogicalPos(), 0);
    EXPECT_NE(text->GetID(), 0u);
    // No other template has it.
    doc.SetScore(new CScore);
    score().CreateScoreEmpty(&doc);
    ASSERT_TRUE(Create(list.FindTemplateById("IDR_ST_SYSTEM_SOLO_PART"), 1));
    EXPECT_EQ(FirstText(manager().GetFirstMeasure(false)), nullptr);
}

TEST_F(ScoreTemplatesTest, TheDrumTextPositionNeverDividesByAnEmptyInside)
{
    const struct
    {
        int begin;
        int inside;
        int position;
    } kCases[] = {
        {1000, 20000, -8192},   // (-1000 - 4000) / 20000 x 32768
        {0, 32768, -4000},
        {2500, 13000, -16384},  // -6500 / 13000 x 32768
        {1000, 30000, -5461},   // truncated toward zero
        {1000, 0, 0},
        {1000, -7, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CScore::DrumTextPosition(c.begin, c.inside), c.position) << c.begin << " " << c.inside;
}

TEST_F(ScoreTemplatesTest, APartFromTheSetupsAloneTakesTheChosenSystemsClefs)
{
    // Template index 13 builds the part from the setups and the record's
    // system (the quintet's strings and piano), without key signatures.
    ASSERT_TRUE(Create(CScore::kTemplateFromSetups, 6));
    ASSERT_EQ(score().GetPartCount(), 1);
    ASSERT_EQ(manager().GetNumOfStaffs(), 6);
    EXPECT_EQ(manager().GetNumOfSystems(), 6u);
    const ClefType clefs[] = {kClefTreble, kClefTreble, kClefAlto, kClefBass, kClefTreble, kClefBass};
    for (int j = 0; j < 6; ++j) {
        ASSERT_NE(FirstClef(manager().GetStaffRef(j)), nullptr) << j;
        EXPECT_EQ(FirstClef(manager().GetStaffRef(j))->GetClefType(), clefs[j]) << j;
        EXPECT_EQ(manager().GetStaffRef(j)->GetMeasure(0)->GetKeySignature(), nullptr) << j;
    }
    EXPECT_EQ(manager().GetStaffRef(1)->GetTemplateIndex(), 50);
    EXPECT_STREQ(score().GetTitle().GetString(), "Nocturne");
    ExpectSoundGrid(score());
}

TEST_F(ScoreTemplatesTest, TheCustomEntryWithoutATemplateOfItsStaffCountIsBuiltAsTyped)
{
    // Five staves have no template of their own: the part takes the typed
    // shape, two systems of three measures.
    ASSERT_TRUE(Create(list.GetCount() - 1, 5));
    ASSERT_EQ(score().GetPartCount(), 1);
    ASSERT_EQ(manager().GetNumOfStaffs(), 5);
    EXPECT_EQ(manager().GetNumOfSystems(), 6u);
    for (int j = 0; j < 5; ++j) {
        ASSERT_NE(FirstClef(manager().GetStaffRef(j)), nullptr) << j;
        EXPECT_EQ(FirstClef(manager().GetStaffRef(j))->GetClefType(), kClefTreble) << j;
    }
    EXPECT_STREQ(score().GetTitle().GetString(), "Nocturne");
    ExpectSoundGrid(score());
}

// A score with one plain part, named, as a document holds it.
class InsertPartTest : public ScoreTemplatesTest
{
protected:
    InsertPartTest()
    {
        // Instrument templates index the score's voices.
        CVoices voices;
        voices.LoadTemplate();
        score().SetVoices(&voices);
        score().InsertPart(nullptr, 0);
        NameStaves(score());
        setup.m_nTemplate = 0;
        setup.m_strPartName = "Strings";
        setup.m_bShowComposer = 0;
        setup.m_nStaves = 3;
        setup.m_nSystems = 2;
        setup.m_nMeasuresPerSystem = 3;
        setup.m_nLineSpacing = 43;
        setup.m_nStaffSpacing = 316;
        setup.m_nSystemSpacing = 392;
        setup.m_aClefs[0] = kClefTreble;
        setup.m_aClefs[1] = kClefAlto;
        setup.m_aClefs[2] = kClefBass;
        setup.m_aKeys[0] = -3;
        setup.m_aKeys[1] = 0;
        setup.m_aKeys[2] = 2;
        system.m_nStaves = 3;
        const uint16_t brackets[] = {0x0003, 0x0001, 0x0005};
        for (std::size_t j = 0; j < 3; ++j) {
            system.m_staves[j].templateIndex = static_cast<uint8_t>(49 + j);
            system.m_staves[j].bracketing = brackets[j];
        }
    }

    CPart* Insert(CScoreOperator* op, int position = 1)
    {
        return score().InsertPart(position, op, page, setup, system, pages);
    }

    CScoreSetup setup;
    CSystemSetup system;
};

TEST_F(InsertPartTest, ThePartHasTheSetupsColumnsStavesAndSignatures)
{
    CPart* part = Insert(&doc.GetScoreOperator());
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(score().GetPartCount(), 2);
    EXPECT_EQ(score().GetPart(1), part);
    EXPECT_STREQ(part->GetName().GetString(), "Strings");
    EXPECT_EQ(part->GetParam(CPart::kHeaderFlag0), 1);
    EXPECT_EQ(part->GetParam(CPart::kHeaderFlag1), 0);

    const CSystemManager& parts = *part->GetSystemManager();
    ASSERT_EQ(parts.GetNumOfSystems(), 6u);
    ASSERT_EQ(parts.GetNumOfStaffs(), 3);
    // (392 - 316) x 127 / 2
    const int distance = 4826;
    for (unsigned long i = 0; i < 6; ++i) {
        const CSystem* column = parts.GetSystemRef(i);
        EXPECT_EQ(column->GetFavouriteSystemParam(1), i == 0 ? 6705 : 0) << i;
        EXPECT_EQ(column->GetFavouriteSystemParam(3), -4572) << i;
        EXPECT_EQ(column->GetFavouriteSystemParam(CSystem::kSystemDistance), distance) << i;
    }
    // Three columns to a line.
    std::vector<const CENFSystem*> lines;
    for (unsigned long i = 0; i < 6; ++i)
        lines.push_back(part->FindSystem(parts.GetSystemRef(i)));
    ASSERT_NE(lines[0], nullptr);
    ASSERT_NE(lines[3], nullptr);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_NE(lines[3], lines[0]);
    EXPECT_EQ(lines[4], lines[3]);
    EXPECT_EQ(lines[5], lines[3]);
    const CTimeSignatureChunk* time = parts.GetFirstSystem()->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetNumerator(), 4);
    EXPECT_EQ(time->GetDenominator(), 0);
    EXPECT_TRUE(time->GetShowChange());

    const struct
    {
        ClefType clef;
        int count;
        unsigned char kind;
        uint32_t bracketing;
    } kStaves[] = {
        {kClefTreble, 3, CKeySignatureChunk::kFlats, 0x0003},
        {kClefAlto, 0, CKeySignatureChunk::kFlats, 0x0001},
        {kClefBass, 2, CKeySignatureChunk::kSharps, 0x0005},
    };
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE("staff " + std::to_string(j));
        const CStaff* staff = parts.GetStaffRef(j);
        ASSERT_NE(FirstClef(staff), nullptr);
        EXPECT_EQ(FirstClef(staff)->GetClefType(), kStaves[j].clef);
        const CKeySignatureChunk* key = staff->GetMeasure(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetAccidentalCount(), kStaves[j].count);
        EXPECT_EQ(key->GetAccidentalKind(), kStaves[j].kind);
        EXPECT_EQ(staff->GetBracketing(), kStaves[j].bracketing);
        EXPECT_EQ(staff->GetTemplateIndex(), 49 + j);
        for (int i = 0; i < 6; ++i) {
            const CMeasure* measure = staff->GetMeasure(i);
            // 316 x 0.5 / 10 x 127 and 43 / 10 x 127, truncated.
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kTopDistance), 2006) << i;
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 2006) << i;
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kLineDistance), 546) << i;
            EXPECT_TRUE(measure->IsVisible()) << i;
        }
    }
    ExpectSoundGrid(score());
}

TEST_F(InsertPartTest, APianoPartOfTwoStavesIsPannedAsAPiano)
{
    // The piano template's part is the same part with the lower staff
    // panned first and the upper second.
    setup.m_nStaves = 2;
    setup.m_nTemplate = 0;
    CPart* plain = Insert(&doc.GetScoreOperator());
    ASSERT_NE(plain, nullptr);
    CSystemManager& plainStaves = *plain->GetSystemManager();
    plainStaves.SetPianoPan(nullptr, plainStaves.GetStaffRef(1), plainStaves.GetStaffRef(0));
    CENFSaver expected{CString()};
    plain->Save(expected, false);

    CQuillatone4Doc other;
    other.SetScore(new CScore);
    other.GetScore()->CreateScoreEmpty(&other);
    other.GetScore()->SetVoices(&score().GetVoices());
    other.GetScore()->InsertPart(nullptr, 0);
    NameStaves(*other.GetScore());
    setup.m_nTemplate = 1;
    CPart* piano = other.GetScore()->InsertPart(1, &other.GetScoreOperator(), page, setup, system, pages);
    ASSERT_NE(piano, nullptr);
    CENFSaver saved{CString()};
    piano->Save(saved, false);
    EXPECT_TRUE(WrittenBytes(saved) == WrittenBytes(expected))
        << FirstDifference(WrittenBytes(saved), WrittenBytes(expected));
    // Three staves are no piano.
    setup.m_nStaves = 3;
    CPart* trio = other.GetScore()->InsertPart(2, &other.GetScoreOperator(), page, setup, system, pages);
    ASSERT_NE(trio, nullptr);
    EXPECT_EQ(trio->GetSystemManager()->GetNumOfStaffs(), 3);
}

TEST_F(InsertPartTest, WithoutClefsTheStavesGetNeitherClefsNorKeys)
{
    setup.m_bInsertClefs = 0;
    CPart* part = Insert(&doc.GetScoreOperator());
    ASSERT_NE(part, nullptr);
    for (int j = 0; j < 3; ++j) {
        const CMeasure* measure = part->GetSystemManager()->GetStaffRef(j)->GetMeasure(0);
        EXPECT_EQ(measure->GetZeroClef(), nullptr) << j;
        EXPECT_EQ(measure->GetKeySignature(), nullptr) << j;
    }
}

TEST_F(InsertPartTest, OutOfRangeSetupValuesAreKeptWithinTheSymbols)
{
    setup.m_aClefs[0] = 99;
    setup.m_aClefs[1] = 0;
    setup.m_aKeys[0] = -12;
    setup.m_aKeys[2] = 40;
    CPart* part = Insert(&doc.GetScoreOperator());
    ASSERT_NE(part, nullptr);
    const CSystemManager& parts = *part->GetSystemManager();
    EXPECT_EQ(FirstClef(parts.GetStaffRef(0))->GetClefType(), kClefTreble);
    EXPECT_EQ(FirstClef(parts.GetStaffRef(1))->GetClefType(), kClefTreble);
    EXPECT_EQ(parts.GetStaffRef(0)->GetMeasure(0)->GetKeySignature()->GetAccidentalCount(), 7);
    EXPECT_EQ(parts.GetStaffRef(2)->GetMeasure(0)->GetKeySignature()->GetAccidentalCount(), 7);
}

TEST_F(InsertPartTest, InsertingIsOneUndoStep)
{
    ExpectUndoAndRedo(score(), doc.GetUndoManager(), [&] { ASSERT_NE(Insert(&doc.GetScoreOperator()), nullptr); });
}

TEST_F(InsertPartTest, InsertingAtTheFrontIsOneUndoStep)
{
    ExpectUndoAndRedo(score(), doc.GetUndoManager(), [&] { ASSERT_NE(Insert(&doc.GetScoreOperator(), 0), nullptr); });
}

TEST_F(InsertPartTest, AnOperatorThatDoesNotRecordMakesTheSameChange)
{
    Insert(&doc.GetScoreOperator());
    const std::vector<char> recorded = SaveBytes(score());

    CQuillatone4Doc other;
    other.SetScore(new CScore);
    other.GetScore()->CreateScoreEmpty(&other);
    other.GetScore()->SetVoices(&score().GetVoices());
    other.GetScore()->InsertPart(nullptr, 0);
    NameStaves(*other.GetScore());
    CScoreOperator plain(&other, nullptr, &other.GetIdGenerator());
    ASSERT_NE(other.GetScore()->InsertPart(1, &plain, page, setup, system, pages), nullptr);
    const std::vector<char> direct = SaveBytes(*other.GetScore());
    EXPECT_TRUE(direct == recorded) << FirstDifference(direct, recorded);
    EXPECT_EQ(other.GetUndoManager().GetUndoStackLength(), 0u);
}

TEST_F(InsertPartTest, WithoutAnOperatorNothingIsInserted)
{
    const std::vector<char> before = SaveBytes(score());
    EXPECT_EQ(Insert(nullptr), nullptr);
    EXPECT_TRUE(SaveBytes(score()) == before);
}

TEST_F(InsertPartTest, APartFilledWithoutAnOperatorTakesTheSetups)
{
    CPart* part = score().InsertPart(nullptr, 1);
    ASSERT_NE(part, nullptr);
    part->CreatePartFromTemplate(&score(), nullptr, page, setup, system, pages);
    EXPECT_STREQ(part->GetName().GetString(), "Strings");
    EXPECT_EQ(part->GetParam(CPart::kHeaderFlag1), 0);
    EXPECT_EQ(part->GetSystemManager()->GetNumOfSystems(), 6u);
    EXPECT_EQ(part->GetSystemManager()->GetNumOfStaffs(), 3);
    ExpectSoundGrid(score());
}

// The template files among the built-in resources.
TEST_F(ScoreTemplatesTest, EveryTemplateFileLoadsAndSavesBackToTheSameBytes)
{
    const std::vector<int> indexes = templates::TemplatesWithFiles(list);
    ASSERT_EQ(indexes.size(), 17u);
    for (int index : indexes) {
        const std::string& name = list.GetTemplate(index).file;
        SCOPED_TRACE(name);
        QFile file(QString::fromStdString(CNewScoreTemplates::kTemplateFolder + name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        const std::vector<char> bytes(content.begin(), content.end());
        CQuillatone4Doc loaded;
        const LoadResult result = LoadScore(loaded, bytes);
        ASSERT_TRUE(result.loaded);
        EXPECT_TRUE(result.messages.empty());
        ExpectSoundGrid(*loaded.GetScore());
        // Template files hold no document settings: saved without its
        // document, the score writes the two empty blocks the file has.
        loaded.GetScore()->CreateScoreEmpty(nullptr);
        const std::vector<char> saved = SaveBytes(*loaded.GetScore());
        EXPECT_TRUE(saved == bytes) << FirstDifference(saved, bytes);
    }
}

TEST_F(ScoreTemplatesTest, TheTemplateFilesAreWhatTheirGeneratorBuilds)
{
    for (int index : templates::TemplatesWithFiles(list)) {
        const std::string& name = list.GetTemplate(index).file;
        SCOPED_TRACE(name + " (rebuild with: ninja MakeScoreTemplates && build/tools/MakeScoreTemplates)");
        QFile file(QString::fromStdString(CNewScoreTemplates::kTemplateFolder + name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        const std::vector<char> committed(content.begin(), content.end());
        const std::vector<char> built = templates::BuildTemplateFile(list, index);
        EXPECT_TRUE(built == committed) << FirstDifference(built, committed);
    }
}

} // namespace
} // namespace qn
