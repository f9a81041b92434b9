// Times as measures, beats and ticks, durations as lengths in measures,
// beats and ticks, and both as texts.  Positions are counted per part along
// its systems, arithmetically: a far measure or beat costs no more than a
// near one.
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTimeFormat.h"

#include "Mac/MacMFC/Properties/GProperties.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace qn {

namespace {

bool ShowsTicks()
{
    return MidiTimesInTicks();
}

int ToInt(long value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

// A signed decimal number after blanks; false when no digit follows.
bool ReadNumber(const char*& text, long& value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    const char* at = text;
    bool negative = false;
    if (*at == '-' || *at == '+')
        negative = *at++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*at)))
        return false;
    long number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*at)); ++at)
        if (number < LONG_MAX / 10)
            number = number * 10 + (*at - '0');
    value = negative ? -number : number;
    text = at;
    return true;
}

// Ticks as the tick format reads them: the number, 0 for an empty text or
// one that ends right after a 0, -1 when nothing can be read.
long ReadTicks(const CString& text)
{
    const char* at = text.GetString();
    if (*at == '\0')
        return 0;
    long value = 0;
    if (!ReadNumber(at, value))
        return -1;
    if (value != 0)
        return value;
    return *at == '\0' ? 0 : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// The form.

bool MidiTimesInTicks()
{
    constexpr unsigned kTimeFormatSetting = 1282;
    return CGProperties::GetHiddenInt(kTimeFormatSetting, 0) == 1;
}

// ---------------------------------------------------------------------------
// Systems.

int CMidiSystem::GetBeatForTime(long time, int* tick) const
{
    const long beat = GetBeatDuration();
    if (beat <= 0) {
        if (tick != nullptr)
            *tick = ToInt(time);
        return 0;
    }
    if (tick != nullptr)
        *tick = ToInt(time % beat);
    return ToInt(time / beat);
}

void CMidiSystem::GetMeasureBeatDuration(long time, long duration, int& measures, int& beats, int* ticks) const
{
    measures = beats = 0;
    if (ticks != nullptr)
        *ticks = 0;
    const long length = GetMeasureBaseDuration() * m_nMultiRest;
    const long beat = GetBeatDuration();
    const auto convert = [&](long d) {
        long rest = d;
        if (length > 0) {
            measures += ToInt(d / length);
            rest = d % length;
        }
        beats += beat > 0 ? ToInt(rest / beat) : 0;
        if (ticks != nullptr)
            *ticks += ToInt(beat > 0 ? rest % beat : rest);
    };
    if (duration <= length || GetNextSystem() == nullptr || length <= 0) {
        convert(duration);
        return;
    }
    long passed = 1;
    const CMidiSystem* next = GetNextSystem();
    for (; next != nullptr && HasSameSignature(next); next = next->GetNextSystem()) {
        if (duration - (passed + 1) * length <= 0)
            break;
        ++passed;
    }
    if (next == nullptr || HasSameSignature(next)) {
        convert(duration);
        return;
    }
    int more = 0;
    next->GetMeasureBeatDuration(time, duration - passed * length, more, beats, ticks);
    measures = ToInt(more + passed);
}

long CMidiSystem::GetTimeForMeasureBeatDuration(long time, int measures, int beats, int ticks) const
{
    const long beat = GetBeatDuration();
    if (measures <= 0)
        return static_cast<long>(beats) * beat + ticks;
    const long length = GetMeasureBaseDuration() * m_nMultiRest;
    long sum = 0;
    const CMidiSystem* system = this;
    for (; system != nullptr && HasSameSignature(system) && measures > 0; system = system->GetNextSystem()) {
        sum += length;
        --measures;
    }
    if (measures > 0 && system != nullptr)
        return sum + system->GetTimeForMeasureBeatDuration(time, measures, beats, ticks);
    return sum + static_cast<long>(beats) * beat + ticks;
}

// ---------------------------------------------------------------------------
// Parts.

void CMidiPart::GetMeasureBeatForTime(long time, int& measure, int& beat, int* tick) const
{
    measure = beat = 0;
    if (tick != nullptr)
        *tick = 0;
    if (m_pFirstSystem == nullptr)
        return;
    const CMidiSystem* system = m_pFirstSystem;
    long number = 0;
    while (time >= system->GetEndTime() && system->GetNextSystem() != nullptr) {
        number += system->GetMultiRest();
        system = system->GetNextSystem();
    }
    long rest = time - system->GetStartTime();
    const long length = system->GetMeasureBaseDuration();
    if (length > 0 && rest >= length) {
        number += rest / length;
        rest %= length;
    }
    measure = ToInt(number);
    beat = system->GetBeatForTime(rest, tick);
}

long CMidiPart::GetTimeForMeasureBeat(int measure, int beat, int tick) const
{
    if (measure < 0 || beat < 0 || tick < 0 || m_pFirstSystem == nullptr)
        return 0;
    if (measure == 0)
        return static_cast<long>(beat) * m_pFirstSystem->GetBeatDuration() + tick;
    // Consume the wanted measures system by system.
    const CMidiSystem* system = m_pFirstSystem;
    long left = system->GetMultiRest();  // measures the system still gives
    long sum = 0;
    long remaining = measure;
    while (remaining > 0) {
        if (left == 0 && system->GetNextSystem() != nullptr) {
            system = system->GetNextSystem();
            left = system->GetMultiRest();
            continue;
        }
        if (left == 0 || system->GetNextSystem() == nullptr) {
            // Past the last system: its measures go on.
            sum += remaining * system->GetMeasureBaseDuration();
            left = left > remaining ? left - remaining : 0;
            remaining = 0;
            break;
        }
        const long taken = remaining < left ? remaining : left;
        sum += taken * system->GetMeasureBaseDuration();
        left -= taken;
        remaining -= taken;
    }
    if (left == 0 && system->GetNextSystem() != nullptr) {
        system = system->GetNextSystem();
        left = system->GetMultiRest();
    }
    // A beat at or past the numerator carries into the following measures.
    long beats = beat;
    while (system->GetNumerator() > 0 && beats >= system->GetNumerator()) {
        const long numerator = system->GetNumerator();
        long carried = beats / numerator;
        if (system->GetNextSystem() != nullptr && carried > left)
            carried = left;
        sum += carried * system->GetMeasureBaseDuration();
        beats -= carried * numerator;
        left -= carried;
        if (left <= 0 && system->GetNextSystem() != nullptr) {
            system = system->GetNextSystem();
            left = system->GetMultiRest();
        } else if (carried == 0) {
            break;
        }
    }
    return sum + beats * system->GetBeatDuration() + tick;
}

CString CMidiPart::GetStringForTime(long time) const
{
    if (ShowsTicks()) {
        char text[32];
        std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(time));
        return CString(text);
    }
    int measure = 0;
    int beat = 0;
    int tick = 0;
    GetMeasureBeatForTime(time, measure, beat, &tick);
    return GetStringForTime(measure, beat, tick);
}

CString CMidiPart::GetStringForTime(int measure, int beat, int tick) const
{
    if (ShowsTicks())
        return GetStringForTime(GetTimeForMeasureBeat(measure, beat, tick));
    char text[48];
    std::snprintf(text, sizeof text, "%u:%u:%04u", static_cast<unsigned>(measure) + 1, static_cast<unsigned>(beat) + 1,
                  static_cast<unsigned>(tick));
    return CString(text);
}

long CMidiPart::GetTimeForString(const CString& text) const
{
    if (ShowsTicks())
        return ReadTicks(text);
    int measure = 0;
    int beat = 0;
    int tick = 0;
    GetTimeForString(text, measure, beat, &tick);
    if (measure < 0 || beat < 0 || tick < 0)
        return -1;
    return GetTimeForMeasureBeat(measure, beat, tick);
}

long CMidiPart::GetTimeForString(const CString& text, int& measure, int& beat, int* tick) const
{
    if (ShowsTicks()) {
        const long time = ReadTicks(text);
        GetMeasureBeatForTime(time, measure, beat, tick);
        return time;
    }
    const char* at = text.GetString();
    long values[3] = {0, 0, 0};
    int read = 0;
    while (read < 3 && ReadNumber(at, values[read])) {
        ++read;
        if (*at != ':')
            break;
        ++at;
    }
    if (read < 2) {
        // Without a measure and a beat there is no position.
        measure = beat = -1;
        if (tick != nullptr)
            *tick = 0;
        return -1;
    }
    measure = ToInt(values[0] - 1);
    beat = ToInt(values[1] - 1);
    if (tick != nullptr)
        *tick = ToInt(values[2]);
    if (measure < 0 || beat < 0 || values[2] < 0)
        return -1;
    return GetTimeForMeasureBeat(measure, beat, ToInt(values[2]));
}

// ---------------------------------------------------------------------------
// The model and tracks forward to their parts.

CString CMidi::GetStringForTime(long time) const
{
    const CMidiPart* first = GetPart(0);
    return first != nullptr ? first->GetStringForTime(time) : CString();
}

CString CMidi::GetStringForTime(int measure, int beat, int tick) const
{
    const CMidiPart* first = GetPart(0);
    return first != nullptr ? first->GetStringForTime(measure, beat, tick) : CString();
}

long CMidi::GetTimeForString(const CString& text) const
{
    const CMidiPart* first = GetPart(0);
    return first != nullptr ? first->GetTimeForString(text) : 0;
}

long CMidi::GetTimeForString(const CString& text, int& measure, int& beat, int* tick) const
{
    measure = beat = 0;
    if (tick != nullptr)
        *tick = 0;
    const CMidiPart* first = GetPart(0);
    return first != nullptr ? first->GetTimeForString(text, measure, beat, tick) : 0;
}

void CMidiTrack::GetMeasureBeatForTime(long time, int& measure, int& beat, int* tick) const
{
    measure = beat = 0;
    if (tick != nullptr)
        *tick = 0;
    if (m_pPart != nullptr)
        m_pPart->GetMeasureBeatForTime(time, measure, beat, tick);
}

long CMidiTrack::GetTimeForMeasureBeat(int measure, int beat, int tick) const
{
    return m_pPart != nullptr ? m_pPart->GetTimeForMeasureBeat(measure, beat, tick) : 0;
}

} // namespace qn
