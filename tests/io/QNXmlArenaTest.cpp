// The memory of XML trees: a tree's nodes are carved from blocks and let go
// of all at once; the blocks of a reading go back to its store and serve the
// next trees; the strings that come again share one buffer.
#include "IO/XML/QNXmlArena.h"
#include "IO/XML/QNXmlDocument.h"
#include "IO/XML/QNXmlStream.h"
#include "Mac/MacMFC/Core/String.h"

#include "../support/GeneratedMusicXML.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using Step = CQNXmlStream::Step;

// The strings sharing the buffer.
int Refs(const CString& text)
{
    return text.GetData()->nRefs;
}

TEST(QNXmlArena, RoomIsAlignedAndBlocksGoBackToTheirStoreUpToItsBound)
{
    auto store = std::make_shared<CQNXmlBlockStore>();
    {
        CQNXmlArena arena(store);
        std::vector<char*> taken;
        // Sizes that do not fill a block evenly, a whole block's worth and
        // more: every room is aligned and apart from the others.
        for (const std::size_t bytes : {std::size_t{1}, std::size_t{24}, std::size_t{100}, CQNXmlArena::kMaxAllocation,
                                        std::size_t{7}, CQNXmlArena::kMaxAllocation, std::size_t{300}}) {
            char* room = static_cast<char*>(arena.Allocate(bytes));
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % CQNXmlArena::kAlignment, 0u) << bytes;
            for (std::size_t i = 0; i < bytes; ++i)
                room[i] = static_cast<char>(bytes);
            taken.push_back(room);
        }
        // 1, 24 and 100 bytes in the first block; each largest room, and
        // what no longer fits beside one, in a block of its own.
        EXPECT_EQ(arena.GetBlockCount(), 5u);
        EXPECT_EQ(taken[0][0], 1);
        EXPECT_EQ(taken[2][99], 100);
        EXPECT_THROW(arena.Allocate(CQNXmlArena::kMaxAllocation + 1), std::bad_alloc);
        arena.Clear();
        EXPECT_EQ(arena.GetBlockCount(), 0u);
        EXPECT_EQ(store->GetKeptCount(), 5u);
        // The kept blocks serve again before any new one is made.
        arena.Allocate(CQNXmlArena::kMaxAllocation);
        arena.Allocate(CQNXmlArena::kMaxAllocation);
        EXPECT_EQ(store->GetMadeCount(), 5u);
        EXPECT_EQ(store->GetKeptCount(), 3u);
    }
    EXPECT_EQ(store->GetKeptCount(), 5u) << "an arena that goes gives its blocks back";

    // No more than the bound is kept; the rest goes back to the heap.
    {
        CQNXmlArena big(store);
        for (std::size_t i = 0; i < CQNXmlBlockStore::kMaxKept + 10; ++i)
            big.Allocate(CQNXmlArena::kMaxAllocation);
    }
    EXPECT_EQ(store->GetKeptCount(), CQNXmlBlockStore::kMaxKept);
    EXPECT_EQ(store->GetMadeCount(), CQNXmlBlockStore::kMaxKept + 10);

    // Without a store the blocks come from the heap and go back to it.
    CQNXmlArena alone;
    alone.Allocate(10);
    EXPECT_EQ(alone.GetBlockCount(), 1u);
}

TEST(QNXmlArena, ADocumentsNodesLetGoOfTheirStringsWhenItIsCleared)
{
    const CString name("a name longer than any short string");
    const CString value("a value");
    ASSERT_EQ(Refs(name), 1);
    {
        CQNXmlDocument document;
        CQNXmlElement* root = document.NewElement(nullptr, name);
        for (int i = 0; i < 2000; ++i) {
            CQNXmlElement* child = document.NewElement(root, name);
            document.NewAttribute(child, name, value);
        }
        EXPECT_EQ(document.GetNodeCount(), 4001);
        EXPECT_EQ(root->m_nChildCount, 2000);
        EXPECT_GT(document.GetBlockCount(), 1u);
        EXPECT_EQ(Refs(name), 4002);
        EXPECT_EQ(Refs(value), 2001);
        document.Clear();
        EXPECT_EQ(Refs(name), 1);
        EXPECT_EQ(document.GetNodeCount(), 0);
        EXPECT_EQ(document.GetBlockCount(), 0u);
        document.NewElement(nullptr, value);
        EXPECT_EQ(Refs(value), 2);
    }
    EXPECT_EQ(Refs(value), 1) << "the document that goes lets go of its nodes";
}

// A long file read a measure at a time: every measure's tree takes its nodes
// from the blocks the trees before it gave back, so the reading makes the
// blocks of the measures that wait at once (those of one parser block) and
// no more after them.
TEST(QNXmlArena, ALongFilesMeasuresReuseTheBlocksOfTheMeasuresBefore)
{
    const std::string xml = test::PianoPiece(400);
    CQNXmlStream stream({CString("part")});
    stream.OpenBytes(xml.data(), static_cast<long long>(xml.size()));
    int measures = 0;
    std::size_t largest = 0;
    std::size_t madeEarly = 0;
    for (Step step = stream.Next(); step != Step::Done && step != Step::Failed; step = stream.Next()) {
        if (step == Step::Whole && stream.GetDepth() == 2) {
            ++measures;
            largest = std::max(largest, stream.GetElement()->m_pDocument->GetBlockCount());
            if (measures == 100)
                madeEarly = stream.GetBlockStore().GetMadeCount();
        }
    }
    ASSERT_EQ(measures, 400);
    ASSERT_GT(largest, 0u);
    ASSERT_GT(madeEarly, 0u);
    EXPECT_LE(stream.GetBlockStore().GetMadeCount(), madeEarly + 2 * largest);
    EXPECT_LT(stream.GetBlockStore().GetMadeCount(), static_cast<std::size_t>(measures) / 4);
}

// The names, texts and values that come again share one buffer each; a
// change to one copy leaves the others as they were.
TEST(QNXmlArena, RepeatedNamesTextsAndValuesShareOneBuffer)
{
    const std::string xml = "<r><n a=\"up\">C</n><n a=\"up\">C</n><long>" + std::string(40, 'x') + "</long><long>" +
                            std::string(40, 'x') + "</long></r>";
    CQNXmlDocument document;
    ASSERT_TRUE(document.ParseBytes(xml.data(), static_cast<long long>(xml.size())));
    const CQNXmlElement* first = document.m_pRoot->m_pFirstChild;
    ASSERT_NE(first, nullptr);
    const CQNXmlElement* second = first->m_pNextSibling;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_strName.GetString(), second->m_strName.GetString());
    EXPECT_EQ(first->m_strText.GetString(), second->m_strText.GetString());
    EXPECT_EQ(first->m_pFirstAttribute->m_strName.GetString(), second->m_pFirstAttribute->m_strName.GetString());
    EXPECT_EQ(first->m_pFirstAttribute->m_strValue.GetString(), second->m_pFirstAttribute->m_strValue.GetString());
    // A long text is the file's, each its own.
    const CQNXmlElement* longOne = second->m_pNextSibling;
    ASSERT_NE(longOne, nullptr);
    ASSERT_NE(longOne->m_pNextSibling, nullptr);
    EXPECT_EQ(longOne->m_strText, longOne->m_pNextSibling->m_strText);
    EXPECT_NE(longOne->m_strText.GetString(), longOne->m_pNextSibling->m_strText.GetString());

    CString changed = first->m_strText;
    changed += "#";
    changed.MakeLower();
    EXPECT_STREQ(changed.GetString(), "c#");
    EXPECT_STREQ(first->m_strText.GetString(), "C");
    EXPECT_STREQ(second->m_strText.GetString(), "C");
    CString written = second->m_strText;
    written.GetBuffer(4)[0] = 'D';
    written.ReleaseBuffer(1);
    EXPECT_STREQ(written.GetString(), "D");
    EXPECT_STREQ(first->m_strText.GetString(), "C");
}

} // namespace
} // namespace qn
