#include "MIDI/MidiFileReader.h"

#include "MIDI/MidiFileChunks.h"
#include "MIDI/MidiModel.h"

#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>

#include <sys/stat.h>

namespace qn {

namespace {

// A Standard MIDI File larger than this is not read.
constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;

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
    const MidiFileChunks chunks =
        ReadMidiFileChunks(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<std::size_t>(data.size()));
    m_nFormat = chunks.format;
    m_nTracks = chunks.tracks;
    m_nDivision = chunks.division;
    if (chunks.error != nullptr)
        return Fail(chunks.error, chunks.position);

    midi->m_bFormat1 = m_nFormat == 1;
    CMidiPart* part = midi->InsertNewPart(0);
    for (int i = 0; i < m_nTracks; ++i)
        part->InsertTrack(part->GetTrackCount(), new CMidiTrack(midi->GenID(), part, false));
    part->AppendNewSystem(true);
    m_nPosition = chunks.position;
    return true;
}

} // namespace qn
