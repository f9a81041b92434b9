// The settings that the application and every score document both hold:
// the pages Systems, Score symbols and Page numbers.  The application's
// values are the user's choices for new scores; a document's are its
// score's.
#pragma once
// Hidden settings marked reset start from their default at every start. The three pages both share
// (Systems, Score symbols, Page numbers) are declared by qn::CommonProperties
// (App/Settings/CommonProperties.h) on either owner. A document (App/Document/Quillatone4DocSettings.cpp,
// "Document Preferences") declares both its sets in its constructor, not persistent: the shared pages
// read the values the application stored, everything else starts from its default, and afterwards the
// values live in the score file. The score writes the document's blocks with its record
// (CScore::SaveDocProperties) and reads them back into the document; a load that fails puts the
// document's settings back as they were. The font lists of the font combo boxes are taken once, on the
// GUI thread, since documents are also made on workers.

namespace qn {

class IPropertiesOwner;

// Declares the three pages on the owner's visible set, after what the owner
// declared before.  Every setting is read from the settings store.
void CommonProperties(IPropertiesOwner* owner);

} // namespace qn
