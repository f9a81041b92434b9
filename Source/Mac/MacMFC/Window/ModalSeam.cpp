#include "Mac/MacMFC/Window/ModalSeam.h"

#include <mutex>

namespace qn {

namespace {

std::mutex g_mutex;
ModalAnswerer g_answerer;

} // namespace

void SetModalAnswerer(ModalAnswerer answerer)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_answerer = std::move(answerer);
}

bool AnswerModal(const ModalRequest& request, QVariant* answer)
{
    ModalAnswerer answerer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        answerer = g_answerer;
    }
    if (!answerer)
        return false;
    *answer = answerer(request);
    return true;
}

} // namespace qn
