#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiClipboard.h"
#include "Mac/MacOthers/System/MacCurrentMessage.h"
#include "Mac/MacOthers/System/MacPasteboard.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <cstring>
#include <memory>

namespace qn {
namespace {

QPixmap RedSquare()
{
    QPixmap pixmap(4, 3);
    pixmap.fill(Qt::red);
    return pixmap;
}

HLOCAL HandleWith(const void* bytes, size_t size)
{
    HLOCAL handle = QN_LocalAlloc(0, size);
    std::memcpy(QN_LocalLock(handle), bytes, size);
    return handle;
}

class Pasteboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        CMacPasteboard::sClipboard.reset();
    }
    void TearDown() override { CMacPasteboard::sClipboard.reset(); }
};

TEST_F(Pasteboard, IsCreatedOnce)
{
    EXPECT_TRUE(CMacPasteboard::CreateClipboard());
    CMacPasteboard* first = CMacPasteboard::sClipboard.get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(CMacPasteboard::CreateClipboard());
    EXPECT_EQ(CMacPasteboard::sClipboard.get(), first);
}

TEST_F(Pasteboard, TextRoundTrip)
{
    CMacPasteboard board;
    EXPECT_FALSE(board.ContainsText());
    EXPECT_EQ(board.CopyText(), nullptr);
    EXPECT_FALSE(board.PutText(nullptr));

    ASSERT_TRUE(board.PutText("Ré mineur"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Ré mineur"));
    EXPECT_TRUE(board.ContainsText());
    EXPECT_FALSE(board.ContainsImage());
    const std::unique_ptr<QString> text(board.CopyText());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, QString::fromUtf8("Ré mineur"));

    EXPECT_TRUE(board.Clear());
    EXPECT_FALSE(board.ContainsText());
}

TEST_F(Pasteboard, ImageRoundTrip)
{
    CMacPasteboard board;
    EXPECT_EQ(board.CopyImage(), nullptr);
    ASSERT_TRUE(board.PutImage(RedSquare()));
    EXPECT_TRUE(board.ContainsImage());
    EXPECT_TRUE(board.CheckForChanges());
    const std::unique_ptr<QPixmap> image(board.CopyImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(4, 3));
    EXPECT_EQ(image->toImage().pixelColor(1, 1), QColor(Qt::red));

    // Only an image: no text, and the image is still seen.
    EXPECT_EQ(board.CopyText(), nullptr);
    EXPECT_TRUE(board.ContainsImage());
}

TEST_F(Pasteboard, SeesChangesMadeElsewhere)
{
    CMacPasteboard board;
    EXPECT_FALSE(board.ContainsText());
    QGuiApplication::clipboard()->setText("from elsewhere");
    EXPECT_TRUE(board.ContainsText());
    QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_TRUE(board.ContainsImage());
    EXPECT_FALSE(board.ContainsText());

    QGuiApplication::clipboard()->setText("now");
    CMacPasteboard fresh; // reads the clipboard when made
    EXPECT_FALSE(fresh.CheckForChanges());
}

TEST_F(Pasteboard, ClipboardFunctionsNeedTheObject)
{
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    QPixmap pixmap = RedSquare();
    EXPECT_EQ(SetClipboardData(CF_DIB, &pixmap), nullptr);

    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(CMacPasteboard::sClipboard, nullptr);
    EXPECT_TRUE(OpenClipboard(nullptr)) << "already there";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(RegisterClipboardFormat("Quillatone Score"), 0u);
}

TEST_F(Pasteboard, TextThroughLocalMemory)
{
    QGuiApplication::clipboard()->setText("abc");
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT)); // creates the object
    auto* handle = static_cast<HLOCAL>(GetClipboardData(CF_TEXT));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(QN_LocalSize(handle), 4u);
    EXPECT_EQ(std::memcmp(QN_LocalLock(handle), "abc", 4), 0);
    QN_LocalFree(handle);

    const char utf8[] = "Clé de fa"; // with its zero byte
    HLOCAL text = HandleWith(utf8, sizeof utf8);
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Clé de fa"));
    handle = static_cast<HLOCAL>(GetClipboardData(CF_TEXT));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(QN_LocalSize(handle), sizeof utf8);
    EXPECT_STREQ(static_cast<const char*>(QN_LocalLock(handle)), utf8);
    QN_LocalFree(handle);
    QN_LocalFree(text);
}

TEST_F(Pasteboard, TextIsNeverReadPastItsBlock)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    HLOCAL unterminated = HandleWith("xyz", 3);
    EXPECT_EQ(SetClipboardData(CF_TEXT, unterminated), unterminated);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("xyz"));
    QN_LocalFree(unterminated);

    HLOCAL empty = QN_LocalAlloc(0, 0);
    EXPECT_EQ(SetClipboardData(CF_TEXT, empty), empty);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    QN_LocalFree(empty);
}

TEST_F(Pasteboard, ImagesThroughPixmaps)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    QPixmap pixmap = RedSquare();
    EXPECT_EQ(SetClipboardData(CF_DIB, &pixmap), &pixmap);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    const std::unique_ptr<QPixmap> copy(static_cast<QPixmap*>(GetClipboardData(CF_DIB)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), QSize(4, 3));

    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
}

TEST_F(Pasteboard, OtherFormatsAndNullDataAreRefused)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    QGuiApplication::clipboard()->setText("abc");
    QPixmap pixmap = RedSquare();
    for (unsigned int format : {0u, 2u, 13u, 0xC000u}) {
        EXPECT_FALSE(IsClipboardFormatAvailable(format)) << format;
        EXPECT_EQ(GetClipboardData(format), nullptr) << format;
        EXPECT_EQ(SetClipboardData(format, &pixmap), nullptr) << format;
    }
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(SetClipboardData(CF_DIB, nullptr), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("abc"));
}

TEST(CurrentMessage, InnermostDispatchIsCurrent)
{
    EXPECT_EQ(CMacCurrentMessage::Get(), nullptr);
    tagMSG outer;
    outer.message = WM_COMMAND;
    tagMSG inner;
    inner.message = WM_PAINT;
    {
        CMacCurrentMessage outerMarker(&outer);
        EXPECT_EQ(CMacCurrentMessage::Get(), &outer);
        {
            CMacCurrentMessage innerMarker(&inner);
            EXPECT_EQ(CMacCurrentMessage::Get(), &inner);
        }
        EXPECT_EQ(CMacCurrentMessage::Get(), &outer);
    }
    EXPECT_EQ(CMacCurrentMessage::Get(), nullptr);
    EXPECT_EQ(CMacCurrentMessage::sm_lastCurrentMessage, nullptr);
}

} // namespace
} // namespace qn
