// What the undo engine needs of the document whose model it changes: an
// edit counted for the crash-recovery copies, the modified flag, the models
// brought up to date after an action, an undo or a redo (the MIDI twin
// performs the measures the action marked), and an undo's inverse run with
// the models' own set-up work deferred to its end.  The engine sits below
// both models, so the document installs these; without a link, or without
// a document, nothing happens and an inverse runs as it is.
#pragma once

#include <functional>

namespace qn {

class CQuillatone4Doc;

struct UndoDocumentLink
{
    void (*countAction)(CQuillatone4Doc*) = nullptr;
    void (*setModified)(CQuillatone4Doc*) = nullptr;
    void (*actionDone)(CQuillatone4Doc*) = nullptr;
    void (*runInverse)(CQuillatone4Doc*, const std::function<void()>&) = nullptr;
};

// Installs the link (a static object that outlives every document).
void SetUndoDocumentLink(const UndoDocumentLink* link);

// Counts one undoable edit (an action, an undo or a redo) of the document.
void CountUndoAction(CQuillatone4Doc* document);
// Sets the document's modified flag.
void SetUndoDocumentModified(CQuillatone4Doc* document);
// The action, undo or redo is complete: the models take up what it marked.
void TellUndoActionDone(CQuillatone4Doc* document);
// Runs the step (an undo's inverse) with the models' set-up deferred to its end.
void RunUndoInverse(CQuillatone4Doc* document, const std::function<void()>& step);

} // namespace qn
