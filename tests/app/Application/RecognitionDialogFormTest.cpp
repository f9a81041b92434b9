// The recognition dialog's framework form, run for real (offscreen) through
// the modal seam: what it shows on opening, which controls its entries and
// options enable, its buttons reaching the dialog's handlers, the file and
// part-name questions answered through the seam, and a picture of it.
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecognitionDlg.h"

#include "../AppTestSupport.h"
#include "../score/Chunks/ChunkTestSupport.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "../RecognitionTestPages.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <iostream>
#include <string>
#include <vector>

namespace qn {
namespace {


class RecognitionDialogForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeHiddenProperties(false);
        for (const unsigned id : {516u, 520u, 522u, 523u, 529u, 544u, 547u})
            m_owner.CreateItem_bool(id, false, false);
        for (const unsigned id : {517u, 533u, 545u})
            m_owner.CreateItem_bool(id, false, true);
        m_owner.CreateItem_int(513, false, 0);
        m_owner.CreateItem_int(524, false, 1);
        m_owner.CreateItem_int(525, false, 1);
        m_owner.CreateItem_string(269, false, CString(), false);
    }

    // A LilyPond page in a file of `pages` copies of it.
    std::string Page(const char* name, int pages = 1) { return test::WriteRecognitionPage(m_dir.path(), name, pages); }

    // Runs the dialog's form with `drive`; other questions are answered by
    // `answer` (OK when it gives nothing).
    int Run(CRecognitionDlg& d, const std::function<void(CRecognitionDlg&, QWidget&)>& drive,
            const std::function<QVariant(const ModalRequest&)>& answer = {})
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == "CRecognitionDlg")
                return QVariant::fromValue(DialogModalAction([&](CDialog* dialog) {
                    auto* recognition = static_cast<CRecognitionDlg*>(dialog);
                    drive(*recognition, *dialog->GetSafeHwnd());
                    // Whatever the drive left open is cancelled.
                    if (dialog->GetSafeHwnd() != nullptr && dialog->GetSafeHwnd()->isVisible())
                        recognition->OnCancel();
                }));
            m_asked.push_back(request.text.toStdString());
            const QVariant given = answer ? answer(request) : QVariant();
            return given.isValid() ? given : QVariant(IDOK);
        });
        return d.DoModal();
    }

    template <class Widget>
    static Widget* Child(QWidget& form, const char* name)
    {
        auto* child = form.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static std::vector<std::string> Rows(QWidget& form)
    {
        std::vector<std::string> rows;
        auto* list = form.findChild<QListWidget*>(QStringLiteral("listWidget"));
        for (int i = 0; list != nullptr && i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    test::ScopedGlobalOwner m_global{&m_owner};
    std::vector<std::string> m_asked;
};

TEST_F(RecognitionDialogForm, OpensOnTheOptionsWithTheStoredSettings)
{
    const std::string song = Page("song.tif", 3);
    CRecognitionDlg d(nullptr);
    ASSERT_EQ(d.AddFileToList(song.c_str()), 3);
    bool ran = false;
    Run(d, [&](CRecognitionDlg& dialog, QWidget& form) {
        ran = true;
        EXPECT_EQ(form.windowTitle().toStdString(), "Begin Recognition");
        EXPECT_EQ(dialog.GetDlgCtrlID(), 11007);
        auto* tabs = Child<QTabWidget>(form, "tabWidget");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->currentWidget()->objectName().toStdString(), "tab");
        EXPECT_FALSE(Child<QLabel>(form, "previewLabel")->isVisibleTo(&form));
        EXPECT_FALSE(Child<QPushButton>(form, "groupToScorePartButton")->isVisibleTo(&form));
        EXPECT_FALSE(Child<QComboBox>(form, "ocrComboBox")->isVisibleTo(&form));
        EXPECT_EQ(Rows(form), (std::vector<std::string>{"song.tif p  1", "song.tif p  2", "song.tif p  3"}));
        // Each row carries its entry's item.
        ASSERT_NE(dialog.GetDlgItem(CRecognitionDlg::kFileList), nullptr);
        // The stored settings, not the form's first choices.
        EXPECT_EQ(Child<QComboBox>(form, "linkingComboBox")->currentIndex(), 1);
        EXPECT_TRUE(Child<QCheckBox>(form, "tupletsCheckBox")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(form, "pedalsCheckBox")->isChecked());
        // 513 at 0: no strings to choose.
        EXPECT_FALSE(Child<QLabel>(form, "fretboardLabel")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(form, "fretboardComboBox")->isEnabled());
        // The text pass is offered, off as stored; its dictionary (at "No
        // Dictionary") and its options, and the non-standard staves, are not.
        EXPECT_TRUE(Child<QCheckBox>(form, "textCheckBox")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(form, "textCheckBox")->isChecked());
        for (const char* name : {"lyricsCheckBox", "suppressChordCheckBox", "suppressLyricsCheckBox",
                                 "checkSupressFingerings", "nonstandardStaffCheckBox", "convert4StaffToPercCheckBox"})
            EXPECT_FALSE(Child<QCheckBox>(form, name)->isEnabled()) << name;
        EXPECT_FALSE(Child<QComboBox>(form, "dictionaryComboBox")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(form, "dictionaryComboBox")->currentText().toStdString(), "No Dictionary");
        // The smaller check boxes.
        EXPECT_LT(Child<QCheckBox>(form, "tripletsCheckBox")->font().pointSizeF(),
                  Child<QCheckBox>(form, "tupletsCheckBox")->font().pointSizeF());
        // Nothing selected: only "Save As..." and "Begin Recognition".
        EXPECT_FALSE(Child<QPushButton>(form, "removeFilesButton")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(form, "moveUpButton")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(form, "saveAsButton")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(form, "beginButton")->isEnabled());

        // A picture of the dialog as the user sees it.
        const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
        if (QDir().mkpath(folder)) {
            const QString kept = QDir(folder).filePath(QStringLiteral("recognition-dialog.png"));
            if (form.grab().save(kept, "PNG"))
                std::cout << "screenshot: " << kept.toStdString() << std::endl;
        }
    });
    EXPECT_TRUE(ran);
}

TEST_F(RecognitionDialogForm, ClicksReachTheHandlersAndEnableTheControls)
{
    CRecogList list;
    CRecognitionDlg d(nullptr);
    d.m_pRecogList = &list;
    for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"})
        d.AddFileToList(Page(name).c_str());
    const int result = Run(d, [&](CRecognitionDlg& dialog, QWidget& form) {
        auto* list = Child<QListWidget>(form, "listWidget");
        auto* up = Child<QPushButton>(form, "moveUpButton");
        auto* down = Child<QPushButton>(form, "moveDownButton");
        ASSERT_TRUE(list != nullptr && up != nullptr && down != nullptr);
        // The user's selection is the dialog's.
        list->item(2)->setSelected(true);
        list->item(3)->setSelected(true);
        EXPECT_EQ(dialog.GetSelection(), (std::vector<int>{2, 3}));
        EXPECT_TRUE(up->isEnabled());
        EXPECT_FALSE(down->isEnabled()) << "the last entry is selected";
        up->click();
        EXPECT_EQ(Rows(form), (std::vector<std::string>{"a.tif", "c.tif", "d.tif", "b.tif"}));
        EXPECT_TRUE(list->item(1)->isSelected() && list->item(2)->isSelected());
        EXPECT_TRUE(down->isEnabled());
        // "Limit to Triplets" follows "Tuplets" at the click.
        auto* tuplets = Child<QCheckBox>(form, "tupletsCheckBox");
        auto* triplets = Child<QCheckBox>(form, "tripletsCheckBox");
        tuplets->click();
        EXPECT_FALSE(triplets->isEnabled());
        tuplets->click();
        EXPECT_TRUE(triplets->isEnabled());
        // Removing selects the entry at the first removed place.
        list->clearSelection();
        list->item(0)->setSelected(true);
        Child<QPushButton>(form, "removeFilesButton")->click();
        EXPECT_EQ(Rows(form), (std::vector<std::string>{"c.tif", "d.tif", "b.tif"}));
        EXPECT_EQ(dialog.GetSelection(), std::vector<int>{0});
        EXPECT_FALSE(up->isEnabled());
        // A part of the first two pages, named through the part-name question.
        list->item(1)->setSelected(true);
        Child<QPushButton>(form, "groupToScorePartButton")->click();
        EXPECT_EQ(Rows(form), (std::vector<std::string>{"PART: Strings", "b.tif"}));
        // Pages mixed with a part: "Begin Recognition" is disabled and does
        // not close the dialog.
        auto* begin = Child<QPushButton>(form, "beginButton");
        EXPECT_FALSE(begin->isEnabled());
        dialog.OnOK();
        EXPECT_TRUE(form.isVisible());
        list->clearSelection();
        list->item(1)->setSelected(true);
        Child<QPushButton>(form, "groupToScorePartButton")->click();
        EXPECT_TRUE(begin->isEnabled());
        begin->click();
    },
                           [](const ModalRequest& request) -> QVariant {
                               if (request.text != "CPartNameDlg")
                                   return {};
                               // The name is preset to the first row without
                               // its extension.
                               return QVariant::fromValue(DialogModalAction([](CDialog* named) {
                                   auto* edit = named->GetSafeHwnd()->findChild<QLineEdit*>("lineEdit");
                                   edit->setText(edit->text() == "b" ? "Winds" : "Strings");
                                   test::Click(named, QDialogButtonBox::Ok);
                               }));
                           });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_STREQ(list.GetAt(0)->GetPath().GetString(), "Strings");
    EXPECT_STREQ(list.GetAt(3)->GetPath().GetString(), "Winds");
    EXPECT_EQ(m_asked, (std::vector<std::string>{"CPartNameDlg", "CPartNameDlg"}));
}

TEST_F(RecognitionDialogForm, BeginOrCancelEndsTheRunAndStoresTheOptionsShown)
{
    const std::string a = Page("a.tif");
    const std::string b = Page("b.tif");
    struct Case
    {
        const char* name;
        const char* button;
        int result;
        int listed;  // items handed to the run
    };
    for (const Case& c : {Case{"begin", "beginButton", IDOK, 3}, Case{"cancel", "", IDCANCEL, 0}}) {
        SCOPED_TRACE(c.name);
        m_owner.SetHiddenPropertyValue_bool(529, false);
        m_owner.SetHiddenPropertyValue_bool(516, false);
        CRecogList list;
        CRecognitionDlg d(nullptr);
        d.m_pRecogList = &list;
        const int result = Run(d, [&](CRecognitionDlg& dialog, QWidget& form) {
            dialog.AddFileToList(b.c_str());
            dialog.AddFileToList(a.c_str());
            Child<QCheckBox>(form, "ossiasCheckBox")->click();
            Child<QCheckBox>(form, "textCheckBox")->click();
            // The text box stays live once checked.
            EXPECT_TRUE(Child<QCheckBox>(form, "textCheckBox")->isEnabled());
            if (*c.button != '\0')
                Child<QPushButton>(form, c.button)->click();
            else
                test::Click(&dialog, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(list.GetCount(), c.listed);
        if (c.listed > 0) {
            EXPECT_STREQ(list.GetAt(0)->GetPath().GetString(), "a") << "named after the first entry";
            EXPECT_EQ(list.GetAt(1)->GetPath(), CString(a.c_str()));
        }
        EXPECT_EQ(d.GetEntryCount(), 0);
        EXPECT_TRUE(m_owner.GetHiddenPropertyValue_bool(529)) << "stored on OK and on Cancel";
        EXPECT_TRUE(m_owner.GetHiddenPropertyValue_bool(516)) << "the text pass, stored on OK and on Cancel";
    }
}

TEST_F(RecognitionDialogForm, FilesComeAndGoThroughTheFileQuestions)
{
    const std::string a = Page("a.tif");
    const std::string song = Page("song.tif", 2);
    const QString saved = m_dir.path() + "/all.tif";
    m_owner.SetHiddenPropertyValue_string(269, CString("/start/folder"));
    CRecognitionDlg d(nullptr);
    std::vector<QString> offeredFolders;
    Run(d,
        [&](CRecognitionDlg&, QWidget& form) {
            Child<QPushButton>(form, "addFilesButton")->click();
            EXPECT_EQ(Rows(form), (std::vector<std::string>{"a.tif", "song.tif p  1", "song.tif p  2"}));
            Child<QPushButton>(form, "saveAsButton")->click();
            EXPECT_EQ(Rows(form), (std::vector<std::string>{"all.tif p  1", "all.tif p  2", "all.tif p  3"}));
        },
        [&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::FileDialog)
                return {};
            if (request.type == 0) {
                offeredFolders.push_back(request.text);
                EXPECT_TRUE(request.detail.toString().startsWith("Image Files (*.tif *.tiff *.pdf *.bmp)"));
                return QStringList{QString::fromStdString(a), QString::fromStdString(song)};
            }
            return QStringList{saved, QStringLiteral("Tiff Uncompressed (*.tif *.tiff)")};
        });
    EXPECT_EQ(offeredFolders, std::vector<QString>{QStringLiteral("/start/folder")});
    EXPECT_EQ(QString::fromUtf8(m_owner.GetHiddenPropertyValue_string(269).GetString()), m_dir.path())
        << "the folder of the last file added";
    CGear gear;
    unsigned pages = 0;
    ASSERT_EQ(gear.NumberOfPages(saved.toUtf8().constData(), &pages), 0);
    EXPECT_EQ(pages, 3u);
    ASSERT_EQ(gear.LoadImage(saved.toUtf8().constData(), 1, 0), 0);
}

} // namespace
} // namespace qn
