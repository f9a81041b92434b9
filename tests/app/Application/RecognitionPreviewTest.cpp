// The recognition dialog's "Preview" tab: the page of the one selected
// entry, fitted into the tab's picture, and nothing otherwise.
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecognitionDlg.h"

#include "../AppTestSupport.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "../RecognitionTestPages.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>

#include <string>

namespace qn {
namespace {

class RecognitionPreviewTest : public ::testing::Test
{
protected:
    // A LilyPond page in a file of `pages` copies of it.
    std::string Page(const char* name, int pages = 1) { return test::WriteRecognitionPage(m_dir.path(), name, pages); }

    QTemporaryDir m_dir;
};

// The dialog's own form, driven from inside its run.
TEST_F(RecognitionPreviewTest, ThePreviewTabShowsTheOneSelectedPage)
{
    const std::string a = Page("a.tif");
    const std::string song = Page("song.tif", 2);
    CRecognitionDlg d(nullptr);
    ASSERT_EQ(d.AddFileToList(a.c_str()), 1);
    ASSERT_EQ(d.AddFileToList(song.c_str()), 2);
    bool ran = false;
    const auto drive = [&](CDialog* dialog) {
        ran = true;
        QWidget* form = dialog->GetSafeHwnd();
        auto* tabs = form->findChild<QTabWidget*>("tabWidget");
        auto* list = form->findChild<QListWidget*>("listWidget");
        auto* label = form->findChild<QLabel*>("previewLabel");
        if (!(tabs != nullptr && list != nullptr && label != nullptr)) {
            ADD_FAILURE() << "tabs != nullptr && list != nullptr && label != nullptr";
            d.OnCancel();
            return;
        }
        const auto shown = [&] { return !d.GetPreview().GetDisplayBitmap().isNull(); };
        const auto pictured = [&] { return label->pixmap() != nullptr && !label->pixmap()->isNull(); };

        // On the "Options" tab nothing is previewed and the picture is hidden.
        EXPECT_FALSE(label->isVisible());
        list->setCurrentRow(1);
        EXPECT_FALSE(shown());

        // The "Preview" tab shows the current page, fitted into the label.
        tabs->setCurrentWidget(form->findChild<QWidget*>("tab_2"));
        EXPECT_TRUE(label->isVisible());
        if (!(shown())) {
            ADD_FAILURE() << "shown()";
            d.OnCancel();
            return;
        }
        EXPECT_TRUE(pictured());
        const QImage& picture = d.GetPreview().GetDisplayBitmap();
        EXPECT_LE(picture.width(), label->contentsRect().width());
        EXPECT_LE(picture.height(), label->contentsRect().height());
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += picture.constScanLine(y)[x] < 128 ? 1 : 0;
        EXPECT_GT(dark, 0) << "the staff lines show";

        // Two entries selected: nothing.
        list->item(1)->setSelected(true);
        list->item(2)->setSelected(true);
        EXPECT_FALSE(shown());
        EXPECT_FALSE(pictured());

        // A file gone since it was listed shows nothing, and nothing throws.
        list->clearSelection();
        if (!(QFile::remove(QString::fromStdString(a)))) {
            ADD_FAILURE() << "QFile::remove(QString::fromStdString(a))";
            d.OnCancel();
            return;
        }
        list->setCurrentRow(0);
        EXPECT_FALSE(shown());
        list->setCurrentRow(2);
        EXPECT_TRUE(shown());

        // Back on "Options" the picture is hidden.
        tabs->setCurrentWidget(form->findChild<QWidget*>("tab"));
        EXPECT_FALSE(label->isVisible());
        d.OnCancel();
    };
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog && request.text == "CRecognitionDlg")
            return QVariant::fromValue(DialogModalAction(drive));
        return QVariant(IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace qn
