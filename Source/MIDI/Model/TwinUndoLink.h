// The undo engine's link to a document's score and MIDI twin: after an
// action, an undo or a redo the twin performs the measures the action
// marked again; an undo's inverse runs with the score's measure walks and
// the twin's measures deferred to its end, each done once.  The document
// installs it when it is built.
#pragma once

namespace qn {

void InstallTwinUndoLink();

} // namespace qn
