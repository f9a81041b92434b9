// The editor views of audio plug-ins, hosted in a container widget.  A view
// remembers the plug-in's name, under which the size the user last gave its
// window is stored (setting 8375), and offers that size as its size hint.
//
// A version-2 plug-in names its editor by a view-information record: a
// bundle location and one view class.  Editor classes are registered here
// under those two names (`RegisterAudioUnitViewClass`), as this platform's
// bundles; a record naming no registered class gives an empty view.  A
// version-3 plug-in hands its view over through a view-controller request
// (property 56) whose completion may come on any thread; the view waits for
// it with a time limit.
#pragma once

#include "MIDI/AudioUnits/AudioUnitService.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/System/QNQtMacCocoaViewContainer.h"

#include <QtCore/QSize>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace qn {

class CAudioUnit;

// The view-information record of property 31: the bundle location, then
// one view class (16 bytes); the texts are the service's own.
struct AudioUnitCocoaViewInfo
{
    const char* mCocoaAUViewBundleLocation;
    const char* mCocoaAUViewClass[1];
};
static_assert(sizeof(AudioUnitCocoaViewInfo) == 16, "one bundle location and one view class");

// What property 56 is set to: the service calls `done` with the plug-in's
// view (null when it has none), once, on a thread of its choosing; it keeps
// a copy of the request when it answers later.
struct AudioUnitViewControllerRequest
{
    std::function<void(QWidget* view)> done;
};

// Makes the editor widget of a unit's instance for a preferred size; its
// size hint is the view's fitting size.
using AudioUnitViewMaker = std::function<QWidget*(AudioComponentInstance instance, const QSize& preferred)>;
// Registers (or, with an empty maker, removes) an editor class of a bundle.
void RegisterAudioUnitViewClass(const std::string& bundle, const std::string& viewClass, AudioUnitViewMaker maker);

class CAudioUnitView : public QNQtMacCocoaViewContainer
{
public:
    explicit CAudioUnitView(QWidget* parent);

    QSize sizeHint() const override { return m_sizeHint; }
    void SetSizeHint(const QSize& size) { m_sizeHint = size; }
    // The window is closing: its current size becomes the hint and is stored.
    void OnWindowClosing();
    void SaveSizeHint() const;
    void LoadSizeHint();
    const CString& GetName() const { return m_name; }
    virtual void Create(CAudioUnit& unit) = 0;

protected:
    void SetName(const CString& name) { m_name = name; }

private:
    QSize m_sizeHint{-1, -1};
    CString m_name;
};

class CAudioUnitV2View : public CAudioUnitView
{
public:
    using InfoPtr = std::unique_ptr<AudioUnitCocoaViewInfo, void (*)(void*)>;

    CAudioUnitV2View(InfoPtr&& info, QWidget* parent);
    void Create(CAudioUnit& unit) override;

private:
    InfoPtr m_info;
};

class CAudioUnitV3View : public CAudioUnitView
{
public:
    explicit CAudioUnitV3View(QWidget* parent);
    void Create(CAudioUnit& unit) override;

    // How long Create waits for the plug-in's answer.
    static constexpr std::chrono::milliseconds kRequestTimeLimit{5000};
};

} // namespace qn
