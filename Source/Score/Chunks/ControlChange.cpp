#include "Score/Chunks/ControlChange.h"

#include <algorithm>
#include <utility>

namespace qn {

CControlTwin::~CControlTwin()
{
    m_nScoreControlIndex = -1;
    if (m_pScoreControl != nullptr) {
        IControlChange* control = m_pScoreControl;
        m_pScoreControl = nullptr;
        control->RemoveCorrespondingMidiControl(this);
    }
}

void CControlTwin::SetCorrespondingScoreControl(IControlChange* control, int index)
{
    m_nScoreControlIndex = index;
    if (control == m_pScoreControl)
        return;
    if (IControlChange* old = m_pScoreControl) {
        m_pScoreControl = nullptr;
        old->RemoveCorrespondingMidiControl(this);
    }
    m_pScoreControl = control;
    if (control != nullptr)
        control->AddCorrespondingMidiControl(this, index);
    else
        m_nScoreControlIndex = -1;
}

IControlChange::~IControlChange()
{
    // The list is taken out first: letting a twin go takes it out of the
    // list, which a walk over the list itself would then skip past.
    const std::vector<CControlTwin*> twins = std::move(m_midiControls);
    m_midiControls.clear();
    for (CControlTwin* twin : twins)
        if (twin != nullptr && twin->GetCorrespondingScoreControl() == this)
            twin->SetCorrespondingScoreControl(nullptr, -1);
}

const CControlTwin* const* IControlChange::AddCorrespondingMidiControl(CControlTwin* twin, int index)
{
    if (twin == nullptr)
        return nullptr;
    const auto found = std::find(m_midiControls.begin(), m_midiControls.end(), twin);
    if (found != m_midiControls.end())
        return &*found;
    m_midiControls.push_back(twin);
    twin->SetCorrespondingScoreControl(this, index);
    return nullptr;
}

void IControlChange::RemoveCorrespondingMidiControl(CControlTwin* twin)
{
    const auto found = std::find(m_midiControls.begin(), m_midiControls.end(), twin);
    if (found == m_midiControls.end())
        return;
    m_midiControls.erase(found);
    if (twin->GetCorrespondingScoreControl() == this)
        twin->SetCorrespondingScoreControl(nullptr, -1);
}

} // namespace qn
