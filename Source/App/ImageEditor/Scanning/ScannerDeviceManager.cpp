#include "ScannerDeviceManager.h"

#include "ScanClock.h"
#include "ScannerDeviceManagerPimpl.h"
#include "ScannerDeviceManagerPimplSane.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <mutex>
#include <thread>

namespace qn {

namespace {

constexpr unsigned int kDefaultIdSetting = 8344;
constexpr unsigned int kDefaultNameSetting = 8389;
constexpr unsigned int kDefaultLocationSetting = 8390;

std::mutex g_factoryMutex;
CScannerDeviceManager::BackendFactory g_factory;

std::unique_ptr<CScannerDeviceManagerPimpl> MakeBackend()
{
    CScannerDeviceManager::BackendFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = g_factory;
    }
    if (factory)
        return factory();
    return std::make_unique<CScannerDeviceManagerPimplSane>();
}

// Disconnects when the scope ends, also when the worker's exception leaves.
struct ConnectionGuard
{
    QMetaObject::Connection connection;
    ~ConnectionGuard() { QObject::disconnect(connection); }
};

} // namespace

CScannerDeviceManager& CScannerDeviceManager::Get()
{
    static CScannerDeviceManager manager(MakeBackend());
    return manager;
}

void CScannerDeviceManager::SetBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

CScannerDeviceManager::CScannerDeviceManager(std::unique_ptr<CScannerDeviceManagerPimpl> pimpl)
    : m_pimpl(std::move(pimpl)), m_self(std::make_shared<CScannerDeviceManager*>(this))
{
}

CScannerDeviceManager::~CScannerDeviceManager()
{
    WaitForRefresh();
    m_self.reset();
    m_pimpl.reset();
}

void CScannerDeviceManager::WaitForRefresh()
{
    // The refresh thread uses the back end until its future is ready.
    if (m_refreshFuture.valid())
        m_refreshFuture.wait();
}

void CScannerDeviceManager::Create()
{
    WaitForRefresh();
    std::unique_ptr<CScannerDeviceManagerPimpl> fresh = MakeBackend();
    ++m_generation;
    m_pimpl.swap(fresh);
}

void CScannerDeviceManager::Release()
{
    WaitForRefresh();
    ++m_generation;
    m_pimpl.reset();
}

CScannerDeviceProperties CScannerDeviceManager::GetDefaultDevice()
{
    CScannerDeviceProperties device;
    if (IPropertiesOwner* owner = CGProperties::getInstance()) {
        device.m_id = owner->GetHiddenPropertyValue_string(kDefaultIdSetting);
        device.m_name = owner->GetHiddenPropertyValue_string(kDefaultNameSetting);
        device.m_location = owner->GetHiddenPropertyValue_string(kDefaultLocationSetting);
    }
    return device;
}

void CScannerDeviceManager::SetDefaultDevice(const CScannerDeviceProperties& device)
{
    if (IPropertiesOwner* owner = CGProperties::getInstance()) {
        owner->SetHiddenPropertyValue_string(kDefaultIdSetting, device.m_id);
        owner->SetHiddenPropertyValue_string(kDefaultNameSetting, device.m_name);
        owner->SetHiddenPropertyValue_string(kDefaultLocationSetting, device.m_location);
    }
}

void CScannerDeviceManager::RefreshDeviceList()
{
    if (m_pimpl == nullptr)
        return;
    if (m_refreshFuture.valid() && m_refreshFuture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QN_LOG(Info) << "Refreshing device list still in progress";
        return;
    }
    std::shared_ptr<CScanClock> clock = CScanClock::Get();
    m_lastRefresh = clock->Now();
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> future = promise->get_future();
    CScannerDeviceManagerPimpl* pimpl = m_pimpl.get();
    std::weak_ptr<CScannerDeviceManager*> self = m_self;
    const unsigned generation = m_generation;
    // Discovery may block for seconds, so the back end is asked here rather
    // than on the GUI thread; the back end stays until the future is ready.
    std::thread([promise, pimpl, self, generation, clock] {
        std::vector<CScannerDeviceProperties> devices;
        try {
            clock->SleepFor(kRefreshDelay);
            devices = pimpl->GetDevices();
        } catch (...) {
            promise->set_exception(std::current_exception());
            return;
        }
        // The refresh is over before its list reaches the GUI thread, so a
        // refresh asked for once the list has arrived is never refused as
        // still in progress.
        promise->set_value();
        try {
            PostTask([self, generation, devices = std::move(devices)]() mutable {
                if (std::shared_ptr<CScannerDeviceManager*> manager = self.lock())
                    (*manager)->TakeDeviceList(generation, std::move(devices));
            });
        } catch (const std::exception& e) {
            QN_LOG(Warning) << "the scanner list could not be handed over: " << e.what();
        }
    }).detach();
    m_refreshFuture = std::move(future);
}

void CScannerDeviceManager::TakeDeviceList(unsigned generation, std::vector<CScannerDeviceProperties> devices)
{
    if (m_pimpl == nullptr || generation != m_generation)
        return;
    m_devices = std::move(devices);
    emit m_pimpl->GetSignals()->deviceListRefreshed();
}

bool CScannerDeviceManager::ShouldRefreshDeviceList() const
{
    if (m_devices.empty())
        return true;
    const std::chrono::duration<double> age = CScanClock::Get()->Now() - m_lastRefresh;
    return age.count() > std::chrono::duration<double>(kListAge).count();
}

bool CScannerDeviceManager::SelectDevice(const CString& id)
{
    if (m_pimpl == nullptr || !m_pimpl->SelectDevice(id))
        return false;
    emit m_pimpl->GetSignals()->deviceChanged(id);
    return true;
}

void CScannerDeviceManager::CloseSelectedDevice()
{
    if (m_pimpl != nullptr)
        m_pimpl->CloseSelectedDevice();
}

CString CScannerDeviceManager::GetSelectedDevice() const
{
    return m_pimpl != nullptr ? m_pimpl->GetSelectedDevice() : CString();
}

bool CScannerDeviceManager::IsAvailable() const
{
    return m_pimpl != nullptr && m_pimpl->IsAvailable();
}

bool CScannerDeviceManager::IsTransferReady() const
{
    return m_pimpl != nullptr && m_pimpl->IsTransferReady();
}

bool CScannerDeviceManager::IsDeviceSelected() const
{
    return m_pimpl != nullptr && m_pimpl->IsDeviceSelected();
}

bool CScannerDeviceManager::WasTransferCancelled() const
{
    if (m_transferCancelled)
        return true;
    return m_pimpl != nullptr && m_pimpl->WasTransferCancelled();
}

QObject* CScannerDeviceManager::GetSignals() const
{
    return m_pimpl != nullptr ? m_pimpl->GetSignals() : nullptr;
}

void CScannerDeviceManager::ApplyCapabilities()
{
    if (m_pimpl != nullptr)
        m_pimpl->ApplyCapabilities(m_capabilities);
}

std::vector<CScannerOption> CScannerDeviceManager::GetOptions() const
{
    return m_pimpl != nullptr ? m_pimpl->GetOptions() : std::vector<CScannerOption>();
}

bool CScannerDeviceManager::SetOption(const QString& name, const QString& value)
{
    return m_pimpl != nullptr && m_pimpl->SetOption(name, value);
}

CImage CScannerDeviceManager::AcquireImage()
{
    if (m_pimpl == nullptr)
        return CImage();
    if (m_acquiring.exchange(true)) {
        // One scan at a time: the scanner is reading for the other.
        QN_LOG(Warning) << "an acquisition is already under way";
        return CImage();
    }
    struct Acquiring
    {
        std::atomic<bool>& flag;
        ~Acquiring() { flag = false; }
    } acquiring{m_acquiring};
    CScannerDeviceManagerPimpl* pimpl = m_pimpl.get();
    IMGSTRUCT* page = nullptr;
    CProgressInterface progress(
        [pimpl, &page](CProgressInterface* running) {
            running->BeginSubproces(100);
            page = pimpl->AcquireImage();
            running->EndSubproces();
            return page != nullptr;
        },
        1);
    progress.m_pUserData = this;
    {
        // Direct: the handler runs on the emitting thread and touches only
        // the progress interface, whose position and cancel flag are shared
        // with the dialog.
        ConnectionGuard guard{QObject::connect(
            pimpl->GetSignals(), &CScannerSignals::progress, pimpl->GetSignals(),
            [&progress](bool, float percent, bool& cancelled) {
                progress.SetSubprogressPos(static_cast<int>(percent));
                cancelled = progress.WasCancel();
            },
            Qt::DirectConnection)};
        pimpl->InitMultithread();
        const int ran = progress.Run();
        m_transferCancelled = progress.WasCancel();
        if (ran != 0)
            return CImage(page);
    }
    FreeImg(page);
    return CImage();
}

IMGSTRUCT** CScannerDeviceManager::AcquireImage(int)
{
    CImage image = AcquireImage();
    if (image.Get() == nullptr)
        return nullptr;
    return new IMGSTRUCT*(image.Release());
}

bool CScannerDeviceManager::AcquireImage(CProgressInterface* progress, IMGSTRUCT*& out)
{
    out = nullptr;
    if (m_pimpl == nullptr || progress == nullptr)
        return false;
    progress->BeginSubproces(100);
    out = m_pimpl->AcquireImage();
    progress->EndSubproces();
    return out != nullptr;
}

} // namespace qn
