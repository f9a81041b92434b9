// A drum pattern: percussion hits over a few measures of a few beats, with
// the name it is stored under and the range of score measures it fills.
// So far the least of it: the fields and copying; reading pattern files and
// the scan come with the drum-pattern files.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <vector>

namespace qn {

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
};

class CDrumData
{
public:
    static constexpr int32_t kToTheEnd = 2147483647;

    // An empty pattern of one measure of one beat.
    CDrumData() = default;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    std::vector<CDrumEvent>& GetEvents() { return m_events; }
    const std::vector<CDrumEvent>& GetEvents() const { return m_events; }
    // Appends a hit, widening the measure and beat counts to hold it.
    void AddEvent(const CDrumEvent& event);

    uint8_t m_nStyle = 0;
    uint16_t m_nMeasures = 1;
    uint16_t m_nBeats = 1;
    int32_t m_nFirstMeasure = 0;
    int32_t m_nLastMeasure = kToTheEnd;

private:
    std::vector<CDrumEvent> m_events;
    CString m_strName;
};

} // namespace qn
