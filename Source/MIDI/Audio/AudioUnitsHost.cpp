#include "MIDI/Audio/AudioUnitsHost.h"

#include "MIDI/AudioUnits/AiffFileWriter.h"
#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "MIDI/AudioUnits/MacAudioComponent.h"
#include "Mac/MacMFC/Controls/QNQtSplashDialog.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qn {

namespace {

constexpr std::uint32_t kSubtypeDls = FourCC("dls ");
constexpr std::uint32_t kSubtypeAria = FourCC("GARA");
constexpr std::uint32_t kSubtypePersonalOrchestra = FourCC("NKpO");
constexpr std::uint32_t kSubtypeDefaultOutput = FourCC("def ");
constexpr std::uint32_t kMakerApple = FourCC("appl");
constexpr std::uint32_t kMakerAria = FourCC("GaRR");
constexpr std::uint32_t kMakerPersonalOrchestra = FourCC("-NI-");

constexpr float kOutputVolume = 1.2f;

void LogNotLoaded()
{
    QN_LOG(Error) << "Audio Units plugins was not loaded.";
}

CString FindPlugin(std::uint32_t subtype, std::uint32_t manufacturer)
{
    if (CMacAudioComponent::Count(kAudioUnitType_MusicDevice, subtype, manufacturer, 0, 0) == 0)
        return CString();
    return CAudioUnitsHost::PluginToString(kAudioUnitType_MusicDevice, subtype, manufacturer);
}

} // namespace

// What a creation's completion needs of the host, kept alive by the
// completions themselves: the host (none once it is gone) and the load the
// completion belongs to.
struct CAudioUnitsHost::Shared
{
    std::mutex mutex;
    std::condition_variable created;
    CAudioUnitsHost* host = nullptr;
    unsigned long long load = 0;
    // The splash a preload runs while its creations are pending; the last
    // completion closes it.
    QWidget* splash = nullptr;
};

CAudioUnitsHost::CAudioUnitsHost() : m_shared(std::make_shared<Shared>())
{
    m_shared->host = this;
}

CAudioUnitsHost::~CAudioUnitsHost()
{
    Finalize();
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->host = nullptr;
    ++m_shared->load;
}

void CAudioUnitsHost::ClearChain()
{
    std::map<int, std::unique_ptr<CAudioUnit>> old;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        ++m_shared->load;
        old.swap(m_chain);
        m_created = 0;
        m_bPreloaded = false;
    }
    // The units are disposed (a service call each) outside the lock.
    old.clear();
}

bool CAudioUnitsHost::Preload()
{
    LoadPlugins();
    m_bPreloaded = true;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread())
        return true;
    QNQtSplashDialog splash;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_created == static_cast<int>(m_chain.size()))
            return true;   // nothing to wait for
        m_shared->splash = &splash;
    }
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.caption = splash.windowTitle();
    request.text = splash.Form().label->text();
    QVariant answer;
    if (!AnswerModal(request, &answer)) {
        // A load that never completes ends the wait as Initialize would.
        QTimer::singleShot(m_timeLimit, &splash, &QWidget::close);
        splash.exec();
    }
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->splash = nullptr;
    return true;
}

bool CAudioUnitsHost::Initialize()
{
    if (!m_bPreloaded)
        LoadPlugins();
    m_bPreloaded = false;
    if (!WaitForUnits(m_timeLimit)) {
        QN_LOG(Error) << "Audio Units plugins were not created in " << m_timeLimit.count() << " ms.";
        ClearChain();
        return false;
    }
    const int count = static_cast<int>(m_chain.size());
    for (int i = 1; i < count; ++i) {
        CAudioUnit* source = m_chain[i - 1].get();
        CAudioUnit* destination = m_chain[i].get();
        if (source == nullptr || destination == nullptr || !source->Connect(*destination, 0, 0))
            QN_LOG(Warning) << "Audio Units of indices " << i - 1 << " and " << i << "was not connected.";
    }
    for (auto& entry : m_chain) {
        CAudioUnit* unit = entry.second.get();
        if (unit == nullptr || !unit->Initialize()) {
            QN_LOG(Error) << (unit != nullptr ? unit->GetComponent().GetName() : std::string())
                          << " Audio Unit plugin was not initialized.";
            return false;
        }
    }
    if (!m_chain.empty() && m_chain.rbegin()->second)
        m_chain.rbegin()->second->SetOutputVolume(kOutputVolume);
    return true;
}

bool CAudioUnitsHost::Finalize()
{
    if (m_writer != nullptr)
        SetPlaybackWriter(nullptr);
    bool all = true;
    for (auto& entry : m_chain) {
        CAudioUnit* unit = entry.second.get();
        if (unit == nullptr || !unit->Uninitialize()) {
            QN_LOG(Error) << (unit != nullptr ? unit->GetComponent().GetName() : std::string())
                          << " Audio Unit plugin was not uninitialized.";
            all = false;
        }
    }
    ClearChain();
    return all;
}

bool CAudioUnitsHost::OnOutputUnit(bool (CAudioUnit::*operation)() const)
{
    if (m_chain.empty()) {
        LogNotLoaded();
        return false;
    }
    // A failure is the unit's to log; the engine call itself succeeded.
    if (CAudioUnit* output = m_chain.rbegin()->second.get())
        (output->*operation)();
    return true;
}

bool CAudioUnitsHost::StartEngine()
{
    return OnOutputUnit(&CAudioUnit::Start);
}

bool CAudioUnitsHost::StopEngine()
{
    return OnOutputUnit(&CAudioUnit::Stop);
}

bool CAudioUnitsHost::OnMidiMessage(unsigned int message)
{
    if (m_chain.empty()) {
        LogNotLoaded();
        return false;
    }
    const auto first = m_chain.find(0);
    if (first == m_chain.end() || !first->second)
        return false;
    return first->second->SendMidiEvent(static_cast<unsigned char>(message & 0xFF),
                                        static_cast<unsigned char>((message >> 8) & 0xFF),
                                        static_cast<unsigned char>((message >> 16) & 0xFF));
}

CAudioUnit* CAudioUnitsHost::GetUnit(unsigned int index)
{
    if (index >= m_chain.size()) {
        QN_LOG(Warning) << "Unit of index " << index << " is not created.";
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    const auto found = m_chain.find(static_cast<int>(index));
    return found != m_chain.end() ? found->second.get() : nullptr;
}

bool CAudioUnitsHost::LoadPlugins()
{
    CAudioUnitsPluginsModel plugins(CAudioUnitsPluginsModel::kChain);
    plugins.LoadFromProperties();
    ClearChain();
    // Every row is a unit of the chain in the setting's order (the
    // instrument first, then its effects), and the output unit follows.
    const int rows = std::max(plugins.rowCount(), 0);
    const int outputIndex = rows;
    {
        // Every entry is reserved before any creation starts, so that one
        // completing at once cannot find the count complete.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        for (int i = 0; i <= outputIndex; ++i)
            m_chain[i] = nullptr;
    }
    for (int row = 0; row < rows; ++row) {
        const auto* unit = static_cast<const CAudioUnitsPluginsModel::AUPlugin*>(plugins.At(row));
        AddPlugin(row, unit->type, unit->subtype, unit->manufacturer);
    }
    AddPlugin(outputIndex, kAudioUnitType_Output, kSubtypeDefaultOutput, kMakerApple);
    return true;
}

bool CAudioUnitsHost::AddPlugin(int index, unsigned int type, unsigned int subtype, unsigned int manufacturer)
{
    unsigned long long load = 0;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_chain.find(index) == m_chain.end()) {
            QN_LOG(Error) << "No chain entry of index " << index << " is reserved.";
            return false;
        }
        load = m_shared->load;
    }
    const CMacAudioComponent component(0, type, subtype, manufacturer, 0, 0);
    const std::string name = component.GetName();
    QN_LOG(Info) << name << " component " << (component.RequiresAsyncCreation() ? "requires" : "does not require")
                 << " async creation";
    QN_LOG(Info) << name << " component " << (component.IsV3AudioUnit() ? "is" : "is not") << " V3 AudioUnit";
    std::shared_ptr<Shared> shared = m_shared;
    component.CreateUnitAsync([shared, load, index](std::unique_ptr<CAudioUnit> unit) {
        std::unique_ptr<CAudioUnit> replaced;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            CAudioUnitsHost* host = shared->host;
            if (host == nullptr || shared->load != load) {
                replaced = std::move(unit);    // a load given up: the unit goes
            } else {
                replaced = std::move(host->m_chain[index]);
                host->m_chain[index] = std::move(unit);
                ++host->m_created;
                if (host->m_created == static_cast<int>(host->m_chain.size())) {
                    shared->created.notify_all();
                    // Queued: the completion may come on any thread.
                    if (shared->splash != nullptr)
                        QMetaObject::invokeMethod(shared->splash, "close", Qt::QueuedConnection);
                }
            }
        }
        replaced.reset();
    });
    return true;
}

bool CAudioUnitsHost::AreUnitsCreated() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_created == static_cast<int>(m_chain.size());
}

bool CAudioUnitsHost::WaitForUnits(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    return m_shared->created.wait_for(lock, limit,
                                      [this] { return m_created == static_cast<int>(m_chain.size()); });
}

std::size_t CAudioUnitsHost::GetUnitCount() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_chain.size();
}

void CAudioUnitsHost::SetPlaybackWriter(CAiffFileWriter* writer)
{
    if (m_chain.empty() || !m_chain.rbegin()->second) {
        LogNotLoaded();
        return;
    }
    CAudioUnit& output = *m_chain.rbegin()->second;
    if (m_writer != nullptr && m_writer != writer)
        output.RemoveRenderNotify(&CAiffFileWriter::AURenderProc, m_writer);
    if (writer != nullptr && writer != m_writer)
        output.AddRenderNotify(&CAiffFileWriter::AURenderProc, writer);
    m_writer = writer;
}

bool CAudioUnitsHost::StringToPlugin(const char* text, unsigned int& type, unsigned int& subtype,
                                     unsigned int& manufacturer)
{
    if (text == nullptr)
        return false;
    unsigned int* outputs[] = {&type, &subtype, &manufacturer};
    const char* position = text;
    for (unsigned int* output : outputs) {
        char* end = nullptr;
        const long value = std::strtol(position, &end, 10);
        // A code is 32 bits, written signed or unsigned; a wider number is
        // no code.
        if (end == position || value < INT32_MIN || value > static_cast<long>(UINT32_MAX))
            return false;
        *output = static_cast<unsigned int>(value);
        position = end;
    }
    return *position == '\0';
}

CString CAudioUnitsHost::PluginToString(unsigned int type, unsigned int subtype, unsigned int manufacturer)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d %d %d", static_cast<int>(type), static_cast<int>(subtype),
                  static_cast<int>(manufacturer));
    return CString(text);
}

CString CAudioUnitsHost::FindAppleDLSMusicDevice()
{
    return FindPlugin(kSubtypeDls, kMakerApple);
}

CString CAudioUnitsHost::FindAriaPlayerPlugin()
{
    return FindPlugin(kSubtypeAria, kMakerAria);
}

CString CAudioUnitsHost::FindPersonalOrchestraPlugin()
{
    return FindPlugin(kSubtypePersonalOrchestra, kMakerPersonalOrchestra);
}

std::vector<CString> CAudioUnitsHost::GetDefaultPlugins()
{
    std::vector<CString> plugins;
    for (CString plugin : {FindAppleDLSMusicDevice(), FindAriaPlayerPlugin(), FindPersonalOrchestraPlugin()})
        if (!plugin.IsEmpty())
            plugins.push_back(plugin);
    return plugins;
}

std::pair<CString, CString> CAudioUnitsHost::DefaultPluginsProperties()
{
    CAudioUnitsPluginsModel library(CAudioUnitsPluginsModel::kLibrary);
    for (const CString& plugin : GetDefaultPlugins()) {
        unsigned int type = 0;
        unsigned int subtype = 0;
        unsigned int manufacturer = 0;
        if (StringToPlugin(plugin.GetString(), type, subtype, manufacturer))
            library.AddMacPlugin(type, subtype, manufacturer);
    }
    CAudioUnitsPluginsModel plugins(CAudioUnitsPluginsModel::kChain);
    for (int row = 0; row < library.rowCount(); ++row) {
        const CNativePluginsModel::Plugin* plugin = library.At(row);
        if ((plugin->flags & CNativePluginsModel::kFlagInstrument) != 0) {
            std::unique_ptr<CNativePluginsModel::Plugin> main = plugin->Clone();
            main->flags |= CNativePluginsModel::kFlagMain;
            plugins.AddPlugin(std::move(main));
            break;
        }
    }
    return {CString(library.ComposeProperties().c_str()), CString(plugins.ComposeProperties().c_str())};
}

} // namespace qn
