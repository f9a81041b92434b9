#include "Recognition/Page/LocPageNeighbours.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"

namespace qn {

void CLocMgrRecording::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int)
{
    creator.Record(std::string(m_name) + " " + std::to_string(GetSymbol(i)->stave));
}

void CLocMgrBeam::RemoveStem(int stave, int n)
{
    RecordStandInCall("CLocMgrBeam::RemoveStem(" + std::to_string(stave) + "," + std::to_string(n) + ")");
}

void CLocMgrBeam::UpdateStemIds(int stave, int from, int by)
{
    RecordStandInCall("CLocMgrBeam::UpdateStemIds(" + std::to_string(stave) + "," + std::to_string(from) + "," +
                      std::to_string(by) + ")");
}

void CLocMgrBeam::CorrectAfterStemInsert(int stave, int n, int by)
{
    RecordStandInCall("CLocMgrBeam::CorrectAfterStemInsert(" + std::to_string(stave) + "," + std::to_string(n) + "," +
                      std::to_string(by) + ")");
}

void CLocMgrBeam::Manage()
{
    RecordStandInCall("CLocMgrBeam::Manage");
}

void CLocMgrBeam::ClearBeamPages()
{
    m_aWork.clear();
    m_aWork.shrink_to_fit();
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
