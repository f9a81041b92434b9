#include "Recognition/Builder/LocScoreCreator.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

bool CLocScoreCreator::SetStaveWithNumber(int slot, int n)
{
    RecordStandInCall("CLocScoreCreator::SetStaveWithNumber(" + std::to_string(slot) + "," + std::to_string(n) + ")");
    return m_staveAnswer;
}

void CLocScoreCreator::InsertBarlineToCurrentSystem(int slot, int x, int tolerance, int type)
{
    RecordStandInCall("CLocScoreCreator::InsertBarlineToCurrentSystem(" + std::to_string(slot) + "," +
                      std::to_string(x) + "," + std::to_string(tolerance) + "," + std::to_string(type) + ")");
}

void CLocScoreCreator::Record(const std::string& what)
{
    RecordStandInCall("CLocScoreCreator::Insert " + what);
}

} // namespace qn
