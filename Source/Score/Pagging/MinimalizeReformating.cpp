#include "Score/Pagging/MinimalizeReformating.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <climits>

namespace qn {

CMinimalizeReformating::CMinimalizeReformating(CProgressInterface* progress, CPart* part)
    : m_pProgress(progress), m_pPart(part), m_pManager(part != nullptr ? part->GetSystemManager() : nullptr)
{
}

void CMinimalizeReformating::Prepare(bool repaginate)
{
    m_lines.clear();
    if (m_pPart == nullptr)
        return;
    if (repaginate)
        m_pPart->RearrangePages(false);
    for (int p = 0; p < m_pPart->GetNumberOfPages(); ++p) {
        const CENFPage* page = m_pPart->GetPage(p);
        for (int l = 0; page != nullptr && l < page->GetNumOfSystems(); ++l) {
            const CENFSystem* line = page->GetENFSystem(l);
            if (line == nullptr)
                continue;
            Line record;
            record.width = line->GetWidth();
            for (int s = 0; s < line->GetNumOfSystems(); ++s)
                if (const CSystem* system = line->GetSystem(s))
                    record.systemWidths.push_back(system->GetCurrentWidth());
            m_lines.push_back(std::move(record));
        }
    }
}

void CMinimalizeReformating::Reformat(CScoreOperator* op)
{
    if (m_pPart == nullptr || m_pManager == nullptr)
        return;
    if (m_pProgress != nullptr)
        m_pProgress->BeginSubproces(static_cast<int>(m_lines.size()));
    unsigned long first = 0;
    for (const Line& record : m_lines) {
        m_pPart->RearrangePages(false);
        const CSystem* leading = m_pManager->GetSystemRef(first);
        const CENFSystem* line = leading != nullptr ? m_pPart->FindSystem(leading) : nullptr;
        // A line recorded without width, or one no longer laid out, keeps
        // its systems as they are (no division by zero).
        if (line != nullptr && record.width != 0) {
            const double scale = static_cast<double>(line->GetWidth()) / record.width;
            for (std::size_t j = 0; j < record.systemWidths.size(); ++j) {
                CSystem* system = m_pManager->GetSystemRef(first + j);
                if (system == nullptr)
                    break;
                const double width = scale * record.systemWidths[j];
                system->Resize(op, static_cast<int>(width < INT_MIN ? INT_MIN : width > INT_MAX ? INT_MAX : width));
            }
        }
        if (m_pProgress != nullptr)
            m_pProgress->Step();
        first += record.systemWidths.size();
    }
    if (m_pProgress != nullptr)
        m_pProgress->EndSubproces();
}

} // namespace qn
