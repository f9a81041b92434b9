// Helpers shared by the properties tests: the profile section the
// properties live in, read and cleared behind the framework's back.
#pragma once

#include "TestApp.h"

#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"
#include "Mac/MacMFC/Properties/PropertyRecord.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <cstring>

namespace qn::test {

// The stored value of a properties entry; invalid when there is none.
inline QVariant StoredEntry(const char* key)
{
    CMacPreferences store(App()->GetRegistryKey(), App()->GetProfileName());
    if (!store.FindDictionary(kPropertiesSection))
        return QVariant();
    return store.GetObject(key);
}

// Writes an entry of any type, as another program version might have.
inline void StoreEntry(const char* key, const QVariant& value)
{
    CMacPreferences store(App()->GetRegistryKey(), App()->GetProfileName());
    ASSERT_TRUE(store.FindDictionary(kPropertiesSection));
    ASSERT_TRUE(store.SetObject(key, value));
    store.ApplyChanges(kPropertiesSection);
}

// The names of all stored properties entries.
inline QStringList StoredKeys()
{
    QSettings settings(CMacPreferences::Format(), QSettings::UserScope, App()->GetRegistryKey(),
                       App()->GetProfileName());
    settings.beginGroup(kPropertiesSection);
    return settings.childKeys();
}

inline void ClearPropertiesSection()
{
    CMacPreferences(App()->GetRegistryKey(), App()->GetProfileName()).RemoveDictionary(kPropertiesSection);
}

// Every test starts and ends with no stored properties.
class PropertiesProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearPropertiesSection(); }
    void TearDown() override { ClearPropertiesSection(); }
};

inline tagLOGFONTA MakeFont(int height, const char* face, int weight = 400)
{
    tagLOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

inline bool SameFont(const tagLOGFONTA& a, const tagLOGFONTA& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// A control of a test page form: a widget of kind W added to the form's
// layout under a control identifier.
template <class W>
W* Tagged(QWidget* form, int id)
{
    auto* widget = new W(form);
    form->layout()->addWidget(widget);
    CWnd::SetControlID(widget, id, 0);
    return widget;
}

} // namespace qn::test
