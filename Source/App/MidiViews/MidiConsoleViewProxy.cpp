#include "App/MidiViews/MidiConsoleViewProxy.h"

#include "App/Document/Quillatone4Doc.h"
#include "MIDI/MidiConsole.h"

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

void CMidiConsoleViewProxy::OnUpdate(CView*, long long lHint, CObject* pHint)
{
    CMidiConsole::UpdateData(dynamic_cast<CQuillatone4Doc*>(GetDocument()), lHint, pHint);
}

} // namespace qn
