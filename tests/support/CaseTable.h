// The name a table of cases gives each of its tests.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qn::test {

// The name of a table case as a test name: its row's `name` (a C string or
// a std::string) with every character that is not a letter or digit made
// '_', as gtest requires:
//   INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::ValuesIn(kCases), CaseName<SomeCase>);
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name(info.param.name);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace qn::test
