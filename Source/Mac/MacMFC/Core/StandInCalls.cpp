#include "Mac/MacMFC/Core/StandInCalls.h"

#include <cstddef>
#include <mutex>
#include <utility>

namespace qn {

namespace {

std::mutex& RecordMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& Record()
{
    static std::vector<std::string> calls;
    return calls;
}

} // namespace

void RecordStandInCall(const std::string& call)
{
    std::lock_guard<std::mutex> lock(RecordMutex());
    Record().push_back(call);
}

std::vector<std::string> PeekStandInCalls(std::size_t count)
{
    std::lock_guard<std::mutex> lock(RecordMutex());
    const std::vector<std::string>& calls = Record();
    const std::size_t first = calls.size() > count ? calls.size() - count : 0;
    return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(first), calls.end());
}

std::vector<std::string> TakeStandInCalls()
{
    std::lock_guard<std::mutex> lock(RecordMutex());
    return std::exchange(Record(), {});
}

} // namespace qn
