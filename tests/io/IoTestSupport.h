// Helpers shared by the file-format tests.
#pragma once

#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace qn::test {

inline std::vector<char> Bytes(std::initializer_list<int> values)
{
    std::vector<char> bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

inline std::vector<char> Bytes(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

inline std::vector<char> Concat(std::initializer_list<std::vector<char>> parts)
{
    std::vector<char> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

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
