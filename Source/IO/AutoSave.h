// Crash-recovery copies of an open score.  So far it only counts the edit
// actions it is told of; writing the copies comes later.
#pragma once

namespace qn {

class CAutoSave
{
public:
    // Counts one edit action (recorded, undone or redone).
    void ActionAutoSave() { ++m_nActionCount; }
    int GetActionCount() const { return m_nActionCount; }

private:
    int m_nActionCount = 0;
};

} // namespace qn
