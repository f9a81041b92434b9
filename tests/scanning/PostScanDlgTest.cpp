// The after-scan questions: which code each caption ends the dialog with.
#include "App/ImageEditor/Scanning/PostScanDlg.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

namespace qn {
namespace {

int Click(void (*build)(QDialog&), const char* button)
{
    QDialog dialog;
    build(dialog);
    auto* pushButton = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    if (pushButton == nullptr)
        return -1;
    dialog.show();
    pushButton->click();
    return PostScanResult(dialog.result());
}

TEST(PostScanDlgTest, EachCaptionGivesItsCode)
{
    const struct { const char* dialog; void (*build)(QDialog&); const char* button; const char* caption; int code; }
        cases[] = {
            {"CPostScanDlg", &CPostScanDlg::BuildForm, "btnSaveAs", "Save As and Begin Recognition", 1},
            {"CPostScanDlg", &CPostScanDlg::BuildForm, "btnOpen", "Open Pages in Image Editor", 1024},
            {"CPostScanDlg", &CPostScanDlg::BuildForm, "btnCancel", "Cancel", 2},
            {"CPostScanUIDlg", &CPostScanUIDlg::BuildForm, "btnSaveAs", "Save As and Begin &Recognition", 1024},
            {"CPostScanUIDlg", &CPostScanUIDlg::BuildForm, "btnOpen", "Open Pages in Image Editor", 1},
            {"CPostScanUIDlg", &CPostScanUIDlg::BuildForm, "btnScanNext", "Scan Next Page", 1025},
            {"CPostScanUIDlg", &CPostScanUIDlg::BuildForm, "btnCancel", "Cancel", 2},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dialog << " " << c.button);
        QDialog dialog;
        c.build(dialog);
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(Click(c.build, c.button), c.code);
    }
}

TEST(PostScanDlgTest, AClosedWindowIsCancel)
{
    QDialog dialog;
    CPostScanDlg::BuildForm(dialog);
    dialog.show();
    dialog.reject();
    EXPECT_EQ(PostScanResult(dialog.result()), CPostScanDlg::kCancel);
}

TEST(PostScanDlgTest, TheSeamAnswersWithoutAWindow)
{
    QString asked;
    ScopedModalAnswerer answerer([&asked](const ModalRequest& request) {
        asked = request.text;
        return QVariant(CPostScanDlg::kOpenInImageEditor);
    });
    EXPECT_EQ(CPostScanDlg().DoModal(), 1024);
    EXPECT_EQ(asked, "CPostScanDlg");
}

} // namespace
} // namespace qn
