// Builders for hand-made score-file bytes: every number big-endian, as the
// files store them, so that a fixture reads field by field.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// A fixed-size text field stored whole: the text, then zero bytes.
inline std::vector<char> FixedField(const std::string& text, std::size_t size)
{
    std::string field = text;
    field.resize(size, '\0');
    return Bytes(field);
}

inline std::vector<char> U8(unsigned value)
{
    return {static_cast<char>(value & 0xFF)};
}

inline std::vector<char> U16(unsigned value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

inline std::vector<char> U32(uint32_t value)
{
    return {static_cast<char>((value >> 24) & 0xFF), static_cast<char>((value >> 16) & 0xFF),
            static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

inline std::vector<char> I32(int32_t value)
{
    return U32(static_cast<uint32_t>(value));
}

// A four-character type code in reading order.
inline std::vector<char> Code(const char (&code)[5])
{
    return {code[0], code[1], code[2], code[3]};
}

// A string of a current file: encoding byte 3 (UTF-8), 2-byte length, bytes.
inline std::vector<char> Str(const std::string& text)
{
    return Concat({U8(3), U16(static_cast<unsigned>(text.size())), Bytes(text)});
}

// A string of a file older than 583: 2-byte length and bytes.
inline std::vector<char> OldStr(const std::string& text)
{
    return Concat({U16(static_cast<unsigned>(text.size())), Bytes(text)});
}

// A record: type code, 2-byte length of the whole record, identifier, payload.
inline std::vector<char> Record(const char (&code)[5], uint32_t id, const std::vector<char>& payload)
{
    return Concat({Code(code), U16(static_cast<unsigned>(10 + payload.size())), U32(id), payload});
}

// The file header: magic and version.
inline std::vector<char> Header(unsigned version, const char (&magic)[5] = "ENF ")
{
    return Concat({Code(magic), U16(version)});
}

} // namespace qn::test
