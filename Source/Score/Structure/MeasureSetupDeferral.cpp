#include "Score/Structure/MeasureSetupDeferral.h"

#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

thread_local CMeasureSetupDeferral* CMeasureSetupDeferral::s_pCurrent = nullptr;
thread_local long CMeasureSetupDeferral::s_nTaken = 0;
thread_local long CMeasureSetupDeferral::s_nRun = 0;

CMeasureSetupDeferral::CMeasureSetupDeferral(CScore* score) : m_pScore(score), m_pOuter(s_pCurrent)
{
    if (m_pScore != nullptr)
        s_pCurrent = this;
}

CMeasureSetupDeferral::~CMeasureSetupDeferral()
{
    if (m_pScore == nullptr)
        return;
    s_pCurrent = m_pOuter;
    RunWaiting();
}

bool CMeasureSetupDeferral::Take(CMeasure* measure)
{
    CMeasureSetupDeferral* deferral = s_pCurrent;
    if (deferral == nullptr || measure == nullptr)
        return false;
    // Only a measure that the walk at the end finds: one outside the
    // score's systems (a clipboard's, one taken out) walks at once.
    const CSystem* system = measure->GetSystem();
    if (system == nullptr || system->GetSystemManager() == nullptr || system->GetScore() != deferral->m_pScore)
        return false;
    deferral->m_waiting.insert(measure);
    ++s_nTaken;
    return true;
}

void CMeasureSetupDeferral::Forget(const CMeasure* measure)
{
    for (CMeasureSetupDeferral* deferral = s_pCurrent; deferral != nullptr; deferral = deferral->m_pOuter)
        deferral->m_waiting.erase(measure);
}

void CMeasureSetupDeferral::RunWaiting()
{
    if (m_waiting.empty())
        return;
    // In the order of the systems: a measure's walk reads the alterations
    // of the chains tied into it from the measures before.  One that no
    // system of the score holds any more is not walked.
    std::unordered_set<const CMeasure*> waiting;
    waiting.swap(m_waiting);
    // One measure has no order to keep: when a system of the score still
    // holds it, it walks without the look along every system before it (a
    // deferral over one measure's edits is common).
    if (waiting.size() == 1) {
        auto* measure = const_cast<CMeasure*>(*waiting.begin());
        const CSystem* system = measure->GetSystem();
        const CSystemManager* manager = system != nullptr ? system->GetSystemManager() : nullptr;
        const CPart* part = system != nullptr ? system->GetPart() : nullptr;
        if (manager != nullptr && part != nullptr && part->GetSystemManager() == manager &&
            part->GetScore() == m_pScore && m_pScore->FindPartByID(part->GetID()) == part &&
            manager->FindSystemByID(system->GetID()) == system) {
            for (int m = 0; m < system->GetNumOfMeasures(); ++m)
                if (system->GetMeasureRef(m) == measure) {
                    ++s_nRun;
                    measure->SetupClefAndSignaturesinVEs();
                    break;
                }
            return;
        }
    }
    for (int p = 0; p < m_pScore->GetPartCount() && !waiting.empty(); ++p) {
        const CPart* part = m_pScore->GetPart(p);
        const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        if (manager == nullptr)
            continue;
        for (unsigned long i = 0; i < manager->GetNumOfSystems() && !waiting.empty(); ++i) {
            const CSystem* system = manager->GetSystemRef(i);
            if (system == nullptr)
                continue;
            for (int m = 0; m < system->GetNumOfMeasures(); ++m)
                if (CMeasure* measure = system->GetMeasureRef(m); measure != nullptr && waiting.erase(measure) != 0) {
                    ++s_nRun;
                    measure->SetupClefAndSignaturesinVEs();
                }
        }
    }
}

CMeasureSetupDeferral::Lifted::Lifted() : m_pDeferral(s_pCurrent)
{
    if (m_pDeferral == nullptr)
        return;
    // The atom is not within the deferral: its own walks run as it asks.
    s_pCurrent = nullptr;
    m_pDeferral->RunWaiting();
}

CMeasureSetupDeferral::Lifted::~Lifted()
{
    if (m_pDeferral != nullptr)
        s_pCurrent = m_pDeferral;
}

} // namespace qn
