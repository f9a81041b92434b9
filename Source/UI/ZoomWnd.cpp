#include "UI/ZoomWnd.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <algorithm>
#include <string>

namespace qn {

CZoomWnd* theZoomWnd = nullptr;

CZoomWnd* CZoomWnd::CreateEx()
{
    // The magnifier lives as long as the program.
    if (theZoomWnd == nullptr)
        theZoomWnd = new CZoomWnd;
    return theZoomWnd;
}

void CZoomWnd::PushServer(QWidget* source)
{
    if (source == nullptr)
        return;
    m_servers.erase(std::remove(m_servers.begin(), m_servers.end(), source), m_servers.end());
    m_servers.insert(m_servers.begin(), source);
}

int CZoomWnd::RemoveServer(QWidget* source)
{
    m_servers.erase(std::remove(m_servers.begin(), m_servers.end(), source), m_servers.end());
    return static_cast<int>(m_servers.size());
}

void CZoomWnd::Update(const CPoint* point, int value, int flag)
{
    if (!m_bVisible)
        return;
    RecordStandInCall("CZoomWnd::Update(" + (point != nullptr ? std::to_string(point->x) : std::string("null")) +
                      ", " + std::to_string(value) + ", " + std::to_string(flag) + ")");
}

void CZoomWnd::AssignImage(const char* path, int page)
{
    RecordStandInCall(std::string("CZoomWnd::AssignImage(") + (path != nullptr ? path : "null") + ", " +
                      std::to_string(page) + ")");
}

} // namespace qn
