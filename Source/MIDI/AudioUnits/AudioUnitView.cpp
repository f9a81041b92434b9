#include "MIDI/AudioUnits/AudioUnitView.h"

#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "Mac/MacMFC/Core/Logging.h"

#include <QtWidgets/QWidget>

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

namespace qn {

namespace {

constexpr int kPreferredWidth = 1600;
constexpr int kPreferredHeight = 1000;
const QSize kMinimumSize(100, 50);

std::map<std::pair<std::string, std::string>, AudioUnitViewMaker>& ViewClasses()
{
    static std::map<std::pair<std::string, std::string>, AudioUnitViewMaker> classes;
    return classes;
}

} // namespace

void RegisterAudioUnitViewClass(const std::string& bundle, const std::string& viewClass, AudioUnitViewMaker maker)
{
    if (maker)
        ViewClasses()[{bundle, viewClass}] = std::move(maker);
    else
        ViewClasses().erase({bundle, viewClass});
}

CAudioUnitView::CAudioUnitView(QWidget* parent) : QNQtMacCocoaViewContainer(parent) {}

void CAudioUnitView::OnWindowClosing()
{
    m_sizeHint = QSize(width(), height());
    QN_VLOG(2) << m_sizeHint.width() << " " << m_sizeHint.height();
    SaveSizeHint();
}

void CAudioUnitView::SaveSizeHint() const
{
    CAudioUnitsViewSizesManager sizes;
    sizes.Load();
    sizes.SetSize(m_name.GetString(), CSize(m_sizeHint.width(), m_sizeHint.height()));
    sizes.Save();
}

void CAudioUnitView::LoadSizeHint()
{
    CAudioUnitsViewSizesManager sizes;
    sizes.Load();
    const std::string name = m_name.GetString();
    if (!sizes.ContainsSize(name))
        return;
    const CSize size = sizes.GetSize(name);
    m_sizeHint = QSize(size.cx, size.cy);
}

CAudioUnitV2View::CAudioUnitV2View(InfoPtr&& info, QWidget* parent)
    : CAudioUnitView(parent), m_info(std::move(info))
{
}

void CAudioUnitV2View::Create(CAudioUnit& unit)
{
    if (!m_info || m_info->mCocoaAUViewBundleLocation == nullptr || m_info->mCocoaAUViewClass[0] == nullptr)
        return;
    const std::string viewClass = m_info->mCocoaAUViewClass[0];
    const auto found = ViewClasses().find({m_info->mCocoaAUViewBundleLocation, viewClass});
    if (found == ViewClasses().end()) {
        QN_LOG(Warning) << "No editor class " << viewClass << " in " << m_info->mCocoaAUViewBundleLocation;
        return;
    }
    resize(kPreferredWidth, kPreferredHeight);
    QWidget* view = found->second(unit.GetInstance(), QSize(kPreferredWidth, kPreferredHeight));
    if (view == nullptr)
        return;
    setCocoaView(view);
    const QSize fitting = view->sizeHint();
    QN_LOG(Info) << "Preferred view size (" << fitting.width() << "," << fitting.height()
                 << ") for: " << viewClass;
    setMinimumSize(kMinimumSize);
    SetSizeHint(fitting);
    SetName(CString(unit.GetComponent().GetName().c_str()));
    LoadSizeHint();
}

CAudioUnitV3View::CAudioUnitV3View(QWidget* parent) : CAudioUnitView(parent) {}

void CAudioUnitV3View::Create(CAudioUnit& unit)
{
    // Shared with the completion, which may come after the wait gave up.
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable arrived;
        bool done = false;
        bool abandoned = false;
        QWidget* view = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    AudioUnitViewControllerRequest request;
    request.done = [answer](QWidget* view) {
        std::lock_guard<std::mutex> lock(answer->mutex);
        if (answer->done)
            return;
        answer->done = true;
        if (answer->abandoned)
            delete view;
        else
            answer->view = view;
        answer->arrived.notify_all();
    };
    constexpr std::uint32_t kElement = 0;
    if (!unit._SetProperty(CAudioUnit::kPropertyRequestViewController, &request, sizeof request,
                           CAudioUnit::kScopeGlobal, kElement))
        return;
    QWidget* view = nullptr;
    {
        std::unique_lock<std::mutex> lock(answer->mutex);
        if (!answer->arrived.wait_for(lock, kRequestTimeLimit, [&answer] { return answer->done; })) {
            answer->abandoned = true;
            QN_LOG(Error) << "The plug-in's view did not come in " << kRequestTimeLimit.count() << " ms.";
            return;
        }
        view = answer->view;
    }
    if (view == nullptr)
        return;
    setCocoaView(view);
    const QSize preferred = view->sizeHint();
    QN_LOG(Info) << "Preferred view size (" << preferred.width() << "," << preferred.height() << ") for: " << 0;
    setMinimumSize(kMinimumSize);
    SetSizeHint(preferred);
}

} // namespace qn
