// The command line: plain arguments are documents in their order; switches,
// with or without a value, are never taken for files.
#include "Mac/MacMFC/Core/ProgramCommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

struct CommandLineCase
{
    const char* name;
    std::vector<const char*> args;  // after the program name
    std::vector<std::string> documents;
    std::map<std::string, std::string> switches;
};

TEST(ProgramCommandLine, SplitsDocumentsFromSwitches)
{
    const CommandLineCase cases[] = {
        {"nothing", {}, {}, {}},
        {"documents in order", {"/b/second.enf", "/a/first.mid", "rel.tif"},
         {"/b/second.enf", "/a/first.mid", "rel.tif"}, {}},
        {"log file with a value", {"--log-file=/tmp/x.log", "score.enf"}, {"score.enf"},
         {{"log-file", "/tmp/x.log"}}},
        {"log file without a value", {"--log-file", "score.enf"}, {"score.enf"}, {{"log-file", ""}}},
        {"empty value", {"--log-file="}, {}, {{"log-file", ""}}},
        {"single dash and verbose levels", {"-v=2", "--vmodule=Score*=3,io/=1"}, {},
         {{"v", "2"}, {"vmodule", "Score*=3,io/=1"}}},
        {"a value with an equals sign", {"--vmodule=a=1"}, {}, {{"vmodule", "a=1"}}},
        {"lone dash is a name", {"-"}, {"-"}, {}},
        {"after -- everything is a document", {"--v=1", "--", "--log-file=x", "-v"}, {"--log-file=x", "-v"},
         {{"v", "1"}}},
        {"spaces and non-ASCII bytes kept whole", {"/scores/Mon fichier \xc3\xa9t\xc3\xa9.enf", "/x/\xff.enf"},
         {"/scores/Mon fichier \xc3\xa9t\xc3\xa9.enf", "/x/\xff.enf"}, {}},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const char*> argv{"quillatone"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProgramCommandLine parsed = ParseProgramCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(parsed.arguments, c.documents);
        EXPECT_EQ(parsed.switches, c.switches);
    }
}

TEST(ProgramCommandLine, SwitchValueOfAnAbsentSwitchIsEmpty)
{
    const char* argv[] = {"quillatone", "--v=3"};
    const ProgramCommandLine parsed = ParseProgramCommandLine(2, argv);
    EXPECT_TRUE(parsed.HasSwitch("v"));
    EXPECT_EQ(parsed.SwitchValue("v"), "3");
    EXPECT_FALSE(parsed.HasSwitch("log-file"));
    EXPECT_EQ(parsed.SwitchValue("log-file"), "");
}

} // namespace
} // namespace qn
