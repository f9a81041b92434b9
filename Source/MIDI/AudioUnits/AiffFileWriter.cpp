#include "MIDI/AudioUnits/AiffFileWriter.h"

#include "Mac/MacMFC/IO/FileBeside.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace qn {

namespace {

constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBytesPerFrame = 4;
constexpr std::uint32_t kHeaderBytes = 54;  // FORM, COMM (26) and the SSND header
constexpr auto kProgressPeriod = std::chrono::milliseconds(200);
constexpr auto kWriterPeriod = std::chrono::milliseconds(10);

void PutBe32(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

void PutBe16(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}

// 44100 as the 80-bit extended number of an AIFF header.
void PutSampleRate(unsigned char* at)
{
    static constexpr unsigned char kRate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    std::memcpy(at, kRate, sizeof kRate);
}

void PutSample(unsigned char* at, float value)
{
    const float clamped = std::max(-1.0f, std::min(1.0f, value));
    const auto sample = static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
    const auto bits = static_cast<std::uint16_t>(sample);
    at[0] = static_cast<unsigned char>(bits >> 8);
    at[1] = static_cast<unsigned char>(bits);
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done <= 0)
            return false;
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

CAiffFileWriter::CAiffFileWriter(const std::string& path)
    : m_path(path), m_ring(static_cast<std::size_t>(kRingFrames) * kBytesPerFrame)
{
    // The new file is made beside the target, which stays until the new
    // one is whole.
    m_file = std::make_unique<CFileBeside>(path.c_str());
    m_hasFile = m_file->IsOpen() && WriteHeader(0);
    if (!m_hasFile) {
        m_file.reset();
        return;
    }
    m_writer = std::thread([this] { WriterLoop(); });
}

CAiffFileWriter::~CAiffFileWriter()
{
    m_finished = true;
    while (m_running.load())
        std::this_thread::sleep_for(kWriterPeriod);
    if (m_writer.joinable()) {
        m_stopWriter = true;
        m_writer.join();
    }
    if (!m_file)
        return;
    // A cancelled or failed recording leaves no file: the old one stays.
    if (m_accepting.load() && !m_writeFailed &&
        WriteHeader(static_cast<std::uint32_t>(m_written.load())))
        m_file->Commit();
}

bool CAiffFileWriter::WriteHeader(std::uint32_t frames)
{
    unsigned char header[kHeaderBytes] = {};
    const std::uint32_t data = frames * kBytesPerFrame;
    std::memcpy(header, "FORM", 4);
    PutBe32(header + 4, kHeaderBytes - 8 + data);
    std::memcpy(header + 8, "AIFF", 4);
    std::memcpy(header + 12, "COMM", 4);
    PutBe32(header + 16, 18);
    PutBe16(header + 20, kChannels);
    PutBe32(header + 22, frames);
    PutBe16(header + 26, 16);
    PutSampleRate(header + 28);
    std::memcpy(header + 38, "SSND", 4);
    PutBe32(header + 42, 8 + data);
    // offset and block size: 0
    return ::pwrite(m_file->Descriptor(), header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
}

void CAiffFileWriter::WriterLoop()
{
    if (::lseek(m_file->Descriptor(), kHeaderBytes, SEEK_SET) < 0)
        m_writeFailed = true;
    for (;;) {
        const bool stopping = m_stopWriter.load();
        Drain();
        if (stopping)
            break;
        std::this_thread::sleep_for(kWriterPeriod);
    }
    Drain();
}

std::size_t CAiffFileWriter::Drain()
{
    const std::uint64_t head = m_head.load(std::memory_order_acquire);
    std::uint64_t tail = m_tail.load(std::memory_order_relaxed);
    std::size_t frames = 0;
    while (tail < head) {
        const std::uint64_t at = tail % kRingFrames;
        const std::uint64_t run = std::min<std::uint64_t>(head - tail, kRingFrames - at);
        if (m_accepting.load() && !m_writeFailed) {
            if (WriteAll(m_file->Descriptor(), m_ring.data() + at * kBytesPerFrame,
                         static_cast<std::size_t>(run * kBytesPerFrame)))
                m_written += run;
            else
                m_writeFailed = true;
        }
        tail += run;
        frames += static_cast<std::size_t>(run);
    }
    m_tail.store(tail, std::memory_order_release);
    return frames;
}

int CAiffFileWriter::AURenderProc(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                  std::uint32_t bus, std::uint32_t frames, AudioBufferList* buffers)
{
    if (actionFlags == nullptr || context == nullptr)
        return 0;
    if ((*actionFlags & kAudioUnitRenderAction_PostRender) == 0)
        return 0;
    auto* writer = static_cast<CAiffFileWriter*>(context);
    if (!writer->m_started.load(std::memory_order_relaxed)) {
        if ((*actionFlags & kAudioUnitRenderAction_OutputIsSilence) != 0)
            return 0;
        writer->m_started.store(true, std::memory_order_relaxed);
    }
    writer->OnAUPostRender(timeStamp, bus, frames, buffers);
    return 0;
}

void CAiffFileWriter::OnAUPostRender(const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                                     const AudioBufferList* buffers)
{
    if (buffers == nullptr || frames == 0 || !m_hasFile || buffers->mNumberBuffers != 1 ||
        !m_accepting.load(std::memory_order_relaxed))
        return;
    const AudioBuffer& buffer = buffers->mBuffers[0];
    if (buffer.mData == nullptr || buffer.mNumberChannels != kChannels)
        return;
    const auto* samples = static_cast<const float*>(buffer.mData);
    const std::uint32_t available = buffer.mDataByteSize / (kChannels * sizeof(float));
    std::uint32_t count = std::min(frames, available);
    const std::uint64_t head = m_head.load(std::memory_order_relaxed);
    const std::uint64_t tail = m_tail.load(std::memory_order_acquire);
    const std::uint64_t room = kRingFrames - (head - tail);
    if (count > room) {
        m_dropped.fetch_add(count - room, std::memory_order_relaxed);
        count = static_cast<std::uint32_t>(room);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char* at = m_ring.data() + ((head + i) % kRingFrames) * kBytesPerFrame;
        PutSample(at, samples[2 * i]);
        PutSample(at + 2, samples[2 * i + 1]);
    }
    m_head.store(head + count, std::memory_order_release);
}

void CAiffFileWriter::PublishPlayback(bool playing, long long playTime, long long endTime)
{
    m_playTime.store(playTime);
    m_endTime.store(endTime > 0 ? endTime : 1);
    m_playing.store(playing);
}

bool CAiffFileWriter::ThreadProc(ProgressSink progress)
{
    if (!m_hasFile || !progress.IsSet())
        return false;
    m_running = true;
    bool cancelled = false;
    {
        ScopedSubprocess range(progress, 1000);
        int last = 0;
        for (;;) {
            if (progress.WasCancel()) {
                cancelled = true;
                break;
            }
            if (m_finished.load() || !m_playing.load())
                break;
            const long long end = m_endTime.load();
            const int position =
                static_cast<int>(std::min<long long>(1000, m_playTime.load() * 1000 / std::max<long long>(end, 1)));
            if (position > last) {
                progress.Step(position - last);
                last = position;
            }
            // Short naps, so that a cancel or the end is seen soon.
            for (int i = 0; i < 20 && !progress.WasCancel() && !m_finished.load(); ++i)
                std::this_thread::sleep_for(kProgressPeriod / 20);
        }
    }
    if (cancelled)
        m_accepting = false;  // nothing more is recorded; the new file goes
    m_running = false;
    return !cancelled;
}

} // namespace qn
