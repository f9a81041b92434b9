// The property generator: declarations into pages, groups and items, and the
// control descriptions of each item.
#include "../PropertiesTestSupport.h"

#include "Mac/MacMFC/Properties/PMGenerator.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/PropertiesPage.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"

#include <gtest/gtest.h>

#include <functional>

namespace qn {
namespace {

constexpr unsigned int kAppTitleId = 128;

const SWndDescr& OnlyControl(const CPropertiesManager& set, unsigned int id)
{
    const CPropertyItem* item = set.GetItem(id);
    EXPECT_NE(item, nullptr);
    EXPECT_EQ(item->GetControls().size(), 1u);
    return *item->GetControls().front();
}

std::list<CString> GeneratedTexts(std::initializer_list<const char*> texts)
{
    return std::list<CString>(texts.begin(), texts.end());
}

TEST(PropertyGenerator, ControlWithoutACurrentItemIsIgnored)
{
    CPropertiesManager set(false);
    CPMGenerator generator;
    generator.SetPM(&set);
    generator.CreatePage("Page");
    generator.CreateGroup("Group", CRect(0, 0, 10, 10));
    generator.ItemCheck("Orphan", CRect(0, 0, 5, 5), 1);
    EXPECT_EQ(generator.GetCurrentItem(), nullptr);
    generator.CreateItem_bool(1, false, false);
    EXPECT_TRUE(set.GetItem(1)->GetControls().empty());

    // Pointing the generator at a set starts afresh.
    generator.ItemCheck("Bound", CRect(0, 0, 5, 5), 1);
    generator.SetPM(&set);
    generator.ItemCheck("Orphan", CRect(0, 0, 5, 5), 1);
    EXPECT_EQ(set.GetItem(1)->GetControls().size(), 1u);
}

TEST(PropertyGenerator, PagesAndGroupsAreKeyedByDeclarationOrder)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(true);
    owner.SetPropertiesDialogCaption("Preferences");
    unsigned int id = 100;
    for (int page = 0; page < 3; ++page) {
        owner.CreatePage(200 + page);
        for (int group = 0; group < 2; ++group) {
            owner.CreateGroup(CString("group"), CRect(0, 0, 100, 50));
            owner.CreateItem_int(id, false, 0);
            owner.ItemSpin(CRect(0, 0, 20, 10), 1, 0, 10);
            ++id;
        }
    }
    const CPropertiesManager& set = *owner.GetPropertiesManager();
    EXPECT_STREQ(set.GetDialogCaption(), "Preferences");
    ASSERT_EQ(set.GetPages().size(), 3u);
    unsigned int expectedGroup = 0;
    id = 100;
    for (const auto& [ordinal, page] : set.GetPages()) {
        EXPECT_EQ(page->GetTitleID(), 200 + ordinal);
        EXPECT_EQ(page->GetManager(), &set);
        for (const auto& [key, group] : page->GetGroups()) {
            EXPECT_EQ(key, expectedGroup++);
            EXPECT_EQ(group->GetPage(), page.get());
            ASSERT_EQ(group->GetItems().size(), 1u);
            const CPropertyItem* item = group->GetItems().begin()->second;
            EXPECT_EQ(item->GetID(), id);
            EXPECT_EQ(item->GetGroup(), group.get());
            EXPECT_EQ(item->GetControls().front()->pageOrdinal, static_cast<int>(ordinal));
            ++id;
        }
    }
    EXPECT_EQ(expectedGroup, 6u);
}

TEST(PropertyGenerator, HiddenItemsBelongToNoGroup)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreatePage("Page");
    owner.CreateGroup("Group", CRect(0, 0, 1, 1));
    owner.CreateItem_int(1, false, 0);
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(2, false, 0);
    EXPECT_EQ(owner.GetHiddenPropertiesManager()->GetItem(2)->GetGroup(), nullptr);
    EXPECT_TRUE(owner.GetHiddenPropertiesManager()->GetPages().empty());
    EXPECT_EQ(owner.GetPropertiesManager()->GetItem(2), nullptr);
}

TEST(PropertyGenerator, DeclarationsWithoutASetOrPageBelongNowhere)
{
    CPMGenerator generator;
    generator.CreatePage("Lost");
    generator.CreateGroup("Lost", CRect(0, 0, 1, 1));
    generator.CreateItem_int(1, false, 5);
    generator.ItemCheck("Lost", CRect(0, 0, 1, 1), 1);
    ASSERT_NE(generator.GetCurrentItem(), nullptr);
    EXPECT_EQ(generator.GetCurrentItem()->GetControls().size(), 1u);

    CPropertiesManager set(false);
    generator.SetPM(&set);
    generator.CreateGroup("No page", CRect(0, 0, 1, 1));
    EXPECT_EQ(generator.GetCurrentGroup()->GetPage(), nullptr);
    generator.CreateItem_int(2, false, 5);
    EXPECT_EQ(set.GetItem(2)->GetGroup(), generator.GetCurrentGroup());
    EXPECT_TRUE(set.GetPages().empty());
}

TEST(PropertyGenerator, RadioButtonsTakeTheItemsIdentifierPlusTheirIndex)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreatePage("Page");
    owner.CreateGroup("Group", CRect(0, 0, 1, 1));
    owner.CreateItem_int(70, false, 0);
    for (int index = 0; index < 4; ++index)
        owner.ItemRadio(0, CRect(0, index * 10, 50, index * 10 + 10), 1, index);
    owner.ItemRadio(0, CRect(0, 0, 1, 1), 2, 9);
    const CPropertyItem* item = owner.GetPropertiesManager()->GetItem(70);
    std::vector<int> ids;
    for (const auto& control : item->GetControls())
        ids.push_back(control->controlId);
    EXPECT_EQ(ids, (std::vector<int>{70, 71, 72, 73, kUnboundControlId}));
    EXPECT_EQ(item->GetMainControlKind(), kWndRadio);
}

TEST(PropertyGenerator, LinkDecidesTheControlIdentifier)
{
    const struct
    {
        const char* what;
        std::function<void(IPropertiesOwner&, unsigned int link)> declare;
        int bound;
        int auxiliary;
        int shown;
    } cases[] = {
        {"static", [](auto& o, unsigned link) { o.ItemStatic("s", CRect(0, 0, 1, 1), link, 0, 0); }, 8257, 24641, 0},
        {"button", [](auto& o, unsigned link) { o.ItemButton(0u, CRect(0, 0, 1, 1), link); }, 8257, 24641,
         kUnboundControlId},
        {"check", [](auto& o, unsigned link) { o.ItemCheck("c", CRect(0, 0, 1, 1), link); }, 8257, 24641,
         kUnboundControlId},
        {"edit", [](auto& o, unsigned link) { o.ItemEdit(CRect(0, 0, 1, 1), link, 0, 0, 0, nullptr, 0u); }, 8257,
         24641, kUnboundControlId},
        {"slider", [](auto& o, unsigned link) { o.ItemSlider(CRect(0, 0, 1, 1), 0, 9, link, 0, nullptr, nullptr); },
         8257, 24641, kUnboundControlId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ids[3] = {};
        int kinds[3] = {};
        const unsigned int links[3] = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            IPropertiesOwner owner;
            owner.InitializeProperties(false);
            owner.CreateItem_dword(8257, false, 0);
            c.declare(owner, links[i]);
            ids[i] = OnlyControl(*owner.GetPropertiesManager(), 8257).controlId;
            kinds[i] = owner.GetPropertiesManager()->GetItem(8257)->GetMainControlKind();
        }
        EXPECT_EQ(ids[0], c.bound);
        EXPECT_EQ(ids[1], c.auxiliary);
        EXPECT_EQ(ids[2], c.shown);
        EXPECT_NE(kinds[0], 0);
        EXPECT_EQ(kinds[1], 0);
        EXPECT_EQ(kinds[2], 0);
    }
}

TEST(PropertyGenerator, DescriptionsCarryTheDeclaredArguments)
{
    const CString title = CString::LoadString_(kAppTitleId);
    const tagRECT aux{60, 0, 80, 12};
    const std::list<unsigned int> comboIds{kAppTitleId, 0};
    const std::list<CString> comboTexts = GeneratedTexts({"b", "a"});
    const struct
    {
        const char* what;
        std::function<void(IPropertiesOwner&)> declare;
        std::function<void(const SWndDescr&)> check;
    } cases[] = {
        {"static swatch", [](auto& o) { o.ItemStatic(kAppTitleId, CRect(1, 2, 3, 4), 2, 1, 0x00FF8000); },
         [&](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndStatic);
             EXPECT_EQ(d.texts, std::list<CString>{title});
             EXPECT_EQ(d.rect, CRect(1, 2, 3, 4));
             EXPECT_EQ(d.colourFlag, 1);
             EXPECT_EQ(d.colour, 0x00FF8000);
         }},
        {"static without text", [](auto& o) { o.ItemStatic(0u, CRect(0, 0, 1, 1), 3, 0, 0); },
         [](const SWndDescr& d) { EXPECT_EQ(d.texts, GeneratedTexts({""})); }},
        {"button", [](auto& o) { o.ItemButton(kAppTitleId, CRect(0, 0, 1, 1), 1); },
         [&](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndButton);
             EXPECT_EQ(d.texts, std::list<CString>{title});
         }},
        {"check", [](auto& o) { o.ItemCheck("Show", CRect(0, 0, 1, 1), 1); },
         [](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndCheck);
             EXPECT_EQ(d.texts, GeneratedTexts({"Show"}));
         }},
        {"edit with button", [&](auto& o) { o.ItemEdit(CRect(0, 0, 50, 12), 1, 2, 1, 99, &aux, kAppTitleId); },
         [&](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndEdit);
             EXPECT_EQ(d.wndType, 2);
             EXPECT_EQ(d.minimum, 1);
             EXPECT_EQ(d.maximum, 99);
             EXPECT_EQ(d.auxRect, CRect(aux));
             EXPECT_EQ(d.texts, std::list<CString>{title});
         }},
        {"edit without button", [](auto& o) { o.ItemEdit(CRect(0, 0, 50, 12), 1, 7, 1, 99, nullptr, kAppTitleId); },
         [](const SWndDescr& d) {
             EXPECT_EQ(d.wndType, 7);
             EXPECT_TRUE(d.texts.empty());
             EXPECT_TRUE(d.auxRect.IsRectNull());
         }},
        {"integer spin", [](auto& o) { o.ItemSpin(CRect(0, 0, 1, 1), 1, -5, 5); },
         [](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndSpinInt);
             EXPECT_EQ(d.minimum, -5);
             EXPECT_EQ(d.maximum, 5);
         }},
        {"double spin", [](auto& o) { o.ItemSpin(CRect(0, 0, 1, 1), 1, 0.5, 2.5); },
         [](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndSpinDouble);
             EXPECT_EQ(d.doubleMinimum, 0.5);
             EXPECT_EQ(d.doubleMaximum, 2.5);
         }},
        {"combo of text identifiers", [&](auto& o) { o.ItemCombo(&comboIds, CRect(0, 0, 1, 1), 1, true); },
         [&](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndCombo);
             EXPECT_EQ(d.texts, (std::list<CString>{title, CString()}));
             EXPECT_EQ(d.sorted, 1);
         }},
        {"combo of texts", [&](auto& o) { o.ItemCombo(&comboTexts, CRect(0, 0, 1, 1), 1, false); },
         [&](const SWndDescr& d) {
             EXPECT_EQ(d.texts, comboTexts);
             EXPECT_EQ(d.sorted, 0);
         }},
        {"slider with label", [&](auto& o) { o.ItemSlider(CRect(0, 0, 1, 1), 10, 200, 1, 1, &aux, "%d%%"); },
         [&](const SWndDescr& d) {
             EXPECT_EQ(d.kind, kWndSlider);
             EXPECT_EQ(d.minimum, 10);
             EXPECT_EQ(d.maximum, 200);
             EXPECT_EQ(d.wndType, 1);
             EXPECT_EQ(d.auxRect, CRect(aux));
             EXPECT_EQ(d.texts, GeneratedTexts({"%d%%"}));
         }},
    };
    ASSERT_FALSE(title.IsEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IPropertiesOwner owner;
        owner.InitializeProperties(false);
        owner.CreatePage("Only page");
        owner.CreateGroup("Group", CRect(0, 0, 100, 100));
        owner.CreateItem_int(5, false, 0);
        c.declare(owner);
        const SWndDescr& descr = OnlyControl(*owner.GetPropertiesManager(), 5);
        EXPECT_EQ(descr.pageOrdinal, 0);
        c.check(descr);
    }
}

TEST(PropertyGenerator, ControlsOfAnItemKeepTheirOrderAndTheLastBoundKind)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_dword(8257, false, 0x00FF0000);
    owner.ItemStatic("Colour", CRect(0, 0, 1, 1), 0, 0, 0);
    owner.ItemStatic("", CRect(0, 0, 1, 1), 2, 1, 0x00FF0000);
    owner.ItemButton(0u, CRect(0, 0, 1, 1), 1);
    const CPropertyItem* item = owner.GetPropertiesManager()->GetItem(8257);
    std::vector<int> kinds;
    for (const auto& control : item->GetControls())
        kinds.push_back(control->kind);
    EXPECT_EQ(kinds, (std::vector<int>{kWndStatic, kWndStatic, kWndButton}));
    EXPECT_EQ(item->GetMainControlKind(), kWndButton);
    EXPECT_EQ(item->GetControls().front()->pageOrdinal, -1);
}

TEST(PropertyGenerator, DuplicateDeclarationKeepsTheFirstItemAndTakesTheControls)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreatePage("Page");
    owner.CreateGroup("A", CRect(0, 0, 1, 1));
    owner.CreateItem_int(5, false, 1);
    owner.CreateItem_int(5, false, 2);
    owner.ItemSpin(CRect(0, 0, 1, 1), 1, 0, 9);
    const CPropertiesManager& set = *owner.GetPropertiesManager();
    EXPECT_EQ(owner.GetPropertyValue_int(5), 1);
    EXPECT_TRUE(set.GetItem(5)->GetControls().empty());
    EXPECT_EQ(set.GetPages().at(0)->GetGroups().at(0)->GetItems().at(5), set.GetItem(5));
}

} // namespace
} // namespace qn
