#include "Mac/MacMFC/GDI/Cursor.h"
#include "UIResources/BitmapTable.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <vector>

namespace qn {
namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& bytes, size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

void Put32(Bytes& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// A 32 x 32 monochrome cursor file (326 bytes) with the given hot spot: a
// black square in the top-left quarter, the rest transparent.
Bytes MonochromeCursor(std::uint16_t hotX, std::uint16_t hotY)
{
    Bytes file(326, 0);
    Put16(file, 2, 2);  // type: cursor
    Put16(file, 4, 1);  // one image
    file[6] = 32;
    file[7] = 32;
    Put16(file, 10, hotX);
    Put16(file, 12, hotY);
    Put32(file, 14, 326 - 22);  // image bytes
    Put32(file, 18, 22);        // image offset
    // The image: a bitmap header of double height (colour and mask rows).
    Put32(file, 22, 40);
    Put32(file, 26, 32);
    Put32(file, 30, 64);
    Put16(file, 34, 1);
    Put16(file, 36, 1);
    // Palette: black, white.
    file[66] = 255;
    file[67] = 255;
    file[68] = 255;
    // Colour rows (bottom-up) all black; mask rows: 1 (transparent) except
    // the top-left 16 x 16, whose rows are the last 16 stored.
    const size_t mask = 70 + 32 * 4;
    for (int row = 0; row < 32; ++row) {
        const bool top = row >= 16;
        for (int byte = 0; byte < 4; ++byte)
            file[mask + static_cast<size_t>(row * 4 + byte)] = (top && byte < 2) ? 0x00 : 0xFF;
    }
    return file;
}

class Cursors : public ::testing::Test
{
protected:
    static constexpr int kPaletteCursor = 32900;
    static constexpr int kUnreadableImage = 32901;
    static constexpr int kShortFile = 32902;
    static constexpr int kMissingFile = 32903;

    void SetUp() override
    {
        CCursor::FreeCursors();
        ASSERT_TRUE(m_dir.isValid());
        Register(kPaletteCursor, "palette.cur", MonochromeCursor(3, 5));
        Bytes garbage = MonochromeCursor(1, 2);
        std::fill(garbage.begin() + 22, garbage.end(), 0x5A);
        Register(kUnreadableImage, "garbage.cur", garbage);
        Register(kShortFile, "short.cur", Bytes(30, 0));
        m_missing = m_dir.filePath("missing.cur").toUtf8();
        g_BitmapList.SetCursorPath(kMissingFile, m_missing.constData());
    }

    void TearDown() override
    {
        for (int id : {kPaletteCursor, kUnreadableImage, kShortFile, kMissingFile})
            g_BitmapList.RemoveCursorPath(static_cast<unsigned int>(id));
        CCursor::FreeCursors();
    }

    QByteArray Write(const char* name, const Bytes& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toUtf8();
    }

    void Register(int id, const char* name, const Bytes& bytes)
    {
        m_paths.push_back(Write(name, bytes));
        g_BitmapList.SetCursorPath(static_cast<unsigned int>(id), m_paths.back().constData());
    }

    QTemporaryDir m_dir;
    std::vector<QByteArray> m_paths;
    QByteArray m_missing;
};

TEST_F(Cursors, StandardIdentifiersMapToQtShapes)
{
    struct Case
    {
        int id;
        Qt::CursorShape shape;
    };
    const Case cases[] = {{32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},   {32514, Qt::WaitCursor},
                          {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor}, {32640, Qt::SizeAllCursor},
                          {32641, Qt::ArrowCursor},     {32642, Qt::SizeFDiagCursor}, {32643, Qt::SizeBDiagCursor},
                          {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor}, {32646, Qt::SizeAllCursor},
                          {32648, Qt::BlankCursor},     {32649, Qt::OpenHandCursor}, {32650, Qt::BusyCursor},
                          {32651, Qt::WhatsThisCursor}};
    for (const Case& c : cases) {
        EXPECT_EQ(CCursor::LoadCursorA(c.id), nullptr) << c.id;
        CThemeCursor* cursor = CThemeCursor::LoadCursorA(c.id);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(cursor->GetQCursor().shape(), c.shape) << c.id;
        EXPECT_EQ(CCursor::LoadCursorA(c.id), cursor) << c.id;
    }
    for (int other : {32647, 0, -1, 32652, kPaletteCursor})
        EXPECT_EQ(CThemeCursor::LoadCursorA(other), nullptr) << other;
}

TEST_F(Cursors, TheCacheServesEachIdentifierOnce)
{
    // How an identifier is turned into a cursor: the cache, the standard
    // shapes, then the cursor files.
    const auto load = [](int id) -> CCursor* {
        if (CCursor* cached = CCursor::LoadCursorA(id))
            return cached;
        if (CCursor* theme = CThemeCursor::LoadCursorA(id))
            return theme;
        return CNamedPixMapCursor::LoadCursorA(id);
    };
    CCursor* arrow = load(32512);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(load(32512), arrow);
    CCursor* palette = load(kPaletteCursor);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(load(kPaletteCursor), palette);
    EXPECT_EQ(CCursor::sm_cursors->size(), 2u);
}

TEST_F(Cursors, CursorFilesLoadByIdentifier)
{
    CNamedPixMapCursor* cursor = CNamedPixMapCursor::LoadCursorA(kPaletteCursor);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(CCursor::LoadCursorA(kPaletteCursor), cursor);
    EXPECT_EQ(cursor->GetQCursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor->GetQCursor().hotSpot(), QPoint(3, 5));
    const QPixmap pixmap = cursor->GetQCursor().pixmap();
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    const QImage image = pixmap.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);

    for (int id : {kShortFile, kMissingFile, 32999}) {
        EXPECT_EQ(CNamedPixMapCursor::LoadCursorA(id), nullptr) << id;
        EXPECT_EQ(CCursor::LoadCursorA(id), nullptr) << id;
    }
}

TEST_F(Cursors, AnUnreadableImageStillGivesACursor)
{
    CNamedPixMapCursor* cursor = CNamedPixMapCursor::LoadCursorA(kUnreadableImage);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(CCursor::LoadCursorA(kUnreadableImage), cursor);
}

TEST_F(Cursors, FileHeaders)
{
    CNamedPixMapCursor::WinCursor header{};
    ASSERT_TRUE(CNamedPixMapCursor::LoadWinCursor(Write("a.cur", MonochromeCursor(0xFFFF, 7)).constData(), header));
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 32);
    EXPECT_EQ(header.hotSpotX, -1);
    EXPECT_EQ(header.hotSpotY, 7);
    EXPECT_EQ(header.fileHeader[2], 2);

    struct Case
    {
        const char* name;
        size_t size;
        bool readable;
    };
    const Case cases[] = {{"326.cur", 326, true},  {"324.cur", 324, false}, {"327.cur", 327, false},
                          {"70.cur", 70, true},    {"66.cur", 66, false},   {"2.cur", 2, false}};
    for (const Case& c : cases) {
        Bytes bytes = MonochromeCursor(1, 1);
        bytes.resize(c.size);
        EXPECT_EQ(CNamedPixMapCursor::LoadWinCursor(Write(c.name, bytes).constData(), header), c.readable) << c.name;
    }
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor(m_missing.constData(), header));
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor("", header));
    EXPECT_FALSE(CNamedPixMapCursor::LoadWinCursor(nullptr, header));
}

TEST_F(Cursors, DestroyingAndFreeing)
{
    EXPECT_FALSE(CCursor::DestroyCursor(nullptr));
    CThemeCursor stray(Qt::CrossCursor);
    EXPECT_FALSE(CCursor::DestroyCursor(&stray));
    EXPECT_EQ(stray.GetQCursor().shape(), Qt::CrossCursor);

    CCursor* wait = CThemeCursor::LoadCursorA(32514);
    CThemeCursor::LoadCursorA(32513);
    EXPECT_TRUE(CCursor::DestroyCursor(wait));
    EXPECT_EQ(CCursor::LoadCursorA(32514), nullptr);
    EXPECT_NE(CCursor::LoadCursorA(32513), nullptr);

    CCursor::FreeCursors();
    EXPECT_EQ(CCursor::sm_cursors, nullptr);
    EXPECT_EQ(CCursor::LoadCursorA(32513), nullptr);
    CCursor::FreeCursors();
}

TEST_F(Cursors, LoadingAgainReplacesTheCachedPointer)
{
    CThemeCursor* first = CThemeCursor::LoadCursorA(32515);
    CThemeCursor* second = CThemeCursor::LoadCursorA(32515);
    EXPECT_NE(first, second);
    EXPECT_EQ(CCursor::LoadCursorA(32515), second);
    delete first;  // no longer in the cache
}

TEST_F(Cursors, SettingACursorOnAWidget)
{
    QWidget widget;
    CCursor* cursor = CThemeCursor::LoadCursorA(32649);
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->SetCursor(&widget));
    EXPECT_EQ(widget.cursor().shape(), Qt::OpenHandCursor);
    CNamedPixMapCursor* file = CNamedPixMapCursor::LoadCursorA(kPaletteCursor);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->SetCursor(&widget));
    EXPECT_EQ(widget.cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(cursor->SetCursor(nullptr));
}

} // namespace
} // namespace qn
