// The Page Margins dialog with its page preview and the Document Page Setup
// dialog, run for real through the modal seam: lengths shown in the unit
// of setting 48 and their roundings, paper and orientation, the margins
// dragged on the preview, the document layouts and the library of page
// layouts, and the end codes.
#include "../AppTestSupport.h"
#include "TestSupport.h"

#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Drawing/ScoreDCTestSupport.h"

#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"
#include "Dialogs/PageSetup/PagePreviewWnd.h"
#include "Dialogs/PageSetup/PageTemplateSettings.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <string>
#include <vector>

namespace qn::page_setup_dialogs_test {

using test::App;
using test::Click;

template <typename Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    Widget* widget = dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

std::string TextOf(CDialog* dialog, const char* edit)
{
    return Child<QLineEdit>(dialog, edit)->text().toStdString();
}

void Choose(QComboBox* combo, const char* text)
{
    const int index = combo->findText(QString::fromUtf8(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
}

// Each dialog of the run is answered by its action (by class name); other
// modal calls by `inner` (Cancel when none) and kept in `asked`.
class PageDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->InitializeProperties();
        App()->InitializeHiddenProperties();
        QDir(Folder()).removeRecursively();
    }
    void TearDown() override
    {
        App()->SetPropertyValue_int(48, 0);
        QDir(Folder()).removeRecursively();
    }
    static QString Folder() { return QString::fromUtf8(GetDefaultUserDir(CString("Pages")).GetString()); }

    int Run(CDialog& dialog, std::vector<std::pair<std::string, std::function<void(CDialog*)>>> acts,
            std::function<QVariant(const ModalRequest&)> inner = {})
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog)
                for (const auto& [name, act] : acts)
                    if (request.text.toStdString() == name)
                        return QVariant::fromValue(DialogModalAction(act));
            asked.push_back(request.text.toStdString());
            return inner ? inner(request) : QVariant(IDCANCEL);
        });
        return dialog.DoModal();
    }
    int RunMargins(CPageTemplateSettings& dialog, const std::function<void(CDialog*)>& act,
                   std::function<QVariant(const ModalRequest&)> inner = {})
    {
        return Run(dialog, {{"CPageTemplateSettings", act}}, std::move(inner));
    }

    std::vector<std::string> asked;
    test::ScopedGlobalOwner m_global{App()};
};

CPageInfo A4Portrait()
{
    CPageInfo page;
    page.m_nPaper = 1;
    page.m_nOrientation = 0;
    page.m_nWidth = 75600;
    page.m_nHeight = 106920;
    page.m_name = "  Concert  ";
    return page;
}

// --- Page Margins ---------------------------------------------------------------

TEST_F(PageDialogsTest, LengthsShowInTheUnitOfSetting48)
{
    const struct
    {
        int units;
        std::string width, height, unit;
        int widthSpin, marginMost;
    } cases[] = {{0, "8.3", "11.7", "inches", 83, 160}, {1, "21.0", "29.7", "cm", 210, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        App()->SetPropertyValue_int(48, c.units);
        CPageTemplateSettings dialog;
        dialog.m_PageInfo = A4Portrait();
        std::string width, height, unit, name;
        int spin = 0, most = 0;
        bool sizeEnabled = true;
        ASSERT_EQ(RunMargins(dialog,
                             [&](CDialog* d) {
                                 width = TextOf(d, "lineEditPageWidth");
                                 height = TextOf(d, "lineEditPageHeight");
                                 unit = Child<QLabel>(d, "labelUnitLeftMargin")->text().toStdString();
                                 spin = Child<QSpinBox>(d, "spinBoxPageWidth")->value();
                                 most = Child<QSpinBox>(d, "spinBoxTopMargin")->maximum();
                                 sizeEnabled = Child<QLineEdit>(d, "lineEditPageWidth")->isEnabled();
                                 name = TextOf(d, "lineEditName");
                                 Click(d, QDialogButtonBox::Ok);
                             }),
                  IDOK);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(spin, c.widthSpin);
        EXPECT_EQ(most, c.marginMost);
        EXPECT_FALSE(sizeEnabled) << "only custom paper has its size typed";
        EXPECT_EQ(name, "Concert");
        EXPECT_EQ(dialog.m_PageInfo.m_name, "Concert") << "confirmed without the blanks";
        EXPECT_EQ(dialog.m_PageInfo.m_nWidth, 75600) << "a length only shown is not rounded";
    }
}

TEST_F(PageDialogsTest, ACustomWidthStepsInTenthsOfAnInch)
{
    CPageTemplateSettings dialog;
    dialog.m_PageInfo = A4Portrait();
    dialog.m_PageInfo.m_nPaper = 3;
    int spin = 0;
    std::string stepped;
    bool enabled = false;
    ASSERT_EQ(RunMargins(dialog,
                         [&](CDialog* d) {
                             auto* width = Child<QSpinBox>(d, "spinBoxPageWidth");
                             spin = width->value();
                             enabled = width->isEnabled();
                             width->stepUp();
                             stepped = TextOf(d, "lineEditPageWidth");
                             Click(d, QDialogButtonBox::Ok);
                         }),
              IDOK);
    EXPECT_EQ(spin, 83);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(stepped, "8.4");
    EXPECT_EQ(dialog.m_PageInfo.m_nWidth, 76809) << "8.4 x 9144, truncated";
}

TEST_F(PageDialogsTest, PaperAndOrientationGiveTheStandardSizeTurned)
{
    const struct
    {
        const char* paper;
        const char* orientation;
        int width, height, paperValue;
    } cases[] = {
        {"Legal (8.5 x 14 in.)", "Landscape", 128016, 77724, 2},
        {"Letter (8.5 x 11 in.)", "Portrait", 77724, 100584, 0},
        {"A4 (210 x 297 mm)", "Landscape", 106920, 75600, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        CPageTemplateSettings dialog;
        dialog.m_PageInfo = A4Portrait();
        ASSERT_EQ(RunMargins(dialog,
                             [&](CDialog* d) {
                                 Choose(Child<QComboBox>(d, "comboBoxType"), c.paper);
                                 Choose(Child<QComboBox>(d, "comboBoxOrientation"), c.orientation);
                                 Click(d, QDialogButtonBox::Ok);
                             }),
                  IDOK);
        EXPECT_EQ(dialog.m_PageInfo.m_nWidth, c.width);
        EXPECT_EQ(dialog.m_PageInfo.m_nHeight, c.height);
        EXPECT_EQ(dialog.m_PageInfo.m_nPaper, c.paperValue);
    }
}

TEST_F(PageDialogsTest, AMarginIsTakenAsTypedButOkRefusesOneThatLeavesNoRoom)
{
    CPageTemplateSettings dialog;
    dialog.m_PageInfo = A4Portrait();
    int spin = 0;
    bool open = false;
    ASSERT_EQ(RunMargins(
                  dialog,
                  [&](CDialog* d) {
                      Child<QLineEdit>(d, "lineEditLeftMargin")->setText(QStringLiteral("20"));
                      spin = Child<QSpinBox>(d, "spinBoxLeftMargin")->value();
                      Click(d, QDialogButtonBox::Ok);
                      open = d->GetSafeHwnd()->isVisible();
                      Child<QLineEdit>(d, "lineEditLeftMargin")->setText(QStringLiteral("1.5"));
                      Click(d, QDialogButtonBox::Ok);
                  },
                  [](const ModalRequest&) { return QVariant(IDOK); }),
              IDOK);
    EXPECT_EQ(spin, 160) << "the spin box shows the nearest allowed position";
    EXPECT_TRUE(open);
    EXPECT_EQ(asked, std::vector<std::string>{"The margins leave no room on the page."});
    EXPECT_EQ(dialog.m_PageInfo.m_nLeft, 13716);
}

TEST_F(PageDialogsTest, DragModesAndTheirCursors)
{
    CPageTemplateSettings dialog;
    dialog.m_PageInfo = A4Portrait();  // margins 4572, tolerance 75600 / 8 = 9450
    const CPageInfo& p = dialog.m_PageInfo;
    const int right = p.m_nWidth - p.m_nRight;
    const int bottom = p.m_nHeight - p.m_nBottom;
    const int middleX = p.m_nWidth / 2;
    const int middleY = p.m_nHeight / 2;
    const struct
    {
        const char* name;
        int x, y, mode, cursor;
    } cases[] = {
        {"the middle", middleX, middleY, 0, 32512},
        {"left line", 4572, middleY, 0x20, 32644},
        {"right line", right, middleY, 0x02, 32644},
        {"top line", middleX, 4572, 0x10, 32645},
        {"bottom line", middleX, bottom, 0x01, 32645},
        {"top left corner", 4572, 4572, 0x30, 32642},
        {"bottom right corner", right, bottom, 0x03, 32642},
        {"top right corner", right, 4572, 0x12, 32643},
        {"bottom left corner", 4572, bottom, 0x21, 32643},
        {"just outside the tolerance", 4572 + 9450, middleY, 0, 32512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int mode = dialog.SetDragMode(c.x, c.y);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(CPageTemplateSettings::CursorOfDragMode(mode), c.cursor);
    }
}

TEST_F(PageDialogsTest, DraggingTheLeftLinePastTheRightOneIsFree)
{
    CPageTemplateSettings dialog;
    dialog.m_PageInfo = A4Portrait();
    std::string shown;
    ASSERT_EQ(RunMargins(dialog,
                         [&](CDialog* d) {
                             auto* margins = static_cast<CPageTemplateSettings*>(d);
                             QWidget* frame = Child<QWidget>(d, "framePagePreview");
                             // A point of the preview in the dialog's coordinates.
                             const auto at = [&](int x, int y) {
                                 CRect page;
                                 CRect client(0, 0, frame->width(), frame->height());
                                 const double scale = margins->m_preview.CalcRatio(page, client);
                                 const QPoint inFrame(page.left + static_cast<int>(x * scale) + 1,
                                                      page.top + static_cast<int>(y * scale) + 1);
                                 const QPoint inDialog = frame->mapTo(d->GetSafeHwnd(), inFrame);
                                 return CPoint(inDialog.x(), inDialog.y());
                             };
                             margins->OnMouseMove(0, at(4572, 50000));
                             EXPECT_EQ(margins->m_nDragMode, CPageTemplateSettings::kDragLeft);
                             margins->OnLButtonDown(MK_LBUTTON, at(4572, 50000));
                             margins->OnMouseMove(MK_LBUTTON, at(72000, 50000));
                             margins->OnLButtonUp(0, at(72000, 50000));
                             shown = TextOf(d, "lineEditLeftMargin");
                             Click(d, QDialogButtonBox::Cancel);
                         }),
              IDCANCEL);
    EXPECT_GT(dialog.m_PageInfo.m_nLeft, dialog.m_PageInfo.m_nWidth - dialog.m_PageInfo.m_nRight);
    EXPECT_EQ(shown, QString::asprintf("%.1f", dialog.m_PageInfo.m_nLeft / 9144.0).toStdString());
}

// --- Page preview ---------------------------------------------------------------

TEST(PagePreviewTest, ThePageIsCentredWithItsShadowAndTheMarginLinesStayOnIt)
{
    CPagePreviewWnd preview;
    const tagSIZE size{1000, 2000};
    // A left margin beyond the right one, as dragging leaves it.
    const tagRECT margins{900, 100, 200, 100};
    preview.SetMeasure(&size, &margins, 1);
    test::RecordingCDC dc;
    preview.DrawPreview(dc, CRect(0, 0, 200, 200));
    const std::vector<std::string> rects = dc.Only("rect");
    // Scale 200 / 2000 x 0.95 = 0.095: a page of 95 x 190 centred.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], "rect 56 9 151 199") << "the shadow, 4 pixels off";
    EXPECT_EQ(rects[1], "rect 52 5 147 195");
    // Left at 52 + 85 = 137, right at 147 - 19 = 128: both on the page.
    EXPECT_EQ(dc.Only("move"), (std::vector<std::string>{"move 137 5", "move 128 5", "move 52 14", "move 52 186"}));
    EXPECT_EQ(dc.Only("line"),
              (std::vector<std::string>{"line 137 195", "line 128 195", "line 147 14", "line 147 186"}));
}

TEST(PagePreviewTest, APreviewWithoutASizeDrawsNothing)
{
    CPagePreviewWnd preview;
    test::RecordingCDC dc;
    preview.DrawPreview(dc, CRect(0, 0, 200, 200));
    const tagSIZE size{1000, 2000};
    const tagRECT margins{0, 0, 0, 0};
    preview.SetMeasure(&size, &margins, 1);
    preview.DrawPreview(dc, CRect(0, 0, 0, 0));
    EXPECT_EQ(dc.calls, std::vector<std::string>{});
    CRect page;
    EXPECT_EQ(preview.CalcRatio(page, CRect(0, 0, 0, 0)), 0.0);
}

// --- Document Page Setup -------------------------------------------------------

struct SetupShown
{
    std::vector<std::string> layouts;
    std::vector<std::string> library;
    std::string layout, paper, orientation, libraryTitle;
    bool paperEnabled = false;
    bool editEnabled = false;
    bool allParts = false;
};

std::vector<std::string> Entries(QComboBox* combo)
{
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

SetupShown LookAt(CDialog* d)
{
    SetupShown s;
    s.layouts = Entries(Child<QComboBox>(d, "comboBoxMargins"));
    auto* list = Child<QListWidget>(d, "listWidget");
    for (int i = 0; i < list->count(); ++i)
        s.library.push_back(list->item(i)->text().toStdString());
    s.layout = Child<QComboBox>(d, "comboBoxMargins")->currentText().toStdString();
    s.paper = Child<QComboBox>(d, "comboBoxTypes")->currentText().toStdString();
    s.orientation = Child<QComboBox>(d, "comboBoxOrientation")->currentText().toStdString();
    s.libraryTitle = Child<QGroupBox>(d, "groupBoxAvailableLayouts")->title().toStdString();
    s.paperEnabled = Child<QComboBox>(d, "comboBoxTypes")->isEnabled();
    s.editEnabled = Child<QPushButton>(d, "btnEdit")->isEnabled();
    s.allParts = !Child<QCheckBox>(d, "checkBoxAllParts")->isHidden();
    return s;
}

CPageInfoManager LetterSet()
{
    CPageInfoManager set;
    set.m_nMode = 1;
    set.m_nPaper = 0;
    set.m_nOrientation = 0;
    return set;
}

TEST_F(PageDialogsTest, WithoutRecognizedPagesTheLetterDefaultsAreListedAndKept)
{
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    SetupShown shown;
    bool editOnDefault = true;
    bool removeOnDefault = true;
    ASSERT_EQ(Run(dialog, {{"CDialogDocumentPageSetup",
                            [&](CDialog* d) {
                                shown = LookAt(d);
                                Child<QListWidget>(d, "listWidget")->setCurrentRow(0);
                                editOnDefault = Child<QPushButton>(d, "btnEdit")->isEnabled();
                                removeOnDefault = Child<QPushButton>(d, "btnRemove")->isEnabled();
                                Click(d, QDialogButtonBox::Ok);
                            }}}),
              IDOK);
    EXPECT_EQ(shown.layouts,
              (std::vector<std::string>{"Loose Leaf", "Loose Leaf with Header Page", "Facing",
                                        "Facing with Header Page"}));
    EXPECT_EQ(shown.layout, "Loose Leaf");
    EXPECT_EQ(shown.paper, "Letter (8.5 x 11 in.)");
    EXPECT_EQ(shown.libraryTitle, "Available Letter (8.5 x 11 in.) Layouts");
    ASSERT_EQ(shown.library.size(), 4u);
    EXPECT_EQ(shown.library[0].rfind("Default Header Page", 0), 0u) << shown.library[0];
    EXPECT_FALSE(editOnDefault);
    EXPECT_FALSE(removeOnDefault);
    EXPECT_FALSE(shown.allParts) << "one part";
    // Page Alignment takes the library's second Letter entry, the centred default.
    EXPECT_EQ(dialog.m_PageInfoManager.GetPageAtPosition(kPageLooseLeaf).m_name, "Default Centered");
    EXPECT_EQ(dialog.m_PageInfoManager.m_nMode, 1);
    EXPECT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("/pages.qnp"))) << "OK writes the library";
}

TEST_F(PageDialogsTest, TheSeparatorSelectsFromRecognitionAndDisablesThePaper)
{
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    dialog.m_PageInfoManager.AppendRecognizedPageInfo(CPageInfo());
    dialog.m_nParts = 3;
    SetupShown before;
    SetupShown after;
    ASSERT_EQ(Run(dialog, {{"CDialogDocumentPageSetup",
                            [&](CDialog* d) {
                                before = LookAt(d);
                                Choose(Child<QComboBox>(d, "comboBoxMargins"), "----- Custom Layouts -----");
                                after = LookAt(d);
                                Child<QCheckBox>(d, "checkBoxAllParts")->setChecked(true);
                                Click(d, QDialogButtonBox::Ok);
                            }}}),
              IDOK);
    EXPECT_EQ(before.layouts.size(), 7u);
    EXPECT_EQ(before.layouts[0], "From Recognition");
    EXPECT_TRUE(before.allParts);
    EXPECT_EQ(after.layout, "From Recognition");
    EXPECT_FALSE(after.paperEnabled);
    EXPECT_TRUE(after.library.empty());
    EXPECT_EQ(dialog.m_PageInfoManager.m_nMode, 0);
    EXPECT_EQ(dialog.m_bAllParts, 1);
}

TEST_F(PageDialogsTest, EachWayOutEndsWithItsCode)
{
    const struct
    {
        const char* name;
        std::function<void(CDialog*)> act;
        int code;
        bool library;
    } cases[] = {
        {"OK", [](CDialog* d) { Click(d, QDialogButtonBox::Ok); }, IDOK, true},
        {"Apply", [](CDialog* d) { Click(d, QDialogButtonBox::Apply); }, 20900, true},
        {"Fit to Page", [](CDialog* d) { Child<QPushButton>(d, "btnFitToPage")->click(); }, 10, false},
        {"Format Score", [](CDialog* d) { Child<QPushButton>(d, "btnFormatScore")->click(); }, IDCANCEL, false},
        {"Cancel", [](CDialog* d) { Click(d, QDialogButtonBox::Cancel); }, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(Folder()).removeRecursively();
        CDialogDocumentPageSetup dialog;
        dialog.m_PageInfoManager = LetterSet();
        EXPECT_EQ(Run(dialog, {{"CDialogDocumentPageSetup", c.act}}), c.code);
        EXPECT_EQ(QFileInfo::exists(Folder() + QStringLiteral("/pages.qnp")), c.library);
    }
}

TEST_F(PageDialogsTest, ALayoutTheLibraryDoesNotHoldKeepsTheDialogOpen)
{
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    bool open = false;
    ASSERT_EQ(Run(dialog, {{"CDialogDocumentPageSetup",
                            [&](CDialog* d) {
                                auto* center = Child<QComboBox>(d, "comboBoxCenter");
                                center->addItem(QStringLiteral("Lost (Letter, Portrait)"));
                                center->setCurrentIndex(center->count() - 1);
                                Click(d, QDialogButtonBox::Ok);
                                open = d->GetSafeHwnd()->isVisible();
                                Click(d, QDialogButtonBox::Cancel);
                            }}}),
              IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(dialog.m_PageInfoManager, LetterSet()) << "nothing half taken";
}

TEST_F(PageDialogsTest, AddTakesTheMarginsDialogsLayoutAndRefusesThe256th)
{
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    std::string opened;
    std::vector<std::string> library;
    ASSERT_EQ(Run(dialog,
                  {{"CDialogDocumentPageSetup",
                    [&](CDialog* d) {
                        Choose(Child<QComboBox>(d, "comboBoxTypes"), "Custom");
                        Child<QPushButton>(d, "btnAdd")->click();
                        auto* list = Child<QListWidget>(d, "listWidget");
                        for (int i = 0; i < list->count(); ++i)
                            library.push_back(list->item(i)->text().toStdString());
                        auto* setup = static_cast<CDialogDocumentPageSetup*>(d);
                        while (setup->CanAddPageLayout())
                            setup->m_PageLayouts.push_back(CPageInfo());
                        Child<QPushButton>(d, "btnAdd")->click();
                        Click(d, QDialogButtonBox::Cancel);
                    }},
                   {"CPageTemplateSettings",
                    [&](CDialog* d) {
                        opened = TextOf(d, "lineEditName") + " " + TextOf(d, "lineEditPageWidth");
                        Child<QLineEdit>(d, "lineEditName")->setText(QStringLiteral(" Wide "));
                        Click(d, QDialogButtonBox::Ok);
                    }}},
                  [](const ModalRequest&) { return QVariant(IDOK); }),
              IDCANCEL);
    EXPECT_EQ(opened, "New Layout 8.5");
    ASSERT_EQ(library.size(), 1u);
    EXPECT_EQ(library[0].rfind("Wide (", 0), 0u) << library[0];
    EXPECT_EQ(asked, std::vector<std::string>{"The library holds no more than 255 page layouts."});
    EXPECT_EQ(dialog.m_PageLayouts.size(), 255u);
}

TEST_F(PageDialogsTest, RemoveAsksAndTakesEveryEqualLayout)
{
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    std::vector<std::string> library;
    ASSERT_EQ(Run(dialog,
                  {{"CDialogDocumentPageSetup",
                    [&](CDialog* d) {
                        auto* setup = static_cast<CDialogDocumentPageSetup*>(d);
                        CPageInfo twin = A4Portrait();
                        twin.m_nPaper = 3;
                        twin.m_name = "Twin";
                        setup->m_PageLayouts.push_back(twin);
                        twin.m_nPagePosition = 2;  // equal but for its kind
                        setup->m_PageLayouts.push_back(twin);
                        Choose(Child<QComboBox>(d, "comboBoxTypes"), "Custom");
                        auto* list = Child<QListWidget>(d, "listWidget");
                        list->setCurrentRow(0);
                        EXPECT_TRUE(Child<QPushButton>(d, "btnRemove")->isEnabled());
                        Child<QPushButton>(d, "btnRemove")->click();
                        for (int i = 0; i < list->count(); ++i)
                            library.push_back(list->item(i)->text().toStdString());
                        Click(d, QDialogButtonBox::Cancel);
                    }}},
                  [](const ModalRequest&) { return QVariant(IDOK); }),
              IDCANCEL);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Do you want to remove the Twin (", 0), 0u) << asked[0];
    EXPECT_TRUE(library.empty());
}

TEST_F(PageDialogsTest, AnUnsetPaperShowsTheDefaultPaperSetting)
{
    App()->SetPropertyValue_int(50, 1);
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    dialog.m_PageInfoManager.m_nPaper = 4;
    SetupShown shown;
    ASSERT_EQ(Run(dialog, {{"CDialogDocumentPageSetup",
                            [&](CDialog* d) {
                                shown = LookAt(d);
                                Click(d, QDialogButtonBox::Cancel);
                            }}}),
              IDCANCEL);
    EXPECT_EQ(shown.paper, "A4 (210 x 297 mm)");
}

TEST_F(PageDialogsTest, TheHiddenRunCentresALandscapeRecognizedPage)
{
    CDialogDocumentPageSetup dialog;
    dialog.m_PageInfoManager = LetterSet();
    dialog.m_PageInfoManager.m_nMode = 0;
    dialog.m_PageInfoManager.m_nPaper = 1;
    CPageInfo scanned;
    scanned.m_nWidth = 110000;
    scanned.m_nHeight = 80000;
    scanned.m_nOrientation = 2;
    dialog.m_PageInfoManager.AppendRecognizedPageInfo(scanned);
    ASSERT_EQ(dialog.GetDocumentLayoutSet(), 2);
    ASSERT_TRUE(dialog.CreateHidden());
    EXPECT_FALSE(dialog.GetSafeHwnd()->isVisible());
    EXPECT_EQ(dialog.AutoCenterOnPage(), 1);
    EXPECT_EQ(dialog.GetEndCode(), IDOK);
    EXPECT_EQ(dialog.m_PageInfoManager.m_nMode, 5);
    EXPECT_EQ(dialog.m_PageInfoManager.m_nOrientation, 1);
    EXPECT_EQ(dialog.m_PageInfoManager.m_nPaper, 1);
    EXPECT_TRUE(asked.empty());
}

} // namespace qn::page_setup_dialogs_test
