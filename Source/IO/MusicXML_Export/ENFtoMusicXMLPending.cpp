// Writers the measure loop calls whose real code is still to come: each
// writes nothing yet.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

namespace qn {

void CENFtoMusicXML::AddStem(CXMLCreator&, CStemChunk*, int, int, bool, const CMusicXMLPart&) {}
void CENFtoMusicXML::AddTabulatureStem(CXMLCreator&, CTabulatureStemChunk*, int, int, bool) {}
void CENFtoMusicXML::AddRest(CXMLCreator&, CRestChunk*, int, bool) {}

} // namespace qn
