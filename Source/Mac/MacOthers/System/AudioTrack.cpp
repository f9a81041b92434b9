#include "Mac/MacOthers/System/AudioTrack.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacOthers/System/AudioEncoder.h"

#include <cstring>
#include <memory>

namespace qn {

namespace {

constexpr uint64_t kSampleRate = 44100;
// The first four bytes of 44100 as an 80-bit extended number.
constexpr unsigned char kAiff44100[4] = {0x40, 0x0E, 0xAC, 0x44};

uint32_t Big32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t Big16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t Little32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint16_t Little16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[1] << 8 | p[0]);
}

bool ReadExactly(CFile& file, unsigned char* buffer, unsigned int count)
{
    return file.Read(buffer, count) == count;
}

bool AcceptedChannels(uint32_t channels)
{
    return channels == 1 || channels == 2 || channels == 3 || channels == 4 || channels == 6;
}

bool AcceptedBits(uint32_t bits)
{
    return bits >= 1 && bits <= 128;
}

struct ChunkHeader
{
    uint64_t start = 0;  // offset of the chunk's identifier
    uint32_t size = 0;
};

// Walks the chunks from byte 12 to the one with the identifier, stepping over
// each chunk's data and its pad byte (chunks start at even offsets).  The
// file is left positioned after the found chunk's 8-byte header.
bool FindChunk(CFile& file, const char* id, bool bigEndian, uint64_t length, ChunkHeader& found)
{
    uint64_t position = 12;
    while (position + 8 <= length) {
        file.Seek(static_cast<long long>(position), CFile::begin);
        unsigned char header[8];
        if (!ReadExactly(file, header, 8))
            return false;
        const uint32_t size = bigEndian ? Big32(header + 4) : Little32(header + 4);
        if (std::memcmp(header, id, 4) == 0) {
            found.start = position;
            found.size = size;
            return true;
        }
        position += 8 + uint64_t(size) + (size & 1);
    }
    return false;
}

} // namespace

void AudioDescription::Init()
{
    channels = 0;
    sampleRate = 0;
    bitsPerSample = 0;
    bytesPerSample = 0;
    blockAlign = 0;
    dataStart = 0;
    dataEnd = 0;
}

uint64_t AudioDescription::GetFrames() const
{
    if (blockAlign == 0 || dataEnd <= dataStart)
        return 0;
    return (dataEnd - dataStart) / blockAlign;
}

double AudioDescription::GetDuration() const
{
    return sampleRate == 0 ? 0.0 : static_cast<double>(GetFrames()) / static_cast<double>(sampleRate);
}

uint64_t AudioDescription::GetBytes() const
{
    return GetFrames() * blockAlign;
}

uint64_t AudioDescription::GetBitRate() const
{
    return sampleRate * channels * bitsPerSample;
}

uint64_t AudioDescription::GetNumSamples() const
{
    if (bytesPerSample == 0 || dataEnd <= dataStart)
        return 0;
    return (dataEnd - dataStart) / bytesPerSample;
}

void CAudioTrack::RemoveFile()
{
    m_description.Init();
    m_working.Init();
}

bool CAudioTrack::PutAudioFile(const char* path)
{
    RemoveFile();
    m_path = path;
    return IsValidAiff() || IsValidWave();
}

bool CAudioTrack::IsValidAiff()
{
    return CheckFile(kAiff);
}

bool CAudioTrack::IsValidWave()
{
    return CheckFile(kWave);
}

bool CAudioTrack::CheckFile(FileType type)
{
    m_fileType = kNone;
    m_working.Init();
    const bool aiff = type == kAiff;
    try {
        CFile file;
        if (m_path.IsEmpty() || !file.Open(m_path, CFile::modeRead | CFile::typeBinary))
            return false;
        const uint64_t length = file.GetLength();
        unsigned char header[12];
        if (!ReadExactly(file, header, 12) || std::memcmp(header, aiff ? "FORM" : "RIFF", 4) != 0 ||
            std::memcmp(header + 8, aiff ? "AIFF" : "WAVE", 4) != 0)
            return false;

        ChunkHeader format;
        if (!FindChunk(file, aiff ? "COMM" : "fmt ", aiff, length, format))
            return false;
        if (!(aiff ? ReadAiffFormat(file, format.size) : ReadWaveFormat(file, format.size)))
            return false;

        ChunkHeader data;
        if (!FindChunk(file, aiff ? "SSND" : "data", aiff, length, data))
            return false;
        if (!(aiff ? ReadAiffData(file, data.start, data.size, length) : ReadWaveData(data.start, data.size, length)))
            return false;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    m_fileType = type;
    m_description = m_working;
    return true;
}

bool CAudioTrack::ReadAiffFormat(CFile& file, uint32_t size)
{
    unsigned char comm[18];
    if (size < sizeof comm || !ReadExactly(file, comm, sizeof comm))
        return false;
    const uint32_t channels = Big16(comm);
    const uint32_t frames = Big32(comm + 2);
    const uint32_t bits = Big16(comm + 6);
    if (frames == 0 || std::memcmp(comm + 8, kAiff44100, 4) != 0 || !AcceptedBits(bits) ||
        !AcceptedChannels(channels))
        return false;
    m_working.channels = channels;
    m_working.sampleRate = kSampleRate;
    m_working.bitsPerSample = bits;
    m_working.bytesPerSample = (bits + 7) / 8;
    m_working.blockAlign = channels * m_working.bytesPerSample;
    return true;
}

bool CAudioTrack::ReadWaveFormat(CFile& file, uint32_t size)
{
    unsigned char fmt[16];
    if (size < sizeof fmt || !ReadExactly(file, fmt, sizeof fmt))
        return false;
    const uint32_t tag = Little16(fmt);
    const uint32_t channels = Little16(fmt + 2);
    const uint32_t rate = Little32(fmt + 4);
    const uint32_t blockAlign = Little16(fmt + 12);
    const uint32_t bits = Little16(fmt + 14);
    // A block align of 0 describes no frame at all: the header is broken.
    if (tag != 1 || rate != kSampleRate || !AcceptedBits(bits) || !AcceptedChannels(channels) || blockAlign == 0)
        return false;
    m_working.channels = channels;
    m_working.sampleRate = kSampleRate;
    m_working.bitsPerSample = bits;
    m_working.bytesPerSample = (bits + 7) / 8;
    m_working.blockAlign = blockAlign;
    return true;
}

bool CAudioTrack::ReadAiffData(CFile& file, uint64_t chunkStart, uint32_t size, uint64_t fileLength)
{
    unsigned char ssnd[8];
    if (!ReadExactly(file, ssnd, sizeof ssnd))
        return false;
    const uint64_t start = chunkStart + 16 + Big32(ssnd);
    uint64_t end = chunkStart + 8 + uint64_t(size);
    if (end > fileLength || size < 8)
        end = fileLength;
    if (start > end)
        return false;
    m_working.dataStart = start;
    m_working.dataEnd = end;
    return true;
}

bool CAudioTrack::ReadWaveData(uint64_t chunkStart, uint32_t size, uint64_t fileLength)
{
    const uint64_t start = chunkStart + 8;
    uint64_t end = start + size;
    if (end > fileLength || size < 8)
        end = fileLength;
    m_working.dataStart = start;
    m_working.dataEnd = end;
    return true;
}

bool CAudioTrack::ConvertToMP3(ProgressSink progress, const char* outputPath)
{
    if (m_fileType == kNone || m_description.bitsPerSample != 16 || outputPath == nullptr)
        return false;
    // The samples are read in the file's own byte order.
    const std::unique_ptr<IAudioFileEncoder> encoder =
        MakeMP3Encoder(m_fileType == kAiff ? kMP3BigEndian : kMP3LittleEndian);
    if (encoder == nullptr)
        return false;
    const IAudioFileEncoder::Parameters parameters{static_cast<int>(m_description.channels),
                                                   static_cast<int>(m_description.sampleRate), 64, 3, 5};
    if (!encoder->SetParameters(parameters))
        return false;
    return encoder->Encode(progress, m_path, outputPath, static_cast<long long>(m_description.dataStart),
                           static_cast<long long>(m_description.dataEnd));
}

} // namespace qn
