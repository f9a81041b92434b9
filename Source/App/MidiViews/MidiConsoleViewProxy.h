// The invisible view through which the MIDI console hears of its
// document's updates like any view: attached to the document of the model
// the console shows, it hands every update to the open console.
#pragma once

#include "App/MidiViews/MidiView.h"
#include "Mac/MacMFC/Document/View.h"

#include <QtWidgets/QWidget>

namespace qn {

struct MidiPlaybackViews;

class CMidiConsoleViewProxy : public QWidget, public CView, public CMidiView
{
    DECLARE_DYNAMIC(CMidiConsoleViewProxy)
public:
    // It shows nothing and takes no input, so it needs no window of its own.
    CMidiConsoleViewProxy();
    ~CMidiConsoleViewProxy() override;

    CMidi* GetMidi() const override;
    void Update(CView* pSender, long long lHint, CObject* pHint) override { OnUpdate(pSender, lHint, pHint); }
    // Passes the update to the open console.
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnDraw(CDC*) override {}

protected:
    // Owned by the console: a document that closes its views only lets
    // the proxy go.
    void PostNcDestroy() override;
};

// The application's side of the console's proxy: made for the console and
// moved to the document of the model it shows.
void InstallConsoleViewProxy(MidiPlaybackViews& views);

} // namespace qn
