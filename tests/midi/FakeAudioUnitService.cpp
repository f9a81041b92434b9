#include "FakeAudioUnitService.h"

#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/AudioUnits/AudioUnitView.h"
#include "Mac/MacMFC/Core/Logging.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstring>
#include <thread>

namespace qn {
namespace test {

namespace {

constexpr OSStatus kInvalidProperty = -10879;
constexpr OSStatus kInvalidParameter = -50;
constexpr double kRate = 44100.0;

struct Connection
{
    AudioComponentInstance source;
    std::uint32_t sourceOutput;
    std::uint32_t destinationInput;
};

AudioComponentInstance InstanceHandle(std::size_t index)
{
    return reinterpret_cast<AudioComponentInstance>((index + 1) * 16);
}

std::size_t InstanceIndex(AudioComponentInstance instance)
{
    return reinterpret_cast<std::size_t>(instance) / 16 - 1;
}

} // namespace

AudioComponentDescription FakeAudioUnitService::Description(std::uint32_t type, std::uint32_t subtype,
                                                            std::uint32_t maker, std::uint32_t flags)
{
    AudioComponentDescription d;
    d.componentType = type;
    d.componentSubType = subtype;
    d.componentManufacturer = maker;
    d.componentFlags = flags;
    return d;
}

AudioComponent FakeAudioUnitService::Handle(std::size_t index)
{
    return reinterpret_cast<AudioComponent>(index + 1);
}

std::size_t FakeAudioUnitService::Index(AudioComponent component)
{
    return reinterpret_cast<std::size_t>(component) - 1;
}

bool FakeAudioUnitService::Valid(AudioComponent component) const
{
    return component != nullptr && Index(component) < components.size();
}

static bool Matches(const AudioComponentDescription& d, const AudioComponentDescription& wanted)
{
    return (wanted.componentType == 0 || wanted.componentType == d.componentType) &&
           (wanted.componentSubType == 0 || wanted.componentSubType == d.componentSubType) &&
           (wanted.componentManufacturer == 0 || wanted.componentManufacturer == d.componentManufacturer);
}

AudioComponent FakeAudioUnitService::FindNext(AudioComponent previous, const AudioComponentDescription& wanted)
{
    for (std::size_t i = previous == nullptr ? 0 : Index(previous) + 1; i < components.size(); ++i)
        if (Matches(components[i].description, wanted))
            return Handle(i);
    return nullptr;
}

std::uint32_t FakeAudioUnitService::Count(const AudioComponentDescription& wanted)
{
    std::uint32_t n = 0;
    for (const Component& c : components)
        n += Matches(c.description, wanted) ? 1 : 0;
    return n;
}

OSStatus FakeAudioUnitService::GetDescription(AudioComponent component, AudioComponentDescription* description)
{
    if (!Valid(component))
        return kInvalidParameter;
    *description = components[Index(component)].description;
    return noErr;
}

OSStatus FakeAudioUnitService::CopyName(AudioComponent component, std::string* name)
{
    if (!Valid(component))
        return kInvalidParameter;
    *name = components[Index(component)].name;
    return noErr;
}

AudioComponentInstance FakeAudioUnitService::NewInstance(std::size_t component)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_instances.emplace_back();
    m_instances.back().component = component;
    return InstanceHandle(m_instances.size() - 1);
}

OSStatus FakeAudioUnitService::InstanceNew(AudioComponent component, AudioComponentInstance* instance)
{
    *instance = nullptr;
    if (!Valid(component) || components[Index(component)].failsToInstantiate)
        return -10;
    *instance = NewInstance(Index(component));
    return noErr;
}

void FakeAudioUnitService::Instantiate(AudioComponent component, std::uint32_t,
                                       std::function<void(AudioComponentInstance, OSStatus)> done)
{
    AudioComponentInstance instance = nullptr;
    const OSStatus status = InstanceNew(component, &instance);
    const bool deferred = Valid(component) && deferredNames.count(components[Index(component)].name) != 0;
    if (deferred || completion == Completion::Deferred) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_deferred.push_back([done, instance, status] { done(instance, status); });
        return;
    }
    if (completion == Completion::OtherThread) {
        std::thread([done, instance, status] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done(instance, status);
        }).detach();
        return;
    }
    done(instance, status);
}

void FakeAudioUnitService::CompleteDeferred()
{
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        waiting.swap(m_deferred);
    }
    for (auto& complete : waiting)
        complete();
}

std::size_t FakeAudioUnitService::DeferredCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_deferred.size();
}

FakeAudioUnitService::Instance* FakeAudioUnitService::Find(AudioComponentInstance instance)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (instance == nullptr || InstanceIndex(instance) >= m_instances.size())
        return nullptr;
    return &m_instances[InstanceIndex(instance)];
}

int FakeAudioUnitService::DisposedCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int n = 0;
    for (const Instance& i : m_instances)
        n += i.disposed ? 1 : 0;
    return n;
}

OSStatus FakeAudioUnitService::Record(const char* operation, AudioComponentInstance instance, Instance** record)
{
    Instance* found = Find(instance);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    calls.push_back(std::string(operation) + " " + (found != nullptr ? components[found->component].name : "-"));
    if (found == nullptr || found->disposed)
        return kInvalidParameter;
    *record = found;
    return noErr;
}

OSStatus FakeAudioUnitService::Dispose(AudioComponentInstance instance)
{
    Instance* unit = nullptr;
    const OSStatus status = Record("Dispose", instance, &unit);
    if (status == noErr)
        unit->disposed = true;
    return status;
}

AudioComponent FakeAudioUnitService::GetComponent(AudioComponentInstance instance)
{
    Instance* unit = Find(instance);
    return unit != nullptr ? Handle(unit->component) : nullptr;
}

OSStatus FakeAudioUnitService::GetProperty(AudioComponentInstance instance, std::uint32_t id, std::uint32_t,
                                           std::uint32_t, void* data, std::uint32_t* size)
{
    Instance* unit = Find(instance);
    if (unit == nullptr)
        return kInvalidParameter;
    const Component& component = components[unit->component];
    if (id == CAudioUnit::kPropertyCocoaUI) {
        if (component.viewClass.empty())
            return kInvalidProperty;
        const std::uint32_t needed = component.twoViewClasses ? 24 : 16;
        if (data == nullptr) {
            *size = needed;
            return noErr;
        }
        if (*size < needed)
            return kInvalidParameter;
        const char* record[3] = {component.viewBundle.c_str(), component.viewClass.c_str(),
                                 component.viewClass.c_str()};
        std::memcpy(data, record, needed);
        *size = needed;
        return noErr;
    }
    if (id == CAudioUnit::kPropertyParameterInfo) {
        if (data == nullptr || *size < sizeof(AudioUnitParameterInfo))
            return kInvalidParameter;
        AudioUnitParameterInfo info;
        info.minValue = 0;
        info.maxValue = 2;
        info.defaultValue = 1;
        std::memcpy(data, &info, sizeof info);
        *size = sizeof info;
        return noErr;
    }
    return kInvalidProperty;
}

OSStatus FakeAudioUnitService::SetProperty(AudioComponentInstance instance, std::uint32_t id, std::uint32_t,
                                           std::uint32_t, const void* data, std::uint32_t size)
{
    Instance* unit = nullptr;
    const OSStatus status = Record(id == CAudioUnit::kPropertyMakeConnection ? "Connect" : "SetProperty", instance,
                                   &unit);
    if (status != noErr)
        return status;
    const Component& component = components[unit->component];
    if (id == CAudioUnit::kPropertyMakeConnection) {
        if (size != sizeof(Connection) || component.failsToConnect)
            return kInvalidParameter;
        Connection connection;
        std::memcpy(&connection, data, sizeof connection);
        if (Find(connection.source) == nullptr)
            return kInvalidParameter;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        unit->input = connection.source;
        return noErr;
    }
    if (id == CAudioUnit::kPropertyRequestViewController) {
        if (size != sizeof(AudioUnitViewControllerRequest))
            return kInvalidParameter;
        const auto* request = static_cast<const AudioUnitViewControllerRequest*>(data);
        request->done(component.v3View ? component.v3View() : nullptr);
        return noErr;
    }
    return kInvalidProperty;
}

OSStatus FakeAudioUnitService::GetParameter(AudioComponentInstance instance, std::uint32_t id, std::uint32_t,
                                            std::uint32_t, float* value)
{
    Instance* unit = Find(instance);
    if (unit == nullptr)
        return kInvalidParameter;
    *value = id == CAudioUnit::kParameterVolume ? unit->volume : unit->gain;
    return noErr;
}

OSStatus FakeAudioUnitService::SetParameter(AudioComponentInstance instance, std::uint32_t id, std::uint32_t,
                                            std::uint32_t, float value, std::uint32_t)
{
    Instance* unit = nullptr;
    const OSStatus status = Record("SetParameter", instance, &unit);
    if (status != noErr)
        return status;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    (id == CAudioUnit::kParameterVolume ? unit->volume : unit->gain) = value;
    return noErr;
}

OSStatus FakeAudioUnitService::SetInitialized(AudioComponentInstance instance, bool initialized)
{
    Instance* unit = nullptr;
    const OSStatus status = Record(initialized ? "Initialize" : "Uninitialize", instance, &unit);
    if (status != noErr)
        return status;
    const Component& component = components[unit->component];
    if (initialized ? component.failsToInitialize : component.failsToUninitialize)
        return -10875;
    unit->initialized = initialized;
    return noErr;
}

OSStatus FakeAudioUnitService::Initialize(AudioComponentInstance instance)
{
    return SetInitialized(instance, true);
}

OSStatus FakeAudioUnitService::Uninitialize(AudioComponentInstance instance)
{
    return SetInitialized(instance, false);
}

OSStatus FakeAudioUnitService::SetStarted(AudioComponentInstance instance, bool started)
{
    Instance* unit = nullptr;
    const OSStatus status = Record(started ? "Start" : "Stop", instance, &unit);
    if (status == noErr) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        unit->started = started;
    }
    return status;
}

OSStatus FakeAudioUnitService::Start(AudioComponentInstance instance)
{
    return SetStarted(instance, true);
}

OSStatus FakeAudioUnitService::Stop(AudioComponentInstance instance)
{
    return SetStarted(instance, false);
}

OSStatus FakeAudioUnitService::MIDIEvent(AudioComponentInstance instance, std::uint32_t status,
                                         std::uint32_t data1, std::uint32_t data2, std::uint32_t)
{
    Instance* unit = Find(instance);
    if (unit == nullptr || unit->disposed)
        return kInvalidParameter;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    unit->midi.push_back({status, data1, data2});
    const std::uint32_t kind = status & 0xF0;
    if (kind == 0x90 && data2 > 0) {
        unit->held[static_cast<int>(data1)] = static_cast<int>(data2);
    } else if (kind == 0x80 || kind == 0x90) {
        unit->held.erase(static_cast<int>(data1));
        unit->phases.erase(static_cast<int>(data1));
    } else if (kind == 0xB0 && data1 == 123) {
        unit->held.clear();
        unit->phases.clear();
    }
    return noErr;
}

OSStatus FakeAudioUnitService::AddRenderNotify(AudioComponentInstance instance, AURenderCallback proc, void* context)
{
    Instance* unit = nullptr;
    const OSStatus status = Record("AddRenderNotify", instance, &unit);
    if (status == noErr) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        unit->notifies.emplace_back(proc, context);
    }
    return status;
}

OSStatus FakeAudioUnitService::RemoveRenderNotify(AudioComponentInstance instance, AURenderCallback proc,
                                                  void* context)
{
    Instance* unit = nullptr;
    const OSStatus status = Record("RemoveRenderNotify", instance, &unit);
    if (status != noErr)
        return status;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto it = unit->notifies.begin(); it != unit->notifies.end(); ++it) {
        if (it->first == proc && it->second == context) {
            unit->notifies.erase(it);
            return noErr;
        }
    }
    return kInvalidParameter;
}

void FakeAudioUnitService::Pull(Instance& unit, std::uint32_t frames, std::vector<float>& out)
{
    out.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    const std::uint32_t type = components[unit.component].description.componentType;
    if (type == kAudioUnitType_MusicDevice) {
        for (const auto& note : unit.held) {
            const double frequency = 440.0 * std::pow(2.0, (note.first - 69) / 12.0);
            const double amplitude = 0.25 * note.second / 127.0;
            double& phase = unit.phases[note.first];
            for (std::uint32_t i = 0; i < frames; ++i) {
                const auto value = static_cast<float>(amplitude * std::sin(2 * M_PI * phase));
                out[2 * i] += value;
                out[2 * i + 1] += value;
                phase += frequency / kRate;
            }
            phase -= std::floor(phase);
        }
        return;
    }
    Instance* source = Find(unit.input);
    if (source == nullptr)
        return;
    Pull(*source, frames, out);
    const float scale = type == kAudioUnitType_Effect ? unit.gain : unit.volume;
    for (float& sample : out)
        sample *= scale;
}

void FakeAudioUnitService::Render(std::uint32_t frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (Instance& unit : m_instances) {
        if (!unit.started || unit.disposed ||
            components[unit.component].description.componentType != kAudioUnitType_Output)
            continue;
        Pull(unit, frames, lastRender);
        bool silent = true;
        for (float sample : lastRender)
            silent = silent && sample == 0.0f;
        AudioBufferList buffers;
        buffers.mNumberBuffers = 1;
        buffers.mBuffers[0].mNumberChannels = 2;
        buffers.mBuffers[0].mDataByteSize = static_cast<std::uint32_t>(lastRender.size() * sizeof(float));
        buffers.mBuffers[0].mData = lastRender.data();
        AudioTimeStamp stamp;
        for (const auto& notify : unit.notifies) {
            std::uint32_t flags = kAudioUnitRenderAction_PostRender;
            if (silent)
                flags |= kAudioUnitRenderAction_OutputIsSilence;
            notify.first(notify.second, &flags, &stamp, 0, frames, &buffers);
        }
    }
}

ScopedFakeAudioUnitService::ScopedFakeAudioUnitService()
{
    auto fake = std::make_unique<FakeAudioUnitService>();
    m_fake = fake.get();
    m_previous = InstallAudioUnitService(std::move(fake));
}

ScopedFakeAudioUnitService::~ScopedFakeAudioUnitService()
{
    InstallAudioUnitService(std::move(m_previous));
}

struct ScopedLogCapture::Impl
{
    QTemporaryDir dir;
    LoggingSettings previous;
};

ScopedLogCapture::ScopedLogCapture() : m_impl(std::make_unique<Impl>())
{
    m_impl->previous = CurrentLoggingSettings();
    LoggingSettings settings;
    settings.destinations = kLogToFile;
    settings.logFile = m_impl->dir.filePath("log.txt").toStdString();
    InitLogging(settings);
}

ScopedLogCapture::~ScopedLogCapture()
{
    InitLogging(m_impl->previous);
}

std::string ScopedLogCapture::Take()
{
    QFile file(m_impl->dir.filePath("log.txt"));
    std::string text;
    if (file.open(QIODevice::ReadWrite)) {
        text = file.readAll().toStdString();
        file.resize(0);
    }
    return text;
}

int ScopedLogCapture::Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace test
} // namespace qn
