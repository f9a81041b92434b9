// Small legal MusicXML files that other programs write and that must come
// in with the notes they give: many divisions in a long measure, composite
// beats, nested tuplets, keys and clefs per staff, a voice that starts late,
// alterations without accidentals and stems without a direction.  Each file
// lives in fixtures/ and is read through the score's MusicXML loading road.
#include "MusicXmlNoteReader.h"
#include "MusicXmlExportTestSupport.h"
#include "ScoreNotes.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using test::CompareNotes;
using test::NotesOf;
using test::QuarterTime;
using test::ScoreNote;

struct Expected
{
    int staff;
    int measure;
    QuarterTime onset;
    int pitch;
    QuarterTime duration = QuarterTime{0, 1};  // 0: not compared
};

class MusicXMLImportLegalFiles : public ::testing::Test
{
protected:
    // Imports a fixture through the score's MusicXML loading road.
    void Load(const char* fixture)
    {
        QFile resource(QStringLiteral(":/io-tests/") + QString::fromUtf8(fixture));
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << fixture;
        const QString path = m_dir.filePath(QString::fromUtf8(fixture));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(resource.readAll());
        file.close();
        CSyncProgressScope sync;
        auto* score = new CScore;
        m_doc.SetScore(score);
        ASSERT_TRUE(CreateScoreFromMusicXML(score, &m_doc, CString(QFile::encodeName(path).constData())));
    }

    CScore& Score() { return *m_doc.GetScore(); }
    CMeasure* MeasureAt(int staff, int system)
    {
        return Score().GetPart(0)->GetSystemManager()->GetStaffRef(staff)->GetMeasure(system);
    }

    // The notes of the score against the expected ones, by staff, measure,
    // onset and pitch (and duration where one is given).
    void ExpectNotes(const std::vector<Expected>& expected)
    {
        std::vector<ScoreNote> wanted;
        std::vector<ScoreNote> withDuration;
        for (const Expected& e : expected) {
            ScoreNote note;
            note.staff = e.staff;
            note.measure = e.measure;
            note.onset = e.onset;
            note.pitch = e.pitch;
            note.duration = e.duration;
            wanted.push_back(note);
        }
        const std::vector<ScoreNote> ours = NotesOf(Score());
        const unsigned place = test::kNoteStaff | test::kNoteMeasure | test::kNoteOnset | test::kNotePitch;
        EXPECT_EQ(CompareNotes(Sorted(wanted), ours, place), std::vector<std::string>());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (expected[i].duration.num == 0)
                continue;
            bool found = false;
            for (const ScoreNote& note : ours)
                if (note.staff == wanted[i].staff && note.measure == wanted[i].measure &&
                    note.onset == wanted[i].onset && note.pitch == wanted[i].pitch) {
                    found = true;
                    EXPECT_EQ(note.duration, wanted[i].duration) << note;
                }
            EXPECT_TRUE(found) << wanted[i];
        }
    }

    static std::vector<ScoreNote> Sorted(std::vector<ScoreNote> notes)
    {
        std::sort(notes.begin(), notes.end(), [](const ScoreNote& a, const ScoreNote& b) {
            return std::make_tuple(a.staff, a.measure, a.onset, a.pitch) <
                   std::make_tuple(b.staff, b.measure, b.onset, b.pitch);
        });
        return notes;
    }

    // The stems of a measure in event order.
    static std::vector<const CStemChunk*> Stems(const CMeasure* measure)
    {
        std::vector<const CStemChunk*> stems;
        for (const CVerticalEventChunk* event : measure->GetVerticalEvents())
            for (const CDurationChunk* chunk : event->GetVoices())
                if (chunk != nullptr && chunk->GetType() == CStemChunk::kType)
                    stems.push_back(static_cast<const CStemChunk*>(chunk));
        return stems;
    }

    // The note of the measure's stems with that MIDI pitch.
    static const CNoteChunk* NoteOf(const CMeasure* measure, int pitch)
    {
        for (const CStemChunk* stem : Stems(measure))
            for (const CNoteChunk* note : stem->GetNotes().GetList())
                if (note->GetMidiPitch(false) == pitch)
                    return note;
        return nullptr;
    }

    QTemporaryDir m_dir;
    CQuillatone4Doc m_doc;
};

QuarterTime Q(long long num, long long den = 1)
{
    return QuarterTime::Of(num, den);
}

TEST_F(MusicXMLImportLegalFiles, AMeasureOfMoreDivisionsThanLogicalUnitsKeepsEveryOnset)
{
    // 1024 divisions a quarter in 24/2: 49152 divisions in the measure.
    Load("many-divisions.xml");
    ExpectNotes({{0, 0, Q(0), 60, Q(1)},
                 {0, 0, Q(1), 62, Q(2)},
                 {0, 0, Q(3), 64, Q(4)},
                 {0, 0, Q(7), 65, Q(8)},
                 {0, 0, Q(15), 67, Q(1, 2)},
                 {0, 0, Q(31, 2), 69, Q(1, 4)},
                 {0, 0, Q(63, 4), 71, Q(1, 4)},
                 {0, 0, Q(16), 72, Q(14)}});
}

TEST_F(MusicXMLImportLegalFiles, CompositeBeatsAndSeveralPairsGiveTheWholeMeasure)
{
    // 3+2 / 8, then 3/8 + 2/4.
    Load("composite-beats.xml");
    ExpectNotes({{0, 0, Q(0), 60},     {0, 0, Q(1, 2), 62}, {0, 0, Q(1), 64},     {0, 0, Q(3, 2), 65},
                 {0, 0, Q(2), 67},     {0, 1, Q(0), 69},    {0, 1, Q(1, 2), 71},  {0, 1, Q(1), 72},
                 {0, 1, Q(3, 2), 74},  {0, 1, Q(2), 76},    {0, 1, Q(5, 2), 77},  {0, 1, Q(3), 79}});
    const CTimeSignatureChunk* first = MeasureAt(0, 0)->GetTimeSignature();
    const CTimeSignatureChunk* second = MeasureAt(0, 1)->GetTimeSignature();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::make_pair(first->GetNumerator(), first->GetDenominator()), std::make_pair(5, 8));
    EXPECT_EQ(std::make_pair(second->GetNumerator(), second->GetDenominator()), std::make_pair(7, 8));
}

TEST_F(MusicXMLImportLegalFiles, NestedTupletsKeepTheFilesOnsetsAndShowTheirOwnNumbers)
{
    // A septuplet of 16ths inside a quarter triplet (21:8 for its notes);
    // in the second measure the septuplet's last note ends both, and a new
    // triplet under the outer one's number follows.
    Load("nested-tuplets.xml");
    const QuarterTime triplet = Q(2, 3);
    const QuarterTime inner = Q(2, 21);
    std::vector<Expected> expected = {{0, 0, Q(0), 72, triplet}};
    const int seven[] = {74, 76, 77, 79, 81, 83, 84};
    for (int i = 0; i < 7; ++i)
        expected.push_back({0, 0, Q(14 + 2 * i, 21), seven[i], inner});
    expected.push_back({0, 0, Q(4, 3), 86, triplet});
    expected.push_back({0, 0, Q(2), 88, Q(2)});
    expected.push_back({0, 1, Q(0), 72, triplet});
    expected.push_back({0, 1, Q(2, 3), 74, triplet});
    for (int i = 0; i < 7; ++i)
        expected.push_back({0, 1, Q(28 + 2 * i, 21), seven[i], inner});
    expected.push_back({0, 1, Q(2), 60, triplet});
    expected.push_back({0, 1, Q(8, 3), 62, triplet});
    expected.push_back({0, 1, Q(10, 3), 64, triplet});
    ExpectNotes(expected);
    // Each tuplet has its own counts and shows them.
    const std::vector<std::vector<std::pair<int, int>>> ratios = {{{3, 2}, {7, 4}}, {{3, 2}, {7, 4}, {3, 2}}};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        std::vector<std::pair<int, int>> found;
        for (CMeasureChunk* chunk : MeasureAt(0, m)->GetChunks()) {
            if (!chunk->IsLongChunkEnd())
                continue;
            auto* end = static_cast<CLongChunkEnd*>(chunk);
            auto* tuplet = dynamic_cast<CTupletChunkData*>(end->GetOwner());
            if (tuplet == nullptr || tuplet->GetBeginChunk() != end)
                continue;
            found.emplace_back(tuplet->GetActual(), tuplet->GetNormal());
            EXPECT_EQ(std::string(tuplet->GetText()),
                      std::string(CTupletChunkData::GetStringFor(tuplet->GetNormal(), tuplet->GetActual())));
        }
        std::sort(found.begin(), found.end());
        std::vector<std::pair<int, int>> wanted = ratios[static_cast<std::size_t>(m)];
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(found, wanted);
    }
}

TEST_F(MusicXMLImportLegalFiles, AKeyWithAStaffNumberIsThatStaffsAlone)
{
    // Staff 1: one flat, then none; staff 2: two sharps, then two flats.
    Load("keys-per-staff.xml");
    ExpectNotes({{0, 0, Q(0), 70},
                 {0, 0, Q(2), 65},
                 {0, 1, Q(0), 71},
                 {1, 0, Q(0), 54},
                 {1, 0, Q(2), 47},
                 {1, 1, Q(0), 46}});
    // Each key gives its staff's notes their alterations: none shows one.
    for (int staff = 0; staff < 2; ++staff)
        for (int measure = 0; measure < 2; ++measure)
            for (const CStemChunk* stem : Stems(MeasureAt(staff, measure)))
                EXPECT_EQ(stem->GetNotes().GetList().front()->GetAccidental(), kAccidentalNone);
}

TEST_F(MusicXMLImportLegalFiles, AClefReadAfterABackupLeavesTheNotesReadBeforeItTheirPitches)
{
    // The first voice fills the measure in treble; after a backup a bass
    // clef arrives at its third beat, before the second voice.
    Load("clef-after-backup.xml");
    ExpectNotes({{0, 0, Q(0), 72},
                 {0, 0, Q(1), 71},
                 {0, 0, Q(2), 62},
                 {0, 0, Q(2), 43},
                 {0, 0, Q(3), 67},
                 {0, 0, Q(3), 45},
                 {0, 1, Q(0), 50}});
}

TEST_F(MusicXMLImportLegalFiles, ASecondVoiceThatStartsLateKeepsItsOnsetThroughAnExport)
{
    // The second voice starts after a forward of a dotted quarter, with no
    // rest before it.
    Load("late-second-voice.xml");
    const std::vector<Expected> expected = {{0, 0, Q(0), 72}, {0, 0, Q(3, 2), 64}, {0, 0, Q(2), 65},
                                            {0, 0, Q(2), 74}};
    ExpectNotes(expected);

    // The export writes the voice at the same onset.
    test::ScopedExportClock clock;
    const QString target = m_dir.filePath(QStringLiteral("export.xml"));
    {
        CSyncProgressScope sync;
        ASSERT_TRUE(m_doc.SaveAsMusicXML(QFile::encodeName(target).constData()));
    }
    test::MusicXmlReading reading;
    std::string error;
    ASSERT_TRUE(test::ReadMusicXmlNotesFromFile(target, reading, error)) << error;
    std::vector<std::pair<QuarterTime, int>> written;
    for (const ScoreNote& note : reading.notes)
        written.emplace_back(note.onset, note.pitch);
    const std::vector<std::pair<QuarterTime, int>> wanted = {{Q(0), 72}, {Q(3, 2), 64}, {Q(2), 65}, {Q(2), 74}};
    EXPECT_EQ(written, wanted);
}

TEST_F(MusicXMLImportLegalFiles, ChordsOverTwoStavesKeepTheirOnsetsWhicheverStaffTheyStartOn)
{
    // Three chords of a voice, each with a note on both staves; the second
    // one is written from the lower staff, so each staff's own stems start
    // after a gap that no rest of the file fills.
    Load("cross-staff-chords.xml");
    ExpectNotes({{0, 0, Q(0), 72},
                 {0, 0, Q(1, 2), 67},
                 {0, 0, Q(1), 74},
                 {1, 0, Q(0), 52},
                 {1, 0, Q(1, 2), 55},
                 {1, 0, Q(1), 48}});
}

TEST_F(MusicXMLImportLegalFiles, AnAlterWithoutAnAccidentalSoundsAndGetsTheAccidentalItNeeds)
{
    Load("alter-without-accidental.xml");
    ExpectNotes({{0, 0, Q(0), 66},
                 {0, 0, Q(1), 66},
                 {0, 0, Q(2), 65},
                 {0, 0, Q(3), 70},
                 {0, 1, Q(0), 65},
                 {0, 1, Q(1), 73},
                 {0, 1, Q(2), 68},
                 {0, 2, Q(0), 68},
                 {0, 2, Q(2), 63},
                 {0, 2, Q(3), 66}});
    // Accidentals only where key and measure do not give the pitch: the
    // second F sharp of a measure, the tied G sharp over the barline and
    // the F sharp of the key show none.
    struct Shown
    {
        int measure;
        int pitch;
        unsigned char accidental;
    };
    const Shown shown[] = {{0, 66, kAccidentalSharp}, {0, 65, kAccidentalNatural}, {0, 70, kAccidentalFlat},
                           {1, 65, kAccidentalNatural}, {1, 73, kAccidentalSharp},  {1, 68, kAccidentalSharp},
                           {2, 68, kAccidentalNone},    {2, 63, kAccidentalFlat},   {2, 66, kAccidentalNone}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(std::to_string(s.measure) + " " + std::to_string(s.pitch));
        const CNoteChunk* note = NoteOf(MeasureAt(0, s.measure), s.pitch);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->GetAccidental(), s.accidental);
    }
    std::vector<unsigned char> sharps;
    for (const CStemChunk* stem : Stems(MeasureAt(0, 0)))
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            if (note->GetMidiPitch(false) == 66)
                sharps.push_back(note->GetAccidental());
    EXPECT_EQ(sharps, (std::vector<unsigned char>{kAccidentalSharp, kAccidentalNone}));
}

TEST_F(MusicXMLImportLegalFiles, StemsWithoutADirectionGetTheAutomaticOne)
{
    Load("stems-without-direction.xml");
    // One voice: C5, E4, B4 (the middle line), and a beamed G5 A5.
    std::vector<bool> down;
    for (const CStemChunk* stem : Stems(MeasureAt(0, 0)))
        down.push_back(stem->IsStemDown());
    EXPECT_EQ(down, (std::vector<bool>{true, false, true, true, true}));
    // Two voices: the first points up (E5 without a direction, C6 up as
    // the file says), the second down.
    std::vector<std::pair<int, bool>> voices;
    for (const CStemChunk* stem : Stems(MeasureAt(0, 1)))
        voices.emplace_back(stem->GetNotes().GetList().front()->GetMidiPitch(false), stem->IsStemDown());
    std::sort(voices.begin(), voices.end());
    EXPECT_EQ(voices, (std::vector<std::pair<int, bool>>{{60, true}, {62, true}, {76, false}, {84, false}}));
}

} // namespace
} // namespace qn
