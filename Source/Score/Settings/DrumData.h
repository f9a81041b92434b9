// Drum patterns: percussion hits over a few measures of a few beats, with
// the name they are stored under, their style and the range of score
// measures they fill; and their files (".qnd": magic "QNDP", version 1,
// little-endian, a 15-byte header and 9-byte events).
//
// A pattern is looked up by name in the built-in folder ":/drum_patterns",
// then in the folder "Style" of the user directory, then in "Style" beside
// the program; patterns are written to the user's folder only.  Names are
// file names: one with "/" or ".." names no file.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QByteArray>

#include <cstdint>
#include <vector>

namespace qn {

// Drum patterns and their ".qnd" files (Score/Settings/DrumData.h; the built-in set :/drum_patterns is written
// at build time by tools/drums/make-drum-patterns from resources/drum_patterns/patterns.txt)
struct CDrumEvent
{
    uint16_t measure = 0;   // from 0
    uint8_t beat = 0;       // from 0
    uint16_t position = 0;  // thousandths of a beat
    uint8_t key = 0;        // percussion note number
    uint16_t duration = 0;  // thousandths of a beat
    uint8_t velocity = 0;

    bool operator==(const CDrumEvent& other) const
    {
        return measure == other.measure && beat == other.beat && position == other.position && key == other.key &&
               duration == other.duration && velocity == other.velocity;
    }

    // Beat, position and duration from ticks counted from the measure's
    // start, in a measure of that length and beat count.
    void CalculateTimeData(int time, int length, int measureLength, int beats);
    // The start in ticks from the measure's start.
    int GetTimeFromMeasureBegin(int measureLength, int beats) const;
    // The length in ticks, at least 1 for short values.
    int CalculateDuration(int measureLength, int beats) const;
};

class CDrumData
{
public:
    static constexpr int32_t kToTheEnd = 2147483647;
    enum Source : int { kBuiltIn = 0, kUser = 1, kProgram = 2 };
    static constexpr int kVersion = 1;
    static constexpr int kHeaderSize = 15;
    static constexpr int kEventSize = 9;

    // An empty pattern of one measure of one beat.
    CDrumData() = default;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    // The name of a file name: what stands before its first ".".
    void SetNameFromFile(const CString& fileName);
    // Whether the name can name a file: not empty, no "/" and no "..".
    bool HasFileName() const;
    std::vector<CDrumEvent>& GetEvents() { return m_events; }
    const std::vector<CDrumEvent>& GetEvents() const { return m_events; }
    // Appends a hit, widening the measure and beat counts to hold it; false
    // (nothing added) for a measure whose count no 16 bits hold.
    bool AddEvent(const CDrumEvent& event);
    // Raises the measure count to the value; never lowers it.
    void SetMeasuresNumber(unsigned short count);
    bool IsUsefull() const { return !m_events.empty(); }
    // Silent: no name, no events (counts and range stay).
    void Remove();

    // Files.
    static CString GetDir(Source source);
    CString CreateFullFileName(bool createFolder, Source source) const;
    CString CreateFullFileName(bool createFolder, bool user) const
    {
        return CreateFullFileName(createFolder, user ? kUser : kProgram);
    }
    // The first file of the name in the built-in, user and program folders;
    // true, with no events, when none opens.  False for a file that is no
    // pattern file, is of a newer version or does not hold what its header
    // says (the pattern then has no events).
    bool Load(bool withEvents);
    // Writes the user's file of the name (its folder made when missing),
    // replacing an old one only when all was written.
    bool Save() const;
    // A file of the name in the user's or the program's folder.
    bool CheckIfFileExist() const;
    // The file's bytes, and the pattern from bytes (the same rules as Load).
    QByteArray ToBytes() const;
    bool FromBytes(const QByteArray& bytes, bool withEvents);

    // Walking the hits of one score measure: the pattern's measure
    // (m - first measure) mod measure count, or every hit for -1.
    void InitScan(int scoreMeasure);
    CDrumEvent* GetNext();

    // The line of a placement list: "  1 - ...\tName" or "  5 - 12 \tName".
    CString ToString() const;

    uint8_t m_nStyle = 0;
    uint16_t m_nMeasures = 1;
    uint16_t m_nBeats = 1;
    int32_t m_nFirstMeasure = 0;
    int32_t m_nLastMeasure = kToTheEnd;

private:
    std::vector<CDrumEvent> m_events;
    CString m_strName;
    std::size_t m_nScanPosition = 0;
    int m_nScanMeasure = -1;
};

// The 24 style names, indexed by the style byte.
extern const char DTStyle[24][32];
extern const char DTStyleUnknown[32];
const char* GetDTStyleName(unsigned char style);

} // namespace qn
