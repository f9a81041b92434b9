// The pages of "Program Preferences" and "Document Preferences" in the real
// program: the lists and the order the dialog builds the pages in, every
// declared setting finding its control, the pages' own reactions, what the
// dialog stores, the document's settings as one undo step, and the page
// forms no set declares.
#include "../AppTestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/Settings/FontSubstitutes.h"
#include "Dialogs/Preferences/QNQtPropertiesAutosavePage.h"
#include "Dialogs/Preferences/QNQtPropertiesChordSymbolsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesDynamicsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesEnf2PdfPage.h"
#include "Dialogs/Preferences/QNQtPropertiesKaraokePage.h"
#include "Dialogs/Preferences/QNQtPropertiesPageNumPage.h"
#include "Dialogs/Preferences/QNQtPropertiesPlaybackPage.h"
#include "Dialogs/Preferences/QNQtPropertiesScorePage.h"
#include "Dialogs/Preferences/QNQtPropertiesTabulaturePage.h"
#include "Dialogs/Preferences/QNQtPropertiesTextSymbolsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesUIPage.h"
#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"
#include "Mac/MacMFC/Properties/WndDescr.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"
#include "Score/Operations/DocumentSettingsOperation.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using Inside = std::function<void(CDialogPropertiesManager*)>;

// Runs the preferences dialog with `inside` while it is open.  A dialog the
// preferences open in turn (the scanner selection) is cancelled, message
// boxes are answered OK, the colour dialog with `colour` (Cancel when
// invalid); every call is kept as "box:", "dialog:" or "other:" and its text.
class PreferencesAnswerer
{
public:
    explicit PreferencesAnswerer(Inside inside)
        : m_inside(std::move(inside)), m_scope([this](const ModalRequest& request) -> QVariant {
              const char* kind = request.kind == ModalRequest::Kind::MessageBox ? "box:"
                                 : request.kind == ModalRequest::Kind::Dialog   ? "dialog:"
                                                                                : "other:";
              calls.push_back(kind + request.text.toStdString());
              if (request.kind == ModalRequest::Kind::Dialog) {
                  if (request.text != QStringLiteral("CDialogPropertiesManager"))
                      return IDCANCEL;
                  return QVariant::fromValue(DialogModalAction([this](CDialog* d) {
                      ++opened;
                      m_inside(static_cast<CDialogPropertiesManager*>(d));
                  }));
              }
              if (request.text == QStringLiteral("CColorDialog"))
                  return colour;
              return IDOK;
          })
    {
    }

    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    QVariant colour;
    std::vector<std::string> calls;
    int opened = 0;

private:
    Inside m_inside;
    ScopedModalAnswerer m_scope;
};

template <class Widget>
Widget* Control(CDialogPropertiesManager* dialog, int id)
{
    CWnd* window = dialog->GetDlgItem(id);
    return window != nullptr ? qobject_cast<Widget*>(window->GetSafeHwnd()) : nullptr;
}

std::vector<std::string> PageList(CDialogPropertiesManager* dialog)
{
    std::vector<std::string> rows;
    auto* list = Control<QListWidget>(dialog, CDialogPropertiesManager::kPageListId);
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        rows.push_back(list->item(row)->text().toStdString());
    return rows;
}

int CurrentRow(CDialogPropertiesManager* dialog)
{
    auto* list = Control<QListWidget>(dialog, CDialogPropertiesManager::kPageListId);
    return list != nullptr ? list->currentRow() : -2;
}

QColor SwatchColour(CDialogPropertiesManager* dialog, int id)
{
    auto* swatch = Control<QNQtStaticColor>(dialog, id + kAuxControlOffset);
    return swatch != nullptr ? swatch->palette().color(QPalette::Window) : QColor();
}

void Choose(QComboBox* combo, const char* text)
{
    ASSERT_NE(combo, nullptr);
    const int row = combo->findText(QString::fromUtf8(text));
    ASSERT_GE(row, 0) << text;
    combo->setCurrentIndex(row);
}

// Keeps the first picture of a page under the test output folder.
void KeepPicture(QWidget* page, const char* file)
{
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    if (page == nullptr || !QDir().mkpath(folder))
        return;
    const QString kept = QDir(folder).filePath(QString::fromLatin1(file));
    if (page->grab().save(kept, "PNG"))
        std::cout << "screenshot: " << kept.toStdString() << std::endl;
}

// The program's settings go back to their defaults after each test, so that
// the other suites of the program find them as they expect.
class PreferencePages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_global = CGProperties::getInstance();
        CGProperties::getInstance() = App();
        if (App()->GetPropertiesManager() == nullptr)
            App()->InitializeProperties();
        ASSERT_NE(App()->GetPropertiesManager(), nullptr);
    }
    void TearDown() override
    {
        CPropertiesManager* set = App()->GetPropertiesManager();
        set->RestoreDefault();
        set->UpdateValues(true);
        set->PutItemsToRegistry();
        CGProperties::getInstance() = m_global;
    }

    static int Program(int page) { return App()->UserPropertiesDialog(nullptr, false, page); }

private:
    IPropertiesOwner* m_global = nullptr;
};

TEST_F(PreferencePages, BothListsInOrderAndTheDialogBuildsAllSixteenPages)
{
    std::vector<std::string> program;
    std::vector<unsigned int> built;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        program = PageList(d);
        built = d->GetPageFormOrder();
        d->OnCancel();
    });
    EXPECT_EQ(Program(-1), IDCANCEL);
    EXPECT_EQ(program, (std::vector<std::string>{"User Interface", "Page Type & Printing", "Units & zoom",
                                                 "Color settings", "Midi", "Autosave", "Notifications", "Scanning",
                                                 "MP3 Export", "Dynamics", "Systems", "Score symbols",
                                                 "Page numbers"}));
    EXPECT_EQ(built, (std::vector<unsigned int>{50020, 50001, 53000, 50000, 54008, 50005, 50004, 54019, 50028,
                                                53017, 50037, 53001, 53002, 54005, 50002, 64778}));

    ChunkScore s;
    std::vector<std::string> document;
    PreferencesAnswerer documentAnswerer([&](CDialogPropertiesManager* d) {
        document = PageList(d);
        d->OnCancel();
    });
    EXPECT_EQ(s.doc.EditSettings(nullptr), IDCANCEL);
    EXPECT_EQ(document, (std::vector<std::string>{"Text symbols", "Systems", "Score symbols", "Page numbers",
                                                  "Playback"}));
}

TEST_F(PreferencePages, TheInitialPageIsChosenByItsCaption)
{
    const struct
    {
        int page;
        int row;
    } cases[] = {{50001, 3}, {54019, 12}, {-1, 0}, {128, 0}, {54005, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        int row = -1;
        std::string header;
        PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
            row = CurrentRow(d);
            header = Control<QLabel>(d, CDialogPropertiesManager::kTitleId)->text().toStdString();
            d->OnCancel();
        });
        App()->OnOptionsSettingsPage(c.page);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(header, c.row == 3 ? "Color settings" : c.row == 12 ? "Page numbers" : "User Interface");
    }
}

// What widget a setting's control kind needs.
bool IsOfKind(QWidget* widget, int kind)
{
    switch (kind) {
    case kWndCheck:
        return qobject_cast<QCheckBox*>(widget) != nullptr;
    case kWndRadio:
        return qobject_cast<QRadioButton*>(widget) != nullptr;
    case kWndEdit:
        return qobject_cast<QLineEdit*>(widget) != nullptr;
    case kWndSpinInt:
        return qobject_cast<QSpinBox*>(widget) != nullptr;
    case kWndSpinDouble:
        return qobject_cast<QDoubleSpinBox*>(widget) != nullptr;
    case kWndCombo:
        return qobject_cast<QComboBox*>(widget) != nullptr;
    case kWndSlider:
        return qobject_cast<QSlider*>(widget) != nullptr;
    case kWndButton:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    default:
        return false;
    }
}

// Every declared setting that has a control finds it on some page, of the
// kind its declaration binds.  539 ("Notifications") and the karaoke view's
// options and colours (its Options menu sets them) are declared without a
// control; 8292, the "Text styles" command, has no control on purpose.
void ExpectEveryItemBound(CDialogPropertiesManager* d, std::vector<std::string>& unbound)
{
    for (const auto& [id, item] : d->GetPropertiesManager()->GetItems()) {
        const int kind = item->GetMainControlKind();
        if (kind == 0) {
            unbound.push_back(std::to_string(id));
            continue;
        }
        CWnd* window = d->GetDlgItem(static_cast<int>(id));
        if (window == nullptr) {
            unbound.push_back(std::to_string(id));
            continue;
        }
        EXPECT_TRUE(IsOfKind(window->GetSafeHwnd(), kind)) << "setting " << id << " kind " << kind;
        for (const auto& description : item->GetControls()) {
            if (description->kind == kWndRadio && (description->controlId & kAuxControlOffset) == 0 &&
                description->radioIndex < 2)
                EXPECT_NE(Control<QRadioButton>(d, description->controlId), nullptr) << description->controlId;
            if (description->kind == kWndEdit && description->wndType == 7)
                EXPECT_NE(Control<QSpinBox>(d, description->controlId + 1), nullptr) << description->controlId;
            if (description->kind == kWndStatic && (description->controlId & kAuxControlOffset) != 0 &&
                description->colourFlag != 0)
                EXPECT_NE(Control<QNQtStaticColor>(d, description->controlId), nullptr) << description->controlId;
        }
    }
}

TEST_F(PreferencePages, EveryDeclaredSettingFindsItsControl)
{
    std::vector<std::string> unbound;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        ExpectEveryItemBound(d, unbound);
        d->OnCancel();
    });
    Program(-1);
    EXPECT_EQ(unbound, (std::vector<std::string>{"539", "1445", "1446", "1447", "1448", "1449", "1451", "1452", "8385",
                                                 "8386", "8387"}));

    ChunkScore s;
    std::vector<std::string> documentUnbound;
    PreferencesAnswerer documentAnswerer([&](CDialogPropertiesManager* d) {
        ExpectEveryItemBound(d, documentUnbound);
        d->OnCancel();
    });
    s.doc.EditSettings(nullptr);
    EXPECT_EQ(documentUnbound, std::vector<std::string>{"8292"});
}

TEST_F(PreferencePages, TheLengthFollowsTheUnitAndCancelKeepsBoth)
{
    App()->SetPropertyValue_int(48, 0);
    App()->SetPropertyValue_double(49, 4.3);
    std::vector<std::string> shown;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        auto* units = Control<QComboBox>(d, 48);
        auto* length = Control<QLineEdit>(d, 49);
        shown.push_back(length->text().toStdString());
        units->setCurrentIndex(1);
        shown.push_back(length->text().toStdString());
        units->setCurrentIndex(0);
        shown.push_back(length->text().toStdString());
        units->setCurrentIndex(1);
        d->OnCancel();
    });
    Program(50000);
    EXPECT_EQ(shown, (std::vector<std::string>{"4.30", "10.92", "4.30"}));
    EXPECT_EQ(App()->GetPropertyValue_int(48), 0);
    EXPECT_DOUBLE_EQ(App()->GetPropertyValue_double(49), 4.3);
}

TEST_F(PreferencePages, TheAutosaveRuleGreysTheCountItDoesNotUse)
{
    struct Shown
    {
        bool minutesChecked, actionsChecked, minutesOn, actionsOn;
        int minutes, actions;
    };
    const auto take = [](CDialogPropertiesManager* d) {
        return Shown{Control<QRadioButton>(d, 112)->isChecked(), Control<QRadioButton>(d, 113)->isChecked(),
                     Control<QSpinBox>(d, 117)->isEnabled() && Control<QLineEdit>(d, 116)->isEnabled(),
                     Control<QSpinBox>(d, 119)->isEnabled() && Control<QLineEdit>(d, 118)->isEnabled(),
                     Control<QSpinBox>(d, 117)->value(), Control<QSpinBox>(d, 119)->value()};
    };
    Shown opened{};
    Shown afterChoice{};
    int minimum = 0;
    int maximum = 0;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        opened = take(d);
        minimum = Control<QSpinBox>(d, 119)->minimum();
        maximum = Control<QSpinBox>(d, 119)->maximum();
        Control<QRadioButton>(d, 113)->setChecked(true);
        afterChoice = take(d);
        d->OnOK();
    });
    Program(50020);
    EXPECT_TRUE(opened.minutesChecked);
    EXPECT_FALSE(opened.actionsChecked);
    EXPECT_TRUE(opened.minutesOn);
    EXPECT_FALSE(opened.actionsOn) << "greyed from the start";
    EXPECT_EQ(opened.minutes, 5);
    EXPECT_EQ(opened.actions, 30);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 100);
    EXPECT_FALSE(afterChoice.minutesOn);
    EXPECT_TRUE(afterChoice.actionsOn);
    EXPECT_EQ(App()->GetPropertyValue_int(112), 1);
    EXPECT_EQ(App()->GetPropertyValue_int(116), 5);
    EXPECT_EQ(App()->GetPropertyValue_int(118), 30);

    // Rules no button shows ("What is first", "Never") survive a confirm.
    for (const int rule : {2, 3}) {
        App()->SetPropertyValue_int(112, rule);
        Shown none{};
        PreferencesAnswerer keep([&](CDialogPropertiesManager* d) {
            none = take(d);
            d->OnOK();
        });
        Program(50020);
        EXPECT_FALSE(none.minutesChecked);
        EXPECT_FALSE(none.actionsChecked);
        EXPECT_EQ(App()->GetPropertyValue_int(112), rule);
    }
}

constexpr struct
{
    int id;
    COLORREF colour;
} kDefaultColours[] = {{1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
                       {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
                       {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x6DA4F4}, {1568, 0xF9EDD7},
                       {1565, 0x1FCD63}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF}};

TEST_F(PreferencePages, ColourButtonsSwatchesAndRestoreDefaults)
{
    const QColor green(0, 200, 0);
    // The colour dialog's OK recolours the swatch at once; its Cancel does not.
    // OK or Cancel of the preferences then decides what is stored.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "preferences OK" : "preferences Cancel");
        QColor opened;
        QColor afterCancel;
        QColor afterChoice;
        PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
            opened = SwatchColour(d, 1555);
            Control<QPushButton>(d, 1555)->click();
            afterCancel = SwatchColour(d, 1555);
            answerer.colour = green;
            Control<QPushButton>(d, 1555)->click();
            afterChoice = SwatchColour(d, 1555);
            if (keep)
                d->OnOK();
            else
                d->OnCancel();
        });
        Program(50001);
        EXPECT_EQ(answerer.Count("other:CColorDialog"), 2);
        EXPECT_EQ(opened, QColor(0xCC, 0, 0)) << "2nd voice is red";
        EXPECT_EQ(afterCancel, opened);
        EXPECT_EQ(afterChoice, green);
        EXPECT_EQ(App()->GetPropertyValue_dword(1555), keep ? 0x00C800u : 0x0000CCu);
    }

    App()->SetPropertyValue_bool(1539, true);
    for (const auto& c : kDefaultColours)
        App()->SetPropertyValue_dword(static_cast<unsigned>(c.id), 0x123456);
    std::vector<std::string> wrong;
    bool printColours = true;
    PreferencesAnswerer restore([&](CDialogPropertiesManager* d) {
        d->OnDefault();
        for (const auto& c : kDefaultColours)
            if (SwatchColour(d, c.id) != ToQColor(c.colour))
                wrong.push_back(std::to_string(c.id));
        printColours = Control<QCheckBox>(d, 1539)->isChecked();
        d->OnCancel();
    });
    Program(50001);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_FALSE(printColours);
}

TEST_F(PreferencePages, TheMidiPageListsTheTemplateVoicesAndRestoresItsDefaults)
{
    std::vector<std::vector<std::string>> lists;
    std::vector<int> shown;
    std::vector<int> restored;
    QColor channel2;
    QColor channel4;
    App()->SetPropertyValue_int(1872, 3);
    App()->SetPropertyValue_dword(1285, 0x00FF00);
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        for (int id = 1872; id <= 1881; ++id) {
            auto* combo = Control<QComboBox>(d, id);
            std::vector<std::string> names;
            for (int row = 0; row < combo->count(); ++row)
                names.push_back(combo->itemText(row).toStdString());
            lists.push_back(names);
            shown.push_back(combo->currentIndex());
        }
        d->OnDefault();
        for (int id = 1872; id <= 1881; ++id)
            restored.push_back(Control<QComboBox>(d, id)->currentIndex());
        channel2 = SwatchColour(d, 1285);
        channel4 = SwatchColour(d, 1287);
        d->OnCancel();
    });
    Program(50005);
    ASSERT_EQ(lists.size(), 10u);
    EXPECT_GT(lists.front().size(), 67u);
    for (const auto& names : lists)
        EXPECT_EQ(names, lists.front());
    EXPECT_EQ(shown.front(), 3);
    EXPECT_EQ(restored, (std::vector<int>{9, 0, 1, 24, 0, 1, 66, 67, 0, 1}));
    EXPECT_EQ(channel2, QColor(255, 0, 0));
    EXPECT_EQ(channel4, QColor(0, 0, 255));
}

// The language cases: what is stored when the dialog opens, which
// preferences open, what the list shows, what is chosen; what is then
// stored and how often the restart message shows.
TEST_F(PreferencePages, TheLanguageIsShownAndStoredWithOneRestartMessage)
{
    const QString kRestart = QStringLiteral("box:The language change will take effect after restart.");
    const struct
    {
        const char* name;
        const char* stored;  // the entry's text; null: no entry
        bool document;
        const char* choose;  // null: no change
        bool applyTwice;
        const char* shown;
        QLocale::Language after;
        int messages;
    } cases[] = {
        {"Deutsch kept", "Deutsch", false, nullptr, false, "Deutsch", QLocale::German, 0},
        {"English to Deutsch, Apply twice", "English", false, "Deutsch", true, "English", QLocale::German, 1},
        {"none becomes English", nullptr, false, nullptr, false, "English", QLocale::English, 1},
        {"document keeps Deutsch", "Deutsch", true, nullptr, false, "Deutsch", QLocale::German, 0},
        {"document, none becomes English", "Klingon", true, nullptr, false, "English", QLocale::English, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLanguageManager().SetSelectedLanguage(QString::fromLatin1(c.stored != nullptr ? c.stored : ""));
        std::string shown;
        std::vector<std::string> languages;
        PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
            // The page is built for the document set too, though not listed.
            QWidget* page = d->GetPageForm(CDialogPropertiesManager::kUserInterfacePage);
            ASSERT_NE(page, nullptr);
            auto* combo = page->findChild<QComboBox*>(QStringLiteral("comboBoxLanguage"));
            ASSERT_NE(combo, nullptr);
            for (int row = 0; row < combo->count(); ++row)
                languages.push_back(combo->itemText(row).toStdString());
            shown = combo->currentText().toStdString();
            if (c.choose != nullptr)
                combo->setCurrentText(QString::fromLatin1(c.choose));
            if (c.applyTwice) {
                d->OnApply();
                d->OnApply();
            }
            d->OnOK();
        });
        if (c.document) {
            ChunkScore s;
            s.doc.EditSettings(nullptr);
        } else {
            Program(50002);
        }
        EXPECT_EQ(languages, (std::vector<std::string>{"English", "Deutsch"}));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(CLanguageManager().GetSelectedLanguage(), c.after);
        EXPECT_EQ(answerer.Count(kRestart.toStdString()), c.messages);
    }
    CLanguageManager().SetSelectedLanguage(QLocale::English);
}

TEST_F(PreferencePages, TheUserInterfacePageStoresItsChoicesAndNeverShowsChordNames)
{
    bool chordNamesVisible = true;
    bool chordNamesEnabled = true;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        auto* chordNames = d->GetSafeHwnd()->findChild<QCheckBox*>(QStringLiteral("chBoxShowChordNames"));
        chordNamesVisible = chordNames->isVisibleTo(d->GetSafeHwnd());
        chordNamesEnabled = chordNames->isEnabled();
        Choose(Control<QComboBox>(d, 8372), "Long View");
        Choose(Control<QComboBox>(d, 8373), "View ENF only");
        Control<QCheckBox>(d, 67)->setChecked(false);
        d->OnOK();
    });
    Program(50002);
    EXPECT_FALSE(chordNamesVisible);
    EXPECT_FALSE(chordNamesEnabled);
    EXPECT_EQ(App()->GetPropertyValue_int(8372), 3);
    EXPECT_EQ(App()->GetPropertyValue_int(8373), 2);
    EXPECT_FALSE(App()->GetPropertyValue_bool(67));
    EXPECT_TRUE(App()->GetPropertyValue_bool(73)) << "only the unchecked box changes";
}

// A choice in a list stores the entry's index.
TEST_F(PreferencePages, ChosenEntriesStoreTheirIndexes)
{
    const struct
    {
        int page;
        int id;
        const char* entry;
        int stored;
    } cases[] = {{50004, 769, "discard changes", 2},
                 {50004, 1442, "with articulations (for playback)", 1},
                 {54019, 8245, "Middle", 2},
                 {54019, 8245, "Inside", 3},
                 {50028, 50, "A4 (210 x 297 mm)", 1},
                 {50028, 50, "Letter (8.5 x 11 in.)", 0},
                 {53002, 8240, "Abbreviate only 1st system", 3},
                 {53002, 8240, "Don't show", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        App()->SetPropertyValue_int(static_cast<unsigned>(c.id), c.stored == 0 ? 1 : 0);
        PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
            Choose(Control<QComboBox>(d, c.id), c.entry);
            d->OnOK();
        });
        Program(c.page);
        EXPECT_EQ(App()->GetPropertyValue_int(static_cast<unsigned>(c.id)), c.stored);
    }
}

// Opening either set and confirming without a change changes no value:
// no control rounds, clamps or drops what it shows (the hidden dynamics
// rows hold 0 below the marks' smallest volume, an unknown font family is
// kept, a rule no button shows stays).
TEST_F(PreferencePages, ConfirmingWithoutAChangeChangesNoValue)
{
    App()->SetPropertyValue_int(112, 3);
    App()->SetPropertyValue_double(49, 4.3);
    const auto block = [](const IPropertiesOwner& owner) { return SaveDocumentSettings(owner); };
    const std::vector<char> before = block(*App());
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) { d->OnOK(); });
    Program(-1);
    EXPECT_EQ(block(*App()), before);
    EXPECT_EQ(App()->GetPropertyValue_int(1031), 0);
    EXPECT_EQ(App()->GetPropertyValue_int(1032), 0);

    ChunkScore s;
    s.doc.SetPropertyValue_string(8293, "No Such Family Anywhere");
    const std::vector<char> documentBefore = block(s.doc);
    PreferencesAnswerer documentAnswerer([&](CDialogPropertiesManager* d) { d->OnOK(); });
    s.doc.EditSettings(nullptr);
    EXPECT_EQ(block(s.doc), documentBefore);
    EXPECT_EQ(s.doc.GetUndoManager().GetUndoStackLength(), 0u);
}

TEST_F(PreferencePages, TheNotificationsPageLeavesItsUnshownSettingAlone)
{
    App()->SetPropertyValue_bool(539, false);
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        Control<QCheckBox>(d, 1061)->setChecked(false);
        d->OnOK();
    });
    Program(50004);
    EXPECT_FALSE(App()->GetPropertyValue_bool(539));
    EXPECT_FALSE(App()->GetPropertyValue_bool(1061));
    EXPECT_TRUE(App()->GetPropertyValue_bool(1063));
}

TEST_F(PreferencePages, SpinBoxesKeepTheirRangesAndDriveTheirEdits)
{
    const struct
    {
        int spin;
        int minimum;
        int maximum;
    } ranges[] = {{8301, 1, 10000}, {8215, 10, 300}, {117, 1, 100}, {1028, 10, 200}, {1044, 10, 200}};
    std::vector<std::string> wrong;
    std::string beginning;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        for (const auto& r : ranges) {
            auto* spin = Control<QSpinBox>(d, r.spin);
            spin->setValue(r.minimum - 5);
            const int low = spin->value();
            spin->setValue(r.maximum + 5);
            if (low != r.minimum || spin->value() != r.maximum)
                wrong.push_back(std::to_string(r.spin));
        }
        Control<QSpinBox>(d, 8301)->setValue(7);
        Control<QSpinBox>(d, 8301)->stepBy(1);
        beginning = Control<QLineEdit>(d, 8300)->text().toStdString();
        d->OnOK();
    });
    Program(54019);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_EQ(beginning, "8");
    EXPECT_EQ(App()->GetPropertyValue_int(8300), 8);
}

// The ordering rules of the hairpins: the sender's new value and the
// partner's value before and after.
TEST_F(PreferencePages, HairpinValuesKeepACrescendoRisingAndADecrescendoFalling)
{
    const struct
    {
        const char* rule;
        int sender;
        int partner;
        int partnerBefore;
        int value;
        int partnerAfter;
    } cases[] = {
        {"raised crescendo start raises the end", 1028, 1029, 130, 150, 150},
        {"lowered crescendo end lowers the start", 1029, 1028, 70, 50, 50},
        {"raised decrescendo end raises the start", 1023, 1024, 130, 160, 160},
        {"lowered decrescendo start lowers the end", 1024, 1023, 70, 40, 40},
        {"a crescendo start below the end leaves it", 1028, 1029, 130, 100, 130},
        {"a decrescendo end below the start leaves it", 1023, 1024, 130, 100, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        int before = -1;
        int after = -1;
        PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
            before = Control<QSpinBox>(d, c.partner)->value();
            Control<QSpinBox>(d, c.sender)->setValue(c.value);
            after = Control<QSpinBox>(d, c.partner)->value();
            Control<QSpinBox>(d, 1038)->setValue(85);
            d->OnOK();
        });
        Program(54008);
        EXPECT_EQ(before, c.partnerBefore);
        EXPECT_EQ(after, c.partnerAfter);
        EXPECT_EQ(App()->GetPropertyValue_int(static_cast<unsigned>(c.sender)), c.value);
        EXPECT_EQ(App()->GetPropertyValue_int(static_cast<unsigned>(c.partner)), c.partnerAfter);
        EXPECT_EQ(App()->GetPropertyValue_int(1038), 85);
        EXPECT_EQ(App()->GetPropertyValue_int(1039), 90) << "the mf change stores mf only";
        App()->GetPropertiesManager()->RestoreDefault();
        App()->GetPropertiesManager()->UpdateValues(true);
    }
}

TEST_F(PreferencePages, TheScanningButtonTakesTheValuesAndOpensTheSelectionWithTheDialogOpen)
{
    CQuillatone4App::RegisterActions();
    int shownAfter = -1;
    int taken = -1;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        Control<QComboBox>(d, 51)->setCurrentIndex(1);
        Control<QPushButton>(d, 217)->click();
        shownAfter = Control<QComboBox>(d, 51)->currentIndex();
        taken = static_cast<CPropertyItem_int*>(d->GetPropertiesManager()->GetItem(51))->GetTempValue();
        d->OnOK();
    });
    EXPECT_EQ(Program(50037), IDOK);
    EXPECT_EQ(answerer.Count("dialog:CScanSelectSourceDlg"), 1) << ::testing::PrintToString(answerer.calls);
    EXPECT_EQ(answerer.opened, 1);
    EXPECT_EQ(taken, 1) << "the press reads the controls into the dialog's values first";
    EXPECT_EQ(shownAfter, 1) << "the landscape choice made before the press is kept";
    EXPECT_EQ(App()->GetPropertyValue_int(51), 1);
}

TEST_F(PreferencePages, TextSizesTravelThroughTheHiddenEdits)
{
    ChunkScore s;
    std::string tempoText;
    int minimum = 0;
    int maximum = 0;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        auto* tempo = Control<QSpinBox>(d, 8285);
        minimum = tempo->minimum();
        maximum = tempo->maximum();
        tempo->setValue(150);
        tempoText = Control<QLineEdit>(d, 8284)->text().toStdString();
        Control<QCheckBox>(d, 8288)->setChecked(!Control<QCheckBox>(d, 8288)->isChecked());
        d->OnOK();
    });
    s.doc.EditSettings(nullptr);
    EXPECT_EQ(tempoText, "150");
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 300);
    EXPECT_EQ(s.doc.GetPropertyValue_int(8284), 150);
    EXPECT_FALSE(s.doc.GetPropertyValue_bool(8288));
    EXPECT_TRUE(s.doc.GetPropertyValue_bool(8282)) << "tempo italic unchanged";
    EXPECT_EQ(s.doc.GetPropertyValue_int(8290), 100);
}

TEST_F(PreferencePages, AFontFamilyThatIsNotInstalledIsShownMarkedAndKept)
{
    ChunkScore s;
    s.doc.SetPropertyValue_string(8256, "No Such Family Anywhere");
    std::string shown;
    QVariant tip;
    int marked = 0;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        auto* combo = Control<QComboBox>(d, 8256);
        shown = combo->currentText().toStdString();
        tip = combo->itemData(combo->currentIndex(), Qt::ToolTipRole);
        // Showing the values again keeps one marked entry.
        d->UpdateData(0);
        for (int row = 0; row < combo->count(); ++row)
            marked += combo->itemData(row, Qt::ToolTipRole).isValid() ? 1 : 0;
        d->OnOK();
    });
    s.doc.EditSettings(nullptr);
    EXPECT_EQ(shown, "No Such Family Anywhere");
    EXPECT_TRUE(tip.isValid());
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(s.doc.GetPropertyValue_string(8256), "No Such Family Anywhere");
    EXPECT_EQ(s.doc.GetUndoManager().GetUndoStackLength(), 0u) << "an unchanged confirm is no step";
}

// Page numbers on all pages from 5, confirmed in "Document Preferences":
// one step "Document Preferences"; its undo gives the saved bytes of before
// back and its redo those of after.  Apply and OK of one change make one
// step; Cancel makes none.
TEST_F(PreferencePages, ADocumentSettingsChangeIsOneUndoStep)
{
    ChunkScore s;
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        Choose(Control<QComboBox>(d, 8244), "All pages");
        Control<QSpinBox>(d, 8301)->setValue(5);
        d->OnApply();
        d->OnOK();
    });
    EXPECT_EQ(s.doc.EditSettings(nullptr), IDOK);
    EXPECT_EQ(s.doc.GetPropertyValue_int(8244), 0);
    EXPECT_EQ(s.doc.GetPropertyValue_int(8300), 5);
    CUndoManager& undo = s.doc.GetUndoManager();
    ASSERT_EQ(undo.GetUndoStackLength(), 1u);
    EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), 54016u);
    EXPECT_TRUE(s.doc.IsModified());
    const std::vector<char> after = SaveBytes(s.score());
    EXPECT_NE(after, before);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.doc.GetPropertyValue_int(8244), 2);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(SaveBytes(s.score()), after);

    PreferencesAnswerer cancelled([&](CDialogPropertiesManager* d) {
        Control<QSpinBox>(d, 8301)->setValue(9);
        d->OnCancel();
    });
    s.doc.EditSettings(nullptr);
    EXPECT_EQ(undo.GetUndoStackLength(), 1u);
    EXPECT_EQ(s.doc.GetPropertyValue_int(8300), 5);
}

TEST_F(PreferencePages, TheProgramSetIsNoScoreEdit)
{
    ChunkScore s;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        Control<QSpinBox>(d, 8301)->setValue(3);
        d->OnOK();
    });
    Program(54019);
    EXPECT_EQ(App()->GetPropertyValue_int(8300), 3);
    EXPECT_EQ(s.doc.GetUndoManager().GetUndoStackLength(), 0u);
}

// Another reader of the settings file: a few lines of Python that read the
// store's typed stream find the values the pages stored under "Settings",
// as integers, with the settings' lower-case hex keys.
TEST_F(PreferencePages, AnotherReaderFindsTheStoredValues)
{
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        Choose(Control<QComboBox>(d, 8245), "Inside");
        Control<QSpinBox>(d, 8301)->setValue(12);
        Control<QCheckBox>(d, 80)->setChecked(false);
        d->OnOK();
    });
    Program(54019);
    const QString file = QSettings(CMacPreferences::Format(), QSettings::UserScope,
                                   QCoreApplication::organizationName(), QCoreApplication::applicationName())
                             .fileName();
    const QString script = QStringLiteral(
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "magic, version, count = struct.unpack_from('>III', b, 0)\n"
        "assert magic == 0x514E5354 and version == 1\n"
        "at = 12\n"
        "def block():\n"
        "    global at\n"
        "    (n,) = struct.unpack_from('>I', b, at); at += 4\n"
        "    if n == 0xFFFFFFFF: return b''\n"
        "    at += n; return b[at - n:at]\n"
        "values = {}\n"
        "for _ in range(count):\n"
        "    key = block().decode('utf-16-be')\n"
        "    kind, null = struct.unpack_from('>IB', b, at); at += 5\n"
        "    if kind == 2: (v,) = struct.unpack_from('>i', b, at); at += 4\n"
        "    elif kind == 4: (v,) = struct.unpack_from('>q', b, at); at += 8\n"
        "    elif kind == 10: v = block().decode('utf-16-be')\n"
        "    else: v = block()\n"
        "    values[key] = v\n"
        "print(values['Settings/%1'], values['Settings/%2'], values['Settings/%3'])\n")
                               .arg(QString::number(8245, 16), QString::number(8300, 16), QString::number(80, 16));
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().toStdString(), "3 12 0");
}

// A page built alone already holds the ranges its settings allow, so that
// no value is cut to a spin box's default range before the dialog sets it.
TEST(PreferencePageRanges, PagesBuiltAloneCarryTheirRanges)
{
    QNQtPropertiesAutosavePage autosave(nullptr);
    QNQtPropertiesPageNumPage pageNumbers(nullptr);
    QNQtPropertiesScorePage score(nullptr);
    QNQtPropertiesTextSymbolsPage texts(nullptr);
    QNQtPropertiesDynamicsPage dynamics(nullptr);
    QNQtPropertiesPlaybackPage playback(nullptr);
    const struct
    {
        QWidget* page;
        const char* control;
        int minimum;
        int maximum;
    } cases[] = {{&autosave, "spinBoxSaveEveryMins", 1, 100},   {&autosave, "spinBoxSaveEveryActions", 1, 100},
                 {&pageNumbers, "spinBoxBeginningPageNum", 1, 10000}, {&score, "spinBoxOctavasSize", 10, 300},
                 {&texts, "spinBoxTempo", 10, 300},              {&texts, "spinBoxMeasureNumbers", 10, 300},
                 {&dynamics, "spinBoxCrescendoStart", 10, 200},  {&dynamics, "spinBoxMF", 10, 200},
                 {&dynamics, "spinBoxHidden", 0, 200},           {&playback, "sliderStartTime", 1, 50},
                 {&playback, "sliderVelocity", 1, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        if (auto* spin = c.page->findChild<QSpinBox*>(QString::fromLatin1(c.control))) {
            EXPECT_EQ(spin->minimum(), c.minimum);
            EXPECT_EQ(spin->maximum(), c.maximum);
        } else if (auto* slider = c.page->findChild<QSlider*>(QString::fromLatin1(c.control))) {
            EXPECT_EQ(slider->minimum(), c.minimum);
            EXPECT_EQ(slider->maximum(), c.maximum);
        } else {
            ADD_FAILURE() << "no such control";
        }
    }
}

TEST(NeverListedPages, ConstructWithTheirControlIdentifiers)
{
    const auto id = [](const QWidget* widget) {
        const QVariant tag = widget != nullptr ? widget->property("WPID") : QVariant();
        return tag.canConvert<ControlID>() ? tag.value<ControlID>().id : 0;
    };
    QNQtPropertiesChordSymbolsPage chords(nullptr);
    EXPECT_EQ(chords.objectName(), QStringLiteral("PropertiesChordSymbolsPage"));
    const struct
    {
        const char* name;
        int id;
    } chordControls[] = {{"comboBoxAppearance", 8194}, {"checkBoxLongTonalityNames", 8196},
                         {"lineEditGuitarScale", 8203}, {"spinBoxGuitarScale", 8204},
                         {"comboBoxFontName", 8197},   {"btnColor", 8193},
                         {"colorFrame", 24577},        {"checkBoxBold", 8200},
                         {"checkBoxItalic", 8198},     {"lineEditSize", 8201},
                         {"spinBoxSize", 8202}};
    for (const auto& c : chordControls)
        EXPECT_EQ(id(chords.findChild<QWidget*>(QString::fromLatin1(c.name))), c.id) << c.name;
    chords.findChild<QSpinBox*>(QStringLiteral("spinBoxSize"))->setValue(42);
    EXPECT_EQ(chords.findChild<QLineEdit*>(QStringLiteral("lineEditSize"))->text(), QStringLiteral("42"));

    QNQtPropertiesTabulaturePage tablature(nullptr);
    EXPECT_EQ(id(tablature.findChild<QWidget*>(QStringLiteral("chBoxPrintNoteValues"))), 72);
    auto* timer = tablature.findChild<QNQtSpinBox*>(QStringLiteral("spinBoxNumberTimer"));
    EXPECT_EQ(id(timer), 71);
    EXPECT_EQ(id(timer->GetRelatedLineEdit()), 70);

    QNQtPropertiesEnf2PdfPage pdf(nullptr);
    EXPECT_EQ(pdf.findChildren<QPushButton*>().size(), 4);
    for (const QPushButton* button : pdf.findChildren<QPushButton*>())
        EXPECT_EQ(id(button), 0) << "the installer buttons are wired to nothing";

    QNQtPropertiesKaraokePage karaoke(nullptr);
    const struct
    {
        const char* name;
        int id;
    } karaokeControls[] = {{"btnBackgroundLight", 1445}, {"colorBackgroundLight", 17829},
                           {"btnLyricTextDark", 8387},   {"colorLyricTextDark", 24771},
                           {"chBoxShowDashes", 1448},    {"radioBtnScrollBall", 1449},
                           {"radioBtnScrollLyrics", 1450}, {"cbBallFrequency", 1451},
                           {"cbTextSize", 1452}};
    for (const auto& c : karaokeControls)
        EXPECT_EQ(id(karaoke.findChild<QWidget*>(QString::fromLatin1(c.name))), c.id) << c.name;
}

// The families the program names but Linux rarely installs draw with the
// installed ones of the same widths, where those are installed.
TEST(FontSubstitutes, TheNamedFamiliesDrawWithInstalledOnes)
{
    App();
    const QStringList installed = QFontDatabase().families();
    int checked = 0;
    for (const FontSubstitute& substitute : kFontSubstitutes) {
        if (!installed.contains(QString::fromLatin1(substitute.installed)))
            continue;
        ++checked;
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(substitute.family))).family().toStdString(),
                  substitute.installed)
            << substitute.family;
    }
    if (checked == 0)
        GTEST_SKIP() << "none of the substitutes is installed (scripts/install-deps installs them)";
}

// Pictures of two pages as the program shows them, for the documentation.
TEST_F(PreferencePages, PicturesOfTwoPages)
{
    ChunkScore s;
    PreferencesAnswerer answerer([&](CDialogPropertiesManager* d) {
        d->GetSafeHwnd()->resize(860, 554);
        KeepPicture(d->GetSafeHwnd(), "preferences-page-numbers.png");
        d->OnCancel();
    });
    Program(54019);
    PreferencesAnswerer colours([&](CDialogPropertiesManager* d) {
        d->GetSafeHwnd()->resize(860, 554);
        KeepPicture(d->GetSafeHwnd(), "preferences-colors.png");
        d->OnCancel();
    });
    Program(50001);
}

} // namespace
} // namespace qn::test
