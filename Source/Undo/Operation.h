// Undoable operations: every change to a score (and to its MIDI twin) is an
// operation that executes itself and builds its own inverse.  A user action
// is a multi-operation of atoms.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qn {

class CEditExtent;
class CQuillatone4Doc;
class CScore;

// What an operation may join: its join kind, the family of its target path
// (none, score, MIDI) and the identifiers of that path.  Two operations
// whose keys differ never join.
using JoinKey = std::array<uint32_t, 9>;

class COperation
{
public:
    COperation() = default;
    explicit COperation(const CString& caption) : m_strCaption(caption) {}
    explicit COperation(const unsigned int& captionId) : m_nCaptionID(captionId) {}
    virtual ~COperation() = default;
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;

    // A new operation that undoes this one (the caller owns it), or null.
    virtual COperation* CreateInverted() = 0;
    // Applies the change; true when done.
    virtual bool Execute() = 0;
    // True when the newer operation continues this one and may be merged;
    // only asked when both have the same nonzero join kind and join key.
    virtual bool IsJoinableWith(COperation*) { return false; }
    // Merges the newer operation into this one and destroys it.
    virtual bool JoinWith(COperation*) { return false; }
    // Whether a newer operation that continues this one may still join it
    // when other changes were made in between (asked after IsJoinableWith).
    virtual bool JoinsAcrossOtherChanges(COperation*) { return true; }
    // Makes the next Execute find its objects again from their identifiers.
    virtual void InvalidatePointers() {}
    // Applies the change as one child of an action (Execute, unless the
    // operation needs the model set up as the action found it).
    virtual void ExecuteAsChild() { Execute(); }
    // Adds to the extent the systems the operation changes as the
    // document's score stands now; an operation that cannot tell makes it
    // whole.  Asked through AddStepReach, never once the extent is whole.
    virtual void AddReach(CQuillatone4Doc* /*document*/, CEditExtent& extent);

    const CString& GetCaption() const { return m_strCaption; }
    unsigned int GetCaptionID() const { return m_nCaptionID; }
    int GetJoinKind() const { return m_nJoinKind; }
    // The join kind and the target the operation changes; it must not
    // change while the operation is held by a multi-operation.
    virtual JoinKey GetJoinKey() const;

protected:
    CString m_strCaption;
    unsigned int m_nCaptionID = 0;
    int m_nJoinKind = 0;  // nonzero for classes that may be joined
};

// One atomic change of the model.
class CAtomOperation : public COperation
{
public:
    using COperation::COperation;

    // Binds the atom to the document's model.
    virtual void SetDocument(CQuillatone4Doc* document) = 0;
    // Makes an atom of the score run against this score instead of the
    // document's (atoms of other models ignore it).
    virtual void SetOverrideScore(CScore* /*score*/) {}
    // True when both atoms have the same nonzero join kind.
    virtual bool IsTheSameKind(CAtomOperation* other);

protected:
    // The join kind followed by a family and up to seven identifiers.
    template <std::size_t N>
    JoinKey MakeJoinKey(uint32_t family, const std::array<uint32_t, N>& ids) const
    {
        static_assert(N <= 7, "a join key holds seven identifiers");
        JoinKey key{};
        key[0] = static_cast<uint32_t>(m_nJoinKind);
        key[1] = family;
        for (std::size_t i = 0; i < N; ++i)
            key[i + 2] = ids[i];
        return key;
    }
};

// The atoms of one user action, executed in order; it owns them.
class CMultiOperation : public COperation
{
public:
    using COperation::COperation;
    ~CMultiOperation() override;

    COperation* CreateInverted() override;
    bool Execute() override;
    void AddReach(CQuillatone4Doc* document, CEditExtent& extent) override;

    // Takes the operation: joins it into the newest child it continues, or
    // appends it.  Only children of the same join key are asked.
    void AddOperation(COperation* operation);
    // Takes the operation as the first child (never joined): its inverse
    // runs last when the whole is undone.
    void InsertFirst(COperation* operation);

    int GetCount() const { return static_cast<int>(m_operations.size()); }
    COperation* GetOperation(int index) const;

private:
    // The children of a nonzero join kind by join key: an open-addressed
    // table of the keys' hashes, each naming the newest child of its key,
    // and a chain from every such child to the one of its key before it.
    // An action of many thousand atoms adds them without a node made per
    // key, and the table stays small enough to be read quickly.
    struct JoinSlot
    {
        uint32_t hash = 0;
        int newest = -1;  // into m_joinChain; -1 for a free slot
    };
    struct JoinLink
    {
        JoinKey key;  // the key the child was added under
        COperation* operation;
        int older;  // the child of the same key before it, -1 for none
    };
    static uint32_t HashJoinKey(const JoinKey& key);
    // The slot of the key, or the free slot where it goes.
    JoinSlot& FindJoinSlot(const JoinKey& key, uint32_t hash);
    void GrowJoinTable();

    std::vector<COperation*> m_operations;
    std::vector<JoinSlot> m_joinSlots;  // a power of two in size, at most half used
    std::size_t m_joinKeys = 0;
    std::vector<JoinLink> m_joinChain;
};

// Adds the operation's reach to the extent unless the extent is whole
// already (a null operation makes it whole).
void AddStepReach(COperation* operation, CQuillatone4Doc* document, CEditExtent& extent);

} // namespace qn
