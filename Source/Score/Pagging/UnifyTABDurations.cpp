#include "Score/Pagging/UnifyTABDurations.h"

#include "Score/Structure/Staff.h"

namespace qn {

bool CUnifyTABDurations::Unify(CStaff* tablature, CStaff* notation)
{
    if (tablature == nullptr || notation == nullptr)
        return false;
    if (!m_bListsBuilt) {
        tablature->GeneratePitchesList(m_tablature);
        notation->GeneratePitchesList(m_notation);
        m_bListsBuilt = true;
    }
    return false;
}

} // namespace qn
