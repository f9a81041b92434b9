#include "Undo/UndoDocumentLink.h"

#include <atomic>

namespace qn {

namespace {
std::atomic<const UndoDocumentLink*> g_undoLink{nullptr};
} // namespace

void SetUndoDocumentLink(const UndoDocumentLink* link) { g_undoLink.store(link); }

void CountUndoAction(CQuillatone4Doc* document)
{
    const UndoDocumentLink* link = g_undoLink.load();
    if (document && link && link->countAction)
        link->countAction(document);
}

void SetUndoDocumentModified(CQuillatone4Doc* document)
{
    const UndoDocumentLink* link = g_undoLink.load();
    if (document && link && link->setModified)
        link->setModified(document);
}

void TellUndoActionDone(CQuillatone4Doc* document)
{
    const UndoDocumentLink* link = g_undoLink.load();
    if (document && link && link->actionDone)
        link->actionDone(document);
}

void RunUndoInverse(CQuillatone4Doc* document, const std::function<void()>& step)
{
    const UndoDocumentLink* link = g_undoLink.load();
    if (document && link && link->runInverse)
        link->runInverse(document, step);
    else
        step();
}

} // namespace qn
