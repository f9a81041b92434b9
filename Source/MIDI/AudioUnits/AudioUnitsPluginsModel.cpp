#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"

#include "MIDI/AudioUnits/MacAudioComponent.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/Utilities.h"

#include <cstdlib>

namespace qn {

namespace {

// A decimal number as the service's 32-bit pattern (leading blanks skipped,
// what follows the number ignored).
std::uint32_t Number(const std::string& field)
{
    return static_cast<std::uint32_t>(std::strtoll(field.c_str(), nullptr, 10));
}

} // namespace

CAudioUnitsPluginsModel::CAudioUnitsPluginsModel(unsigned int propertyId, QObject* parent)
    : CNativePluginsModel(propertyId, parent)
{
}

void CAudioUnitsPluginsModel::ParseProperties(const std::string& text)
{
    Clear();
    for (const std::string& record : SplitString(text, ';')) {
        const std::vector<std::string> fields = SplitString(record, '|');
        if (fields.size() != 5)
            continue;
        auto plugin = std::make_unique<AUPlugin>();
        plugin->name = CString(fields[0].c_str());
        plugin->flags = static_cast<std::uint8_t>(Number(fields[1]) & 0xFF);
        plugin->type = Number(fields[2]);
        plugin->subtype = Number(fields[3]);
        plugin->manufacturer = Number(fields[4]);
        AddPlugin(std::move(plugin));
    }
}

std::string CAudioUnitsPluginsModel::ComposeProperties() const
{
    std::vector<std::string> records;
    for (int row = 0; row < rowCount(); ++row) {
        const auto* plugin = static_cast<const AUPlugin*>(At(row));
        records.push_back(JoinString({plugin->name.GetString(), std::to_string(static_cast<int>(plugin->flags)),
                                      std::to_string(plugin->type), std::to_string(plugin->subtype),
                                      std::to_string(plugin->manufacturer)},
                                     '|'));
    }
    return JoinString(records, ';');
}

QString CAudioUnitsPluginsModel::GetToolTip(int) const
{
    return QString();
}

bool CAudioUnitsPluginsModel::AddMacPlugin(int index, std::uint32_t type)
{
    if (static_cast<std::uint32_t>(index) >= CMacAudioComponent::Count(type, 0, 0, 0, 0))
        return false;
    return AddMacPlugin(CMacAudioComponent(index, type, 0, 0, 0, 0));
}

bool CAudioUnitsPluginsModel::AddMacPlugin(std::uint32_t type, std::uint32_t subtype, std::uint32_t manufacturer)
{
    const CMacAudioComponent component(0, type, subtype, manufacturer, 0, 0);
    return component.IsValid() && AddMacPlugin(component);
}

bool CAudioUnitsPluginsModel::AddMacPlugin(const CMacAudioComponent& component)
{
    const AudioComponentDescription description = component.GetDescription();
    if (description.componentType != kAudioUnitType_MusicDevice) {
        QN_LOG(Warning) << "Only adding plugin of type Music Device is allowed";
        return false;
    }
    auto plugin = std::make_unique<AUPlugin>();
    plugin->name = CString(component.GetName().c_str());
    plugin->flags = kFlagInstrument;
    plugin->type = description.componentType;
    plugin->subtype = description.componentSubType;
    plugin->manufacturer = description.componentManufacturer;
    return AddPlugin(std::move(plugin));
}

} // namespace qn
