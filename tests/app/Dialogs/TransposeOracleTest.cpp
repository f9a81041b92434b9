// The transposition tables against another reader of keys: the tonal
// music-theory library (tools/tonal, installed by scripts/install-deps)
// gives every major key's tonic, relative minor and scale, middle C's
// MIDI number and the intervals between tonics.  Our octave is MIDI / 12,
// tonal's one lower.  Without node or the library the test is skipped.
#include "Dialogs/Transposition/TransposeDlg.h"
#include "Score/Editor/TransposeNote.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

namespace qn {
namespace {

constexpr int kOracleMiddleC = 126;
constexpr int kNaturals[7] = {0, 2, 4, 5, 7, 9, 11};

QStringList OracleLines()
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString folder = QStringLiteral(QN_SOURCE_DIR "/tools/tonal");
    if (node.isEmpty() || !QFileInfo::exists(folder + "/node_modules/@tonaljs/tonal"))
        return {};
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(node, {folder + "/oracle.js"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

int LetterIndex(QChar letter)
{
    return (letter.toLatin1() - 'C' + 7) % 7;
}

TEST(TransposeOracle, KeysScalesTonicsAndIntervalsAgreeWithTonal)
{
    const QStringList lines = OracleLines();
    if (lines.isEmpty())
        GTEST_SKIP() << "node or tools/tonal is not installed (scripts/install-deps)";
    int keys = 0;
    int intervals = 0;
    for (const QString& line : lines) {
        const QStringList f = line.split(' ');
        SCOPED_TRACE(line.toStdString());
        if (f.value(0) == "key") {
            ++keys;
            const int key = f[1].toInt();
            EXPECT_EQ(CTransposeDlg::MajorName(key), f[2].toStdString());
            EXPECT_EQ(CTransposeDlg::MinorName(key), f[3].toStdString());
            for (int i = 4; i < f.size(); ++i) {
                const QStringList note = f[i].split(':');
                const int letter = LetterIndex(note[0][0]);
                const int chroma = note[1].toInt();
                const int alteration = note[2].toInt();
                CTransposeNote reader(1, key);
                const int keyboard = reader.QNToKeyb(kOracleMiddleC + letter);
                EXPECT_EQ(((keyboard % 12) + 12) % 12, chroma) << note[0].toStdString();
                EXPECT_EQ(keyboard - kNaturals[letter], alteration) << note[0].toStdString();
                // The key's spelling of the pitch class sounds it (which
                // letter it takes is the key spelling table's own).
                CTransposeNote speller(1, key);
                const int spelled = speller.KeybToQN(chroma);
                EXPECT_EQ(((reader.QNToKeyb(spelled) % 12) + 12) % 12, chroma) << note[0].toStdString();
            }
        } else if (f.value(0) == "middle") {
            CTransposeNote middle(1, 0);
            const int midi = middle.PitchToMidi_WH(kOracleMiddleC);
            EXPECT_EQ(midi, f[1].toInt());
            EXPECT_EQ(midi / 12, f[2].toInt() + 1);
        } else if (f.value(0) == "interval") {
            const int from = f[1].toInt();
            const int to = f[2].toInt();
            if (from == to)
                continue;
            ++intervals;
            CTransposeNote source(1, from);
            CTransposeNote moved(1, from);
            moved.m_nSourceKey = from;
            moved.m_nDestinationKey = to;
            moved.SetSteps(&source, 1, 0);
            EXPECT_EQ(((moved.m_nSemitones % 12) + 12) % 12, f[3].toInt());
            EXPECT_EQ(((moved.m_nSteps % 7) + 7) % 7, f[4].toInt());
        }
    }
    EXPECT_EQ(keys, 15);
    EXPECT_EQ(intervals, 15 * 14);
}

} // namespace
} // namespace qn
