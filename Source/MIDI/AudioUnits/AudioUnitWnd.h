// The editor window of one audio plug-in: a tool window holding the
// plug-in's editor view, titled with the plug-in's name.  Closing it hides
// it, stores the view's size under the plug-in's name and tells the
// listener; the owner destroys it.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "MIDI/AudioUnits/AudioUnitView.h"

#include <QtCore/QPointer>

namespace qn {

class CAudioUnit;

class CAudioUnitWndListener
{
public:
    virtual ~CAudioUnitWndListener() = default;
    virtual void OnWindowHidden() = 0;
};

class CAudioUnitWnd : public CDialog
{
    DECLARE_DYNAMIC(CAudioUnitWnd)
public:
    static constexpr unsigned int kTemplate = 354;

    CAudioUnitWnd(CWnd* parent, bool generic);
    CAudioUnitWnd(unsigned int id, CWnd* parent, bool generic);
    // The view goes at once, not with the window's widget later: it must
    // not outlive the unit it shows.
    ~CAudioUnitWnd() override;

    // Builds the window and the unit's view under it; without a view the
    // window is destroyed again (no widget afterwards).
    void Create(CAudioUnit& unit, CWnd* parent);
    void SetView(CAudioUnitView* view);
    CAudioUnitView* GetView() const { return m_view; }
    void SetListener(CAudioUnitWndListener* listener) { m_listener = listener; }
    void OnClose() override;

private:
    void RegisterForm();

    QPointer<CAudioUnitView> m_view;
    CAudioUnitWndListener* m_listener = nullptr;
    bool m_generic = false;
};

} // namespace qn
