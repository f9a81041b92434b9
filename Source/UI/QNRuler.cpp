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

void CQNRuler::OnLMouseButton(int x, int y)
{
    m_bDragging = true;
    RecordStandInCall(std::string("CQNRuler::OnLMouseButton(") + (m_bVertical ? "vertical" : "horizontal") + ", " +
                      std::to_string(x) + ", " + std::to_string(y) + ")");
}

void CQNRuler::MouseMove(int coordinate)
{
    RecordStandInCall(std::string("CQNRuler::MouseMove(") + (m_bVertical ? "vertical" : "horizontal") + ", " +
                      std::to_string(coordinate) + ")");
}

void CQNRuler::OnLButtonUp()
{
    m_bDragging = false;
    RecordStandInCall(std::string("CQNRuler::OnLButtonUp(") + (m_bVertical ? "vertical" : "horizontal") + ")");
}

} // namespace qn
