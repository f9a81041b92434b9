// The plug-in device's set-up page: the chain's main plug-in is the
// library's current item, Save stores both lists, an effect chosen as main
// joins the chain as an ordinary entry, Remove and Reset act on the library.
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "Dialogs/Sound/NativePluginsManagerWidget.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <string>

namespace qn {
namespace {

const std::string kLibrary = "A|2|1635085685|1|1;B|2|1635085685|2|2;E|0|1635083896|3|3";
const std::string kChain = "B|3|1635085685|2|2";

// A page over the two lists, with Reset giving back a one-plug-in library.
class TestPage : public CNativePluginsManagerWidget
{
public:
    TestPage() : CNativePluginsManagerWidget(nullptr) {}
    int adds = 0;

protected:
    void OnSetModels() override
    {
        SetLibraryModel(&m_libraryModel);
        SetPluginsModel(&m_chainModel);
    }
    void OnAddPlugin() override { ++adds; }
    void OnReset() override { m_libraryModel.ParseProperties("B|2|1635085685|2|2"); }

private:
    CAudioUnitsPluginsModel m_libraryModel{CAudioUnitsPluginsModel::kLibrary};
    CAudioUnitsPluginsModel m_chainModel{CAudioUnitsPluginsModel::kChain};
};

class NativePluginsManagerWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_string(CAudioUnitsPluginsModel::kLibrary, false, CString(kLibrary.c_str()), false);
        m_owner.CreateItem_string(CAudioUnitsPluginsModel::kChain, false, CString(kChain.c_str()), false);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
    }
    void TearDown() override { CGProperties::getInstance() = m_saved; }

    std::string Stored(unsigned int id) const
    {
        return std::string(m_owner.GetHiddenPropertyValue_string(id).GetString());
    }
    static QString Current(TestPage& page)
    {
        return page.Form().listViewLibrary->currentIndex().data().toString();
    }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(NativePluginsManagerWidgetTest, TheMainPluginIsTheLibrarysCurrentItem)
{
    TestPage page;
    EXPECT_EQ(page.objectName(), QStringLiteral("CNativePluginsManagerWidget"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Native Plugins Manager"));
    page.Load();
    EXPECT_EQ(Current(page), QStringLiteral("B"));
    page.Form().listViewLibrary->setCurrentIndex(QModelIndex());
    page.Save();
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kChain), kChain) << "no current item: the chain stays";
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kLibrary), kLibrary);

    page.Form().listViewLibrary->setCurrentIndex(page.GetLibraryModel()->GetPluginIdx(CString("A")));
    page.Save();
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kChain), "A|3|1635085685|1|1") << "an instrument replaces the main";

    page.Form().listViewLibrary->setCurrentIndex(page.GetLibraryModel()->GetPluginIdx(CString("E")));
    page.Save();
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kChain), "A|3|1635085685|1|1;E|0|1635083896|3|3")
        << "an effect joins the chain below the main";
}

TEST_F(NativePluginsManagerWidgetTest, AddRemoveAndReset)
{
    TestPage page;
    page.Load();
    page.Form().btnAdd->click();
    EXPECT_EQ(page.adds, 1);
    page.Form().listViewLibrary->setCurrentIndex(page.GetLibraryModel()->GetPluginIdx(CString("E")));
    page.Form().btnRemove->click();
    EXPECT_EQ(page.GetLibraryModel()->rowCount(), 2);
    EXPECT_EQ(Stored(CAudioUnitsPluginsModel::kLibrary), kLibrary) << "stored only on Save";
    page.Form().btnReset->click();
    EXPECT_EQ(page.GetLibraryModel()->rowCount(), 1);
    EXPECT_EQ(Current(page), QStringLiteral("B")) << "the chain's main plug-in is current again";
}

} // namespace
} // namespace qn
