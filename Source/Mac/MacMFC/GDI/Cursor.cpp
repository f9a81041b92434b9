#include "Mac/MacMFC/GDI/Cursor.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/IO/File.h"
#include "UIResources/BitmapTable.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace qn {

CCursor::CursorMap* CCursor::sm_cursors = nullptr;

namespace {

struct StandardCursor
{
    int id;
    Qt::CursorShape shape;
};

constexpr StandardCursor kStandardCursors[] = {
    {32512, Qt::ArrowCursor},     // IDC_ARROW
    {32513, Qt::IBeamCursor},     // IDC_IBEAM
    {32514, Qt::WaitCursor},      // IDC_WAIT
    {32515, Qt::CrossCursor},     // IDC_CROSS
    {32516, Qt::UpArrowCursor},   // IDC_UPARROW
    {32640, Qt::SizeAllCursor},   // IDC_SIZE
    {32641, Qt::ArrowCursor},     // IDC_ICON
    {32642, Qt::SizeFDiagCursor}, // IDC_SIZENWSE
    {32643, Qt::SizeBDiagCursor}, // IDC_SIZENESW
    {32644, Qt::SizeHorCursor},   // IDC_SIZEWE
    {32645, Qt::SizeVerCursor},   // IDC_SIZENS
    {32646, Qt::SizeAllCursor},   // IDC_SIZEALL
    {32648, Qt::BlankCursor},     // IDC_NO
    {32649, Qt::OpenHandCursor},  // IDC_HAND
    {32650, Qt::BusyCursor},      // IDC_APPSTARTING
    {32651, Qt::WhatsThisCursor}, // IDC_HELP
};

CCursor::CursorMap& Cursors()
{
    if (CCursor::sm_cursors == nullptr)
        CCursor::sm_cursors = new CCursor::CursorMap;
    return *CCursor::sm_cursors;
}

bool ReadFully(CFile& file, void* buffer, unsigned int count)
{
    return file.Read(buffer, count) == count;
}

std::int16_t LittleEndian16(const unsigned char bytes[2])
{
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

// --- CCursor -------------------------------------------------------------------

bool CCursor::SetCursor(QWidget* widget) const
{
    if (widget != nullptr)
        widget->setCursor(m_cursor);
    return true;
}

void CCursor::Cache(int id, CCursor* cursor)
{
    Cursors()[id] = cursor;
}

CCursor* CCursor::LoadCursorA(int id)
{
    const CursorMap& cursors = Cursors();
    const auto found = cursors.find(id);
    return found != cursors.end() ? found->second : nullptr;
}

bool CCursor::DestroyCursor(CCursor* cursor)
{
    if (cursor == nullptr)
        return false;
    CursorMap& cursors = Cursors();
    for (auto it = cursors.begin(); it != cursors.end(); ++it) {
        if (it->second == cursor) {
            cursors.erase(it);
            delete cursor;
            return true;
        }
    }
    return false;
}

void CCursor::FreeCursors()
{
    if (sm_cursors == nullptr)
        return;
    for (auto& entry : *sm_cursors)
        delete entry.second;
    delete sm_cursors;
    sm_cursors = nullptr;
}

// --- CThemeCursor ----------------------------------------------------------------

bool CThemeCursor::SetCursor(QWidget* widget) const
{
    return CCursor::SetCursor(widget);
}

CThemeCursor* CThemeCursor::LoadCursorA(int id)
{
    for (const StandardCursor& standard : kStandardCursors) {
        if (standard.id == id) {
            auto* cursor = new CThemeCursor(standard.shape);
            Cache(id, cursor);
            return cursor;
        }
    }
    return nullptr;
}

// --- CNamedPixMapCursor ----------------------------------------------------------

bool CNamedPixMapCursor::SetCursor(QWidget* widget) const
{
    return CCursor::SetCursor(widget);
}

bool CNamedPixMapCursor::LoadWinCursor(const char* path, WinCursor& header)
{
    constexpr unsigned int kReadShareDenyWrite = CFile::modeRead | CFile::shareDenyWrite;
    try {
        CFile file;
        if (path == nullptr || file.Open(path, kReadShareDenyWrite) == 0)
            return false;
        if (file.GetLength() % 4 != 2)
            return false;
        unsigned char hotSpotX[2];
        unsigned char hotSpotY[2];
        const bool read = ReadFully(file, header.fileHeader, 6) && ReadFully(file, &header.width, 1)
                          && ReadFully(file, &header.height, 1) && ReadFully(file, header.colourCount, 2)
                          && ReadFully(file, hotSpotX, 2) && ReadFully(file, hotSpotY, 2)
                          && ReadFully(file, header.rest, 56);
        if (!read)
            return false;
        header.hotSpotX = LittleEndian16(hotSpotX);
        header.hotSpotY = LittleEndian16(hotSpotY);
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

CNamedPixMapCursor* CNamedPixMapCursor::LoadCursorA(int id)
{
    WinCursor header;
    if (!LoadWinCursor(g_BitmapList.GetCursorPath(static_cast<unsigned int>(id)), header))
        return nullptr;
    auto* cursor = new CNamedPixMapCursor;
    const CBitmap image(static_cast<unsigned int>(id), CBitmap::kCursorResource);
    const QPixmap pixmap = image.GetPixmap() != nullptr ? *image.GetPixmap() : QPixmap();
    cursor->m_cursor = QCursor(pixmap, header.hotSpotX, header.hotSpotY);
    Cache(id, cursor);
    return cursor;
}

} // namespace qn
