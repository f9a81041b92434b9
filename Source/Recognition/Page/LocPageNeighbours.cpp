#include "Recognition/Page/LocPageNeighbours.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"

namespace qn {

void CLocMgrRecording::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int)
{
    creator.Record(std::string(m_name) + " " + std::to_string(GetSymbol(i)->stave));
}

void CLocMgrMultiMeasureRests::Add(int stave, const CRect& rect, int count)
{
    Append(std::make_unique<TLocMgrMultiMeasureRestsData>(stave, rect, count));
}

int CLocMgrMultiMeasureRests::GetCount(int i) const
{
    const auto* rest = dynamic_cast<const TLocMgrMultiMeasureRestsData*>(GetSymbol(i));
    return rest != nullptr ? rest->count : 0;
}

void CLocMgrMultiMeasureRests::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const int count = GetCount(i);
    if (count <= 0) {
        CLocMgrRecording::InsertSymbolToEMF(i, creator, slot);
        return;
    }
    CRect rect = GetSymbol(i)->rect;
    creator.InsertMultiMeasureRest(slot, rect, count);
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
