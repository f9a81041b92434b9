// The program's command line: switches ("--name=value", "--name", or with a
// single "-") and plain arguments.  Everything after a lone "--" is a plain
// argument.  Switches are never taken for file names.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qn {

// The plain arguments of the command line are documents (Mac/MacMFC/Core/ProgramCommandLine.h:
// switches, with "-" or "--", are never files; after a lone "--" everything is a document);
// InitInstance hands them in order to the open-document entry, which queues every path while there is
// no main window and posts one open per queued path at the end of start-up.
struct ProgramCommandLine
{
    // Switch names with their values ("" for a switch given without one).
    std::map<std::string, std::string> switches;
    // The plain arguments in their order, byte strings as given.
    std::vector<std::string> arguments;

    bool HasSwitch(const std::string& name) const { return switches.count(name) != 0; }
    // The switch's value, "" when it is absent or has none.
    std::string SwitchValue(const std::string& name) const;
};

// Reads argv[1] to argv[argc - 1]; argv[0], the program, is skipped.
ProgramCommandLine ParseProgramCommandLine(int argc, const char* const* argv);

} // namespace qn
