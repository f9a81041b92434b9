// The recognition dialog's list and options: page entries of multi-page
// files, sorting, moves, part groups, what "Begin Recognition" hands to the
// run, saving the list as one file over a file it lists, the options stored
// on OK and Cancel, and the dialog answered through the modal seam.
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecognitionDlg.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <string>
#include <vector>

namespace qn::test {
namespace {

std::string Source(const char* name)
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/" + name;
}

class RecognitionDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeHiddenProperties(false);
        for (unsigned id : {516u, 520u, 522u, 523u, 529u, 547u})
            m_owner.CreateItem_bool(id, false, false);
        m_owner.CreateItem_bool(517, false, true);
        m_owner.CreateItem_bool(533, false, true);
        m_owner.CreateItem_int(513, false, 0);
        m_owner.CreateItem_int(524, false, 0);
        m_owner.CreateItem_int(525, false, 1);
        m_owner.CreateItem_bool(544, false, false);
        m_owner.CreateItem_bool(545, false, true);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
    }
    void TearDown() override { CGProperties::getInstance() = m_saved; }

    // A copy of a LilyPond page, or a file of `pages` copies of it.
    std::string Page(const char* name, int pages = 1)
    {
        const std::string path = m_dir.path().toStdString() + "/" + name;
        CGear gear;
        EXPECT_EQ(gear.LoadImage(Source("lines-150.tif").c_str(), 1, 0), 0);
        for (int i = 0; i < pages; ++i)
            EXPECT_EQ(gear.SaveImage(path.c_str(), 262184, i > 0 ? 1 : 0), 0);
        return path;
    }
    std::vector<std::string> Texts(const CRecognitionDlg& d) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < d.GetEntryCount(); ++i)
            texts.push_back(d.GetEntryText(i).GetString());
        return texts;
    }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(RecognitionDialog, PagesOfAFileAreNumberedAndTheListIsSorted)
{
    CRecognitionDlg d(nullptr);
    EXPECT_EQ(d.AddFileToList(Page("song.tif", 3).c_str()), 3);
    EXPECT_EQ(d.AddFileToList(Page("b.tif").c_str()), 1);
    EXPECT_EQ(d.AddFileToList(Page("a.tif").c_str()), 1);
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"a.tif", "b.tif", "song.tif p  1", "song.tif p  2",
                                                  "song.tif p  3"}));
    EXPECT_EQ(d.GetEntryItem(3)->GetPage(), 2);
}

TEST_F(RecognitionDialog, BeginRecognitionHandsPagesAfterAPartHeader)
{
    CRecogList list;
    CRecognitionDlg d(nullptr);
    d.m_pRecogList = &list;
    EXPECT_FALSE(d.BeginRecognition()) << "an empty list keeps the dialog open";
    d.AddFileToList(Page("score.tif", 2).c_str());
    ASSERT_TRUE(d.ControlsEnable().begin);
    ASSERT_TRUE(d.BeginRecognition());
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.GetAt(0)->IsGroup());
    EXPECT_STREQ(list.GetAt(0)->GetPath().GetString(), "score");
    EXPECT_EQ(list.GetAt(0)->GetPage(), 0);
    EXPECT_EQ(list.GetAt(1)->GetPage(), 1);
    EXPECT_EQ(list.GetAt(2)->GetPage(), 2);
    EXPECT_EQ(d.GetEntryCount(), 0) << "the items belong to the list now";
}

TEST_F(RecognitionDialog, PartsGroupPagesAndAMixedListStaysOpen)
{
    CRecogList list;
    CRecognitionDlg d(nullptr);
    d.m_pRecogList = &list;
    d.AddFileToList(Page("a.tif").c_str());
    d.AddFileToList(Page("b.tif").c_str());
    d.AddFileToList(Page("c.tif").c_str());
    d.SetSelection({0, 1});
    EXPECT_TRUE(d.ControlsEnable().group);
    d.GroupSelection(CString("Violin"));
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"PART: Violin", "c.tif"}));
    EXPECT_EQ(d.GetSelection(), std::vector<int>{0});
    EXPECT_EQ(d.KindMask(false), 3);
    EXPECT_FALSE(d.ControlsEnable().begin);
    EXPECT_FALSE(d.BeginRecognition()) << "pages mixed with parts";
    d.SetSelection({1});
    d.GroupSelection(CString("Cello"));
    ASSERT_TRUE(d.BeginRecognition());
    // [Violin, a, b, Cello, c]
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_STREQ(list.GetAt(0)->GetPath().GetString(), "Violin");
    EXPECT_TRUE(list.GetAt(0)->IsGroup());
    EXPECT_EQ(list.GetAt(0)->GetGroup()->GetCount(), 0) << "the sub-list is emptied";
    EXPECT_TRUE(list.GetAt(3)->IsGroup());
    EXPECT_FALSE(list.GetAt(4)->IsGroup());
}

TEST_F(RecognitionDialog, MovesKeepTheSelectionAndStopAtTheEnds)
{
    CRecognitionDlg d(nullptr);
    for (const char* name : {"a.tif", "b.tif", "c.tif", "d.tif"})
        d.AddFileToList(Page(name).c_str());
    d.SetSelection({2, 3});
    d.OnUp();
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"a.tif", "c.tif", "d.tif", "b.tif"}));
    EXPECT_EQ(d.GetSelection(), (std::vector<int>{1, 2}));
    d.SetSelection({0});
    EXPECT_FALSE(d.ControlsEnable().up);
    EXPECT_TRUE(d.ControlsEnable().down);
    d.SetSelection({3});
    EXPECT_FALSE(d.ControlsEnable().down);
    d.SetSelection({1, 3});
    d.OnRemove();
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"a.tif", "d.tif"}));
    EXPECT_EQ(d.GetSelection(), std::vector<int>{1});
}

TEST_F(RecognitionDialog, OptionsAreStoredOnOkAndOnCancel)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        m_owner.SetHiddenPropertyValue_bool(522, false);
        m_owner.SetHiddenPropertyValue_bool(516, false);
        m_owner.SetHiddenPropertyValue_int(525, 1);
        CRecogList list;
        CRecognitionDlg d(nullptr);
        d.m_pRecogList = &list;
        d.Preferences(0);
        EXPECT_TRUE(d.m_options.tuplets);
        EXPECT_FALSE(d.m_options.text);
        d.m_options.pedals = true;
        d.m_options.text = true;
        d.m_options.joinVoices = 3;
        d.m_options.fretboard = 6;  // 513 is 0: the dialog leaves it
        if (ok) {
            d.AddFileToList(Page("a.tif").c_str());
            ASSERT_TRUE(d.BeginRecognition());
        } else {
            d.CancelDialog();
        }
        EXPECT_TRUE(CGProperties::GetHiddenBool(522, false));
        EXPECT_TRUE(CGProperties::GetHiddenBool(516, false));
        EXPECT_EQ(CGProperties::GetHiddenInt(525, -1), 3);
        EXPECT_EQ(CGProperties::GetHiddenInt(513, -1), 0);
    }
    // "Limit to Triplets" follows "Tuplets".
    {
        CRecognitionDlg d(nullptr);
        d.m_options.tuplets = false;
        EXPECT_FALSE(d.ControlsEnable().triplets);
        d.m_options.tuplets = true;
        EXPECT_TRUE(d.ControlsEnable().triplets);
    }
    // With 513 at 1 or more the choice is stored.
    m_owner.SetHiddenPropertyValue_int(513, 10);
    CRecognitionDlg d(nullptr);
    d.Preferences(0);
    d.m_options.fretboard = 5;
    d.CancelDialog();
    EXPECT_EQ(CGProperties::GetHiddenInt(513, -1), 5);
}

TEST_F(RecognitionDialog, SavingOverAListedFileReplacesItWhole)
{
    CRecognitionDlg d(nullptr);
    const std::string a = Page("a.tif");
    d.AddFileToList(a.c_str());
    d.AddFileToList(Page("song.tif", 3).c_str());
    ASSERT_TRUE(d.SaveListAs(CString((m_dir.path() + "/a.png").toUtf8().constData()), 262184));
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"a.tif p  1", "a.tif p  2", "a.tif p  3", "a.tif p  4"}));
    CGear gear;
    unsigned pages = 0;
    ASSERT_EQ(gear.NumberOfPages(a.c_str(), &pages), 0);
    EXPECT_EQ(pages, 4u);
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(RecognitionDialog, AFileThatIsNoImageIsRefusedWithAMessage)
{
    const QString text = m_dir.path() + "/notes.txt";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture");
    file.close();
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.text.toStdString());
        return QVariant(IDOK);
    });
    CRecognitionDlg d(nullptr);
    EXPECT_EQ(d.AddFileToList(text.toUtf8().constData()), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("unsupported format"), std::string::npos);
    // A PDF without a converter adds nothing; with one its TIFF is listed.
    m_owner.SetHiddenPropertyValue_bool(545, false);  // no question
    EXPECT_EQ(d.AddFileToList((m_dir.path() + "/piece.pdf").toUtf8().constData()), 0);
    const std::string page = Page("source.tif", 2);
    CRecognitionDlg::SetPdfConverter([&](const QString&, const QString& tiff) {
        return QFile::copy(QString::fromStdString(page), tiff);
    });
    EXPECT_EQ(d.AddFileToList((m_dir.path() + "/piece.pdf").toUtf8().constData()), 2);
    CRecognitionDlg::SetPdfConverter({});
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"piece.tif p  1", "piece.tif p  2"}));
}

TEST_F(RecognitionDialog, ThePdfQuestionIsAskedUntilItsBoxIsTicked)
{
    const std::string page = Page("source.tif", 2);
    CRecognitionDlg::SetPdfConverter([&](const QString&, const QString& tiff) {
        QFile::remove(tiff);
        return QFile::copy(QString::fromStdString(page), tiff);
    });
    struct Case
    {
        QVariant answer;
        bool ended;
        bool asksAgain;   // 545 after the answer
        bool toEditor;    // 544 after the answer
        int boxes;        // the question, and the reminder after a ticked No
    };
    for (const Case& c : {Case{IDNO, false, true, false, 1}, Case{QVariantList{IDNO, 1}, false, false, false, 2},
                          Case{IDYES, true, true, false, 1}, Case{QVariantList{IDYES, 1}, true, false, true, 1}}) {
        SCOPED_TRACE(c.answer.toString().toStdString());
        m_owner.SetHiddenPropertyValue_bool(544, false);
        m_owner.SetHiddenPropertyValue_bool(545, true);
        std::vector<std::string> boxes;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            boxes.push_back(request.text.toStdString());
            return boxes.size() == 1 ? c.answer : QVariant(IDOK);
        });
        CRecognitionDlg d(nullptr);
        EXPECT_EQ(d.AddFileToList((m_dir.path() + "/piece.pdf").toUtf8().constData()), 2);
        EXPECT_EQ(d.EndedForImageEditor(), c.ended);
        EXPECT_EQ(CGProperties::GetHiddenBool(545, true), c.asksAgain);
        EXPECT_EQ(CGProperties::GetHiddenBool(544, false), c.toEditor);
        ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
        EXPECT_NE(boxes[0].find("Image Editor before recognizing"), std::string::npos);
    }
    // With 544 on the pages go to the image editor without a question.
    m_owner.SetHiddenPropertyValue_bool(544, true);
    ScopedModalAnswerer none([](const ModalRequest&) -> QVariant {
        ADD_FAILURE() << "asked";
        return QVariant(IDNO);
    });
    CRecognitionDlg d(nullptr);
    d.AddFileToList((m_dir.path() + "/piece.pdf").toUtf8().constData());
    EXPECT_TRUE(d.EndedForImageEditor());
    CRecognitionDlg::SetPdfConverter({});
}

TEST_F(RecognitionDialog, AnEndCodeFromTheSeamIsTheButtonPressed)
{
    const std::string a = Page("a.tif");
    for (const int code : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(code);
        m_owner.SetHiddenPropertyValue_bool(522, true);
        std::vector<std::string> asked;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            asked.push_back(request.text.toStdString());
            return QVariant(code);
        });
        CRecogList list;
        CRecognitionDlg d(nullptr);
        d.m_pRecogList = &list;
        d.AddFileToList(a.c_str());
        EXPECT_EQ(d.DoModal(), code);
        EXPECT_EQ(asked, std::vector<std::string>{"CRecognitionDlg"}) << "asked once, under the dialog's name";
        EXPECT_EQ(list.GetCount(), code == IDOK ? 2 : 0);
        EXPECT_EQ(d.GetEntryCount(), 0);
        // The stored settings are kept, not replaced by the dialog's defaults.
        EXPECT_TRUE(CGProperties::GetHiddenBool(522, false));
    }
}

} // namespace
} // namespace qn::test
