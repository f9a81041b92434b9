// The pages of "Program Preferences" and "Document Preferences".  The
// program registers them once at start; every preferences dialog then
// builds all sixteen in this order and lists those its set declares.
#pragma once
// Preferences pages (Preferences/): one class a page, each built from its control table (object names
// are the translation contexts, control ids are the settings' ids). RegisterPreferencePages()
// (Dialogs/Preferences/PreferencePages.h) registers the sixteen pages with the properties dialog in
// their order; CPreferencePageForm holds what the pages share (named widgets, colour rows, small
// handlers). The document set's OK or Apply with a change is one undo step ("Document Preferences"),
// whose undo and redo have the MIDI twin's playback follow the values again; the program set is no
// score edit. The Chord symbols, Tabulature, ENF-to-PDF and Karaoke pages are built with their ids but
// listed by no set.

namespace qn {

void RegisterPreferencePages();

} // namespace qn
