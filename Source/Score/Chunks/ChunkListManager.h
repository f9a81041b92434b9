// Short-lived lists of the chunks of one kind taken from a selection: the
// editing commands that put a spanning or grouping symbol over a selection
// fill one, keep the chunks of one staff, sort them in score order and read
// the first, the last and the pitch range.  A manager owns no chunk.
//
// The calling order: GetFromList (give up on 0), RemoveIfNotInStaff (notes:
// RemoveIfNotInVe; give up on 0), SortChunks, then first, last and range.
// An empty list answers null for its first and last chunk.
#pragma once

#include <cstdint>
#include <list>

namespace qn {

class CChunk;
class CDurationChunk;
class CNoteChunk;
class CStaff;
class CStemChunk;
class CVerticalEventChunk;

class CChunkListManager
{
public:
    virtual ~CChunkListManager() = default;

    // Appends every chunk of the list whose type the manager takes, in
    // order; the number appended by this call.
    virtual int GetFromList(const std::list<CChunk*>& list) = 0;
    // Keeps the chunks that lie in the staff (a chunk without a measure
    // does not); the number kept.
    virtual int RemoveIfNotInStaff(const CStaff* staff) = 0;
    // Stable sort in score order: system index, then logical position.
    virtual void SortChunks() = 0;
};

// The list and its plain queries, shared by the managers.
template <typename T>
class CChunkListOf : public CChunkListManager
{
public:
    bool IsEmpty() const { return m_chunks.empty(); }
    int GetCount() const { return static_cast<int>(m_chunks.size()); }
    const std::list<T*>& GetChunks() const { return m_chunks; }

protected:
    T* Front() const { return m_chunks.empty() ? nullptr : m_chunks.front(); }
    T* Back() const { return m_chunks.empty() ? nullptr : m_chunks.back(); }

    std::list<T*> m_chunks;  // not owned
};

// Stems, tablature stems and rests.
class CDurationChunkListManager : public CChunkListOf<CDurationChunk>
{
public:
    int GetFromList(const std::list<CChunk*>& list) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;

    CDurationChunk* GetFirstChunk() const { return Front(); }
    CDurationChunk* GetLastChunk() const { return Back(); }
    // The highest up end (from 0) and lowest down end (from 0x7FFFFFFF) of
    // the chunks' vertical events; a chunk without an event adds nothing.
    int GetTopPitchEx() const;
    int GetBottomPitchEx() const;
};

class CStemListManager : public CChunkListOf<CStemChunk>
{
public:
    int GetFromList(const std::list<CChunk*>& list) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;

    CStemChunk* GetFirstStem() const { return Front(); }
    CStemChunk* GetLastStem() const { return Back(); }
    int GetTopPitchEx() const;
    int GetBottomPitchEx() const;
};

class CVeListManager : public CChunkListOf<CVerticalEventChunk>
{
public:
    int GetFromList(const std::list<CChunk*>& list) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;

    CVerticalEventChunk* GetFirstVe() const { return Front(); }
    CVerticalEventChunk* GetLastVe() const { return Back(); }
    int GetTopPitchEx() const;
    int GetBottomPitchEx() const;
};

// Note heads; sorted by the key of their stem's event, then by pitch.
class CNoteChunkListManager : public CChunkListOf<CNoteChunk>
{
public:
    int GetFromList(const std::list<CChunk*>& list) override;
    int RemoveIfNotInStaff(const CStaff* staff) override;
    void SortChunks() override;
    // Keeps the notes whose stem is in the event; the number kept.
    virtual int RemoveIfNotInVe(const CVerticalEventChunk* event);

    CNoteChunk* GetFirstChunk() const { return Front(); }
    CNoteChunk* GetLastChunk() const { return Back(); }
    // The smallest and largest pitch value (max never below 0); an empty
    // list gives 0x7FFFFFFF and 0.
    void FindMinMaxPitchs(int& min, int& max) const;
};

} // namespace qn
