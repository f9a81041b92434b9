#include "Mac/MacMFC/Core/ProgramCommandLine.h"

#include <cstring>

namespace qn {

std::string ProgramCommandLine::SwitchValue(const std::string& name) const
{
    const auto found = switches.find(name);
    return found != switches.end() ? found->second : std::string();
}

ProgramCommandLine ParseProgramCommandLine(int argc, const char* const* argv)
{
    ProgramCommandLine result;
    bool switchesEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (argv == nullptr || argv[i] == nullptr)
            break;
        const std::string argument = argv[i];
        if (switchesEnded || argument.size() < 2 || argument[0] != '-') {
            result.arguments.push_back(argument);
            continue;
        }
        if (argument == "--") {
            switchesEnded = true;
            continue;
        }
        const std::size_t nameStart = argument.compare(0, 2, "--") == 0 ? 2 : 1;
        const std::size_t equals = argument.find('=', nameStart);
        if (equals == std::string::npos)
            result.switches[argument.substr(nameStart)] = std::string();
        else
            result.switches[argument.substr(nameStart, equals - nameStart)] = argument.substr(equals + 1);
    }
    return result;
}

} // namespace qn
