// Members of the importer whose readers are still to come: notes,
// directions, barlines and print.  Each does nothing yet (a note, a
// direction, a barline or a print element is skipped); each is removed here
// as its reader lands.
#include "IO/MusicXML_Import/MusicXMLImport.h"

namespace qn {

} // namespace qn
