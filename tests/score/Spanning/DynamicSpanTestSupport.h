// Scores with hairpins and trills for the dynamic-span, hairpin and trill
// tests: a one-part document of several systems, spans created inside an
// operation with their pieces built, and the settings owner of a scope.
#pragma once

#include "../Chunks/ChunkTestSupport.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Staff.h"

#include <functional>

namespace qn::test {

class DynamicSpanScore : public ChunkScore
{
public:
    explicit DynamicSpanScore(int systems = 4) : ChunkScore(systems) {}

    CStaff* staff(int index = 0) { return manager().GetStaffRef(index); }

    // Runs the change inside one operation (caption 0) and rebuilds the
    // staff's pieces afterwards.
    void InOperation(const std::function<void()>& change)
    {
        op().BeginOperation(0);
        change();
        op().FinishOperation();
        for (int i = 0; i < manager().GetNumOfStaffs(); ++i)
            staff(i)->CheckLongSymbols();
    }
    CHairpinChunkData* AddHairpin(CMeasure* m1, int p1, CMeasure* m2, int p2, LongChunkSubType subType)
    {
        CHairpinChunkData* data = nullptr;
        InOperation([&] { data = CHairpinChunkData::Create(&op(), m1, p1, m2, p2, subType); });
        return data;
    }
    CTrillChunkData* AddTrill(CMeasure* m1, int p1, CMeasure* m2, int p2)
    {
        CTrillChunkData* data = nullptr;
        InOperation([&] { data = CTrillChunkData::Create(&op(), m1, p1, m2, p2); });
        return data;
    }
    CCrescendoChunkData* AddCrescendo(CMeasure* m1, int p1, CMeasure* m2, int p2, LongChunkSubType subType)
    {
        CCrescendoChunkData* data = nullptr;
        InOperation([&] { data = CCrescendoChunkData::Create(&op(), m1, p1, m2, p2, subType); });
        return data;
    }
    CAccelerandoChunkData* AddAccelerando(CMeasure* m1, int p1, CMeasure* m2, int p2, LongChunkSubType subType)
    {
        CAccelerandoChunkData* data = nullptr;
        InOperation([&] { data = CAccelerandoChunkData::Create(&op(), m1, p1, m2, p2, subType); });
        return data;
    }
};

// The spanning-symbol fields every data record starts with.
inline std::vector<char> SpanDataFields(uint32_t staff, uint32_t begin, uint32_t end, bool hidden)
{
    return Concat({U32(staff), U32(begin), U32(end), U8(hidden ? 1 : 0)});
}

// The map a measure paste at offset n fills: the copied measure's own target
// from 0, and the next measure from 32768 - n when there is one.
inline CPasteAssociationsMap PasteMap(CMeasure* copied, CMeasure* target, int offset)
{
    CPasteAssociationsMap map;
    map.insertMeasure(static_cast<int>(copied->GetID()), 0, target);
    if (CMeasure* next = target->GetNextMeasure())
        map.insertMeasure(static_cast<int>(copied->GetID()), 32768 - offset, next);
    return map;
}

// The first data of the staff's list of the type, or null.
template <typename T>
T* FirstSpanOfKind(CStaff* staff)
{
    return dynamic_cast<T*>(staff->GetFirstLongChunk(T::kType));
}

} // namespace qn::test
