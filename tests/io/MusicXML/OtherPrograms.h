// Other programs that read our MusicXML files (MuseScore 3, LilyPond), run
// from the tests: found on the path, started without a display and stopped
// when they run too long.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace test {

// The path of the first of these programs found on the path, or empty.
QString FindProgram(const QStringList& names);

// MuseScore 3's program, or empty when it is not installed.
QString FindMuseScore();

// A Python that can import mido (Debian: python3-mido), or empty.
QString FindPythonWithMido(const QString& folder);

// A finished or stopped run of a program.
struct ProgramRun
{
    bool finished = false;  // started and ended within its time
    bool ok = false;        // finished with exit code 0
    std::string output;     // what it printed (both channels)
    std::string failure;    // why it is not ok, for a test's message
};

// Runs the program in the folder on Qt's offscreen platform; a run longer
// than `seconds` is killed.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder, int seconds);

// Converts each (input, output) pair, the output's kind by its extension, in
// one MuseScore run through a job file written into the folder.
ProgramRun RunMuseScoreJob(const QString& museScore, const std::vector<std::pair<QString, QString>>& conversions,
                           const QString& folder, int seconds);

} // namespace test
} // namespace qn
