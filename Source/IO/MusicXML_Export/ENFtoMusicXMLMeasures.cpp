// The exporter's measures and their attributes.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

#include "IO/XMLCreator.h"

namespace qn {

void CENFtoMusicXML::AddParts(CXMLCreator& writer)
{
    for (CMusicXMLPart& part : m_parts)
        AddPart(writer, part);
}

void CENFtoMusicXML::AddPart(CXMLCreator&, CMusicXMLPart&) {}

int CENFtoMusicXML::DivisionsFor(const CPart*)
{
    return 10;
}

} // namespace qn
