#include "Score/Spanning/SpanningKinds.h"

#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/GlissChunkData.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/OssiaChunkData.h"

#include <iterator>
#include <map>
#include <mutex>

namespace qn {

namespace {

// One row per kind that exists: its data code and its creator (a function
// of the kind's own file, e.g. &CSlurChunkData::Make).  Add rows here.
constexpr LongChunkKindRow kKinds[] = {
    {0, nullptr},  // no kind yet
    {CHairpinChunkData::kType, &CHairpinChunkData::Make},
    {CTrillChunkData::kType, &CTrillChunkData::Make},
    {CSlurChunkData::kType, &CSlurChunkData::Make},
    {CTieChunkData::kType, &CTieChunkData::Make},
    {CLongPedalChunkData::kType, &CLongPedalChunkData::Make},
    {CTupletChunkData::kType, &CTupletChunkData::Make},
    {CAll8ChunkData::kType, &CAll8ChunkData::Make},
    {CGlissChunkData::kType, &CGlissChunkData::Make},
    {CLongTremoloChunkData::kType, &CLongTremoloChunkData::Make},
    {CCrescendoChunkData::kType, &CCrescendoChunkData::Make},
    {CAccelerandoChunkData::kType, &CAccelerandoChunkData::Make},
    {COssiaChunkData::kType, &COssiaChunkData::Make},
};

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<uint32_t, LongChunkDataCreator>& Registry()
{
    static std::map<uint32_t, LongChunkDataCreator> registry;
    return registry;
}

LongChunkDataCreator FindCreator(uint32_t code)
{
    if (code == 0)
        return nullptr;
    {
        const std::lock_guard<std::mutex> guard(RegistryLock());
        const auto found = Registry().find(code);
        if (found != Registry().end())
            return found->second;
    }
    for (const LongChunkKindRow& row : kKinds)
        if (row.code == code)
            return row.create;
    return nullptr;
}

} // namespace

CLongChunkData* CreateLongChunkData(uint32_t code, uint32_t id, LongChunkSubType subType)
{
    const LongChunkDataCreator create = FindCreator(code);
    CLongChunkData* data = create != nullptr ? create(id, subType) : nullptr;
    // A creator must make a data of its own code.
    if (data != nullptr && data->GetType() != code) {
        delete data;
        return nullptr;
    }
    return data;
}

bool IsKnownLongChunkKind(uint32_t code)
{
    return FindCreator(code) != nullptr;
}

LongChunkDataCreator RegisterLongChunkKind(uint32_t code, LongChunkDataCreator create)
{
    const std::lock_guard<std::mutex> guard(RegistryLock());
    auto& registry = Registry();
    const auto found = registry.find(code);
    const LongChunkDataCreator former = found != registry.end() ? found->second : nullptr;
    if (create != nullptr)
        registry[code] = create;
    else if (found != registry.end())
        registry.erase(found);
    return former;
}

const LongChunkKindRow* LongChunkKindsBegin()
{
    return std::begin(kKinds);
}

const LongChunkKindRow* LongChunkKindsEnd()
{
    return std::end(kKinds);
}

} // namespace qn
