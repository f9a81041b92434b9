#include "Score/Records/Hierarchy.h"

#include <iterator>

namespace qn {

namespace {

constexpr uint32_t Code(const char (&text)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

constexpr CHierarchy::Level kLevels[] = {
    {Code("scor"), 0},  {Code("part"), 1},  {Code("staf"), 2},  {Code("syst"), 3},  {Code("brln"), 4},
    {Code("meas"), 5},  {Code("vert"), 6},  {Code("stem"), 7},  {Code("tstm"), 7},  {Code("rest"), 8},
    {Code("note"), 9},  {Code("tnot"), 9},  {Code("clef"), 10}, {Code("bea~"), 11}, {Code("bea-"), 12},
    {Code("temp"), 13}, {Code("dyns"), 14}, {Code("pedl"), 15}, {Code("brth"), 16}, {Code("fing"), 17},
    {Code("slu~"), 18}, {Code("slu-"), 19}, {Code("slu["), 20}, {Code("slu]"), 21}, {Code("tie~"), 22},
    {Code("tie-"), 23}, {Code("gli~"), 24}, {Code("gli-"), 25}, {Code("dyn~"), 26}, {Code("dyn-"), 27},
    {Code("dyn["), 28}, {Code("dyn]"), 29}, {Code("cre~"), 30}, {Code("cre-"), 31}, {Code("cre["), 32},
    {Code("cre]"), 33}, {Code("acc~"), 34}, {Code("acc-"), 35}, {Code("acc["), 36}, {Code("acc]"), 37},
    {Code("al8~"), 42}, {Code("al8-"), 43}, {Code("al8["), 44}, {Code("al8]"), 45}, {Code("tri~"), 46},
    {Code("tri-"), 47}, {Code("tri["), 48}, {Code("tri]"), 49}, {Code("tup~"), 50}, {Code("tup-"), 51},
    {Code("tup["), 52}, {Code("tup]"), 53}, {Code("ped~"), 54}, {Code("ped-"), 55}, {Code("ped^"), 56},
    {Code("oss~"), 57}, {Code("oss-"), 58}, {Code("oss["), 59}, {Code("oss]"), 60}, {Code("guch"), 61},
    {Code("tmsg"), 62}, {Code("kysg"), 63}, {Code("repe"), 64}, {Code("arpg"), 65}, {Code("text"), 66},
    {Code("chpr"), 67}, {Code("kepr"), 68}, {Code("ctrl"), 69}, {Code("bend"), 70}, {Code("meta"), 71},
    {Code("sysx"), 72}, {Code("expr"), 73}, {Code("tre-"), 74}, {Code("tre~"), 75}, {Code("pchg"), 76},
    {Code("pdv~"), 77}, {Code("lpv~"), 78},
};

static_assert(std::size(kLevels) == 77, "the hierarchy holds 77 codes");

} // namespace

const int CHierarchy::kUnknownLevel = static_cast<int>(std::size(kLevels));

int CHierarchy::GetHierarchy(uint32_t code)
{
    for (const Level& entry : kLevels)
        if (entry.code == code)
            return entry.level;
    return kUnknownLevel;
}

const CHierarchy::Level* CHierarchy::begin()
{
    return std::begin(kLevels);
}

const CHierarchy::Level* CHierarchy::end()
{
    return std::end(kLevels);
}

} // namespace qn
