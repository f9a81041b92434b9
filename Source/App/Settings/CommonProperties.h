// The settings that the application and every score document both hold:
// the pages Systems, Score symbols and Page numbers.  The application's
// values are the user's choices for new scores; a document's are its
// score's.
#pragma once

namespace qn {

class IPropertiesOwner;

// Declares the three pages on the owner's visible set, after what the owner
// declared before.  Every setting is read from the settings store.
void CommonProperties(IPropertiesOwner* owner);

} // namespace qn
