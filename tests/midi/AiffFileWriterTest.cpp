// The recorder of the plug-in chain's playback: what the render
// notification hands it reaches an AIFF file from the first sound on, the
// progress follows the published playback, and a cancel or a missing folder
// leaves no new file and the old one as it was.
#include "MIDI/AudioUnits/AiffFileWriter.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

struct Progress
{
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    std::atomic<int> steps{0};
    std::atomic<bool> cancel{false};
    void BeginSubproces(int) { ++begun; }
    void Step(int n) { steps += n; }
    void EndSubproces() { ++ended; }
    bool WasCancel() const { return cancel.load(); }
};

// One post-render call of `frames` interleaved stereo frames of `value`
// (a 441 Hz tone when value is negative), flagged silent or not.
void Render(CAiffFileWriter& writer, std::uint32_t frames, float value, bool silent, std::uint32_t start = 0)
{
    std::vector<float> samples(2 * frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const float v = value >= 0 ? value : 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * (start + i) / 44100.0f);
        samples[2 * i] = v;
        samples[2 * i + 1] = -v;
    }
    AudioBufferList list;
    list.mNumberBuffers = 1;
    list.mBuffers[0].mNumberChannels = 2;
    list.mBuffers[0].mDataByteSize = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    list.mBuffers[0].mData = samples.data();
    AudioTimeStamp stamp;
    std::uint32_t pre = kAudioUnitRenderAction_PreRender;
    CAiffFileWriter::AURenderProc(&writer, &pre, &stamp, 0, frames, &list);
    std::uint32_t post = kAudioUnitRenderAction_PostRender | (silent ? kAudioUnitRenderAction_OutputIsSilence : 0u);
    CAiffFileWriter::AURenderProc(&writer, &post, &stamp, 0, frames, &list);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t Be32(const QByteArray& b, int at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<unsigned char>(b[at + 3]);
}

std::int16_t Sample(const QByteArray& b, int at)
{
    return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]));
}

int FilesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size();
}

TEST(AiffFileWriter, LeadingSilenceIsSkippedAndLaterSilenceKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.aiff");
    {
        CAiffFileWriter writer(path.toStdString());
        ASSERT_TRUE(writer.HasFile());
        Render(writer, 512, 0.0f, true);
        Render(writer, 512, 0.0f, true);
        Render(writer, 1024, -1.0f, false);
        Render(writer, 256, 0.0f, true);
        EXPECT_FALSE(QFile::exists(path)) << "the file takes its place when whole";
    }
    const QByteArray file = ReadAll(path);
    ASSERT_TRUE(file.startsWith("FORM"));
    EXPECT_EQ(file.mid(8, 4), QByteArray("AIFF"));
    const int comm = file.indexOf("COMM");
    const int ssnd = file.indexOf("SSND");
    ASSERT_GT(comm, 0);
    ASSERT_GT(ssnd, 0);
    EXPECT_EQ(Be32(file, comm + 10), 1280u) << "1024 frames of tone, then 256 of silence";
    EXPECT_EQ(file.size(), ssnd + 16 + 1280 * 4);
    EXPECT_EQ(Be32(file, 4), static_cast<std::uint32_t>(file.size() - 8));
    // The first frame is the tone's first: 0 and 0, then rising on the left.
    EXPECT_EQ(Sample(file, ssnd + 16), 0);
    EXPECT_GT(Sample(file, ssnd + 16 + 4 * 10), 1000);
    EXPECT_LT(Sample(file, ssnd + 16 + 4 * 10 + 2), -1000) << "the right channel in its place";
    EXPECT_EQ(Sample(file, ssnd + 16 + 4 * 1100), 0);
    EXPECT_EQ(FilesIn(dir), 1);
}

TEST(AiffFileWriter, ProgressFollowsThePublishedPlayback)
{
    QTemporaryDir dir;
    CAiffFileWriter writer(dir.filePath("p.aiff").toStdString());
    writer.PublishPlayback(true, 500, 1000);
    Progress progress;
    bool result = false;
    std::thread loop([&] { result = writer.ThreadProc(&progress); });
    const auto start = std::chrono::steady_clock::now();
    while (progress.steps.load() < 500 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(progress.steps.load(), 500) << "half the play end time: 500 of 1000";
    EXPECT_TRUE(writer.isProgressThreadRunning());
    writer.PublishPlayback(false, 500, 1000);
    loop.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(progress.begun.load(), 1);
    EXPECT_EQ(progress.ended.load(), 1);
    EXPECT_FALSE(writer.isProgressThreadRunning());
}

TEST(AiffFileWriter, ACancelDropsTheNewFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.aiff");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        CAiffFileWriter writer(path.toStdString());
        writer.PublishPlayback(true, 0, 1000);
        Render(writer, 4410, -1.0f, false);
        Progress progress;
        bool result = true;
        std::chrono::steady_clock::time_point asked;
        std::thread loop([&] { result = writer.ThreadProc(&progress); });
        while (progress.begun.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        asked = std::chrono::steady_clock::now();
        progress.cancel = true;
        loop.join();
        const auto took = std::chrono::steady_clock::now() - asked;
        EXPECT_FALSE(result);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 200);
        Render(writer, 4410, -1.0f, false);  // still hooked: nothing more is kept
    }
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
    EXPECT_EQ(FilesIn(dir), 1) << "no new file beside";
}

TEST(AiffFileWriter, DeletingTheWriterEndsARunningLoopAndKeepsTheRecording)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.aiff");
    Progress progress;
    bool result = false;
    std::thread loop;
    {
        CAiffFileWriter writer(path.toStdString());
        writer.PublishPlayback(true, 10, 1000);
        Render(writer, 2048, -1.0f, false);
        loop = std::thread([&] { result = writer.ThreadProc(&progress); });
        while (!writer.isProgressThreadRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loop.join();
    EXPECT_TRUE(result);
    const QByteArray file = ReadAll(path);
    ASSERT_GT(file.indexOf("COMM"), 0);
    EXPECT_EQ(Be32(file, file.indexOf("COMM") + 10), 2048u);
}

TEST(AiffFileWriter, AWriterWithoutAFileFailsAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("no/such/folder/x.aiff");
    CAiffFileWriter writer(path.toStdString());
    EXPECT_FALSE(writer.HasFile());
    writer.PublishPlayback(true, 0, 1000);
    Render(writer, 512, -1.0f, false);
    Progress progress;
    EXPECT_FALSE(writer.ThreadProc(&progress));
    EXPECT_EQ(progress.begun.load(), 0);
    EXPECT_FALSE(writer.ThreadProc(nullptr));
    EXPECT_EQ(FilesIn(dir), 0);
}

// The audio thread and the writer thread share only the ring: every frame
// handed over arrives once, in order (run under ThreadSanitizer too).
TEST(AiffFileWriter, AnAudioThreadFeedingWhileTheWriterWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.aiff");
    constexpr std::uint32_t kBlock = 512;
    constexpr std::uint32_t kBlocks = 400;  // about 4.6 s of audio
    std::uint64_t dropped = 0;
    {
        CAiffFileWriter writer(path.toStdString());
        std::thread audio([&] {
            for (std::uint32_t b = 0; b < kBlocks; ++b) {
                Render(writer, kBlock, -1.0f, false, b * kBlock);
                if (b % 8 == 7)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        audio.join();
        dropped = writer.DroppedFrames();
    }
    EXPECT_EQ(dropped, 0u) << "the ring holds seconds of audio";
    const QByteArray file = ReadAll(path);
    const int ssnd = file.indexOf("SSND");
    ASSERT_GT(ssnd, 0);
    EXPECT_EQ(file.size(), ssnd + 16 + static_cast<int>(kBlock * kBlocks * 4));
    // In order: the tone's phase at a block boundary carries on.
    for (std::uint32_t frame : {0u, 511u, 512u, 100000u, kBlock * kBlocks - 1}) {
        const float expected = 0.5f * std::sin(2.0f * 3.14159265f * 441.0f * frame / 44100.0f);
        EXPECT_NEAR(Sample(file, ssnd + 16 + static_cast<int>(frame) * 4), expected * 32767.0f, 40.0f) << frame;
    }
}

} // namespace
} // namespace qn
