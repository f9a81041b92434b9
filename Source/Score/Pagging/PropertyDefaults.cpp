#include "Score/Pagging/PropertyDefaults.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"

namespace qn {

namespace {

constexpr unsigned char kDynamicTypes = 16;
constexpr int kOtherDynamicVolume = 85;
constexpr int kOtherTempo = 120;
constexpr unsigned char kATempo = 9;
constexpr int kTempoWordStep = 30;

} // namespace

int GetIntSetting(unsigned id, bool hidden, int fallback)
{
    return hidden ? CGProperties::GetHiddenInt(id, fallback) : CGProperties::GetInt(id, fallback);
}

void SetIntSetting(unsigned id, bool hidden, int value)
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    if (owner == nullptr)
        return;
    if (hidden)
        owner->SetHiddenPropertyValue_int(id, value);
    else
        owner->SetPropertyValue_int(id, value);
}

int GetProfileDynaVal(unsigned char type)
{
    if (type >= kDynamicTypes)
        return kOtherDynamicVolume;
    return GetUserDynaVal(type) & 0xFF;
}

void SetProfileDynaVal(unsigned char type, unsigned char volume)
{
    if (type < kDynamicTypes)
        SetIntSetting(kFirstDynamicVolumeProperty + type, false, volume);
}

int GetProfileTempoVal(unsigned char type)
{
    const TempoWordRow* row = CTempoSymbolChunk::FindKind(type);
    if (row == nullptr)
        return kOtherTempo;
    return CTempoSymbolChunk::GetUserTempo(type) & 0xFFFF;
}

void SetProfileTempoVal(unsigned char type, unsigned short value)
{
    if (const TempoWordRow* row = CTempoSymbolChunk::FindKind(type))
        SetIntSetting(row->setting, true, value);
}

int GetDefaultTempoVal(unsigned char type)
{
    if (type >= 1 && type < kATempo)
        return type * kTempoWordStep;
    return type == kATempo ? 0 : kOtherTempo;
}

} // namespace qn
