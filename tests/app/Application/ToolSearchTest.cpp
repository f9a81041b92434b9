// The tool search: its list of palette tools, the matching of typed text
// against the tools' phrases, and the choice of a listed tool, which runs
// the tool's command.
#include "../AppTestSupport.h"

#include "Mac/MacMFC/Controls/ToolSearch.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "UIResources/Theme.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtGui/QStandardItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <vector>

namespace qn {
namespace {

// A view class that is never active: it gives a command an action when
// the program's own views have not registered theirs in this test run.
class NeverActiveView : public CView
{
};

QNQtAction* ActionOf(unsigned int command)
{
    QNQtActionManager& registry = QNQtActionManager::Get();
    if (registry.GetAction(command) == nullptr)
        registry.RegisterAction<NeverActiveView>(command, [](NeverActiveView*) {});
    return registry.GetAction(command);
}

// The commands the completer lists for the field's text, in order.
std::vector<unsigned int> Listed(CToolSearchWidget& field)
{
    std::vector<unsigned int> commands;
    QCompleter* completer = field.GetCompleter();
    if (completer == nullptr)
        return commands;
    QAbstractItemModel* listed = completer->completionModel();
    for (int row = 0; row < listed->rowCount(); ++row)
        commands.push_back(listed->index(row, 0).data(CToolSearchModel::kCommandRole).toUInt());
    return commands;
}

TEST(ToolSearchModel, ListsEveryToolOfTheTableWithItsTextsPhraseAndPictures)
{
    test::App();
    CToolSearchModel model;
    ASSERT_EQ(model.rowCount(), 165);
    const struct
    {
        int row;
        unsigned int command;
        const char* shown;
        const char* tooltip;
        const char* phrase;
    } rows[] = {
        {10, 16435, "Tenuto", "Tenuto", "palette articulation portato"},
        {110, 16416, "Sharp", "Sharp (Cmd+3)", "palette note accidental sharp"},
        {144, 16529, "Text", "Text (Shift+T)", "palette ex text"},
        {145, 16530, "Lyric", "Lyric (Shift+L)", "palette ex lyric"},
        {146, 16531, "Guitar chord", "Guitar chord", "ex guitar chord"},
        {147, 16577, "Rehearsal marks", "Rehearsal marks", "palette rehearsal text"},
        {164, 16503, "Custom Rhythmic Group", "Custom Rhythmic Group", "palette rhytmic group custom n/m"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const QStandardItem* item = model.item(row.row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->data(CToolSearchModel::kCommandRole).toUInt(), row.command);
        EXPECT_EQ(item->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(item->toolTip(), QString::fromLatin1(row.tooltip));
        EXPECT_EQ(item->data(CToolSearchModel::kSearchPhraseRole).toString(), QString::fromLatin1(row.phrase));
    }
    // Every tool shows a picture, enabled and disabled.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QIcon icon = model.item(row)->icon();
        SCOPED_TRACE(model.item(row)->data(CToolSearchModel::kCommandRole).toUInt());
        EXPECT_FALSE(icon.pixmap(QSize(40, 40), QIcon::Normal).isNull());
        EXPECT_FALSE(icon.pixmap(QSize(40, 40), QIcon::Disabled).isNull());
    }
}

// The list shows the small buttons' pictures: Treble Clef's entry is
// 64559's picture when enabled and 64561's when disabled (light theme).
TEST(ToolSearchModel, TheTrebleClefsEntryShowsItsSmallButtonPicture)
{
    test::App();
    CToolSearchModel model;
    const QStandardItem* treble = nullptr;
    for (int row = 0; row < model.rowCount() && treble == nullptr; ++row) {
        if (model.item(row)->data(CToolSearchModel::kCommandRole).toUInt() == 16447)
            treble = model.item(row);
    }
    ASSERT_NE(treble, nullptr);
    const auto image = [](unsigned int id, const QSize& size) {
        CBitmap bitmap(id, CBitmap::kBitmapResource);
        if (!bitmap.IsValid())
            return QImage();
        const QPixmap& pixmap = *bitmap.GetPixmap();
        return pixmap.size() == size ? pixmap.toImage()
                                     : pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
    };
    const QIcon icon = treble->icon();
    const CTheme* theme = CTheme::Get();
    const int normal = theme->GetButtonIconId(16447, CTheme::ButtonState::Normal, CTheme::ButtonType::Palette, true);
    const int disabled =
        theme->GetButtonIconId(16447, CTheme::ButtonState::Disabled, CTheme::ButtonType::Palette, true);
    EXPECT_EQ(normal, theme->IsDark() ? 64560 : 64559);
    EXPECT_EQ(disabled, 64561);
    const QPixmap shown = icon.pixmap(QSize(40, 40), QIcon::Normal, QIcon::Off);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.toImage(), image(static_cast<unsigned int>(normal), shown.size()));
    EXPECT_EQ(icon.pixmap(QSize(40, 40), QIcon::Normal, QIcon::On).toImage(), shown.toImage());
    const QPixmap grey = icon.pixmap(QSize(40, 40), QIcon::Disabled, QIcon::Off);
    EXPECT_EQ(grey.toImage(), image(static_cast<unsigned int>(disabled), grey.size()));
    EXPECT_NE(grey.toImage(), shown.toImage());
}

// A field with the tools' model in a window of its own, shown.
struct ShownField
{
    CToolSearchModel model;
    QWidget window;
    CToolSearchWidget* field = nullptr;

    ShownField()
    {
        auto* layout = new QVBoxLayout(&window);
        field = new CToolSearchWidget(&window);
        layout->addWidget(field);
        field->SetModel(&model);
        window.show();
    }
};

TEST(ToolSearchWidget, ListsTheToolsWhosePhraseHoldsTheTextInTableOrder)
{
    test::App();
    CToolSearchModel model;
    CToolSearchWidget field;
    field.SetModel(&model);
    const std::vector<unsigned int> sharps = {16416, 16417, 16483, 16484, 16485, 16486,
                                              16487, 16488, 16489, 16416, 16417};
    const struct
    {
        const char* text;
        std::vector<unsigned int> commands;
    } cases[] = {
        {"sharp", sharps},
        {"SHARP", sharps},
        {"lyric", {16530}},
        {"text", {16529, 16577}},
        {"chord", {16531}},
        // The phrases are matched, not the shown texts.
        {"tenuto", {}},
        {"turn", {}},
        {"no such tool", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        field.SetText(QString::fromLatin1(row.text));
        EXPECT_EQ(Listed(field), row.commands);
    }
    field.SetText(QStringLiteral("palette"));
    const std::vector<unsigned int> palette = Listed(field);
    EXPECT_EQ(palette.size(), 162u);
    // The three rows without the word: Soft Accent, Metronome Mark, Guitar chord.
    for (unsigned int missing : {16438u, 16528u, 16531u})
        EXPECT_EQ(std::count(palette.begin(), palette.end(), missing), 0) << missing;
    field.SetText(QString());
    EXPECT_EQ(Listed(field).size(), 165u);
}

TEST(ToolSearchWidget, ReturnOnTheListRunsTheFirstMatchAndLeavesTheText)
{
    test::App();
    QNQtAction* lyric = ActionOf(16530);
    ASSERT_NE(lyric, nullptr) << "the palette commands have actions";
    int runs = 0;
    const QMetaObject::Connection counting = QObject::connect(lyric, &QAction::triggered, [&runs] { ++runs; });

    ShownField shown;
    CToolSearchWidget* field = shown.field;
    shown.window.activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    int activations = 0;
    QObject::connect(field, &CToolSearchWidget::Activated, [&activations] { ++activations; });

    QTest::keyClicks(field->GetLineEdit(), QStringLiteral("lyr"));
    QAbstractItemView* popup = field->GetCompleter()->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->currentIndex().row(), 0);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(field->GetText(), QStringLiteral("lyr"));
    EXPECT_FALSE(field->GetLineEdit()->hasFocus());

    // An index without a model runs nothing.
    field->Activate(QModelIndex());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(activations, 1);
    QObject::disconnect(counting);
}

// The list of the last search opens when the user comes to the field, not
// when focus only comes back to it with its window or after a popup, nor
// when the program carries the search's text over.
TEST(ToolSearchWidget, TheListOpensWhenTheUserComesToTheFieldNotWhenFocusComesBack)
{
    test::App();
    ShownField shown;
    CToolSearchWidget* field = shown.field;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    // The program's own text (the search carried to another window's bar)
    // filters the list without opening it.
    field->SetText(QStringLiteral("trill"));
    QAbstractItemView* popup = field->GetCompleter()->popup();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Listed(*field), std::vector<unsigned int>{16440});

    const struct
    {
        Qt::FocusReason reason;
        bool opens;
    } cases[] = {
        {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
        {Qt::MouseFocusReason, true},
        {Qt::TabFocusReason, true},
        {Qt::OtherFocusReason, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.reason));
        QFocusEvent focusIn(QEvent::FocusIn, row.reason);
        QCoreApplication::sendEvent(field->GetLineEdit(), &focusIn);
        EXPECT_EQ(popup->isVisible(), row.opens);
        popup->hide();
    }
}

TEST(ToolSearchModel, AnEntryFollowsItsCommandsEnabledStateOnceItChanges)
{
    test::App();
    QNQtAction* text = ActionOf(16529);
    ASSERT_NE(text, nullptr);
    const bool was = text->isEnabled();
    // The entry takes the state from the action's first change on.
    text->setEnabled(true);
    CToolSearchModel model;
    QStandardItem* item = model.item(144);
    ASSERT_EQ(item->data(CToolSearchModel::kCommandRole).toUInt(), 16529u);
    EXPECT_TRUE(item->isEnabled());
    text->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    text->setEnabled(true);
    EXPECT_TRUE(item->isEnabled());
    text->setEnabled(was);
}

} // namespace
} // namespace qn
