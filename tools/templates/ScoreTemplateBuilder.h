// Builds the template score files of the New Score dialog's list through
// the score model: one part made from the template's setups, saved, loaded
// back and saved again, so that a file loads and re-saves to the same bytes.
#pragma once

#include <string>
#include <vector>

namespace qn {

class CNewScoreTemplates;

namespace templates {

// The file of the template at the index (one with a file of its own).
// Empty when the part cannot be built or the saved score does not load.
std::vector<char> BuildTemplateFile(const CNewScoreTemplates& list, int index);

// The strings of a tablature template's staff, and their standard tuning
// as CStaff::MakeTabulature takes it (the last string first).
constexpr int kTablatureStrings = 6;
std::vector<int> StandardSixStringTuning();

// The indexes of the templates that have files (every one but the custom
// entry, which is the last).
std::vector<int> TemplatesWithFiles(const CNewScoreTemplates& list);

} // namespace templates
} // namespace qn
