// The paste options dialog, run for real through the modal seam: it shows
// the clipboard's mode, its buttons write the clipboard's options at once
// (so Cancel keeps what was chosen), Before and After are offered only for
// inserting, and the check box sets the clipboard's show flag.
#include "Dialogs/Editing/DialogPaste.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Editor/Clipboard.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <functional>
#include <string>

namespace qn {
namespace {

QAbstractButton* Button(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// What the form showed when it opened.
struct Shown
{
    std::string title;
    std::string checked;  // the checked buttons' names, space separated
    bool beforeAfterEnabled = false;
    int width = 0;
    int height = 0;
    bool fixed = false;
};

// Runs the dialog for the clipboard; `act` clicks as the user would, then
// OK (true) or Cancel.
int RunDialog(CClipboard& clipboard, Shown& shown, const std::function<void(CDialog*)>& act, bool ok)
{
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant(1);
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            QWidget* form = dialog->GetSafeHwnd();
            shown.title = form->windowTitle().toStdString();
            for (const char* name : {"radioButtonMerge", "radioButtonInsert", "radioButtonPasteBefore",
                                     "radioButtonPasteAfter", "radioButtonReplace", "checkBoxShowBefore"})
                if (Button(dialog, name)->isChecked())
                    shown.checked += (shown.checked.empty() ? "" : " ") + std::string(name);
            shown.beforeAfterEnabled =
                Button(dialog, "radioButtonPasteBefore")->isEnabled() && Button(dialog, "radioButtonPasteAfter")->isEnabled();
            shown.width = form->width();
            shown.height = form->height();
            shown.fixed = form->minimumSize() == form->maximumSize();
            if (act)
                act(dialog);
            form->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        }));
    });
    return RunPasteDialog(&clipboard);
}

struct OpenCase
{
    const char* name;
    bool insert;
    bool replace;
    bool before;
    std::string checked;
    bool beforeAfterEnabled;
};

TEST(DialogPaste, OpensWithTheClipboardsMode)
{
    const OpenCase cases[] = {
        {"merge", false, false, true, "radioButtonMerge radioButtonPasteBefore checkBoxShowBefore", false},
        {"insert after", true, false, false, "radioButtonInsert radioButtonPasteAfter checkBoxShowBefore", true},
        {"replace", false, true, true, "radioButtonPasteBefore radioButtonReplace checkBoxShowBefore", false},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        CClipboard clipboard;
        clipboard.GetData()->m_bInsert = c.insert;
        clipboard.GetData()->m_bReplace = c.replace;
        clipboard.GetData()->m_bBefore = c.before;
        clipboard.SetShowDialog(false);
        Shown shown;
        EXPECT_EQ(RunDialog(clipboard, shown, {}, true), 1);
        EXPECT_EQ(shown.title, "Paste options dialog");
        EXPECT_EQ(shown.checked, c.checked);
        EXPECT_EQ(shown.beforeAfterEnabled, c.beforeAfterEnabled);
        // Its size follows its contents and cannot be changed.
        EXPECT_GT(shown.width, 0);
        EXPECT_GT(shown.height, 0);
        EXPECT_TRUE(shown.fixed);
        // Opening changes no option.
        EXPECT_EQ(clipboard.GetData()->m_bInsert, c.insert);
        EXPECT_EQ(clipboard.GetData()->m_bReplace, c.replace);
        EXPECT_EQ(clipboard.GetData()->m_bBefore, c.before);
        // The box is ticked when the dialog opens, and so the flag is set.
        EXPECT_TRUE(clipboard.GetShowDialog());
    }
}

struct ClickCase
{
    const char* name;
    std::vector<const char*> clicks;
    bool ok;
    bool insert;
    bool replace;
    bool before;
    bool show;
};

TEST(DialogPaste, TheButtonsWriteTheOptionsAtOnce)
{
    const ClickCase cases[] = {
        {"insert after", {"radioButtonInsert", "radioButtonPasteAfter"}, true, true, false, false, true},
        {"replace", {"radioButtonReplace"}, true, false, true, true, true},
        {"insert then merge", {"radioButtonInsert", "radioButtonMerge"}, true, false, false, true, true},
        {"unticked", {"checkBoxShowBefore"}, true, false, false, true, false},
        {"cancel keeps what was chosen", {"radioButtonInsert", "radioButtonPasteAfter"}, false, true, false, false,
         true},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        CClipboard clipboard;
        Shown shown;
        bool enabledAfterInsert = false;
        const int code = RunDialog(
            clipboard, shown,
            [&](CDialog* dialog) {
                for (const char* name : c.clicks) {
                    Button(dialog, name)->click();
                    if (std::string(name) == "radioButtonInsert")
                        enabledAfterInsert = Button(dialog, "radioButtonPasteAfter")->isEnabled();
                }
            },
            c.ok);
        EXPECT_EQ(code, c.ok ? 1 : 2);
        EXPECT_EQ(clipboard.GetData()->m_bInsert, c.insert);
        EXPECT_EQ(clipboard.GetData()->m_bReplace, c.replace);
        EXPECT_EQ(clipboard.GetData()->m_bBefore, c.before);
        EXPECT_EQ(clipboard.GetShowDialog(), c.show);
        if (!c.clicks.empty() && std::string(c.clicks[0]) == "radioButtonInsert") {
            EXPECT_TRUE(enabledAfterInsert);
        }
    }
}

} // namespace
} // namespace qn
