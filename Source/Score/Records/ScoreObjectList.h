// A list of score objects in the order they were read or listed.  The list
// does not own its objects: after a load they belong to their places in the
// score, and destroying the list frees only its own links.
//
// Load is the object factory: it reads the records from the reader's cursor
// to the end of the data, creates one object per record whose type code the
// factory knows (ScoreObjectFactory.h), lets it read its payload, and skips
// every other record by its length.  Each payload is read inside its record
// (CENFLoader::BeginRecord), so a reader that stops early leaves the next
// record framed and one that would read past its record is damage.
#pragma once

#include "Score/Records/NodePoolAllocator.h"
#include "Score/ScoreObject.h"

#include <cstddef>
#include <list>
#include <map>
#include <vector>

namespace qn {

class CENFLoader;

class CScoreObjectList
{
public:
    // A long score lists hundreds of thousands of objects: the links come
    // from blocks of the list's own.
    using Container = std::list<CScoreObject*, CNodePoolAllocator<CScoreObject*>>;
    using iterator = Container::iterator;
    using const_iterator = Container::const_iterator;

    // Reads every record up to the end of the data and appends the objects
    // created.  False when the data are damaged (a record shorter than its
    // header or reaching past the data, a payload reading past its record);
    // then the objects this call created are destroyed and the list is as
    // it was.
    bool Load(CENFLoader& reader);
    // Clears the map and enters every object under its identifier; of two
    // objects with one identifier the later one stays.
    void CreateMap(CScoreObject::IDMap& map) const;
    // The first identifier carried by two listed objects; false when every
    // identifier is carried once.
    bool FindDuplicateID(unsigned& id) const;
    // Stable sort by the hierarchy level of the type codes: containers first.
    void HierarchySort();
    // Lets every listed object, in list order, remove itself when it is
    // unusable (RemoveSelfIfInvalid into `gone`); what a removal takes with
    // it is gone before its own turn comes and is passed over.  With a
    // holder, so is every object the holder no longer holds (AddToList),
    // listed in `gone` or not.  The entries of removed objects become null.
    // True when any object went.
    bool DropInvalid(CScoreObjectList& gone, CScoreObject* holder = nullptr);
    // Takes out every entry naming an object of `removed`, and null entries.
    void RemoveAll(const CScoreObjectList& removed);
    // Takes out every entry that the holder does not hold (AddToList); the
    // entries' objects are not touched: they may be gone.
    void KeepHeldBy(CScoreObject& holder);

    void Add(CScoreObject* object) { m_objects.push_back(object); }
    // Appends an object that has left the score and frees it only when the
    // list goes, so that whoever processes the list may still read it.
    void AddRemoved(CScoreObject* object);
    // Takes out every entry holding the object.
    void Remove(const CScoreObject* object) { m_objects.remove(const_cast<CScoreObject*>(object)); }
    // Destroys every listed object and empties the list: for a load that
    // failed before anything took the objects over.  An object that another
    // listed object holds (as AddToList shows) is freed by its holder.
    void DeleteObjects();
    bool Contains(const CScoreObject* object) const;
    // After connecting: destroys, and takes out of the list, every listed
    // object that `kept` does not hold (records that no container claimed).
    // An object that owns others (as AddToList shows) takes them with it.
    void DeleteObjectsNotIn(const CScoreObjectList& kept);

    bool empty() const { return m_objects.empty(); }
    std::size_t size() const { return m_objects.size(); }
    iterator begin() { return m_objects.begin(); }
    iterator end() { return m_objects.end(); }
    const_iterator begin() const { return m_objects.begin(); }
    const_iterator end() const { return m_objects.end(); }
    iterator erase(iterator position) { return m_objects.erase(position); }
    void clear() { m_objects.clear(); }

    CScoreObjectList() = default;
    ~CScoreObjectList();
    CScoreObjectList(const CScoreObjectList&) = delete;
    CScoreObjectList& operator=(const CScoreObjectList&) = delete;

private:
    Container m_objects;
    std::vector<CScoreObject*> m_removed;  // owned: freed with the list
};

} // namespace qn
