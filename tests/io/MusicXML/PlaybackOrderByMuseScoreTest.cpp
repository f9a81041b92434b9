// Repeats and endings exported to MusicXML and played by MuseScore 3: the
// measures sound in the order our playback order gives.  Every measure holds
// one whole note a step above the one before, so the MIDI keys MuseScore
// plays (scripts/musescore-play-order, read with mido) name the measures.
#include "OtherPrograms.h"

#include "../../score/Pagging/PaggingTestSupport.h"
#include "../../score/Pagging/RepeatLayout.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "CaseTable.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef QN_SOURCE_DIR
#define QN_SOURCE_DIR "."
#endif

namespace qn::test {
namespace {

struct RepeatCase
{
    const char* name;
    const char* layout;  // as RepeatLayout.h reads it
};

// The cases whose repeats the export writes and MuseScore plays: the export
// writes no repeat times and no jumps MuseScore acts on, and MuseScore 3
// plays a repeat nested in an ending once (it does not nest repeats), so
// those cases are left to the playback-order table of the score tests.
const RepeatCase kRepeatCases[] = {
    {"plain", "m m m"},
    {"first repeat sign backward", "m m :| m"},
    {"forward and backward", "m |: m m :| m"},
    {"two repeats one after the other", "|: m :|: m :| m"},
    {"endings 1 and 2", "m |: m [1 m :| ] [2 m ] m"},
    {"endings 1, 2 and 3", "m |: m [1 m :| ] [2 m :| ] [3 m ] m"},
    {"two-measure endings", "|: m [1 m m :| ] [2 m m ] m"},
};

std::vector<int> Numbers(const std::string& line)
{
    std::vector<int> numbers;
    std::istringstream in(line);
    for (int number; in >> number;)
        numbers.push_back(number);
    return numbers;
}

class PlaybackOrderByMuseScore : public ::testing::TestWithParam<RepeatCase>
{
};

TEST_P(PlaybackOrderByMuseScore, MuseScorePlaysTheMeasuresInOurOrder)
{
    const QString museScore = FindMuseScore();
    if (museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString python = FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with mido is not installed (Debian: python3-mido)";

    const RepeatCase& c = GetParam();
    const int systems = CountSystems(c.layout);
    ChunkScore s(systems);
    s.AddClef(s.measure(0), 0, kClefTreble);
    CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID())->Set(4, 4, false);
    for (int k = 0; k < systems; ++k)
        s.AddNote(s.AddStem(s.AddEvent(s.measure(k), 3000), 0, kWhole), 0x8000 + k);
    s.Settle();
    ApplyRepeatLayout(s, c.layout);
    s.score().RearrangePages(&s.part());
    CPlaybackOrder order;
    s.part().SetupPlaybackOrder(order);
    const std::vector<int> ours = OrderIndexes(order);

    const QString exported = folder.filePath("repeats.xml");
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(exported).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const QString script = QDir(QStringLiteral(QN_SOURCE_DIR)).filePath("scripts/musescore-play-order");
    const ProgramRun run =
        RunProgram(python, {script, exported, folder.filePath("repeats.mid")}, folder.path(), 300);
    ASSERT_TRUE(run.ok) << run.failure;
    // The keys are the script's last line; MuseScore may print before it.
    std::string output = run.output;
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    const std::vector<int> keys = Numbers(output.substr(output.find_last_of('\n') + 1));

    // Each measure has its own key, rising with the measure.
    const std::set<int> distinct(keys.begin(), keys.end());
    ASSERT_EQ(distinct.size(), static_cast<std::size_t>(systems)) << output;
    std::vector<int> theirs;
    for (int key : keys)
        theirs.push_back(static_cast<int>(std::distance(distinct.begin(), distinct.find(key))));
    EXPECT_EQ(theirs, ours) << c.layout << ": ours " << OrderText(order);
}

INSTANTIATE_TEST_SUITE_P(Parts, PlaybackOrderByMuseScore, ::testing::ValuesIn(kRepeatCases), CaseName<RepeatCase>);

} // namespace
} // namespace qn::test
