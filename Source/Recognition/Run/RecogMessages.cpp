#include "Recognition/Run/RecogMessages.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace qn {

namespace {

std::mutex g_runnerLock;
RecogMainThreadRunner g_runner;

std::string Text(unsigned int id)
{
    if (id == 0)
        return std::string();
    char buffer[1024];
    const int n = LoadStringA(nullptr, id, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::string RecogText(unsigned int id)
{
    return Text(id);
}

void SetRecogMainThreadRunner(RecogMainThreadRunner runner)
{
    std::lock_guard<std::mutex> lock(g_runnerLock);
    g_runner = std::move(runner);
}

int RecogMessageBox(unsigned int textId, unsigned int captionId, unsigned int type, int formatArg)
{
    std::string text = Text(textId);
    if (formatArg >= 0) {
        // The texts of these boxes carry one %d at most.
        std::string formatted(text.size() + 16, '\0');
        const int n = std::snprintf(&formatted[0], formatted.size(), text.c_str(), formatArg);
        formatted.resize(n > 0 ? static_cast<size_t>(n) : 0);
        text = formatted;
    }
    return RecogMessageBoxText(text, captionId, type);
}

int RecogMessageBoxText(const std::string& text, unsigned int captionId, unsigned int type)
{
    const std::string caption = Text(captionId);
    int result = 0;
    const auto show = [&] { result = MessageBoxA(nullptr, text.c_str(), caption.c_str(), type); };
    RecogMainThreadRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_runnerLock);
        runner = g_runner;
    }
    const bool shown = runner ? runner(show) : RunInMainThreadAndWait(show);
    if (!shown) {
        // No GUI thread serves tasks (the event loop has ended, or there is
        // none): only an installed answerer can still take the question.
        ModalRequest request;
        request.kind = ModalRequest::Kind::MessageBox;
        request.caption = QString::fromUtf8(caption.c_str());
        request.text = QString::fromUtf8(text.c_str());
        request.type = type;
        QVariant answer;
        if (AnswerModal(request, &answer))
            result = answer.toInt();
    }
    return result;
}

} // namespace qn
