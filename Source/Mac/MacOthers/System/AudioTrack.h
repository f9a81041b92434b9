// The description of an uncompressed 44100 Hz AIFF or WAVE file's samples,
// read from its header, and its conversion to MP3.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/ProgressSink.h"

#include <cstdint>

namespace qn {

class CFile;

struct AudioDescription
{
    AudioDescription() { Init(); }
    void Init();

    // Whole frames between data start and data end; 0 without a block align.
    uint64_t GetFrames() const;
    // Seconds of sound.
    double GetDuration() const;
    // Bytes of the whole frames.
    uint64_t GetBytes() const;
    // Bits per second of the sample data.
    uint64_t GetBitRate() const;
    // Samples over all channels.
    uint64_t GetNumSamples() const;

    uint32_t channels;
    uint64_t sampleRate;      // frames per second
    uint32_t bitsPerSample;
    uint32_t bytesPerSample;  // (bits + 7) / 8
    uint32_t blockAlign;      // bytes per frame over all channels
    uint64_t dataStart;       // byte offsets in the file, end exclusive
    uint64_t dataEnd;
};

class CAudioTrack
{
public:
    enum FileType { kNone = 0, kWave = 1, kAiff = 2 };

    CAudioTrack() = default;
    ~CAudioTrack() { RemoveFile(); }

    void RemoveFile();
    // True when the file is a valid AIFF or WAVE file.
    bool PutAudioFile(const char* path);
    bool IsValidAiff();
    bool IsValidWave();
    bool IsValid() const { return true; }

    double GetDuration() const { return m_description.GetDuration(); }
    uint64_t GetBytes() const { return m_description.GetBytes(); }
    uint64_t GetBitRate() const { return m_description.GetBitRate(); }
    uint64_t GetSamples() const { return m_description.GetNumSamples(); }
    uint64_t GetSampleFreq() const { return m_description.sampleRate; }
    uint32_t GetChannels() const { return m_description.channels; }
    uint32_t GetBitsPerSample() const { return m_description.bitsPerSample; }
    uint64_t GetDataStart() const { return m_description.dataStart; }
    uint64_t GetDataEnd() const { return m_description.dataEnd; }
    int GetFileType() const { return m_fileType; }
    const CString& GetFileSpec() const { return m_path; }
    const AudioDescription& GetDescription() const { return m_description; }

    // Encodes the accepted 16-bit file's samples at 64 kbit/s (mono mode,
    // quality 5) into the output path through the installed MP3 encoder
    // (AudioEncoder.h).  False when no file was accepted, its samples are not
    // 16-bit, no encoder is installed, the encoder refuses the parameters or
    // encoding fails.
    bool ConvertToMP3(ProgressSink progress, const char* outputPath);

private:
    // Opens the file and walks its chunks: the format, then the data.
    bool CheckFile(FileType type);
    bool ReadAiffFormat(CFile& file, uint32_t size);
    bool ReadWaveFormat(CFile& file, uint32_t size);
    bool ReadAiffData(CFile& file, uint64_t chunkStart, uint32_t size, uint64_t fileLength);
    bool ReadWaveData(uint64_t chunkStart, uint32_t size, uint64_t fileLength);

    AudioDescription m_description;
    AudioDescription m_working;
    CString m_path;
    int m_fileType = kNone;
};

} // namespace qn
