// The answers of the recognition stages that are not built yet.  Each such
// stage (a member of the context or of the recognition page, with its real
// name and arguments) records its call ("CLocPage::RecognizeNoteheads") in
// the stand-in record (StandInCalls.h) and answers what tests set here: its
// normal answer, a failing one (0), or an exception, so that the run's
// handling of a failed or throwing stage can be tried.
#pragma once

#include <string>

namespace qn {

enum class StageAnswer { Normal, Fail, Throw };

// Sets how the stage named `name` answers from now on; `value` is the
// normal answer of a stage that returns a number.
void SetStageStandInAnswer(const std::string& name, StageAnswer answer, int value = 0);
// Every stage answers normally again (0 for numbers, true for flags).
void ResetStageStandIns();
// Whether the stand-ins record their calls (on by default; the benchmark
// turns it off).
void SetStageStandInsRecording(bool on);

// Records the call and answers: the normal value, 0, or a thrown
// std::runtime_error naming the stage.
int StageStandInCall(const char* name, int normal = 1);

} // namespace qn
