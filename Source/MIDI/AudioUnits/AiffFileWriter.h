// Records what the audio-plug-in chain plays into an AIFF file (16-bit
// big-endian stereo, 44.1 kHz) while the score plays.  The render
// notification, on the audio thread, takes no lock, allocates nothing and
// does no I/O: it converts each rendered buffer into a ring that a writer
// thread of its own empties into a new file beside the target.  The file
// takes the target's place when the writer is destroyed after a whole
// recording; a cancel leaves the old file as it was and no new one.
// Leading silence is skipped.  The progress loop shows the playback's
// position from a snapshot that the GUI thread publishes.
#pragma once

#include "MIDI/Audio/AudioRendering.h"
#include "MIDI/AudioUnits/AudioUnitTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qn {

class CFileBeside;

class CAiffFileWriter : public CPlaybackWriter
{
public:
    // The frames the ring holds: a little under six seconds of audio.
    static constexpr std::uint32_t kRingFrames = 1u << 18;

    explicit CAiffFileWriter(const std::string& path);
    // Ends a running progress loop, writes out what the ring holds and, when
    // the recording was not cancelled, puts the file in the target's place.
    ~CAiffFileWriter() override;
    CAiffFileWriter(const CAiffFileWriter&) = delete;
    CAiffFileWriter& operator=(const CAiffFileWriter&) = delete;

    // Whether the new file could be made.
    bool HasFile() const { return m_hasFile; }
    const std::string& GetPath() const { return m_path; }

    // The progress loop on the progress worker: 1000 steps along the play
    // end time, until playback stops, the writer is being destroyed or the
    // user cancels (then the new file is dropped).  False without a file or
    // when cancelled.
    bool ThreadProc(ProgressSink progress) override;

    // The render notification (the context is the writer): after each
    // render cycle, the first non-silent buffer on, its frames go to the
    // ring.  Always 0.
    static int AURenderProc(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                            std::uint32_t bus, std::uint32_t frames, AudioBufferList* buffers);
    // Puts one rendered buffer list into the ring (one interleaved stereo
    // buffer; any other list is not written).
    void OnAUPostRender(const AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                        const AudioBufferList* buffers);

    // GUI thread: the playback's state for the progress loop.
    void PublishPlayback(bool playing, long long playTime, long long endTime);

    bool isProgressThreadRunning() const { return m_running.load(); }
    bool isFinished() const { return m_finished.load(); }
    // Frames the ring had no room for (the writer thread fell behind).
    std::uint64_t DroppedFrames() const { return m_dropped.load(); }
    // Frames written to the file so far.
    std::uint64_t WrittenFrames() const { return m_written.load(); }

private:
    void WriterLoop();
    std::size_t Drain();
    bool WriteHeader(std::uint32_t frames);

    std::string m_path;
    std::unique_ptr<CFileBeside> m_file;
    bool m_hasFile = false;

    // The ring of 16-bit big-endian frames: the notification writes at
    // m_head, the writer thread reads at m_tail; each owns its index.
    std::vector<unsigned char> m_ring;
    std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_tail{0};
    std::atomic<std::uint64_t> m_dropped{0};
    std::atomic<std::uint64_t> m_written{0};

    std::atomic<bool> m_started{false};    // the audio thread's alone
    std::atomic<bool> m_accepting{true};   // cleared by a cancel
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopWriter{false};
    bool m_writeFailed = false;            // the writer thread's alone

    std::atomic<bool> m_playing{false};
    std::atomic<long long> m_playTime{0};
    std::atomic<long long> m_endTime{1};

    std::thread m_writer;
};

} // namespace qn
