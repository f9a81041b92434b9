// The base of every score object: its flags, its pending identifiers with
// the connection they lead to, and the link to its MIDI twin; and the
// recognition area objects keep.
#include "EnfTestSupport.h"
#include "Score/Structure/RecogRect.h"
#include "Score/ScoreObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

// Takes pending identifiers as given and records what it is offered.
class Recorder : public CScoreObject
{
public:
    Recorder(std::vector<std::vector<unsigned>> rows) : CScoreObject(0x74657374, 1)
    {
        PrepareLoadRows(rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (unsigned id : rows[row])
                PendingIDs()[row].push_back(id);
    }
    void ConnectSelfTo(CScoreObject* object) override { offered.push_back(object->GetID()); }

    std::vector<uint32_t> offered;
};

TEST(ScoreObject, SelectedToCopyClearsAMarkWhenNotSelected)
{
    CScoreObject object(0x636C6566, 3);
    object.ToCopy(true);
    EXPECT_FALSE(object.SelectedToCopy());
    EXPECT_FALSE(object.IsToCopy());
    object.Select();
    object.Highlight();
    EXPECT_TRUE(object.SelectedToCopy());
    EXPECT_TRUE(object.IsHighlighted());
    object.Unselect();
    object.Unhighlight();
    EXPECT_FALSE(object.IsSelected());
    EXPECT_FALSE(object.IsHighlighted());
}

TEST(ScoreObject, ConnectSelfOffersEveryKnownIdentifierRowByRowAndSkipsTheRest)
{
    CScoreObject a(0x636C6566, 10), b(0x636C6566, 20), c(0x636C6566, 30);
    const CScoreObject::IDMap map = {{10, &a}, {20, &b}, {30, &c}};
    Recorder recorder({{30, 99, 10}, {}, {20, 30}});
    recorder.ConnectSelf(map);
    EXPECT_EQ(recorder.offered, (std::vector<uint32_t>{30, 10, 20, 30}));
    EXPECT_TRUE(recorder.IsOnList(0, 99));
    EXPECT_FALSE(recorder.IsOnList(1, 99));
    EXPECT_FALSE(recorder.IsOnList(3, 10));
    EXPECT_FALSE(recorder.IsOnList(-1, 10));
}

TEST(ScoreSyncObject, LinksBothSidesAndDestroyingEitherSideClearsThePartner)
{
    CTwinObject first, second;
    {
        CScoreObject object(0x6D656173, 1);
        first.SetCorrespondingScoreObject(&object);
        EXPECT_EQ(object.GetCorrespondingMidiObject(), &first);
        // A new twin detaches the old one on both sides.
        object.SetCorrespondingMidiObject(&second);
        EXPECT_EQ(first.GetCorrespondingScoreObject(), nullptr);
        EXPECT_EQ(second.GetCorrespondingScoreObject(), &object);
    }
    EXPECT_EQ(second.GetCorrespondingScoreObject(), nullptr);

    CScoreObject object(0x6D656173, 2);
    {
        CTwinObject twin;
        object.SetCorrespondingMidiObject(&twin);
        EXPECT_EQ(object.DetachCorrespondingMidiObject(), &twin);
        EXPECT_EQ(twin.GetCorrespondingScoreObject(), nullptr);
        twin.SetCorrespondingScoreObject(&object);
    }
    EXPECT_EQ(object.GetCorrespondingMidiObject(), nullptr);
}

TEST(RecogRect, UnionOfAreasOnTwoPagesIsTheBoundingRectangleOnTheFirstPage)
{
    CRecogRect area(2, CRect(10, 20, 30, 40));
    area.Union(CRecogRect(5, CRect(0, 25, 35, 30)));
    EXPECT_EQ(area, CRecogRect(2, CRect(0, 20, 35, 40)));
    area.Union(CRecogRect());
    EXPECT_EQ(area, CRecogRect(2, CRect(0, 20, 35, 40)));
    CRecogRect none;
    none.Union(area);
    EXPECT_EQ(none, area);
}

TEST(RecogRect, IsStoredAsPageThenLeftRightTopBottom)
{
    const std::vector<char> stored = Concat({U16(3), I32(-1), I32(30), I32(20), I32(40)});  // 18 bytes
    CENFSaver saver{CString()};
    CRecogRect(3, CRect(-1, 20, 30, 40)).Save(saver);
    EXPECT_EQ(WrittenBytes(saver), stored);

    CENFLoader loader(stored, nullptr);
    CRecogRect read;
    read.Load(loader);
    EXPECT_EQ(read, CRecogRect(3, CRect(-1, 20, 30, 40)));

    CENFSaver noneSaver{CString()};
    CRecogRect().Save(noneSaver);
    EXPECT_EQ(noneSaver.GetLength(), 2);
    // The page is sign-extended: 0xFFFF reads as -1.
    CENFLoader noneLoader(U16(0xFFFF), nullptr);
    CRecogRect none(4, CRect(1, 2, 3, 4));
    none.Load(noneLoader);
    EXPECT_EQ(none, CRecogRect());
    EXPECT_TRUE(noneLoader.IsAtEnd());
}

// The area of one of many notes or stems: a block of its own only while it
// is anything but the default area, stored and read as the area itself.
TEST(RecogRect, ARareAreaIsHeldOnlyWhileItIsSet)
{
    CRareRecogRect rare;
    EXPECT_FALSE(rare.IsHeld());
    EXPECT_EQ(rare.Get(), CRecogRect());
    rare.Set(CRecogRect());
    EXPECT_FALSE(rare.IsHeld()) << "the default area takes no block";
    rare.Set(CRecogRect(-1, CRect(1, 2, 3, 4)));
    EXPECT_TRUE(rare.IsHeld()) << "no page, but a rectangle: not the default";
    EXPECT_EQ(rare.Get(), CRecogRect(-1, CRect(1, 2, 3, 4)));
    rare.Set(CRecogRect(2, CRect(10, 20, 30, 40)));
    EXPECT_EQ(rare.Get(), CRecogRect(2, CRect(10, 20, 30, 40)));
    rare.Set(rare.Get());
    EXPECT_EQ(rare.Get(), CRecogRect(2, CRect(10, 20, 30, 40))) << "set from itself";

    CENFSaver saver{CString()};
    rare.Save(saver);
    CENFSaver plain{CString()};
    CRecogRect(2, CRect(10, 20, 30, 40)).Save(plain);
    EXPECT_EQ(WrittenBytes(saver), WrittenBytes(plain));

    CENFLoader noneLoader(U16(0xFFFF), nullptr);
    rare.Load(noneLoader);
    EXPECT_FALSE(rare.IsHeld()) << "an area stored without a page lets go of the block";
    EXPECT_EQ(rare.Get(), CRecogRect());
    const std::vector<char> bytes = WrittenBytes(plain);
    CENFLoader loader(bytes, nullptr);
    rare.Load(loader);
    EXPECT_TRUE(rare.IsHeld());
    EXPECT_EQ(rare.Get(), CRecogRect(2, CRect(10, 20, 30, 40)));
}

} // namespace
} // namespace qn
