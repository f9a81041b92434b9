#include "MIDI/MidiFileWriter.h"

#include "IO/WriteFileAtomically.h"
#include "MIDI/MidiModel.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>
#include <vector>

namespace qn {

namespace {

void AppendBigEndian(std::vector<char>& bytes, unsigned int value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A track chunk holding only its end-of-track event.
void AppendEmptyTrack(std::vector<char>& bytes)
{
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    AppendBigEndian(bytes, 4, 4);
    bytes.insert(bytes.end(), {0x00, static_cast<char>(0xFF), 0x2F, 0x00});
}

} // namespace

bool CMidiFileWriter::WriteToMIDIFile(int timeType, const char* path)
{
    const bool format1 = m_pMidi != nullptr && m_pMidi->m_bFormat1;
    RecordStandInCall("CMidiFileWriter::WriteToMIDIFile(" + std::to_string(timeType) + ", format " +
                      (format1 ? "1" : "0") + ")");
    if (m_pMidi == nullptr || path == nullptr)
        return false;
    // The least writer has no events: one empty track, the tempo track in
    // format 1.
    const int tracks = 1;
    std::vector<char> bytes;
    bytes.insert(bytes.end(), {'M', 'T', 'h', 'd'});
    AppendBigEndian(bytes, 6, 4);
    AppendBigEndian(bytes, format1 ? 1 : 0, 2);
    AppendBigEndian(bytes, static_cast<unsigned int>(tracks), 2);
    AppendBigEndian(bytes, kDivision, 2);
    for (int i = 0; i < tracks; ++i)
        AppendEmptyTrack(bytes);
    return WriteFileAtomically(CString(path), bytes.data(), static_cast<long long>(bytes.size()));
}

} // namespace qn
