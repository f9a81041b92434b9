#include "Recognition/Page/LocPageNeighbours.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"

namespace qn {

void CLocMgrRecording::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int)
{
    creator.Record(std::string(m_name) + " " + std::to_string(GetSymbol(i)->stave));
}

bool CArpeggio::CheckRectForArpeggio(const CRect&) const
{
    RecordStandInCall("CArpeggio::CheckRectForArpeggio");
    return false;
}

void CLocArches::InsertToEMF(CLocScoreCreator& creator, int, CLocPage*)
{
    creator.Record("CLocArches");
}

void CLocOttava::InsertToEMF(CLocScoreCreator& creator, int)
{
    creator.Record("CLocOttava");
}

bool CLocOttava::IsAll8(const CRect&) const
{
    return false;
}

} // namespace qn
