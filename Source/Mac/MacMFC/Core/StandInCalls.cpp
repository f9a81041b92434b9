#include "Mac/MacMFC/Core/StandInCalls.h"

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

std::vector<std::string> TakeStandInCalls()
{
    std::lock_guard<std::mutex> lock(RecordMutex());
    return std::exchange(Record(), {});
}

} // namespace qn
