#include "Score/Editor/HighlightedObjects.h"

#include "Score/ScoreObject.h"
#include "Score/Structure/Measure.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qn {

namespace {

// Which flags of a kept object were set.
constexpr unsigned kOwnFlag = 1;
constexpr unsigned kMeasureFlag = 2;

struct SKept
{
    std::mutex lock;
    std::unordered_map<CScoreObject*, unsigned> objects;
    // The size of `objects`, read without the lock: the destructor of every
    // score object asks it.
    std::atomic<std::size_t> size{0};
};

SKept& Kept()
{
    static SKept* kept = new SKept;  // outlives the objects destroyed at exit
    return *kept;
}

void Keep(CScoreObject* object, unsigned flag)
{
    SKept& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    kept.objects[object] |= flag;
    kept.size.store(kept.objects.size(), std::memory_order_relaxed);
}

bool StillOn(const CScoreObject* object, unsigned flags)
{
    // The objects' own flags: a note or a stem answers for its parent too.
    if ((flags & kOwnFlag) != 0 && object->CScoreObject::IsHighlighted())
        return true;
    return (flags & kMeasureFlag) != 0 && static_cast<const CMeasure*>(object)->CMeasure::IsMeasureHighlighted();
}

} // namespace

void CHighlightedObjects::Highlight(CScoreObject* object)
{
    if (object == nullptr)
        return;
    Keep(object, kOwnFlag);
    object->Highlight();
}

void CHighlightedObjects::HighlightMeasure(CMeasure* measure)
{
    if (measure == nullptr)
        return;
    Keep(measure, kMeasureFlag);
    measure->HighlightMeasure();
}

bool CHighlightedObjects::Any()
{
    return Kept().size.load(std::memory_order_relaxed) != 0;
}

std::size_t CHighlightedObjects::Count()
{
    return Kept().size.load(std::memory_order_relaxed);
}

void CHighlightedObjects::ForgetCleared()
{
    SKept& kept = Kept();
    std::lock_guard<std::mutex> guard(kept.lock);
    for (auto it = kept.objects.begin(); it != kept.objects.end();)
        it = StillOn(it->first, it->second) ? std::next(it) : kept.objects.erase(it);
    kept.size.store(kept.objects.size(), std::memory_order_relaxed);
}

void CHighlightedObjects::Forget(const CScoreObject* object)
{
    SKept& kept = Kept();
    if (kept.size.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> guard(kept.lock);
    kept.objects.erase(const_cast<CScoreObject*>(object));
    kept.size.store(kept.objects.size(), std::memory_order_relaxed);
}

std::vector<CHighlightedObjects::SKeptObject> CHighlightedObjects::StillHighlighted()
{
    std::vector<SKeptObject> on;
    SKept& kept = Kept();
    if (kept.size.load(std::memory_order_relaxed) == 0)
        return on;
    std::lock_guard<std::mutex> guard(kept.lock);
    on.reserve(kept.objects.size());
    for (const auto& [object, flags] : kept.objects)
        if (StillOn(object, flags))
            on.push_back({object, StillOn(object, flags & kOwnFlag), StillOn(object, flags & kMeasureFlag)});
    return on;
}

} // namespace qn
