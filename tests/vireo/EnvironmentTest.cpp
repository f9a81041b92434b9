#include "vireo/Environment.h"
#include "vireo/Exceptions.h"
#include "vireo/FileUtils.h"
#include "vireo/Logger.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <string>

using namespace vireo;

TEST(VireoEnvironment, InitAppendsASlash)
{
    Environment::init("/app/res");
    ASSERT_NE(Environment::get(), nullptr);
    EXPECT_EQ(Environment::get()->getResourcesDir(), "/app/res/");
    Environment::init("/app/res/");
    EXPECT_EQ(Environment::get()->getResourcesDir(), "/app/res//");
    const auto first = Environment::get()->getPseudoNumberGenerator()();
    (void)first;
}

TEST(VireoEnvironment, FileNamesAndStems)
{
    EXPECT_EQ(FileReader::retrieveFileName("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(FileReader::retrieveFileName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(FileReader::retrieveFileName("plain.txt"), "");
    EXPECT_EQ(FileReader::retrieveFileName("dir/"), "");
    EXPECT_EQ(FileReader::retrieveFileName(""), "");
    const char* path = "x/y";
    const char* begin = nullptr;
    const char* end = nullptr;
    FileReader::retrieveFileName(path, begin, end);
    EXPECT_EQ(begin, path + 2);
    EXPECT_EQ(end, path + 3);
    EXPECT_EQ(FileReader::stem("page.01.tif"), "page.01");
    EXPECT_EQ(FileReader::stem("page"), "");
}

TEST(VireoEnvironment, ReadToBuffer)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bytes.bin").toStdString();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite("a\0b", 1, 3, f);
    std::fclose(f);
    const std::vector<unsigned char> bytes = FileReader::readToBuffer(path.c_str());
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_THROW(FileReader::readToBuffer(dir.filePath("missing").toStdString().c_str()), FileReadException);
    // The family is told apart by type only.
    try {
        FileReader::readToBuffer("/nonexistent/file");
        FAIL();
    } catch (const IOException&) {
    }
}

namespace {

int g_calls = 0;
void Count(const char*, va_list)
{
    ++g_calls;
}

} // namespace

TEST(VireoEnvironment, LoggerCallsOnlyInstalledLevels)
{
    g_calls = 0;
    Logger::info("dropped %d", 1);
    EXPECT_EQ(g_calls, 0);
    Logger::setInfoCallback(&Count);
    Logger::info("kept %d", 2);
    Logger::error("dropped");
    EXPECT_EQ(g_calls, 1);
    Logger::setInfoCallback(nullptr);
    Logger::info("dropped again");
    EXPECT_EQ(g_calls, 1);
}

TEST(VireoEnvironment, StringConversions)
{
    EXPECT_EQ(*StringUtils::wideToMultiByte(std::wstring(L"page.tif")), "page.tif");
    EXPECT_EQ(*StringUtils::multiByteToWide(std::string("page.tif")), L"page.tif");
    EXPECT_EQ(*StringUtils::wideToMultiByte(std::wstring()), "");
}
