// File and string utilities of the recognizer library.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vireo {

class FileReader
{
public:
    // The whole file; FileReadException when it cannot be opened or read.
    static std::vector<unsigned char> readToBuffer(const char* path);
    // The name after the last '/' or '\'; both pointers at the start of the
    // path when there is no separator.
    static void retrieveFileName(const char* path, const char*& nameBegin, const char*& nameEnd);
    static std::string retrieveFileName(const char* path);
    // The part before the last '.'; empty without a dot.
    static std::string stem(const std::string& name);
};

class StringUtils
{
public:
    // StringConversionException when the text does not convert completely.
    static void wideToMultiByte(std::string& out, const std::wstring& in);
    static std::unique_ptr<std::string> wideToMultiByte(const std::wstring& in);
    static void multiByteToWide(std::wstring& out, const std::string& in);
    static std::unique_ptr<std::wstring> multiByteToWide(const std::string& in);
};

} // namespace vireo
