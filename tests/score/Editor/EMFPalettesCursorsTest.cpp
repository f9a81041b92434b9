// The editor's cursors: every identifier the palettes' cursor choice can
// give names a cursor file of the table, and that file loads with its
// picture and hot spot; the note cursors hold the head at the hot spot.
#include "Score/Editor/EMFPalettes.h"

#include "Mac/MacMFC/GDI/Cursor.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "UIResources/BitmapTable.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cstdint>
#include <string>

namespace qn {
namespace {

CCursor* Load(unsigned int id)
{
    return static_cast<CCursor*>(LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))));
}

std::string PathOf(unsigned int id)
{
    const char* path = g_BitmapList.GetCursorPath(id);
    return path != nullptr ? path : "";
}

TEST(EMFPalettesCursors, EveryCursorTheChoiceCanGiveLoadsItsPicture)
{
    const std::vector<unsigned int> ids = CEMFPalettes::CursorIds();
    // The tools' insertion and deletion forms, the note forms and the
    // cursors of the modes.
    ASSERT_GT(ids.size(), 300u);
    for (unsigned int named : {165u, 212u, 221u, 342u, 343u, 19353u, 20602u, 20603u, 20607u})
        EXPECT_NE(std::find(ids.begin(), ids.end(), named), ids.end()) << named;
    for (unsigned int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_LT(id, 65536u);
        ASSERT_FALSE(PathOf(id).empty());
        CCursor* cursor = Load(id);
        ASSERT_NE(cursor, nullptr);
        const QCursor& shown = cursor->GetQCursor();
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
        const QImage image = shown.pixmap().toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        const QPoint hot = shown.hotSpot();
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << hot.x() << "," << hot.y();
        // A picture with its transparent ground read, not a filled square.
        int inked = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(inked, 20);
        EXPECT_LT(inked, 32 * 32 - 100);
    }
}

TEST(EMFPalettesCursors, TheNoteCursorsHoldTheHeadAtTheHotSpot)
{
    int checked = 0;
    for (unsigned int note = 16400; note <= 16408; ++note) {
        for (uint32_t mode : {CEMFPalettes::kModeInsert, CEMFPalettes::kModeDelete,
                              CEMFPalettes::kModeInsert | CEMFPalettes::kModeFlipCursor}) {
            for (unsigned int beam : {0u, 16410u, 16411u, 16412u}) {
                const unsigned int id = CEMFPalettes::ChooseCursorId(note, mode, beam, false, false, false);
                SCOPED_TRACE(id);
                CCursor* cursor = Load(id);
                ASSERT_NE(cursor, nullptr);
                const QImage image = cursor->GetQCursor().pixmap().toImage();
                const QPoint hot = cursor->GetQCursor().hotSpot();
                ASSERT_FALSE(image.isNull());
                // Ink, not the white rim: the middle of the head (the
                // hollow heads' middle is their ring's inside, so look
                // around it).
                bool dark = false;
                for (int dy = -2; dy <= 2 && !dark; ++dy)
                    for (int dx = -2; dx <= 2 && !dark; ++dx) {
                        const QRgb pixel = image.pixel(hot.x() + dx, hot.y() + dy);
                        dark = qAlpha(pixel) > 200 && qGray(pixel) < 100;
                    }
                EXPECT_TRUE(dark);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 9 * 3 * 4);
}

TEST(EMFPalettesCursors, FileNamesOfTheTable)
{
    const struct
    {
        unsigned int id;
        const char* path;
    } cases[] = {
        {16403, ":/cursors/palettes/1NN004_ins.cur"},  {16915, ":/cursors/palettes/1NN004_del.cur"},
        {18451, ":/cursors/palettes/5NN004_ins.cur"},  {17172, ":/cursors/palettes/2NN008_ins.cur"},
        {16400, ":/cursors/palettes/1NN000_ins.cur"},  {16912, ":/cursors/palettes/1NN000_del.cur"},
        {17236, ":/cursors/palettes/3NN008_ins.cur"},  {17748, ":/cursors/palettes/3NN008_del.cur"},
        {18450, ":/cursors/palettes/5NN002_ins.cur"},  {19349, ":/cursors/palettes/8NN016_ins.cur"},
        {16456, ":/cursors/palettes/1BSIMPL_ins.cur"}, {16968, ":/cursors/palettes/1BSIMPL_del.cur"},
        {16529, ":/cursors/palettes/1EText_ins.cur"},  {16577, ":/cursors/palettes/1EText_ins.cur"},
        {16833, ":/cursors/palettes/1EText_ins.cur"},  {17089, ":/cursors/palettes/1EText_del.cur"},
        {16558, ":/cursors/palettes/id_ins1__ins.cur"}, {17070, ":/cursors/palettes/1Dfp_del.cur"},
        {16576, ":/cursors/palettes/ProgramChange_insUP.cur"}, {17088, ":/cursors/palettes/ProgramChange_delUP.cur"},
        {20022, ":/cursors/palettes/ProgramChange_delDOWN.cur"}, {20001, ":/cursors/palettes/1ECIRC_A_del.cur"},
        {20011, ":/cursors/palettes/1ecirc_a_ins.cur"}, {165, ":/cursors/palettes/Paste.cur"},
        {212, ":/cursors/palettes/Shape.cur"},         {221, ":/cursors/palettes/GRCT.cur"},
        {342, ":/cursors/palettes/hand1.cur"},         {343, ":/cursors/palettes/hand2.cur"},
        {19353, ":/cursors/palettes/SelBmp.cur"},      {20602, ":/cursors/palettes/DelAny.cur"},
        {20603, ":/cursors/palettes/Zoom.cur"},        {20607, ":/cursors/palettes/HidSym.cur"},
        {292, ":/cursors/palettes/cursor1.cur"},       {1024, ":/cursors/palettes/BUT_D.cur"},
        {219, ":/cursors/palettes/PBSelect.cur"},      {20601, ":/cursors/palettes/SArrows.cur"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathOf(c.id), c.path) << c.id;
    // No rows: the stem-down forms have no deletion cursors, and the text
    // tool's third insertion identifier has no deletion one.
    for (unsigned int none : {17345u, 20000u, 18962u, 19732u, 16410u, 16922u, 16421u})
        EXPECT_EQ(PathOf(none), "") << none;
    // The two rows without a picture load no cursor.
    for (unsigned int noImage : {219u, 20601u}) {
        CCursor* cursor = Load(noImage);
        EXPECT_TRUE(cursor == nullptr || cursor->GetQCursor().pixmap().isNull()) << noImage;
    }
}

TEST(EMFPalettesCursors, TheChosenToolShowsItsOwnCursorNotTheArrow)
{
    CEMFPalettes& palettes = *CEMFPalettes::GetInstance();
    palettes.Reset();
    CCursor* arrow = Load(CEMFPalettes::kArrowCursor);
    const struct
    {
        std::vector<unsigned int> tools;
        uint32_t mode;
        unsigned int id;
    } cases[] = {
        {{16403}, CEMFPalettes::kModeInsert, 16403},
        {{16404, 16411}, CEMFPalettes::kModeDelete, 16404 + 512 + 832},
        {{16405, 16412}, CEMFPalettes::kModeInsert | CEMFPalettes::kModeFlipCursor, 19349},
        {{16558}, CEMFPalettes::kModeInsert, 16558},
        {{16577}, CEMFPalettes::kModeDelete, 17089},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        palettes.Reset();
        for (unsigned int tool : c.tools)
            palettes.UpdateCommandsState(tool);
        palettes.Flags(0xFFFFFFFFu, c.mode);
        palettes.RedrawCursor(false, false, false);
        EXPECT_EQ(palettes.GetCursorId(), c.id);
        EXPECT_EQ(palettes.GetCurrentCursor(), Load(c.id));
        EXPECT_NE(palettes.GetCurrentCursor(), static_cast<void*>(arrow));
    }
    palettes.Reset();
}

} // namespace
} // namespace qn
