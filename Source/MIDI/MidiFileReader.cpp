#include "MIDI/MidiFileReader.h"

#include "MIDI/MidiModel.h"

#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>

#include <cstdint>

#include <sys/stat.h>

namespace qn {

namespace {

// A Standard MIDI File larger than this is not read.
constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;
constexpr long kChunkHeaderSize = 8;
constexpr uint32_t kHeaderLength = 6;

uint32_t BigEndian(const std::vector<unsigned char>& bytes, long at, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[static_cast<size_t>(at + i)];
    return value;
}

bool HasTag(const std::vector<unsigned char>& bytes, long at, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        if (bytes[static_cast<size_t>(at + i)] != static_cast<unsigned char>(tag[i]))
            return false;
    return true;
}

} // namespace

CMidiFileReader::CMidiFileReader(const char* path) : m_strPath(path != nullptr ? path : "") {}

bool CMidiFileReader::Fail(const char* text, long position)
{
    m_strError = text;
    m_nPosition = position;
    return false;
}

int CMidiFileReader::ReadFromDisk(CMidi* midi)
{
    // The name is bytes as the file system keeps them, not always UTF-8.
    struct stat info {};
    const char* path = m_strPath.GetString();
    if (midi == nullptr || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return Fail("", 0);
    if (info.st_size > kMaxFileSize)
        return Fail("The file is too large", 0);
    QFile file;
    if (!OpenFileForReading(file, path))
        return Fail("", 0);
    // Read no further than the cap, whatever the file grew to since.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize)
        return Fail("The file is too large", 0);
    const std::vector<unsigned char> bytes(data.begin(), data.end());
    const long size = static_cast<long>(bytes.size());

    // Too short to say what it is: reading stopped at its end.
    if (size < kChunkHeaderSize + static_cast<long>(kHeaderLength))
        return Fail("", size);
    if (!HasTag(bytes, 0, "MThd"))
        return Fail("Not a MIDI file", 0);
    const uint32_t headerLength = BigEndian(bytes, 4, 4);
    if (headerLength < kHeaderLength || headerLength > static_cast<uint32_t>(size - kChunkHeaderSize))
        return Fail("Bad header chunk", 4);
    m_nFormat = static_cast<int>(BigEndian(bytes, 8, 2));
    m_nTracks = static_cast<int>(BigEndian(bytes, 10, 2));
    m_nDivision = static_cast<int>(BigEndian(bytes, 12, 2));
    if (m_nFormat > 2)
        return Fail("Unknown MIDI file format", 8);
    if (m_nTracks == 0)
        return Fail("No tracks", 10);
    if (m_nDivision == 0)
        return Fail("Bad division", 12);

    // Every track chunk must lie within the file.
    long at = kChunkHeaderSize + static_cast<long>(headerLength);
    int found = 0;
    while (found < m_nTracks) {
        if (size - at < kChunkHeaderSize)
            return Fail("Unexpected end of file", at);
        const uint32_t length = BigEndian(bytes, at + 4, 4);
        if (length > static_cast<uint32_t>(size - at - kChunkHeaderSize))
            return Fail("Track chunk runs past the end of the file", at + 4);
        if (HasTag(bytes, at, "MTrk"))
            ++found;
        at += kChunkHeaderSize + static_cast<long>(length);
    }

    midi->m_bFormat1 = m_nFormat == 1;
    CMidiPart* part = midi->InsertNewPart(0);
    for (int i = 0; i < m_nTracks; ++i)
        part->InsertTrack(part->GetTrackCount(), new CMidiTrack(midi->GenID(), part, false));
    part->AppendNewSystem(false);
    m_nPosition = at;
    return true;
}

} // namespace qn
