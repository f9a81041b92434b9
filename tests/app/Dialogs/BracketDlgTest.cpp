// The bracketing dialog: its check and repair of brace and grand-staff
// groups, its set and clear over the selected rows of its list run for real
// through the modal seam, the barline rules, the refusal of a wrong
// grouping on OK, its rows drawn per kind, and Bracketing Options writing
// the record back as one step.
#include "../ScoreViewTestSupport.h"

#include "Dialogs/Structure/BracketDlg.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace bracket_test {

// A part of `staves` staves named A, B, C ... with the given flags.
struct Staves
{
    explicit Staves(const std::vector<uint32_t>& flags)
    {
        for (std::size_t i = 1; i < flags.size(); ++i)
            s.AddStaff();
        for (std::size_t i = 0; i < flags.size(); ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            s.staff(static_cast<int>(i))->SetNameDirect(name.c_str(), name.c_str());
            s.staff(static_cast<int>(i))->SetBracketingDirect(flags[i]);
        }
    }
    test::ChunkScore s;
};

std::vector<uint32_t> Flags(const CBracketingInfo& info)
{
    std::vector<uint32_t> flags;
    for (int i = 0; i < info.GetCount(); ++i)
        flags.push_back(info.GetFlags(i));
    return flags;
}

TEST(BracketVerifyTest, WrongGroupsAreFoundAndRepaired)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> flags;
        int first;                      // without repair
        int last;                       // with repair
        std::vector<uint32_t> repaired;
    };
    const Case cases[] = {
        {"right groups", {0x030, 0x010, 0x050, 0x070}, -1, -1, {0x030, 0x010, 0x050, 0x070}},
        {"an end with no open group, then a member", {0x050, 0x010}, 0, 0, {0x070, 0x010}},
        {"a member outside any group", {0x000, 0x010}, 1, 1, {0x000, 0x030}},
        {"a begin inside a group", {0x030, 0x030, 0x050}, 1, 1, {0x070, 0x030, 0x050}},
        {"a row outside inside a group", {0x030, 0x000}, 1, 1, {0x070, 0x000}},
        // The grand staff is made to begin and end with the brace; the
        // rows around it become groups of their own.
        {"a brace beginning inside a grand staff", {0x300, 0x130, 0x150, 0x500}, 1, 3,
         {0x700, 0x330, 0x550, 0x700}},
        {"a group left open at the last staff", {0x030, 0x010}, -1, -1, {0x030, 0x010}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staves staves(c.flags);
        CBracketingInfo info(&staves.s.part());
        EXPECT_EQ(Bracket_VerifyBrackets(&info, 0), c.first);
        EXPECT_EQ(Flags(info), c.flags) << "the check changes nothing";
        EXPECT_EQ(Bracket_VerifyBrackets(&info, 1), c.last);
        EXPECT_EQ(Flags(info), c.repaired);
    }
}

TEST(BracketCommandsTest, ThePartsCommandsGroupEveryStaffEvenAlone)
{
    for (unsigned kind : {CBracketingInfo::kBracketBrace, CBracketingInfo::kBracketGrandStaff}) {
        Staves one({0x007});
        CBracketingInfo info(&one.s.part());
        info.ModifyBrackets(CBracketingInfo::kBracketClear);
        info.ModifyBrackets(kind);
        EXPECT_EQ(info.GetFlags(0), 0x007u | (7u * kind)) << kind;
    }
}

class BracketDlgTest : public test::ScoreWindowFixture
{
protected:
    // Runs the dialog over the record; `act` plays the user (the dialog is
    // cancelled after it when still open).
    int Run(CBracketingInfo& info, const std::function<void(CBracketDlg*)>& act,
            const std::function<QVariant(const ModalRequest&)>& box = {})
    {
        CBracketDlg dialog(&info);
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog)
                return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                    act(static_cast<CBracketDlg*>(running));
                    if (running->GetSafeHwnd() != nullptr && running->GetSafeHwnd()->isVisible())
                        running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")
                            ->button(QDialogButtonBox::Cancel)
                            ->click();
                }));
            m_boxes.push_back(request.text.toStdString());
            return box ? box(request) : QVariant(IDOK);
        });
        return dialog.DoModal();
    }
    static void Select(CDialog* dialog, const std::vector<int>& rows)
    {
        auto* list = dialog->GetSafeHwnd()->findChild<QListWidget*>("listWidget");
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }
    static void Click(CDialog* dialog, const char* name)
    {
        dialog->GetSafeHwnd()->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    }
    static bool Enabled(CDialog* dialog, const char* name)
    {
        return dialog->GetSafeHwnd()->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled();
    }
    std::vector<std::string> m_boxes;
};

TEST_F(BracketDlgTest, SetAndClearWorkOnTheSelectedRows)
{
    Staves staves({0x003, 0x001, 0x001, 0x001, 0x001, 0x005});
    CBracketingInfo info(&staves.s.part());
    bool braceButtonBeforeSelection = true;
    Run(info, [&](CBracketDlg* dialog) {
        braceButtonBeforeSelection = Enabled(dialog, "btnBraceSet");
        // One row: a group of one, whatever it had.
        Select(dialog, {0});
        Click(dialog, "btnGrandStaffSet");
        EXPECT_EQ(info.GetFlags(0), 0x703u);
        // Rows 2 and 5: the correction makes them two groups of one.
        Select(dialog, {2, 5});
        Click(dialog, "btnBraceSet");
        EXPECT_EQ(info.GetFlags(2) & 0x0F0u, 0x070u);
        EXPECT_EQ(info.GetFlags(3) & 0x0F0u, 0x000u);
        EXPECT_EQ(info.GetFlags(5) & 0x0F0u, 0x070u);
        // Without it, 2 begins and 5 ends; 3 and 4 keep their bits.
        Click(dialog, "checkBoxGroupsCorrection");
        Click(dialog, "btnBraceSet");
        EXPECT_EQ(info.GetFlags(2) & 0x0F0u, 0x030u);
        EXPECT_EQ(info.GetFlags(4) & 0x0F0u, 0x000u);
        EXPECT_EQ(info.GetFlags(5) & 0x0F0u, 0x050u);
        Click(dialog, "btnBraceClear");
        EXPECT_EQ(info.GetFlags(2) & 0x0F0u, 0x000u);
        // A single row's barline cleared: it begins and ends a group, so the
        // barline check cuts it from the rows above and below.
        Select(dialog, {1});
        Click(dialog, "btnBarlineClear");
        EXPECT_EQ(info.GetFlags(0) & 0xFu, 0x7u);
        EXPECT_EQ(info.GetFlags(1) & 0xFu, 0x7u);
        EXPECT_EQ(info.GetFlags(2) & 0xFu, 0x3u);
        EXPECT_EQ(info.GetFlags(5) & 0xFu, 0x5u);
        // Clear Selected Parts leaves the barlines.
        Select(dialog, {0});
        Click(dialog, "btnClearSelectedParts");
        EXPECT_EQ(info.GetFlags(0), 0x007u);
    });
    EXPECT_FALSE(braceButtonBeforeSelection);
}

TEST_F(BracketDlgTest, BarlinesFollowTheBracketsOrEveryStaff)
{
    Staves staves({0x000, 0x000, 0x000, 0x000});
    CBracketingInfo info(&staves.s.part());
    Run(info, [&](CBracketDlg* dialog) {
        Click(dialog, "checkBoxByBrackets");
        EXPECT_FALSE(Enabled(dialog, "btnBarlineSet"));
        EXPECT_FALSE(Enabled(dialog, "btnBarlineClear"));
        // Three staves outside any group share one barline group; the
        // braced one has its own.
        Select(dialog, {3});
        Click(dialog, "btnBraceSet");
        EXPECT_EQ(Flags(info), (std::vector<uint32_t>{0x003, 0x001, 0x005, 0x077}));
        Click(dialog, "btnBreakBarlinesByStaff");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(info.GetFlags(i) & 0xFu, 0x7u);
    });
}

TEST_F(BracketDlgTest, OkWithAWrongGroupNamesItsFirstRowAndRetryStays)
{
    Staves staves({0x007, 0x017, 0x007});
    CBracketingInfo info(&staves.s.part());
    std::vector<int> selected;
    const int result = Run(
        info,
        [&](CBracketDlg* dialog) {
            dialog->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            EXPECT_TRUE(dialog->GetSafeHwnd()->isVisible()) << "Retry stays";
            auto* list = dialog->GetSafeHwnd()->findChild<QListWidget*>("listWidget");
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->isSelected())
                    selected.push_back(row);
        },
        [](const ModalRequest& request) {
            EXPECT_EQ(request.type & 0xFu, static_cast<unsigned>(MB_RETRYCANCEL));
            return QVariant(IDRETRY);
        });
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Error at part 2 (B)");
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(result, IDCANCEL);
}

TEST(BracketDrawerTest, EachKindValueDrawsItsPartOfTheColumn)
{
    // Row 0..24 high, column 10..20 wide inset to 4..20 vertically; white
    // background, the fill black.  Probes: above the inner top, in the
    // middle, below the inner bottom.
    struct Case
    {
        unsigned kind;
        const char* filled;  // top, middle, bottom of the column: 1 filled
    };
    for (const Case c : {Case{0, "000"}, Case{1, "111"}, Case{3, "011"}, Case{5, "110"}, Case{7, "010"}, Case{2, "000"}}) {
        SCOPED_TRACE(c.kind);
        QImage image(40, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CDC dc(nullptr, &painter, nullptr);
            CBracketDrawer drawer;
            drawer.m_pDC = &dc;
            drawer.m_rcOuter = {0, 0, 40, 24};
            drawer.m_rcInner = {10, 4, 20, 20};
            drawer.m_crFill = 0x00000000;
            drawer.m_nKind = c.kind;
            EXPECT_EQ(drawer.DoDrawing(), c.kind % 2 == 1);
            dc.Detach();
        }
        std::string filled;
        for (int y : {1, 12, 22})
            filled += qGray(image.pixel(15, y)) < 128 ? '1' : '0';
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(qGray(image.pixel(30, 12)), 255) << "outside the column";
    }
}

TEST_F(BracketDlgTest, BracketingOptionsWritesTheRecordBackAsOneStep)
{
    test::ChunkScore s;
    s.AddStaff();
    s.AddStaff();
    CQuillatone4View* view = OpenBytes(test::SaveBytes(s.score()));
    ASSERT_NE(view, nullptr);
    CScore& score = *m_doc->GetScore();
    const std::vector<char> before = test::SaveBytes(score);
    {
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind != ModalRequest::Kind::Dialog)
                return QVariant(IDOK);
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                Select(running, {0, 1});
                Click(running, "btnBraceSet");
                running->GetSafeHwnd()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
            }));
        });
        view->OnBracketOptions();
    }
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager.GetStaffRef(0)->GetBracketing() & 0x0F0u, 0x030u);
    EXPECT_EQ(manager.GetStaffRef(1)->GetBracketing() & 0x0F0u, 0x050u);
    const std::vector<char> after = test::SaveBytes(score);
    CUndoManager& undo = m_doc->GetUndoManager();
    ASSERT_EQ(undo.GetUndoStackLength(), 1u);
    EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), CBracketingInfo::kCaptionChangeBracketing);
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(test::SaveBytes(score) == before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_TRUE(test::SaveBytes(score) == after);
}

} // namespace bracket_test
} // namespace qn
