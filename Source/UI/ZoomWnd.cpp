#include "UI/ZoomWnd.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <algorithm>
#include <string>

namespace qn {

namespace {

constexpr double kInchesPerMeter = 0.0254;

} // namespace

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
    if (point != nullptr)
        m_position = *point;
    if (!m_bVisible)
        return;
    RecordStandInCall("CZoomWnd::Update(" + (point != nullptr ? std::to_string(point->x) : std::string("null")) +
                      ", " + std::to_string(value) + ", " + std::to_string(flag) + ")");
}

void CZoomWnd::AssignImage(const char* path, int page)
{
    const std::string name = path != nullptr ? path : "";
    if (path != nullptr && name == m_imagePath && page == m_nImagePage)
        return;
    m_imagePath = name;
    m_nImagePage = path != nullptr ? page : 0;
    RecordStandInCall(std::string("CZoomWnd::AssignImage(") + (path != nullptr ? path : "null") + ", " +
                      std::to_string(page) + ")");
    m_imageSize = CSize(0, 0);
    m_dImageResolution = 0.0;
    m_nBitmapZoom = 0;
    const QString file = QString::fromUtf8(name.c_str());
    if (path == nullptr || !QFileInfo(file).isFile())
        return;
    QImageReader reader(file);
    if (page > 1 && !reader.jumpToImage(page - 1))
        return;
    const QImage image = reader.read();
    if (image.isNull())
        return;
    m_imageSize = CSize(image.width(), image.height());
    m_dImageResolution = image.dotsPerMeterX() * kInchesPerMeter;
}

const CSize* CZoomWnd::Mac_CreateZoomedBitmap(int zoom)
{
    if (!HasImage() || zoom <= 0)
        return nullptr;
    if (m_nBitmapZoom != zoom) {
        m_bitmapSize = CSize(static_cast<int>(static_cast<long long>(m_imageSize.cx) * zoom / 100),
                             static_cast<int>(static_cast<long long>(m_imageSize.cy) * zoom / 100));
        m_nBitmapZoom = zoom;
    }
    return &m_bitmapSize;
}

int CZoomWnd::FindMenuCmd(unsigned int command)
{
    for (int i = 0; i < kOptionCount; ++i)
        if (m_arrMenu[i].command != 0 && m_arrMenu[i].command == command)
            return i;
    return -1;
}

int CZoomWnd::SetZoomWndOpt(int option)
{
    if (option < 0 || option >= kOptionCount)
        return -1;
    m_nFlags = (m_nFlags & ~m_arrMenu[option].mask) | m_arrMenu[option].value;
    if (m_bVisible)
        Update(nullptr, 0, 1);
    return option;
}

bool CZoomWnd::GetZoomWndMode(int option) const
{
    if (option < 0 || option >= kOptionCount || m_arrMenu[option].mask == 0)
        return false;
    return (m_nFlags & m_arrMenu[option].mask) == m_arrMenu[option].value;
}

int CZoomWnd::GetZoom() const
{
    switch (m_nFlags & kZoomMask) {
    case 2: return 50;
    case 4: return 25;
    default: return 100;
    }
}

} // namespace qn
