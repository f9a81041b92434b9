// The base of every object of a score: its four-character type code (first
// character in the most significant byte), its identifier, the selected,
// highlighted and to-copy flags, the link to its MIDI twin, and the two-phase
// load protocol.
//
// Loading.  The object factory constructs an object per record with the
// stored identifier and calls Load, which reads the payload and keeps every
// reference to another object as an identifier in a pending row (the class
// decides what each row holds).  When all records are read, ConnectSelf
// offers the object every loaded object that one of its pending identifiers
// names, through ConnectSelfTo; identifiers that name nothing are skipped.
// Then the objects are renumbered, OnFinishLoading runs, and
// RemoveSelfIfInvalid lets an object that is unusable remove itself.
#pragma once

#include "Score/Records/IDTable.h"
#include "Score/Records/PendingRows.h"
#include "Score/Structure/TwinObject.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace qn {

class CENFLoader;
class CScoreObjectList;

class CScoreObject : public CScoreSyncObject
{
public:
    // The loaded objects by identifier (looked up, never walked in order).
    using IDMap = CIDTable;

    CScoreObject(uint32_t type, uint32_t id) : m_nType(type), m_nID(id) {}
    ~CScoreObject() override;

    uint32_t GetType() const { return m_nType; }
    uint32_t GetID() const { return m_nID; }
    // Loading and merging give objects fresh identifiers.
    void SetID(uint32_t id)
    {
        m_nID = id;
        sIDChanges.fetch_add(1, std::memory_order_relaxed);
    }
    // Counts the identifier changes of all objects, so that an index by
    // identifier knows when to build itself again.
    static unsigned IDChanges() { return sIDChanges.load(std::memory_order_relaxed); }

    virtual int GetChunkSubType() const { return 0; }
    virtual bool IsSelected() const { return m_bSelected; }
    virtual void Select() { SetSelectedFlag(m_bSelected, true); }
    virtual void Unselect() { SetSelectedFlag(m_bSelected, false); }
    // True while some object of any score has its selected flag (or a
    // measure its measure flag) on: with none, a walk of a part for its
    // selection finds nothing and is left out.  The flags change only
    // through SetSelectedFlag, so the count is exact.
    static bool AnySelected() { return sSelectedFlags.load(std::memory_order_relaxed) > 0; }
    virtual bool IsHighlighted() const { return m_bHighlighted; }
    virtual void Highlight() { m_bHighlighted = true; }
    virtual void Unhighlight() { m_bHighlighted = false; }
    virtual bool IsToCopy() const { return m_bToCopy; }
    virtual void ToCopy(bool toCopy) { m_bToCopy = toCopy; }
    // Copies the selected flag into the to-copy flag and returns it.
    virtual bool SelectedToCopy();

    // Reads the record payload.
    virtual void Load(CENFLoader&) {}
    // Takes over a loaded object that one of the pending identifiers names.
    virtual void ConnectSelfTo(CScoreObject*) {}
    // After loading: an unusable object removes itself from the tree,
    // destroys itself and returns true; the caller then forgets it.
    virtual bool RemoveSelfIfInvalid(CScoreObjectList*) { return false; }
    virtual void OnFinishLoading() {}
    // Appends everything the object owns, then the object itself.
    virtual void AddToList(CScoreObjectList& list);

    // True when the identifier is pending in the row.
    bool IsOnList(int row, unsigned id) const;
    // Offers the object, through ConnectSelfTo, every object that the map
    // gives for its pending identifiers: rows in order, identifiers in order.
    void ConnectSelf(const IDMap& map);
    // Lets go of the pending identifiers once the whole load is connected
    // (on a long score they are a tenth of its objects' memory).
    void ReleasePendingIDs() { m_pendingIDs.release(); }
    bool HasPendingIDs() const { return !m_pendingIDs.empty(); }

protected:
    // Sets a selected flag of this object's (its own, a measure's measure
    // flag), counted.
    static void SetSelectedFlag(bool& flag, bool on)
    {
        if (flag == on)
            return;
        flag = on;
        sSelectedFlags.fetch_add(on ? 1 : -1, std::memory_order_relaxed);
    }
    // Shapes the pending rows to `rows` rows (keeping what they hold).
    void PrepareLoadRows(std::size_t rows);
    CPendingRows& PendingIDs() { return m_pendingIDs; }
    const CPendingRows& PendingIDs() const { return m_pendingIDs; }

private:
    static std::atomic<unsigned> sIDChanges;
    // The selected flags on (objects and measures alike).
    static std::atomic<long> sSelectedFlags;

    uint32_t m_nType;
    uint32_t m_nID;
    CPendingRows m_pendingIDs;
    // The flags last: a derived object's first small member fills the room
    // after them.
    bool m_bSelected = false;
    bool m_bHighlighted = false;
    bool m_bToCopy = false;
};

// Destroys score objects that belong to nobody (the records of a load that
// failed, or that no container claimed), each exactly once.  Such objects
// may still point at each other in any way a damaged file allows: an object
// that another one destroys on its way out is not destroyed again, and while
// the tear-down runs, destructors skip the upkeep (error checks and the like)
// that would read neighbours already gone.
class CScoreObjectTeardown
{
public:
    // Destroys the objects in the given order; give holders before what they
    // hold, so that each goes the way its holder normally takes it.
    static void Destroy(const std::vector<CScoreObject*>& objects);
    // True on this thread while a tear-down runs.
    static bool IsRunning();

private:
    friend class CScoreObject;
    static void Forget(const CScoreObject* object);
};

} // namespace qn
