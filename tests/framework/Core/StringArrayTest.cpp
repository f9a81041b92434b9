#include "Mac/MacMFC/Core/StringArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

std::vector<std::string> Texts(const CStringArray& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetSize(); ++i)
        texts.push_back(array[i].ToStdString());
    return texts;
}

using Strings = std::vector<std::string>;

void Fill(CStringArray& array, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        array.Add(text);
}

bool IsSharedEmpty(const CString& s)
{
    return s.GetData() == AfxGetEmptyString().GetData();
}

TEST(StringArraySize, NewArrayHasNoStorage)
{
    const CStringArray array;
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_EQ(array.GetAllocSize(), 0);
    EXPECT_EQ(array.GetGrowBy(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(StringArraySize, FirstStorageIsExact)
{
    CStringArray array;
    array.SetSize(3);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.GetAllocSize(), 3);
    EXPECT_EQ(array.GetUpperBound(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsSharedEmpty(array[i]));
}

TEST(StringArraySize, GrowthSteps)
{
    struct Case
    {
        int from;       // size and capacity before
        int to;
        int growBy;
        int capacity;   // after
    };
    const Case cases[] = {
        {10, 11, -1, 14},        // below 32: by 4
        {31, 32, -1, 35},
        {32, 33, -1, 36},        // 32 / 8
        {40, 41, -1, 45},        // 40 / 8
        {8199, 8200, -1, 9223},  // 8199 / 8
        {8200, 8201, -1, 9224},  // above 8199: by 1024
        {9000, 9001, -1, 10024},
        {5, 100, -1, 100},       // a larger request wins over the step
        {10, 11, 100, 110},      // an explicit grow-by
        {10, 11, 0, 14},         // 0: automatic again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " by " + std::to_string(c.growBy));
        CStringArray array;
        array.SetSize(c.from);
        ASSERT_EQ(array.GetAllocSize(), c.from);
        array.SetSize(c.to, c.growBy);
        EXPECT_EQ(array.GetSize(), c.to);
        EXPECT_EQ(array.GetAllocSize(), c.capacity);
        EXPECT_TRUE(IsSharedEmpty(array[c.to - 1]));
    }
}

TEST(StringArraySize, GrowByIsKeptUntilChanged)
{
    CStringArray array;
    array.SetSize(0, 7);
    EXPECT_EQ(array.GetGrowBy(), 7);
    array.SetSize(2);
    array.SetSize(3, -1);
    EXPECT_EQ(array.GetGrowBy(), 7);
    EXPECT_EQ(array.GetAllocSize(), 9);
}

TEST(StringArraySize, ShrinkingReleasesStringsAndKeepsStorage)
{
    const CString kept("kept");
    CStringArray array;
    Fill(array, {"a", "b"});
    array.Add(kept);
    array.Add(kept);
    EXPECT_EQ(kept.GetData()->nRefs, 3);
    const int capacity = array.GetAllocSize();

    array.SetSize(2);
    EXPECT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array.GetAllocSize(), capacity);
    EXPECT_EQ(kept.GetData()->nRefs, 1);

    array.SetSize(4);
    EXPECT_TRUE(IsSharedEmpty(array[2])) << "slots used before come back empty";
    EXPECT_TRUE(IsSharedEmpty(array[3]));
    EXPECT_EQ(Texts(array), (Strings{"a", "b", "", ""}));
}

TEST(StringArraySize, SizeZeroFreesTheStorage)
{
    const CString kept("kept");
    CStringArray array;
    array.Add(kept);
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetAllocSize(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(kept.GetData()->nRefs, 1);
}

TEST(StringArraySize, GrowingMovesStringsWithoutCopyingText)
{
    CStringArray array;
    array.SetSize(1);
    array[0] = "text";
    CStringData* buffer = array[0].GetData();
    array[0].LockBuffer();
    const CString* storage = array.GetData();

    array.SetSize(2);
    ASSERT_NE(array.GetData(), storage);
    EXPECT_EQ(array[0].GetData(), buffer);
    EXPECT_EQ(buffer->nRefs, -1) << "a locked string stays locked";
    EXPECT_STREQ(array[0], "text");
    array[0].UnlockBuffer();
}

TEST(StringArraySize, FreeExtra)
{
    CStringArray array;
    Fill(array, {"a", "b", "c", "d", "e"});
    EXPECT_EQ(array.GetAllocSize(), 5);
    array.SetSize(2);
    array.FreeExtra();
    EXPECT_EQ(array.GetAllocSize(), 2);
    EXPECT_EQ(Texts(array), (Strings{"a", "b"}));

    array.SetSize(0);
    array.SetSize(3);
    array.RemoveAt(0, 3);
    array.FreeExtra();
    EXPECT_EQ(array.GetAllocSize(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
}

// ---------------------------------------------------------------------------

TEST(StringArrayElements, AccessAndAssignment)
{
    CStringArray array;
    array.SetSize(2);
    array.SetAt(0, "zero");
    array.SetAt(1, CString("one"));
    EXPECT_STREQ(array.GetAt(0), "zero");
    EXPECT_STREQ(array.ElementAt(1), "one");
    array.ElementAt(1) += "!";
    array[0] = "0";
    EXPECT_EQ(Texts(array), (Strings{"0", "one!"}));
    EXPECT_EQ(array.GetData()[1].GetLength(), 4);
}

TEST(StringArrayElements, SetAtGrowAndAdd)
{
    CStringArray array;
    array.SetAtGrow(2, "c");
    EXPECT_EQ(Texts(array), (Strings{"", "", "c"}));
    array.SetAtGrow(0, CString("a"));
    EXPECT_EQ(array.Add("d"), 3);
    EXPECT_EQ(array.Add(CString("e")), 4);
    EXPECT_EQ(Texts(array), (Strings{"a", "", "c", "d", "e"}));
}

TEST(StringArrayElements, AddingOneOfItsOwnStrings)
{
    CStringArray array;
    array.Add("first");
    for (int i = 0; i < 40; ++i)
        array.Add(array[0]);  // the storage moves while the argument is read
    EXPECT_EQ(array.GetSize(), 41);
    for (int i = 0; i < array.GetSize(); ++i)
        EXPECT_STREQ(array[i], "first");
    EXPECT_EQ(array[40].GetData(), array[0].GetData()) << "copies share the buffer";
}

TEST(StringArrayElements, InsertAt)
{
    struct Case
    {
        const char* what;
        int index;
        int count;
        Strings result;
    };
    const Case cases[] = {
        {"at the front", 0, 1, {"x", "a", "b", "c"}},
        {"in the middle, twice", 1, 2, {"a", "x", "x", "b", "c"}},
        {"at the end", 3, 1, {"a", "b", "c", "x"}},
        {"past the end", 5, 2, {"a", "b", "c", "", "", "x", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStringArray byText;
        Fill(byText, {"a", "b", "c"});
        byText.InsertAt(c.index, "x", c.count);
        EXPECT_EQ(Texts(byText), c.result);

        CStringArray byString;
        Fill(byString, {"a", "b", "c"});
        byString.InsertAt(c.index, CString("x"), c.count);
        EXPECT_EQ(Texts(byString), c.result);
    }
}

TEST(StringArrayElements, InsertOneOfItsOwnStrings)
{
    CStringArray array;
    Fill(array, {"a", "b", "c"});
    array.InsertAt(0, array[2], 2);
    EXPECT_EQ(Texts(array), (Strings{"c", "c", "a", "b", "c"}));
}

TEST(StringArrayElements, InsertArray)
{
    CStringArray array;
    Fill(array, {"a", "d"});
    CStringArray middle;
    Fill(middle, {"b", "c"});
    array.InsertAt(1, &middle);
    EXPECT_EQ(Texts(array), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(array[1].GetData(), middle[0].GetData());

    const CStringArray empty;
    array.InsertAt(1, &empty);
    EXPECT_EQ(array.GetSize(), 4);

    array.InsertAt(6, &middle);
    EXPECT_EQ(Texts(array), (Strings{"a", "b", "c", "d", "", "", "b", "c"}));

    CStringArray self;
    Fill(self, {"x", "y"});
    self.InsertAt(1, &self);
    EXPECT_EQ(Texts(self), (Strings{"x", "x", "y", "y"}));
}

TEST(StringArrayElements, RemoveAt)
{
    const CString kept("kept");
    CStringArray array;
    Fill(array, {"a", "b"});
    array.Add(kept);
    Fill(array, {"d", "e"});

    array.RemoveAt(2);
    EXPECT_EQ(Texts(array), (Strings{"a", "b", "d", "e"}));
    EXPECT_EQ(kept.GetData()->nRefs, 1);

    array.RemoveAt(0, 2);
    EXPECT_EQ(Texts(array), (Strings{"d", "e"}));
    array.RemoveAt(1, 5);
    EXPECT_EQ(Texts(array), (Strings{"d"}));
    array.RemoveAt(3);
    array.RemoveAt(-1);
    EXPECT_EQ(Texts(array), (Strings{"d"}));
}

TEST(StringArrayElements, AppendAndCopy)
{
    CStringArray array;
    Fill(array, {"a"});
    CStringArray more;
    Fill(more, {"b", "c"});
    EXPECT_EQ(array.Append(more), 1);
    EXPECT_EQ(Texts(array), (Strings{"a", "b", "c"}));
    EXPECT_EQ(array[2].GetData(), more[1].GetData());

    EXPECT_EQ(array.Append(array), 3);
    EXPECT_EQ(Texts(array), (Strings{"a", "b", "c", "a", "b", "c"}));

    CStringArray copy;
    Fill(copy, {"old", "old", "old", "old", "old", "old", "old"});
    copy.Copy(more);
    EXPECT_EQ(Texts(copy), (Strings{"b", "c"}));
    copy.Copy(copy);
    EXPECT_EQ(Texts(copy), (Strings{"b", "c"}));
}

TEST(StringArrayElements, DestructorReleasesTheStrings)
{
    const CString kept("kept");
    {
        CStringArray array;
        array.Add(kept);
        array.Add(kept);
        EXPECT_EQ(kept.GetData()->nRefs, 3);
    }
    EXPECT_EQ(kept.GetData()->nRefs, 1);
}

TEST(StringArrayClass, RunTimeClassAndDynamicCreation)
{
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CStringArray)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(CStringArray));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(static_cast<CStringArray*>(created.get())->GetSize(), 0);
    EXPECT_EQ(RUNTIME_CLASS(CStringArray)->m_wSchema, 0u);
}

} // namespace
} // namespace qn
