// One running instance of an audio-plug-in component, owned and released
// with the unit.  Each operation turns the service's status into a success
// flag and logs a failure with the component's name and the status.
#pragma once

#include "MIDI/AudioUnits/MacAudioComponent.h"

#include <cstdint>

class QWidget;

namespace qn {
class CAudioUnitView;
}

namespace qn {

// What the service tells of one parameter.
struct AudioUnitParameterInfo
{
    float minValue = 0;
    float maxValue = 0;
    float defaultValue = 0;
};

class CAudioUnit
{
public:
    // Scopes of properties and parameters.
    enum : std::uint32_t { kScopeGlobal = 0, kScopeInput = 1, kScopeOutput = 2 };
    enum : std::uint32_t {
        kPropertyMakeConnection = 1,
        kPropertyParameterInfo = 4,
        kPropertyCocoaUI = 31,
        kPropertyRequestViewController = 56,
        kParameterVolume = 14,
    };

    explicit CAudioUnit(AudioComponentInstance instance = nullptr) : m_instance(instance) {}
    ~CAudioUnit() { Dispose(); }
    CAudioUnit(const CAudioUnit&) = delete;
    CAudioUnit& operator=(const CAudioUnit&) = delete;

    void Dispose();
    AudioComponentInstance GetInstance() const { return m_instance; }
    CMacAudioComponent GetComponent() const;

    // The bytes the service reports, 0 on failure; with no data and size 0
    // the property's size.
    std::uint32_t _GetProperty(std::uint32_t id, void* data, std::uint32_t size, std::uint32_t scope,
                               std::uint32_t element) const;
    bool _SetProperty(std::uint32_t id, const void* data, std::uint32_t size, std::uint32_t scope,
                      std::uint32_t element) const;
    bool SendMidiEvent(unsigned char status, unsigned char data1, unsigned char data2);
    bool Initialize() const;
    bool Uninitialize() const;
    bool Start() const;
    bool Stop() const;
    // This unit's output into the destination's input.
    bool Connect(const CAudioUnit& destination, std::uint32_t sourceOutput, std::uint32_t destinationInput) const;
    AudioUnitParameterInfo GetParameterInfo(std::uint32_t parameter) const;
    bool AddRenderNotify(AURenderCallback proc, void* context);
    bool RemoveRenderNotify(AURenderCallback proc, void* context);
    bool SetOutputVolume(float volume);
    float GetOutputVolume() const;
    // There is no generic editor: none.
    CAudioUnitView* GetGenericView() { return nullptr; }
    // The plug-in's own editor view under the parent: a version-3 view for
    // a version-3 unit, a version-2 view for a unit whose property 31 holds
    // one bundle and one view class, else none.
    CAudioUnitView* CreateCustomView(QWidget* parent);

private:
    bool Check(OSStatus status, const char* operation) const;

    AudioComponentInstance m_instance;
};

} // namespace qn
