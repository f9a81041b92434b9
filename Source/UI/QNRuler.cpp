#include "UI/QNRuler.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "UI/ScrollZoomView.h"

#include <string>

namespace qn {

void CQNRuler::Draw(CDC* dc)
{
    if (dc == nullptr || m_pView == nullptr)
        return;
    RecordStandInCall(std::string("CQNRuler::Draw(") + (m_bVertical ? "vertical" : "horizontal") + ", unit " +
                      std::to_string(m_pView->GetUnitSizeInSsdiu()) + ")");
}

} // namespace qn
