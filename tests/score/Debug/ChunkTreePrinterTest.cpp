// The text dump of a vertical event and the stems and notes below it.
#include "Score/Debug/ChunkTreePrinter.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(ChunkTreeDump, VerticalEventWithRestAndStem)
{
    CVerticalEventChunk event(1);
    auto* rest = new CRestChunk(2, kQuarter, 0);
    rest->SetRecogRect(CRecogRect(0, CRect(5, 6, 15, 26)));
    int voice = 1;
    ASSERT_TRUE(event.InsertStem(rest, voice));
    auto* stem = new CStemChunk(3, kQuarter, 0);
    stem->SetRecogRect(CRecogRect(2, CRect(100, 200, 110, 260)));
    for (int i = 0; i < 2; ++i) {
        auto* note = new CNoteChunk(4 + i, 0x88000, kAccidentalNone);
        note->SetRecogRect(CRecogRect(2, CRect(90 + i, 250, 102 + i, 260)));
        ASSERT_TRUE(stem->InsertNote(note));
    }
    voice = 3;
    ASSERT_TRUE(event.InsertStem(stem, voice));

    EXPECT_EQ(ChunkTreePrinter::PrintToString(&event),
              "vevent chunk: vert\n"
              "  unhandled duration chunk: rest recogRect: [5, 6, 10, 20, 0]\n"
              "  stem chunk: stem recogRect: [100, 200, 10, 60, 2]\n"
              "    note chunk: note recogRect: [90, 250, 12, 10, 2]\n"
              "    note chunk: note recogRect: [91, 250, 12, 10, 2]\n");
}

TEST(ChunkTreeDump, OtherChunksAndEmptyEvents)
{
    CClefChunk clef(1);
    EXPECT_EQ(ChunkTreePrinter::PrintToString(&clef), "unhandled chunk: clef\n");
    CVerticalEventChunk empty(2);
    EXPECT_EQ(ChunkTreePrinter::PrintToString(&empty), "vevent chunk: vert\n");
    CStemChunk noNotes(3, kQuarter, 0);
    EXPECT_EQ(ChunkTreePrinter::PrintToString(&noNotes), "unhandled chunk: stem\n");
    EXPECT_EQ(ChunkTreePrinter::PrintToString(nullptr), "");
    // A stem of no recognition area.
    CVerticalEventChunk event(4);
    int voice = 0;
    ASSERT_TRUE(event.InsertStem(new CStemChunk(5, kQuarter, 0), voice));
    EXPECT_EQ(ChunkTreePrinter::PrintToString(&event),
              "vevent chunk: vert\n  stem chunk: stem recogRect: [0, 0, 0, 0, -1]\n");
}

} // namespace
} // namespace qn
