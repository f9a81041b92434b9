// The recognition report on its real form: the lines built from the counts,
// the disabled Super System button, the end codes of its buttons, Escape
// and closing, and the check box kept by "Open Quillatone file" only.

#include "Dialogs/Recognition/SummaryAfterRecogDlg.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <string>

namespace qn {
namespace {

template <class Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

int RunReport(CSummaryAfterRecogDlg& dialog, const std::function<void(CDialog*)>& act)
{
    ScopedModalAnswerer answerer(
        [&](const ModalRequest&) { return QVariant::fromValue(DialogModalAction(act)); });
    return dialog.DoModal();
}

TEST(SummaryAfterRecogDlg, TheReportNamesTheCountsLineByLine)
{
    CSummaryAfterRecogDlg dialog;
    dialog.m_data.nSystems = 12;
    dialog.m_data.nPages = 3;
    dialog.m_data.nLargestStaves = 4;
    dialog.m_data.nLargestCount = 1;
    dialog.m_data.nLargestFirstPage = 2;
    dialog.m_data.nSmallestStaves = 1;
    dialog.m_data.nSmallestCount = 5;
    dialog.m_data.nSmallestFirstPage = 1;
    std::string summary, information, title;
    bool systemEnabled = true;
    bool openIsDefault = false;
    RunReport(dialog, [&](CDialog* d) {
        summary = Child<QLabel>(d, "summaryLabel")->text().toStdString();
        information = Child<QLabel>(d, "infoLabel")->text().toStdString();
        title = d->GetSafeHwnd()->windowTitle().toStdString();
        systemEnabled = Child<QPushButton>(d, "systemButton")->isEnabled();
        openIsDefault = Child<QPushButton>(d, "openButton")->isDefault();
        Child<QPushButton>(d, "openButton")->click();
    });
    EXPECT_EQ(summary, "Number of Systems Found = 12 system(s) found on 3 pages\n\n"
                       "Largest System Found = 4 part(s) found in 1 system on Page 2\n\n"
                       "Smallest System Found = 1 part(s) found in 5 systems\n\n");
    EXPECT_EQ(information, CString::LoadString_(61489).GetString());
    EXPECT_EQ(title, "System Report");
    EXPECT_FALSE(systemEnabled) << "always disabled";
    EXPECT_TRUE(openIsDefault);
}

TEST(SummaryAfterRecogDlg, AnUnfilledReportSaysNoSystemsAndTheLargestInt)
{
    CSummaryAfterRecogDlg dialog;
    RunReport(dialog, [](CDialog* d) { d->GetSafeHwnd()->close(); });
    EXPECT_EQ(std::string(dialog.GetSummaryText().GetString()),
              "Number of Systems Found = 0 system(s) found on 0 pages\n\n"
              "Largest System Found = 0 part(s) found in 0 systems\n\n"
              "Smallest System Found = 2147483647 part(s) found in 0 systems\n\n");
}

TEST(SummaryAfterRecogDlg, EachWayOutGivesItsCodeAndOnlyOpenKeepsTheTick)
{
    const struct
    {
        const char* name;
        std::function<void(CDialog*)> leave;
        int result;
        bool ticked;
    } cases[] = {
        {"open", [](CDialog* d) { Child<QPushButton>(d, "openButton")->click(); }, IDOK, true},
        {"image", [](CDialog* d) { Child<QPushButton>(d, "imageButton")->click(); },
         CSummaryAfterRecogDlg::kOpenImageEditor, false},
        {"escape",
         [](CDialog* d) {
             QApplication::setActiveWindow(d->GetSafeHwnd());
             Child<QCheckBox>(d, "checkBox")->setFocus();
             QTest::keyClick(Child<QCheckBox>(d, "checkBox"), Qt::Key_Escape);
         },
         IDCANCEL, false},
        {"close", [](CDialog* d) { d->GetSafeHwnd()->close(); }, IDCANCEL, false},
        // Disabled: a click does nothing, the window's close ends it.
        {"system", [](CDialog* d) {
             QTest::mouseClick(Child<QPushButton>(d, "systemButton"), Qt::LeftButton);
             d->GetSafeHwnd()->close();
         }, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSummaryAfterRecogDlg dialog;
        const int result = RunReport(dialog, [&](CDialog* d) {
            Child<QCheckBox>(d, "checkBox")->setChecked(true);
            c.leave(d);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.IsDoNotShowChecked(), c.ticked);
    }
}

TEST(SummaryAfterRecogDlg, ASeamAnswerKeepsTheTickWithOkOnly)
{
    for (int result : {static_cast<int>(IDOK), CSummaryAfterRecogDlg::kOpenImageEditor, static_cast<int>(IDCANCEL)}) {
        CSummaryAfterRecogDlg dialog;
        ScopedModalAnswerer answerer([&](const ModalRequest&) { return QVariant(QVariantList{result, true}); });
        EXPECT_EQ(dialog.DoModal(), result);
        EXPECT_EQ(dialog.IsDoNotShowChecked(), result == IDOK) << result;
    }
}

} // namespace
} // namespace qn
