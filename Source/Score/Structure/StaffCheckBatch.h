// Holds the staff-wide walks of spanning symbols and dynamics of one system
// manager's staves back for the lifetime of a scope (an import, a paste, a
// recognition: many edits in a row), and runs each walk that was asked for
// once per staff when the outermost scope ends.
#pragma once

#include "Score/Structure/SystemManager.h"

namespace qn {

class CStaffCheckBatch
{
public:
    explicit CStaffCheckBatch(CSystemManager* manager) : m_pManager(manager)
    {
        if (m_pManager != nullptr)
            m_pManager->BeginCheckBatch();
    }
    ~CStaffCheckBatch()
    {
        if (m_pManager != nullptr)
            m_pManager->EndCheckBatch();
    }
    CStaffCheckBatch(const CStaffCheckBatch&) = delete;
    CStaffCheckBatch& operator=(const CStaffCheckBatch&) = delete;

private:
    CSystemManager* m_pManager;
};

} // namespace qn
