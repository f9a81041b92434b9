#include "Score/ScoreObject.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/HighlightedObjects.h"

#include <algorithm>
#include <set>

namespace qn {

std::atomic<unsigned> CScoreObject::sIDChanges{0};
std::atomic<long> CScoreObject::sSelectedFlags{0};

namespace {

// The objects the running tear-down of this thread has still to destroy.
thread_local std::set<const CScoreObject*>* t_doomed = nullptr;

} // namespace

void CScoreObjectTeardown::Destroy(const std::vector<CScoreObject*>& objects)
{
    std::set<const CScoreObject*> doomed(objects.begin(), objects.end());
    doomed.erase(nullptr);
    std::set<const CScoreObject*>* const outer = t_doomed;
    t_doomed = &doomed;
    for (CScoreObject* object : objects)
        if (doomed.erase(object) != 0)
            delete object;
    t_doomed = outer;
}

bool CScoreObjectTeardown::IsRunning()
{
    return t_doomed != nullptr;
}

void CScoreObjectTeardown::Forget(const CScoreObject* object)
{
    if (t_doomed != nullptr)
        t_doomed->erase(object);
}

CScoreObject::~CScoreObject()
{
    SetSelectedFlag(m_bSelected, false);
    CScoreObjectTeardown::Forget(this);
    CHighlightedObjects::Forget(this);
    CSelection::Forget(this);
}

bool CScoreObject::SelectedToCopy()
{
    m_bToCopy = IsSelected();
    return m_bToCopy;
}

void CScoreObject::AddToList(CScoreObjectList& list)
{
    list.Add(this);
}

namespace {

// The identifier ConnectSelf is offering and its row: IsOnList answers for
// it without walking the row (a staff lists thousands of measures).
struct SOffered
{
    const CScoreObject* object = nullptr;
    std::size_t row = 0;
    unsigned id = 0;
};
thread_local SOffered tOffered;

} // namespace

bool CScoreObject::IsOnList(int row, unsigned id) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_pendingIDs.size())
        return false;
    if (tOffered.object == this && tOffered.row == static_cast<std::size_t>(row) && tOffered.id == id)
        return true;
    const auto& ids = m_pendingIDs[static_cast<std::size_t>(row)];
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void CScoreObject::ConnectSelf(const IDMap& map)
{
    // ConnectSelfTo never reshapes the rows, so walking them is safe.
    const SOffered outer = tOffered;
    for (std::size_t row = 0; row < m_pendingIDs.size(); ++row) {
        for (unsigned id : m_pendingIDs[row]) {
            CScoreObject* found = map.Find(id);
            if (found == nullptr)
                continue;
            tOffered = SOffered{this, row, id};
            ConnectSelfTo(found);
        }
    }
    tOffered = outer;
}

void CScoreObject::PrepareLoadRows(std::size_t rows)
{
    m_pendingIDs.resize(rows);
}

} // namespace qn
