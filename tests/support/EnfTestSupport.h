// Helpers shared by the tests of score files: hand-made bytes, what a
// writer wrote, and the damage a read reports.
#pragma once

#include "EnfBytes.h"
#include "EnfDamage.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace qn::test {

inline std::vector<char> WrittenBytes(const CENFSaver& writer)
{
    return std::vector<char>(writer.GetBytes(), writer.GetBytes() + writer.GetLength());
}

// The bytes an object's Save(CENFSaver&) writes, alone.
template <typename T>
std::vector<char> SavedBlock(const T& object)
{
    CENFSaver saver{CString()};
    object.Save(saver);
    return WrittenBytes(saver);
}

} // namespace qn::test
