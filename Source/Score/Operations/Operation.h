// Undoable operations: every change to a score (and to its MIDI twin) is an
// operation that executes itself and builds its own inverse.  A user action
// is a multi-operation of atoms.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CQuillatone4Doc;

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
    // True when the newer operation continues this one and may be merged.
    virtual bool IsJoinableWith(COperation*) { return false; }
    // Merges the newer operation into this one and destroys it.
    virtual bool JoinWith(COperation*) { return false; }
    // Makes the next Execute find its objects again from their identifiers.
    virtual void InvalidatePointers() {}

    const CString& GetCaption() const { return m_strCaption; }
    unsigned int GetCaptionID() const { return m_nCaptionID; }
    int GetJoinKind() const { return m_nJoinKind; }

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
    // True when both atoms have the same nonzero join kind.
    virtual bool IsTheSameKind(CAtomOperation* other);
};

// The atoms of one user action, executed in order; it owns them.
class CMultiOperation : public COperation
{
public:
    using COperation::COperation;
    ~CMultiOperation() override;

    COperation* CreateInverted() override;
    bool Execute() override;

    // Takes the operation: joins it into the newest child it continues, or
    // appends it.
    void AddOperation(COperation* operation);

    int GetCount() const { return static_cast<int>(m_operations.size()); }
    COperation* GetOperation(int index) const;

private:
    std::vector<COperation*> m_operations;
};

} // namespace qn
