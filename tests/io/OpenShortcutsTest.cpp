// Opening a score file takes two shortcuts: a beam walked again while nothing
// it reads has changed leaves its stems and events alone (the refit scope),
// and the spanning symbols' walks time the measures once at their end (a
// batch of the measures' set-ups).  With and without them the opened score
// is the same: its saves and every value the open derives (stem heights,
// offsets, head sides, accidental columns, piece extents).
#include "../support/GeneratedMusicXML.h"

#include <QtWidgets/QWidget>

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Structure/RefitScope.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/StaffCheckBatch.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

std::vector<char> Save(const CScore& score)
{
    CENFSaver saver{CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

bool Load(CQuillatone4Doc& doc, std::vector<char> bytes)
{
    const CSyncProgressScope sync;
    CENFLoader loader(std::move(bytes), &doc);
    auto* score = new CScore;
    doc.SetScore(score);
    return score->CreateScore(&doc, loader);
}

// The values an open derives, object by object.
std::string Derived(CScore& score)
{
    CScoreObjectList list;
    score.AddToList(list);
    std::ostringstream out;
    for (CScoreObject* object : list) {
        out << object->GetID();
        if (auto* duration = dynamic_cast<CDurationChunk*>(object))
            out << " shift " << duration->GetShift() << " ends " << duration->GetUpEnd(false) << ' '
                << duration->GetDownEnd(false);
        if (auto* stem = dynamic_cast<CStemChunk*>(object)) {
            out << " beam " << stem->GetBeamHeight() << " second " << stem->HasSecondColumn();
            for (int band = 0; band < 3; ++band)
                out << ' ' << stem->GetLeftHighest(band) << ',' << stem->GetLeftLowest(band) << ','
                    << stem->GetRightHighest(band) << ',' << stem->GetRightLowest(band);
        }
        if (auto* note = dynamic_cast<CNoteChunk*>(object))
            out << " left " << note->IsOnLeftSide() << " accidental " << note->GetAccidentalShift() << ' '
                << note->GetMusicAccidental();
        if (auto* piece = dynamic_cast<CLongChunk*>(object))
            out << " piece " << piece->GetBeginX() << ' ' << piece->GetEndX() << ' ' << piece->GetPrevLength();
        out << '\n';
    }
    return out.str();
}

unsigned Arrangements(CScore& score)
{
    CScoreObjectList list;
    score.AddToList(list);
    unsigned count = 0;
    for (CScoreObject* object : list)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(object))
            count += event->GetArrangementCount();
    return count;
}

struct Opened
{
    std::vector<char> save;
    std::vector<char> second;
    std::string derived;
    unsigned arrangements = 0;
};

// Loads the bytes (and the save of that load again) with the shortcuts on
// or off.
Opened Open(const std::vector<char>& bytes, bool shortcuts)
{
    CRefitScope::SetEnabled(shortcuts);
    CStaffCheckBatch::SetEnabled(shortcuts);
    Opened opened;
    {
        CQuillatone4Doc doc;
        EXPECT_TRUE(Load(doc, bytes));
        opened.save = Save(*doc.GetScore());
        opened.derived = Derived(*doc.GetScore());
        opened.arrangements = Arrangements(*doc.GetScore());
    }
    {
        CQuillatone4Doc doc;
        EXPECT_TRUE(Load(doc, opened.save));
        opened.second = Save(*doc.GetScore());
        opened.derived += Derived(*doc.GetScore());
    }
    CRefitScope::SetEnabled(true);
    CStaffCheckBatch::SetEnabled(true);
    return opened;
}

std::vector<char> ImportedBytes(const std::string& xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piece.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.data(), static_cast<qint64>(xml.size()));
    file.close();
    CQuillatone4Doc doc;
    const CSyncProgressScope sync;
    auto* score = new CScore;
    doc.SetScore(score);
    EXPECT_TRUE(CreateScoreFromMusicXML(score, &doc, CString(QFile::encodeName(path).constData())));
    return Save(*score);
}

// Two voices on one staff whose beams share events, stems on both sides of
// their beams, seconds and accidentals in the chords.
std::string TwoVoiceBeams()
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
        "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">";
    const char* steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int m = 0; m < 6; ++m) {
        xml += "<measure number=\"" + std::to_string(m + 1) + "\">";
        if (m == 0)
            xml += "<attributes><divisions>2</divisions><key><fifths>-1</fifths></key><time><beats>4</beats>"
                   "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
        for (int voice = 1; voice <= 2; ++voice) {
            for (int e = 0; e < 8; ++e) {
                const int step = (m * 3 + e * (voice == 1 ? 2 : 5)) % 7;
                const int octave = voice == 1 ? 5 : 4;
                for (int n = 0; n < 2; ++n) {
                    xml += "<note>";
                    if (n == 1)
                        xml += "<chord/>";
                    xml += std::string("<pitch><step>") + steps[(step + n) % 7] + "</step>" +
                           (e % 3 == 1 ? "<alter>1</alter>" : "") + "<octave>" + std::to_string(octave) +
                           "</octave></pitch><duration>1</duration><voice>" + std::to_string(voice) +
                           "</voice><type>eighth</type>" + (e % 3 == 1 ? "<accidental>sharp</accidental>" : "") +
                           "<stem>" + (voice == 1 ? "up" : "down") + "</stem>";
                    if (n == 0) {
                        const char* beam = e % 4 == 0 ? "begin" : e % 4 == 3 ? "end" : "continue";
                        xml += std::string("<beam number=\"1\">") + beam + "</beam>";
                    }
                    xml += "</note>";
                }
            }
            if (voice == 1)
                xml += "<backup><duration>8</duration></backup>";
        }
        xml += "</measure>";
    }
    return xml + "</part></score-partwise>\n";
}

struct Piece
{
    const char* name;
    std::string xml;
};

TEST(OpenShortcutsTest, OpenedScoresAreTheSameWithAndWithoutTheShortcuts)
{
    const std::vector<Piece> pieces = {
        {"piano piece", test::PianoPiece(24)},
        {"two voices", TwoVoiceBeams()},
        {"long measure", test::LongMeasure(64, true)},
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const std::vector<char> bytes = ImportedBytes(piece.xml);
        const Opened with = Open(bytes, true);
        const Opened without = Open(bytes, false);
        EXPECT_EQ(with.save, without.save);
        EXPECT_EQ(with.second, without.second);
        EXPECT_EQ(with.second, with.save);
        EXPECT_EQ(with.derived, without.derived);
    }
}

TEST(OpenShortcutsTest, BeamsWalkedAgainDoNotArrangeTheirEventsAgain)
{
    const std::vector<char> bytes = ImportedBytes(test::PianoPiece(24));
    const Opened with = Open(bytes, true);
    const Opened without = Open(bytes, false);
    // The beams are walked five times while a file opens; most of those
    // walks find their stems as they left them.
    EXPECT_LT(with.arrangements * 3, without.arrangements * 2);
}

} // namespace
} // namespace qn
