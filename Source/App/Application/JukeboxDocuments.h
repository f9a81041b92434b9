// The jukebox's documents: each file of its list opens as a hidden score
// document, quietly and without a progress dialog, and plays with the
// document's own transport.
#pragma once

namespace qn {

// Gives the jukebox its way of opening documents.
void InstallJukeboxOpener();

} // namespace qn
