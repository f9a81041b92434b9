// The splash dialog: its form, its message line, and the wait it serves (a
// task posted before exec closes it).
#include "Mac/MacMFC/Controls/QNQtSplashDialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {
namespace {

TEST(SplashDialog, FormLogoAndTheDefaultMessage)
{
    QNQtSplashDialog dialog;
    const Ui::QNQtSplashDialog& form = dialog.Form();
    EXPECT_EQ(dialog.objectName(), "QNQtSplashDialog");
    EXPECT_EQ(dialog.windowTitle(), "Splash Dialog");
    EXPECT_EQ(dialog.size(), QSize(518, 159));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::Dialog) << "the other flags stay";
    ASSERT_EQ(form.verticalLayout->count(), 3);
    EXPECT_EQ(form.verticalLayout->itemAt(0)->widget(), form.logoLabel);
    EXPECT_NE(form.verticalLayout->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(form.verticalLayout->itemAt(2)->widget(), form.label);
    EXPECT_EQ(form.verticalLayout->itemAt(2)->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(form.logoLabel->minimumSize(), QSize(500, 116));
    EXPECT_EQ(form.logoLabel->maximumSize(), QSize(500, 116));
    ASSERT_NE(form.logoLabel->pixmap(), nullptr);
    EXPECT_EQ(form.logoLabel->pixmap()->size(), QSize(500, 116)) << "the logo is in the bundle";
    EXPECT_EQ(form.label->text(), "Initializing Plug-in");
}

TEST(SplashDialog, SetMessageTakesEffectAtOnceAndAnEmptyOneEmptiesTheLine)
{
    QNQtSplashDialog dialog;
    dialog.SetMessage(CString("Creating plug-in's view"));
    EXPECT_EQ(dialog.Form().label->text(), "Creating plug-in's view");
    dialog.SetMessage(CString("Lädt…"));
    EXPECT_EQ(dialog.Form().label->text(), QString::fromUtf8("Lädt…"));
    dialog.SetMessage(CString());
    EXPECT_TRUE(dialog.Form().label->text().isEmpty());
    ASSERT_NE(dialog.Form().logoLabel->pixmap(), nullptr);
    EXPECT_FALSE(dialog.Form().logoLabel->pixmap()->isNull()) << "the logo stays";
}

TEST(SplashDialog, ATaskPostedBeforeExecClosesItAndEndsTheWait)
{
    QNQtSplashDialog dialog;
    bool ranInside = false;
    PostTask([&] {
        ranInside = dialog.isVisible();
        dialog.close();
    });
    // Should the task never run, the wait still ends (and the test fails).
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(99); });
    const int result = dialog.exec();
    EXPECT_TRUE(ranInside) << "the task ran inside the modal loop";
    EXPECT_NE(result, 99) << "the posted close did not end exec";
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace qn
