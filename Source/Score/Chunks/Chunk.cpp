#include "Score/Chunks/Chunk.h"

#include "Score/Records/ENFSaver.h"
#include "Score/Drawing/ScoreDC.h"

#include <algorithm>

namespace qn {

namespace {

constexpr std::size_t kChunkLoadRows = 3;

// A lyric rectangle stands for a vertical event's syllables, never for the
// chunk itself.
bool IsLyricRect(const CStaffRect* rect)
{
    return (rect->m_nFlags & CStaffRect::kLyricRect) != 0;
}

template <typename Pool>
bool Take(CCompactList<int, Pool>& list, int index)
{
    const auto found = std::find(list.begin(), list.end(), index);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

CChunk::CChunk(uint32_t type, uint32_t id) : CScoreObject(type, id) {}

CChunk::~CChunk()
{
    while (!m_rects.empty())
        CChunk::RemoveRect(m_rects.front(), true);
    while (!m_editShapePoints.empty())
        CChunk::RemoveEditShapePoint(m_editShapePoints.front(), true);
}

void CChunk::AddEditShapePoint(CEditShapePointPool* pool, int index)
{
    m_editShapePoints.push_back(index);
    m_editShapePoints.set_tag(pool);
}

void CChunk::RemoveEditShapePoint(int index, bool release)
{
    if (!Take(m_editShapePoints, index))
        return;
    CEditShapePointPool* pool = m_editShapePoints.tag();
    CEditShapePoint* handle = pool != nullptr ? pool->Get(index) : nullptr;
    if (handle == nullptr)
        return;
    if (release)
        handle->Free();
    else if (handle->GetChunk() == this)
        handle->SetChunk(nullptr);
}

void CChunk::RealizeMoveTo(CEditShapePoint*, int, int, CScoreOperator*) {}

void CChunk::CreateEditShapePoints(CEditShapePointPool*, std::vector<int>&, CStaffRect*) {}

bool CChunk::Remove(CScoreOperator*, CStaffRect*)
{
    return false;
}

void CChunk::RemoveRect(int index, bool release)
{
    if (!Take(m_rects, index))
        return;
    CStaffRect* rect = GetRect(index);
    if (rect == nullptr)
        return;
    rect->SetChunk(nullptr);
    if (release)
        rect->Free();
}

void CChunk::RemoveAllRects()
{
    // The pool keeps its entries; those that still name this chunk forget
    // it, so that none is left naming a chunk that is gone.
    for (int index : m_rects)
        if (CStaffRect* rect = GetRect(index); rect != nullptr && rect->GetChunk() == this)
            rect->SetChunk(nullptr);
    m_rects.clear();
}

void CChunk::AddRect(CStaffRectPool* pool, int index)
{
    m_rects.push_back(index);
    m_rects.set_tag(pool);
}

void CChunk::ReleaseRectRoomIfEmpty()
{
    if (m_rects.empty())
        m_rects.release();
}

void CChunk::ChangeVoice(CScoreOperator*, int) {}

bool CChunk::IsOperationRealizable(CStaffRect*, unsigned, unsigned, unsigned)
{
    return false;
}

void CChunk::Save(CENFSaver& saver, bool copyMode)
{
    saver.StartObject(GetType(), GetID());
    SaveContents(saver, copyMode);
    saver.FinishObject();
    SaveSubChunks(saver, copyMode);
}

void CChunk::PrepareLoadData()
{
    PrepareLoadRows(kChunkLoadRows);
}

void CChunk::Load(CENFLoader&)
{
    PrepareLoadData();
}

CStaffRect* CChunk::GetRect(int index) const
{
    CStaffRectPool* pool = m_rects.tag();
    return pool != nullptr ? pool->Get(index) : nullptr;
}

void CChunk::DrawAll(CScoreDC* dc, CENFStaff* staff, unsigned flags, bool drawAll)
{
    if (dc == nullptr)
        return;
    CENFStaff* remembered = dc->GetCurrentStaff();
    // The rectangles' own Draw may change the list: walk a copy.
    const std::vector<int> rects = m_rects.ToVector();
    for (int index : rects) {
        CStaffRect* rect = GetRect(index);
        if (rect == nullptr || IsLyricRect(rect))
            continue;
        dc->SetCurrentStaff(rect->m_pStaff);
        dc->SetupDrawingPositionForStaff(rect->m_pStaff);
        if (staff == nullptr || staff == rect->m_pStaff)
            flags |= kDrawOnOwnStaff;
        else
            flags &= ~kDrawOnOwnStaff;
        rect->Draw(dc, flags, nullptr, drawAll);
    }
    dc->SetCurrentStaff(remembered);
}

void CChunk::DrawAllOnStaff(CENFStaff* staff, CScoreDC* dc, CENFStaff* current, unsigned flags, bool drawAll)
{
    if (dc == nullptr)
        return;
    CENFStaff* remembered = dc->GetCurrentStaff();
    dc->SetCurrentStaff(current);
    const std::vector<int> rects = m_rects.ToVector();
    for (int index : rects) {
        CStaffRect* rect = GetRect(index);
        if (rect == nullptr || IsLyricRect(rect) || rect->m_pStaff != staff)
            continue;
        if (current == rect->m_pStaff)
            flags |= kDrawOnOwnStaff;
        else
            flags &= ~kDrawOnOwnStaff;
        rect->Draw(dc, flags, nullptr, drawAll);
    }
    dc->SetCurrentStaff(remembered);
}

CStaffRect* CChunk::GetSingleStaffRect() const
{
    return GetRectForStaff(nullptr);
}

CStaffRect* CChunk::GetRectForStaff(const CENFStaff* staff) const
{
    for (int index : m_rects)
        if (CStaffRect* rect = GetRect(index);
            rect != nullptr && !IsLyricRect(rect) && (staff == nullptr || rect->m_pStaff == staff))
            return rect;
    return nullptr;
}

bool CChunk::AcceptsOwnTool(unsigned mode, unsigned command, unsigned flags, unsigned ownCommand)
{
    if ((flags & kOptionAny) != 0 || (mode & (kModeSelect | kModeSelectAll)) != 0)
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || command == ownCommand))
        return true;
    if ((mode & kModeInsert) != 0 && command == ownCommand)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

} // namespace qn
