// The settings new spanning symbols read: defaults without a settings
// owner, the owner's values in range, and reads from several threads.
#include "../Chunks/ChunkTestSupport.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Spanning/SpanningSettings.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qn {
namespace {

TEST(SpanningSettings, WithoutAnOwnerEveryReaderAnswersItsDefault)
{
    IPropertiesOwner* former = CGProperties::getInstance();
    CGProperties::getInstance() = nullptr;
    for (const SpanningSettingRow& row : kSpanningSettings)
        EXPECT_EQ(GetSpanningSetting(row.id), row.fallback) << row.id;
    int begin = 0;
    int end = 0;
    ASSERT_TRUE(GetDefaultCrescendoPermill(1, begin, end));
    EXPECT_EQ(begin, 700);
    EXPECT_EQ(end, 1300);
    ASSERT_TRUE(GetDefaultCrescendoPermill(2, begin, end));
    EXPECT_EQ(begin, 1300);
    EXPECT_EQ(end, 700);
    EXPECT_FALSE(GetDefaultCrescendoPermill(3, begin, end));
    EXPECT_EQ(GetDefaultSlurExtension(), 25);
    EXPECT_EQ(GetDefaultTrillSpeed(), 8);
    EXPECT_EQ(GetSpanningSetting(4711), 0);
    CGProperties::getInstance() = former;
}

TEST(SpanningSettings, TheOwnersValuesInRangeAndFromSeveralThreads)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(kCrescendoBeginSetting, false, 60);
    owner.CreateItem_int(kCrescendoEndSetting, false, 140);
    owner.CreateItem_int(kDecrescendoBeginSetting, false, 500);  // out of range: the default
    owner.CreateItem_bool(kDecrescendoEndSetting, false, true);  // of the wrong type: the default
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(kSlurExtensionSetting, false, 0x80 | 30);
    owner.CreateItem_int(kTrillSpeedSetting, false, 12);
    test::ScopedGlobalOwner global(&owner);
    int begin = 0;
    int end = 0;
    ASSERT_TRUE(GetDefaultCrescendoPermill(1, begin, end));
    EXPECT_EQ(begin, 600);
    EXPECT_EQ(end, 1400);
    ASSERT_TRUE(GetDefaultCrescendoPermill(2, begin, end));
    EXPECT_EQ(begin, 1300);
    EXPECT_EQ(end, 700);
    EXPECT_EQ(GetDefaultSlurExtension(), 0x80 | 30);
    // Recognition workers build symbols on their own threads.
    std::vector<int> speeds(4, 0);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < speeds.size(); ++i)
        workers.emplace_back([&speeds, i] {
            for (int n = 0; n < 200; ++n)
                speeds[i] = GetDefaultTrillSpeed();
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(speeds, std::vector<int>(4, 12));
}

} // namespace
} // namespace qn
