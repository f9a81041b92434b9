#include "App/MidiViews/MidiConsoleViewProxy.h"

#include "App/Document/Quillatone4Doc.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlaybackViews.h"

namespace qn {

IMPLEMENT_DYNAMIC(CMidiConsoleViewProxy, CView)

CMidiConsoleViewProxy::CMidiConsoleViewProxy() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("MidiConsoleViewProxy"));
}

CMidiConsoleViewProxy::~CMidiConsoleViewProxy()
{
    if (CDocument* document = GetDocument())
        document->RemoveView(this);
}

CMidi* CMidiConsoleViewProxy::GetMidi() const
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(GetDocument());
    return document != nullptr ? document->GetMidi() : nullptr;
}

void CMidiConsoleViewProxy::PostNcDestroy()
{
    if (CDocument* document = GetDocument())
        document->RemoveView(this);
}

void CMidiConsoleViewProxy::OnUpdate(CView*, long long lHint, CObject* pHint)
{
    CMidiConsole::UpdateData(dynamic_cast<CQuillatone4Doc*>(GetDocument()), lHint, pHint);
}

void InstallConsoleViewProxy(MidiPlaybackViews& views)
{
    views.makeConsoleProxy = []() -> std::unique_ptr<CView> { return std::make_unique<CMidiConsoleViewProxy>(); };
    views.attachConsoleProxy = [](CView* proxy, CMidi* midi) {
        CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr;
        if (proxy == nullptr || proxy->GetDocument() == document)
            return;
        if (CDocument* old = proxy->GetDocument())
            old->RemoveView(proxy);
        if (document != nullptr)
            document->AddView(proxy);
    };
}

} // namespace qn
