#include "Score/Spanning/TupletChunk.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/LayoutProperties.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned kModeAnySelection = 0x100500;
constexpr unsigned kModeInsertTools = 0x10;
constexpr unsigned kDrawTablatureSymbols = 0x08;
constexpr unsigned kColourTablature = 0x10;
constexpr int kRectMargin = 512;
constexpr int kAngleFlat = 0;
constexpr int kAngleNone = 3;

bool IsTupletCommand(unsigned command)
{
    return (command >= CTupletChunk::kCommandDuplet && command <= CTupletChunk::kCommandCustom) ||
           command == CTupletChunk::kCommandSeptuplet;
}

} // namespace

CTupletChunk::CTupletChunk(uint32_t id, CTupletChunkData* data) : CLongChunk(id, CTupletChunkData::kPieceType, data)
{
}

CTupletChunkData* CTupletChunk::GetTupletData() const
{
    return static_cast<CTupletChunkData*>(GetData());
}

bool CTupletChunk::IsSelected() const
{
    const CTupletChunkData* data = GetTupletData();
    return data != nullptr ? data->IsSelected() : CLongChunk::IsSelected();
}

void CTupletChunk::Select()
{
    if (CTupletChunkData* data = GetTupletData())
        data->Select();
}

void CTupletChunk::Unselect()
{
    if (CTupletChunkData* data = GetTupletData())
        data->Unselect();
}

unsigned CTupletChunk::GetCommandFor(int actual, int normal)
{
    for (const TupletCommandRow& row : kTupletCommands)
        if (row.actual == actual && row.normal == normal)
            return row.command;
    return kCommandCustom;
}

unsigned CTupletChunk::GetMainCommand(CStaffRect*)
{
    const CTupletChunkData* data = GetTupletData();
    return data != nullptr ? GetCommandFor(data->GetActual(), data->GetNormal()) : kCommandCustom;
}

bool CTupletChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || IsTupletCommand(command)))
        return true;
    if ((mode & kModeAnySelection) != 0)
        return true;
    return (mode & kModeInsertTools) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

int CTupletChunk::GetTripletAngle() const
{
    const CMeasure* measure = GetMeasure();
    const IPropertiesOwner* properties = measure != nullptr ? measure->GetDocProperties() : nullptr;
    return properties != nullptr ? properties->GetPropertyValue_int(kTripletAngleProperty) : kAngleFlat;
}

bool CTupletChunk::KeepsEndsTogether(int angle)
{
    return angle == kAngleFlat || angle == kAngleNone;
}

bool CTupletChunk::KeepLeftRightPitchTogether() const
{
    return KeepsEndsTogether(GetTripletAngle());
}

int CTupletChunk::GetDrawnRightHeight() const
{
    const CTupletChunkData* data = GetTupletData();
    if (data == nullptr)
        return 0;
    return KeepLeftRightPitchTogether() ? data->GetLeftHeight() : data->GetRightHeight();
}

void CTupletChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance,
                                            std::vector<int>& list, unsigned flags)
{
    const CTupletChunkData* data = GetTupletData();
    if (pool == nullptr || data == nullptr)
        return;
    const int left = data->GetLeftHeight();
    const int right = GetDrawnRightHeight();
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    rect->Set(this, xOffset + GetBeginX(), std::max(left, right) + kRectMargin,
              xOffset + GetEndX() + GetEndOffset(lineDistance), std::min(left, right) - kRectMargin,
              xOffset + GetBeginX());
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CTupletChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    const CTupletChunkData* data = GetTupletData();
    if (pool == nullptr || rect == nullptr || data == nullptr)
        return;
    const auto add = [&](int x, int y, int key, int offset) {
        const int index = pool->TakeFree();
        CEditShapePoint* handle = pool->Get(index);
        handle->Set(x, y, kMoveBoth, this, key);
        handle->m_nXOffset = offset;
        handle->m_nFlags |= CEditShapePoint::kRelativeX;
        handle->m_pStaff = rect->m_pStaff;
        list.push_back(index);
    };
    if (IsFirst())
        add(rect->m_nLeft, data->GetLeftHeight(), kHandleBegin, 0);
    if (IsLast())
        add(rect->m_nRight, GetDrawnRightHeight(), kHandleEnd, data->GetEndOffset(rect->GetLineDistance()));
}

void CTupletChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    CTupletChunkData* data = GetTupletData();
    if (handle == nullptr || data == nullptr)
        return;
    const int key = handle->GetSubIndex();
    const bool together = KeepLeftRightPitchTogether();
    if ((key & kHandleBegin) != 0 || together)
        data->SetParam(op, CTupletChunkData::kLeftHeight, y);
    if ((key & kHandleEnd) != 0 || together)
        data->SetParam(op, CTupletChunkData::kRightHeight, y);
    // The marker's horizontal move (the handle carries no base pitch).
    CLongChunk::RealizeMoveTo(handle, x, y, op);
}

void CTupletChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CTupletChunkData* data = GetTupletData();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    const CStaff* staff = data->GetStaff();
    const bool tablature = staff != nullptr && staff->IsTabulature();
    unsigned colour = flags;
    if (tablature) {
        // Tablature shows the bracket only in the editor, greyed.
        if ((flags & kDrawTablatureSymbols) == 0 || dc->IsPrintMode())
            return;
        colour |= kColourTablature;
    }
    if (data->IsSelected())
        colour |= CScoreDC::kStateSelected;
    const int lineDistance = rect->GetLineDistance();
    const CMeasure* measure = GetMeasure();
    const IPropertiesOwner* properties = measure != nullptr ? measure->GetDocProperties() : nullptr;
    const int inside = LayoutFlag(properties, kInsideBracketProperty, false) ? 1 : 0;
    dc->SetDefaultColor(colour, data->GetVoice(), 0);
    dc->DrawTuplet(rect->m_nLeft - GetPrevLength(), data->GetLeftHeight(), rect->m_nLeft, rect->m_nRight,
                   rect->m_nRight + GetNextLengthWithOffset(lineDistance), GetDrawnRightHeight(), data->GetText(),
                   GetTripletAngle(), tablature, inside);
    dc->RestoreColor(1);
}

} // namespace qn
