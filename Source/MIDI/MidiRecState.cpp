#include "MIDI/MidiRecState.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

namespace qn {

namespace {

bool Read(unsigned int id)
{
    const IPropertiesOwner* settings = CGProperties::getInstance();
    return settings != nullptr && settings->GetHiddenPropertyValue_bool(id);
}

void Write(unsigned int id, bool value)
{
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetHiddenPropertyValue_bool(id, value);
}

} // namespace

bool CMidiRecState::IsEcho()
{
    return Read(kEchoSetting);
}

void CMidiRecState::SetEcho(bool echo)
{
    Write(kEchoSetting, echo);
}

bool CMidiRecState::IsExternalTimer()
{
    return Read(kExternalTimerSetting);
}

void CMidiRecState::SetExternalTimer(bool on)
{
    Write(kExternalTimerSetting, on);
}

bool CMidiRecState::IsMetronome()
{
    return Read(kMetronomeSetting);
}

void CMidiRecState::SetMetronome(bool on)
{
    Write(kMetronomeSetting, on);
}

bool CMidiRecState::IsSynchroStart()
{
    return Read(kSynchroStartSetting);
}

void CMidiRecState::SetSynchroStart(bool on)
{
    Write(kSynchroStartSetting, on);
}

} // namespace qn
