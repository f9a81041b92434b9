// The custom palette tools' dialogs, run for real through the modal seam:
// choosing a custom tool shows its stored numbers, OK stores what was
// entered, Cancel keeps the numbers, and a number outside the rhythmic
// group's range keeps the dialog open with the range message.
#include "Dialogs/Palettes/PalCustomDlgs.h"
#include "../AppTestSupport.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Editor/EMFPalettes.h"

#include <gtest/gtest.h>

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <string>
#include <vector>

namespace qn {
namespace {

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

QNQtSpinBox* Spin(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<QNQtSpinBox*>(QString::fromLatin1(name));
}

using test::Click;

// What a run saw: the dialog's class and title, the spin boxes' numbers
// and ranges, and the message boxes shown over it.
struct Seen
{
    std::vector<std::string> dialogs;
    std::string title;
    std::vector<int> shown;
    std::vector<int> ranges;
    std::vector<std::string> messages;
};

class PalCustomDlgsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Palettes().Reset();
        CEMFPalettes::SetCustomDialogRunner(RunPalCustomDialog);
    }
    void TearDown() override
    {
        CEMFPalettes::SetCustomDialogRunner({});
        Palettes().Reset();
    }

    // Chooses the command with the dialog answered by `enter` (the numbers
    // typed into the spin boxes, then OK; empty: Cancel).
    Seen Choose(unsigned int command, std::vector<int> enter)
    {
        Seen seen;
        ScopedModalAnswerer answerer([&seen, enter](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog) {
                seen.messages.push_back(request.text.toStdString());
                return QVariant(1);
            }
            seen.dialogs.push_back(request.text.toStdString());
            return QVariant::fromValue(DialogModalAction([&seen, enter](CDialog* dialog) {
                seen.title = dialog->GetSafeHwnd()->windowTitle().toStdString();
                for (const char* name : {"scrollBar1", "scrollBar2"}) {
                    if (QNQtSpinBox* spin = Spin(dialog, name)) {
                        seen.shown.push_back(spin->value());
                        seen.ranges.push_back(spin->minimum());
                        seen.ranges.push_back(spin->maximum());
                    }
                }
                if (enter.empty()) {
                    Click(dialog, QDialogButtonBox::Cancel);
                    return;
                }
                const char* names[] = {"scrollBar1", "scrollBar2"};
                for (std::size_t i = 0; i < enter.size() && i < 2; ++i)
                    Spin(dialog, names[i])->setValue(enter[i]);
                Click(dialog, QDialogButtonBox::Ok);
            }));
        });
        Palettes().UpdateCommandsState(command);
        return seen;
    }
};

TEST_F(PalCustomDlgsTest, TheDialogsShowTwoFourFourAndThreeToOneAndStoreWhatOkConfirms)
{
    struct Case
    {
        unsigned int command;
        const char* dialog;
        const char* title;
        std::vector<int> shown;
        std::vector<int> ranges;
        std::vector<int> enter;
        std::size_t first;
    };
    const Case cases[] = {
        {16431, "CPalCustomRestDlg", "Multiple-measure Rest", {2}, {1, 127}, {5}, 0},
        {16497, "CPalCustomTimeSignatureDlg", "Time Signature", {4, 4}, {1, 64, 1, 64}, {7, 8}, 1},
        {16503, "CPalCustomRhytmicGroupDlg", "Rhythmic Groups", {3, 1}, {1, 64, 1, 64}, {5, 4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Palettes().Reset();
        const Seen seen = Choose(c.command, c.enter);
        EXPECT_EQ(seen.dialogs, std::vector<std::string>{c.dialog});
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.shown, c.shown);
        EXPECT_EQ(seen.ranges, c.ranges);
        EXPECT_TRUE(seen.messages.empty());
        for (std::size_t i = 0; i < c.enter.size(); ++i)
            EXPECT_EQ(CEMFPalettes::m_aCustoms[c.first + i], c.enter[i]);
        EXPECT_EQ(Palettes().GetActiveCommand(), c.command);

        // Chosen again after another tool: the confirmed numbers are shown,
        // and Cancel keeps them.
        Palettes().UpdateCommandsState(16404);
        const Seen again = Choose(c.command, {});
        EXPECT_EQ(again.shown, c.enter);
        for (std::size_t i = 0; i < c.enter.size(); ++i)
            EXPECT_EQ(CEMFPalettes::m_aCustoms[c.first + i], c.enter[i]);
    }
}

TEST_F(PalCustomDlgsTest, ARhythmicGroupNumberOutOfRangeKeepsTheDialogOpen)
{
    Seen seen;
    bool stayed = false;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog) {
            seen.messages.push_back(request.text.toStdString());
            return QVariant(1);
        }
        return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
            // 0 typed where the spin box did not take it yet.
            QLineEdit* edit = Spin(dialog, "scrollBar1")->GetRelatedLineEdit();
            {
                const QSignalBlocker block(edit);
                edit->setText(QStringLiteral("0"));
            }
            Click(dialog, QDialogButtonBox::Ok);
            stayed = dialog->GetSafeHwnd() != nullptr && dialog->GetSafeHwnd()->isVisible();
            Click(dialog, QDialogButtonBox::Cancel);
        }));
    });
    Palettes().UpdateCommandsState(16503);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_NE(seen.messages[0].find("1"), std::string::npos) << seen.messages[0];
    EXPECT_NE(seen.messages[0].find("64"), std::string::npos) << seen.messages[0];
    EXPECT_EQ(CEMFPalettes::m_aCustoms[3], 3);
    EXPECT_EQ(CEMFPalettes::m_aCustoms[4], 1);
}

TEST(PalCustomDialogRunner, RefusesOtherCommandsAndOtherCounts)
{
    ScopedModalAnswerer answerer([](const ModalRequest&) -> QVariant {
        ADD_FAILURE() << "nothing is shown";
        return QVariant(1);
    });
    std::vector<int> one{2};
    std::vector<int> two{4, 4};
    EXPECT_FALSE(RunPalCustomDialog(16404, one));
    EXPECT_FALSE(RunPalCustomDialog(16431, two));
    EXPECT_FALSE(RunPalCustomDialog(16497, one));
    EXPECT_EQ(one, std::vector<int>{2});
}

} // namespace
} // namespace qn
