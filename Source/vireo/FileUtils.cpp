#include "vireo/FileUtils.h"

#include "vireo/Exceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale>

namespace vireo {

std::vector<unsigned char> FileReader::readToBuffer(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        throw FileReadException();
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw FileReadException();
    return bytes;
}

void FileReader::retrieveFileName(const char* path, const char*& nameBegin, const char*& nameEnd)
{
    nameBegin = path;
    nameEnd = path;
    if (path == nullptr || *path == '\0')
        return;
    const char* lastSeparator = nullptr;
    const char* p = path;
    for (; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            lastSeparator = p;
    if (lastSeparator == nullptr)
        return;
    nameBegin = lastSeparator + 1;
    nameEnd = p;
}

std::string FileReader::retrieveFileName(const char* path)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    retrieveFileName(path, begin, end);
    return std::string(begin, end);
}

std::string FileReader::stem(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

void StringUtils::wideToMultiByte(std::string& out, const std::wstring& in)
{
    using Facet = std::codecvt<wchar_t, char, std::mbstate_t>;
    const Facet& facet = std::use_facet<Facet>(std::locale());
    std::mbstate_t state{};
    std::string buffer(in.length() * static_cast<size_t>(facet.max_length()), '\0');
    const wchar_t* fromNext = nullptr;
    char* toNext = nullptr;
    const Facet::result r = facet.out(state, in.data(), in.data() + in.length(), fromNext, &buffer[0],
                                      &buffer[0] + buffer.size(), toNext);
    if (r != Facet::ok && !(r == Facet::noconv && in.empty()))
        throw StringConversionException();
    out.assign(&buffer[0], toNext);
}

std::unique_ptr<std::string> StringUtils::wideToMultiByte(const std::wstring& in)
{
    auto out = std::make_unique<std::string>();
    wideToMultiByte(*out, in);
    return out;
}

void StringUtils::multiByteToWide(std::wstring& out, const std::string& in)
{
    std::wstring buffer(in.length() + 1, L'\0');
    const size_t n = std::mbstowcs(&buffer[0], in.c_str(), buffer.size());
    if (n == static_cast<size_t>(-1))
        throw StringConversionException();
    out.assign(buffer.data(), n);
}

std::unique_ptr<std::wstring> StringUtils::multiByteToWide(const std::string& in)
{
    auto out = std::make_unique<std::wstring>();
    multiByteToWide(*out, in);
    return out;
}

} // namespace vireo
