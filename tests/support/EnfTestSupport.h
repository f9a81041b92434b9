// Helpers shared by the tests of score files: hand-made bytes, what a
// writer wrote, and the damage a read reports.
#pragma once

#include "EnfBytes.h"
#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"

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

// The cause of the damaged-file exception the call throws, or none.
inline std::optional<CENFException::Cause> DamageOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (CENFException* e) {
        const CENFException::Cause cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return std::nullopt;
}

} // namespace qn::test
