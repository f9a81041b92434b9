// The bases every MIDI object shares: its identifier and display flags
// (qn::CMidiObject), the recursive selection of the containers
// (qn::CMidiRangeSelectionObject) and the links of the intrusive chains of
// systems and measures (qn::ILinkedItem).  Each is a twin of a score object
// through the link of Score/Structure/TwinObject.h.
#pragma once

#include "Score/Structure/TwinObject.h"

#include <cstddef>
#include <cstdint>

namespace qn {

// What every object of the MIDI model has: an identifier (all bits set
// until a constructor gives one) and three display flags.  The objects
// whose own selected flag is set are counted as the flags change, over
// every model at once, so that "is anything selected" is answered at once
// while nothing is (the containers' HasSelected).
class CMidiObject : public CTwinObject
{
public:
    static constexpr uint32_t kNoID = 0xFFFFFFFF;

    explicit CMidiObject(uint32_t id = kNoID) : m_nID(id) {}
    ~CMidiObject() override;

    uint32_t GetID() const { return m_nID; }

    virtual bool IsHighlighted() const { return m_bHighlighted; }
    virtual void Highlight() { m_bHighlighted = true; }
    virtual void Unhighlight() { m_bHighlighted = false; }
    // The selected flag; a note answers for its whole chain (see CMidiNote).
    virtual bool IsSelected() const { return m_bSelected; }
    virtual void Select() { SetSelectedFlag(true); }
    virtual void Unselect() { SetSelectedFlag(false); }
    // The object's own flag, whatever the chains it belongs to.
    bool IsSelectedItself() const { return m_bSelected; }
    // The number of live MIDI objects, of every model, whose own flag is set.
    static std::size_t GetSelectedObjectCount();
    virtual bool IsToCopy() const { return m_bToCopy; }
    virtual void ToCopy(bool value) { m_bToCopy = value; }
    // The to-copy flag becomes the selected flag; returns it.
    virtual bool SelectedToCopy()
    {
        m_bToCopy = IsSelected();
        return m_bToCopy;
    }

protected:
    void SetID(uint32_t id) { m_nID = id; }

private:
    void SetSelectedFlag(bool selected);

    uint32_t m_nID;
    bool m_bHighlighted = false;
    bool m_bSelected = false;
    bool m_bToCopy = false;
};

// The containers (model, part, track, measure): the flag operations over
// the container and everything below it.  `self` says whether the container
// itself takes part.  The range is that of the last SelectRange, in the
// container's time frame (-1, -1 when none).
class CMidiRangeSelectionObject : public CMidiObject
{
public:
    using CMidiObject::CMidiObject;

    virtual void HighlightAll(bool self) = 0;
    virtual void UnhighlightAll(bool self) = 0;
    virtual void SelectRange(long start, long end, unsigned int mask) = 0;
    virtual void SelectAll(bool self) = 0;
    virtual void UnselectAll(bool self) = 0;
    virtual void ToCopyAll(bool value, bool self) = 0;
    virtual void SelectedToCopyAll(bool self) = 0;

    long GetRangeStart() const { return m_nRangeStart; }
    long GetRangeEnd() const { return m_nRangeEnd; }

protected:
    void SetRange(long start, long end)
    {
        m_nRangeStart = start;
        m_nRangeEnd = end;
    }

private:
    long m_nRangeStart = -1;
    long m_nRangeEnd = -1;
};

// An element of an intrusive doubly linked chain; the chain's owner keeps
// its ends and its count.
class ILinkedItem
{
public:
    ILinkedItem() = default;
    virtual ~ILinkedItem() = default;
    ILinkedItem(const ILinkedItem&) = delete;
    ILinkedItem& operator=(const ILinkedItem&) = delete;

protected:
    ILinkedItem* m_pNextItem = nullptr;
    ILinkedItem* m_pPrevItem = nullptr;
};

} // namespace qn
