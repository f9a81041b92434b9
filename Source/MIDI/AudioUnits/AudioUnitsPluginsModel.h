// The audio-plug-in lists of the plug-in device: the library the user
// chooses from (hidden setting 8374) and the chain that plays (1824, its
// main plug-in first).  A record is "name|flags|type|subtype|manufacturer"
// (flags in signed decimal, the codes in unsigned decimal); records are
// joined by ";".
#pragma once

#include "MIDI/Audio/NativePluginsModel.h"

#include <cstdint>

namespace qn {

class CMacAudioComponent;

class CAudioUnitsPluginsModel : public CNativePluginsModel
{
public:
    static constexpr unsigned int kLibrary = 8374;
    static constexpr unsigned int kChain = 1824;

    class AUPlugin : public Plugin
    {
    public:
        std::unique_ptr<Plugin> Clone() const override { return std::make_unique<AUPlugin>(*this); }

        std::uint32_t type = 0;
        std::uint32_t subtype = 0;
        std::uint32_t manufacturer = 0;
    };

    explicit CAudioUnitsPluginsModel(unsigned int propertyId, QObject* parent = nullptr);

    // The records of the text; a record of another shape, or a name listed
    // already, is left out.
    void ParseProperties(const std::string& text) override;
    std::string ComposeProperties() const override;
    QString GetToolTip(int row) const override;

    // The installed component at a position among those of the type; false
    // past the last one.
    bool AddMacPlugin(int index, std::uint32_t type);
    // The first installed component with the codes; false when none is.
    bool AddMacPlugin(std::uint32_t type, std::uint32_t subtype, std::uint32_t manufacturer);
    // Only instruments (music devices) are added; false (logged) otherwise.
    bool AddMacPlugin(const CMacAudioComponent& component);
};

} // namespace qn
