#include "Score/Records/ScoreObjectList.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ScoreObjectFactory.h"
#include "Score/Records/Hierarchy.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qn {

bool CScoreObjectList::Load(CENFLoader& reader)
{
    const iterator last = m_objects.empty() ? m_objects.end() : std::prev(m_objects.end());
    try {
        while (!reader.IsAtEnd()) {
            const CENFRecordHeader record = reader.BeginRecord();
            if (std::unique_ptr<CScoreObject> object = CreateScoreObject(record.type, record.id)) {
                object->Load(reader);
                m_objects.push_back(object.release());
            }
            reader.EndRecord(record);
        }
    } catch (CENFException* e) {
        e->Delete();
        // What this call created belongs to nobody: destroy it.
        iterator first = last == m_objects.end() ? m_objects.begin() : std::next(last);
        while (first != m_objects.end()) {
            delete *first;
            first = m_objects.erase(first);
        }
        return false;
    }
    return true;
}

void CScoreObjectList::CreateMap(CScoreObject::IDMap& map) const
{
    std::vector<CIDTable::Entry> entries;
    entries.reserve(m_objects.size());
    for (CScoreObject* object : m_objects)
        if (object != nullptr)
            entries.emplace_back(object->GetID(), object);
    map.Assign(std::move(entries));
}

bool CScoreObjectList::FindDuplicateID(unsigned& id) const
{
    // Sorted identifiers tell whether any repeats; only then is the list
    // walked again for the first object whose identifier an earlier one
    // carries (a set of a long score's identifiers costs far more).
    std::vector<unsigned> ids;
    ids.reserve(m_objects.size());
    for (const CScoreObject* object : m_objects)
        if (object != nullptr)
            ids.push_back(object->GetID());
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) == ids.end())
        return false;
    std::unordered_set<unsigned> seen;
    seen.reserve(ids.size());
    for (const CScoreObject* object : m_objects) {
        if (object == nullptr)
            continue;
        if (!seen.insert(object->GetID()).second) {
            id = object->GetID();
            return true;
        }
    }
    return false;
}

void CScoreObjectList::HierarchySort()
{
    std::vector<std::pair<int, CScoreObject*>> levels;
    levels.reserve(m_objects.size());
    for (CScoreObject* object : m_objects)
        levels.emplace_back(object != nullptr ? CHierarchy::GetHierarchy(object->GetType()) : CHierarchy::kUnknownLevel,
                            object);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto out = m_objects.begin();
    for (const auto& entry : levels)
        *out++ = entry.second;
}

namespace {

// Everything the holder holds, sorted for lookups.
std::vector<const CScoreObject*> HeldBy(CScoreObject& holder)
{
    CScoreObjectList held;
    holder.AddToList(held);
    std::vector<const CScoreObject*> sorted(held.begin(), held.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool Holds(const std::vector<const CScoreObject*>& held, const CScoreObject* object)
{
    return std::binary_search(held.begin(), held.end(), object);
}

} // namespace

bool CScoreObjectList::DropInvalid(CScoreObjectList& gone, CScoreObject* holder)
{
    std::vector<const CScoreObject*> held;
    if (holder != nullptr)
        held = HeldBy(*holder);
    bool dropped = false;
    for (CScoreObject*& object : m_objects) {
        if (object == nullptr)
            continue;
        const bool there = holder != nullptr ? Holds(held, object) : !gone.Contains(object);
        if (there && !object->RemoveSelfIfInvalid(&gone))
            continue;
        object = nullptr;
        dropped = true;
        // What the removal took with it is no longer held.
        if (there && holder != nullptr)
            held = HeldBy(*holder);
    }
    return dropped;
}

void CScoreObjectList::KeepHeldBy(CScoreObject& holder)
{
    const std::vector<const CScoreObject*> held = HeldBy(holder);
    m_objects.remove_if([&held](const CScoreObject* object) { return !Holds(held, object); });
}

void CScoreObjectList::RemoveAll(const CScoreObjectList& removed)
{
    const std::unordered_set<const CScoreObject*> doomed(removed.begin(), removed.end());
    m_objects.remove_if([&doomed](const CScoreObject* object) {
        return object == nullptr || doomed.count(object) != 0;
    });
}

namespace {

// The objects in hierarchy order (containers first), so that each holder
// goes before what it holds and takes it the way it normally does.
std::vector<CScoreObject*> HoldersFirst(std::vector<CScoreObject*> objects)
{
    std::stable_sort(objects.begin(), objects.end(), [](const CScoreObject* a, const CScoreObject* b) {
        return CHierarchy::GetHierarchy(a->GetType()) < CHierarchy::GetHierarchy(b->GetType());
    });
    return objects;
}

} // namespace

void CScoreObjectList::DeleteObjects()
{
    // Objects connected before the load failed (a barline and its jumps, a
    // measure and its chunks) may be freed by their holders: the tear-down
    // frees each once.
    std::vector<CScoreObject*> doomed;
    for (CScoreObject* object : m_objects)
        if (object != nullptr && std::find(m_removed.begin(), m_removed.end(), object) == m_removed.end())
            doomed.push_back(object);
    m_objects.clear();
    CScoreObjectTeardown::Destroy(HoldersFirst(std::move(doomed)));
}

void CScoreObjectList::AddRemoved(CScoreObject* object)
{
    if (object == nullptr)
        return;
    m_objects.push_back(object);
    if (std::find(m_removed.begin(), m_removed.end(), object) == m_removed.end())
        m_removed.push_back(object);
}

CScoreObjectList::~CScoreObjectList()
{
    for (CScoreObject* object : m_removed)
        delete object;
}

void CScoreObjectList::DeleteObjectsNotIn(const CScoreObjectList& kept)
{
    // A sorted table of the kept objects: looked up once per object of a
    // long score, it is far cheaper to build than a set.
    std::vector<const CScoreObject*> keep(kept.begin(), kept.end());
    std::sort(keep.begin(), keep.end(), std::less<const CScoreObject*>());
    std::vector<CScoreObject*> unowned;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        CScoreObject* object = *it;
        if (object == nullptr || std::binary_search(keep.begin(), keep.end(), object, std::less<const CScoreObject*>())) {
            ++it;
            continue;
        }
        // What an unclaimed object holds goes with it.
        if (std::find(unowned.begin(), unowned.end(), object) == unowned.end())
            unowned.push_back(object);
        it = m_objects.erase(it);
    }
    CScoreObjectTeardown::Destroy(HoldersFirst(std::move(unowned)));
}

bool CScoreObjectList::Contains(const CScoreObject* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace qn
