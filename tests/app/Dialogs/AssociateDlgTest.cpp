// The image association dialog run for real through the modal seam: image
// files loaded (a TIFF of three pages, a PDF converted to the TIFF of its
// name), image pages given to score pages, all taken away, OK and Cancel;
// and the view's Associate Image as one step of the history.
#include "../ScoreViewTestSupport.h"
#include "../score/Structure/AssociatedImageTestSupport.h"

#include "Dialogs/ImageAssociation/AssociateDlg.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace qn::test {
namespace {

struct Shown
{
    QString title;
    QStringList pages;   // "column 0 | column 1" of each row of the page list
    QStringList images;  // the image list's rows
    int imageRow = -1;
    int pageRow = -1;
    bool preview = false;  // the preview shows a picture
};

template <class W> W* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<W*>(QString::fromLatin1(name));
}

Shown Look(CDialog* dialog)
{
    Shown shown;
    shown.title = dialog->GetSafeHwnd()->windowTitle();
    auto* table = Child<QTableWidget>(dialog, "tableWidget1");
    for (int row = 0; row < table->rowCount(); ++row) {
        const auto text = [&](int column) {
            return table->item(row, column) != nullptr ? table->item(row, column)->text() : QString();
        };
        shown.pages << text(0) + " | " + text(1);
        if (table->item(row, 0) != nullptr && table->item(row, 0)->isSelected())
            shown.pageRow = row;
    }
    auto* list = Child<QListWidget>(dialog, "listWidget1");
    for (int row = 0; row < list->count(); ++row)
        shown.images << list->item(row)->text();
    shown.imageRow = list->currentItem() != nullptr && list->currentItem()->isSelected() ? list->currentRow() : -1;
    const QPixmap* picture = Child<QLabel>(dialog, "previewFrame")->pixmap();
    shown.preview = picture != nullptr && !picture->isNull();
    return shown;
}

void Click(CDialog* dialog, const char* name)
{
    Child<QPushButton>(dialog, name)->click();
    QCoreApplication::processEvents();
}

void End(CDialog* dialog, bool ok)
{
    Child<QDialogButtonBox>(dialog, "buttonBox")->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
}

class AssociateDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_tiff = m_dir.filePath("scan.tif");
        m_pdf = m_dir.filePath("X.PDF");
        ASSERT_TRUE(WriteScanTiff(Utf8(m_tiff), {ScanPage{64, 80, 8, 8, 30, 30}, ScanPage{64, 80, 4, 4, 20, 20},
                                                 ScanPage{64, 80, 10, 10, 10, 10}}));
        QFile pdf(m_pdf);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        pdf.close();
        App()->InitializeHiddenProperties();
        App()->SetHiddenPropertyValue_bool(CAssociateDlg::kPreviewSetting, true);
    }

    // Runs the dialog over `rows` score pages of `parts` parts; the file
    // dialog answers with `files`, `act` clicks.
    int Run(CAssociateDlg& dialog, int rows, int parts, const QStringList& files,
            const std::function<void(CDialog*)>& act)
    {
        for (int i = 0; i < rows; ++i)
            dialog.m_ImgList.AddItem("", 0, 0, parts > 1 ? i % parts : 0, parts > 1 ? i / parts : i);
        dialog.m_nParts = parts;
        dialog.m_convertPdf = [this](const QString& pdf, const QString& tiff) {
            m_converted << pdf + " -> " + tiff;
            return WriteScanTiff(Utf8(tiff), {ScanPage{40, 50, 2, 2, 8, 8}, ScanPage{40, 50, 4, 4, 8, 8}});
        };
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::FileDialog)
                return QVariant(files);
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant(IDCANCEL);
            return QVariant::fromValue(DialogModalAction(act));
        });
        return dialog.DoModal();
    }

    QTemporaryDir m_dir;
    QString m_tiff;
    QString m_pdf;
    QStringList m_converted;
    ScopedGlobalOwner m_global{App()};
};

TEST_F(AssociateDlgTest, LoadedPagesAreGivenToConsecutiveScorePagesAndOkHandsThemBack)
{
    CAssociateDlg dialog(nullptr);
    Shown opened, loaded, first, second, last;
    const int end = Run(dialog, 3, 1, {m_tiff, m_pdf}, [&](CDialog* d) {
        opened = Look(d);
        Click(d, "pushButton1");
        loaded = Look(d);
        Click(d, "pushButton2");
        first = Look(d);
        Click(d, "pushButton2");
        second = Look(d);
        // The last score page with the PDF's second page.
        Child<QListWidget>(d, "listWidget1")->setCurrentRow(2);
        Click(d, "pushButton2");
        last = Look(d);
        End(d, true);
    });
    EXPECT_EQ(end, IDOK);
    EXPECT_EQ(opened.title, "Associate Image Files");
    EXPECT_EQ(opened.pages, (QStringList{"page 1 | ", "page 2 | ", "page 3 | "}));
    EXPECT_EQ(opened.pageRow, 0);
    EXPECT_TRUE(opened.images.isEmpty());
    EXPECT_EQ(m_converted, QStringList{m_pdf + " -> " + m_dir.filePath("X.tif")});
    EXPECT_EQ(loaded.images, (QStringList{"scan.tif, p. 1", "scan.tif, p. 2", "scan.tif, p. 3", "X.tif, p. 1",
                                          "X.tif, p. 2"}));
    EXPECT_EQ(loaded.imageRow, 0) << "the first page of the first file";
    EXPECT_TRUE(loaded.preview);
    EXPECT_EQ(first.pages.value(0), "page 1 | scan.tif, p. 1");
    EXPECT_EQ(first.pageRow, 1);
    EXPECT_EQ(first.imageRow, 0);
    EXPECT_EQ(first.images.value(0), "scan.tif, p. 2");
    EXPECT_EQ(second.pages.value(1), "page 2 | scan.tif, p. 2");
    EXPECT_EQ(second.pageRow, 2);
    EXPECT_EQ(last.pages.value(2), "page 3 | X.tif, p. 2");
    EXPECT_EQ(last.pageRow, -1) << "past the last score page";
    EXPECT_EQ(last.imageRow, -1) << "the last image page was taken";
    EXPECT_FALSE(last.preview);
    EXPECT_EQ(last.images, (QStringList{"scan.tif, p. 3", "X.tif, p. 1"}));
    // What the caller writes back.
    const std::vector<CImgList::Row>& rows = dialog.m_ImgList.GetRows();
    ASSERT_EQ(rows.size(), 3u);
    const struct { QString path; int page, count; } expected[] = {
        {m_tiff, 1, 3}, {m_tiff, 2, 3}, {m_dir.filePath("X.tif"), 2, 2}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QString::fromUtf8(rows[i].path.GetString()), expected[i].path);
        EXPECT_EQ(rows[i].pageNumber, expected[i].page);
        EXPECT_EQ(rows[i].pageCount, expected[i].count);
        EXPECT_EQ(rows[i].state, 1);
    }
}

// Rows of two parts; Disassociate empties every page's image; the preview
// box off shows no picture and is kept by OK, not by Cancel.
TEST_F(AssociateDlgTest, DisassociateEmptiesEveryRowAndThePreviewBoxIsKeptByOkOnly)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        App()->SetHiddenPropertyValue_bool(CAssociateDlg::kPreviewSetting, true);
        CAssociateDlg dialog(nullptr);
        Shown opened, unticked, ticked, emptied;
        dialog.m_ImgList.AddItem(Utf8(m_tiff).c_str(), 2, 3, 0, 0);
        dialog.m_ImgList.AddItem("", 0, 0, 1, 0);
        const int end = Run(dialog, 0, 2, {m_tiff}, [&](CDialog* d) {
            opened = Look(d);
            Child<QCheckBox>(d, "checkBox1")->setChecked(false);
            Click(d, "pushButton1");
            unticked = Look(d);
            Child<QCheckBox>(d, "checkBox1")->setChecked(true);
            ticked = Look(d);
            Click(d, "pushButton3");
            emptied = Look(d);
            Child<QCheckBox>(d, "checkBox1")->setChecked(false);
            End(d, ok);
        });
        EXPECT_EQ(end, ok ? IDOK : IDCANCEL);
        EXPECT_EQ(opened.pages, (QStringList{"part 1, page 1 | scan.tif, p. 2", "part 2, page 1 | "}));
        EXPECT_FALSE(unticked.preview);
        EXPECT_TRUE(ticked.preview);
        EXPECT_EQ(emptied.pages, (QStringList{"part 1, page 1 | ", "part 2, page 1 | "}));
        EXPECT_TRUE(dialog.m_ImgList.GetRows()[0].path.IsEmpty());
        EXPECT_EQ(dialog.m_ImgList.GetRows()[0].state, 1);
        EXPECT_EQ(CGProperties::GetHiddenBool(CAssociateDlg::kPreviewSetting, true), !ok);
    }
}

// Files that give no pages add none: a PDF whose conversion fails, a file
// that is no image, a file that does not exist.
TEST_F(AssociateDlgTest, FilesWithoutPagesAddNothing)
{
    QFile text(m_dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    CAssociateDlg dialog(nullptr);
    int fromPdf = -1, fromText = -1, fromNothing = -1;
    Run(dialog, 1, 1, {}, [&](CDialog* d) {
        auto* association = static_cast<CAssociateDlg*>(d);
        association->m_convertPdf = [](const QString&, const QString&) { return false; };
        fromPdf = association->AddToListBox(m_pdf);
        fromText = association->AddToListBox(m_dir.filePath("notes.txt"));
        fromNothing = association->AddToListBox(m_dir.filePath("gone.tif"));
        // Associate without an image page changes nothing.
        Click(d, "pushButton2");
        End(d, true);
    });
    EXPECT_EQ(fromPdf, 0);
    EXPECT_EQ(fromText, 0);
    EXPECT_EQ(fromNothing, 0);
    EXPECT_EQ(dialog.m_ImgList.GetRows()[0].state, 0);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("X.tif")));
}

// The view's Associate Image: the dialog's OK is one step "Associate image
// files"; undo gives the save before it back, redo the save after it.
class AssociateImageCommandTest : public ScoreWindowFixture
{
};

TEST_F(AssociateImageCommandTest, TheAssociationIsOneStepThatUndoesAndRedoesToTheSaves)
{
    const QString tiff = m_dir.filePath("scan.tif");
    ASSERT_TRUE(WriteScanTiff(Utf8(tiff), {ScanPage{64, 80, 8, 8, 30, 30}, ScanPage{64, 80, 4, 4, 20, 20}}));
    ChunkScore s(1);
    s.AddClef(s.measure(0), 0);
    s.score().RearrangePages(&s.part());
    CQuillatone4View* view = OpenBytes(SaveBytes(s.score()));
    ASSERT_NE(view, nullptr);
    CScore* score = m_doc->GetScore();
    const std::vector<char> before = SaveBytes(*score);
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::FileDialog)
                return QVariant(QStringList{tiff});
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant(IDCANCEL);
            return QVariant::fromValue(DialogModalAction([](CDialog* d) {
                Click(d, "pushButton1");
                Child<QListWidget>(d, "listWidget1")->setCurrentRow(1);
                Click(d, "pushButton2");
                End(d, true);
            }));
        });
        view->OnImageAssociate();
    }
    CString path;
    int page = -1;
    ASSERT_TRUE(score->GetPart(0)->GetImageData(0, path, page));
    EXPECT_EQ(QString::fromUtf8(path.GetString()), tiff);
    EXPECT_EQ(page, 1) << "the file's second page";
    const std::vector<char> after = SaveBytes(*score);
    ASSERT_NE(after, before);
    CUndoManager& history = m_doc->GetUndoManager();
    ASSERT_EQ(history.GetUndoStackLength(), 1u);
    EXPECT_EQ(std::string(CString::LoadString_(history.GetLastOperation()->GetCaptionID()).GetString()),
              "Associate image files");
    view->OnEditUndo();
    std::vector<char> now = SaveBytes(*score);
    EXPECT_TRUE(now == before) << FirstDifference(now, before);
    EXPECT_FALSE(score->GetPart(0)->GetImageData(0, path, page));
    view->OnEditRedo();
    now = SaveBytes(*score);
    EXPECT_TRUE(now == after) << FirstDifference(now, after);
    // Cancel records nothing.
    {
        test::RecordingAnswerer cancel(IDCANCEL);
        view->OnImageAssociate();
    }
    EXPECT_EQ(history.GetUndoStackLength(), 1u);
    EXPECT_EQ(history.GetRedoStackLength(), 0u);
}

} // namespace
} // namespace qn::test
