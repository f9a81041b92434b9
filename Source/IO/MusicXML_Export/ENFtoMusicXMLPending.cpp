// Writers the measure loop calls whose real code is still to come: each
// writes nothing yet.
#include "IO/MusicXML_Export/ENFtoMusicXML.h"

namespace qn {

void CENFtoMusicXML::AddPrintNewSystem(CXMLCreator&, CENFSystem*, CMusicXMLPart&) {}
void CENFtoMusicXML::AddPrintNoNewSystem(CXMLCreator&) {}
void CENFtoMusicXML::AddBarlineInfo(CXMLCreator&, CBarlineChunk*, bool) {}
void CENFtoMusicXML::AddDynamicsSymbol(CXMLCreator&, CDynaSymbolChunk*, int) {}
void CENFtoMusicXML::AddPedalSymbol(CXMLCreator&, CPedalChunk*, int) {}
void CENFtoMusicXML::AddTempoSymbol(CXMLCreator&, CTempoSymbolChunk*, int) {}
void CENFtoMusicXML::AddAccelerando(CXMLCreator&, CLongChunkEnd*, int) {}
void CENFtoMusicXML::AddExpression(CXMLCreator&, CExpressionChunk*, int) {}
void CENFtoMusicXML::AddTempoMark(CXMLCreator&, CTempoMarkChunk*, int) {}
void CENFtoMusicXML::AddTempoRubato(CXMLCreator&, CTempoRubatoChunk*, int) {}
void CENFtoMusicXML::AddHairpinStart(CXMLCreator&, CDynamicCommonChunkData*, int) {}
void CENFtoMusicXML::AddHairpinEnd(CXMLCreator&, CDynamicCommonChunkData*, int) {}
void CENFtoMusicXML::AddAll8Start(CXMLCreator&, CAll8ChunkData*, int) {}
void CENFtoMusicXML::AddAll8End(CXMLCreator&, CAll8ChunkData*, int) {}
void CENFtoMusicXML::AddRehearsalMark(CXMLCreator&, CRehearsalChunk*, int, int, int) {}
void CENFtoMusicXML::AddText(CXMLCreator&, CTextChunk*, int, int, int) {}
void CENFtoMusicXML::AddDynamicsSymbol(CXMLCreator&, int, int, int, int) {}

} // namespace qn
