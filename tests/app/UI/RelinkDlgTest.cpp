// The Re-link parts dialog run for real through the modal seam: the ticks
// of what the current system shows, Apply moving the system's staves onto
// the ticked ones as one step, the refusals with their counts, and the
// merge of lines with its own step.
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Structure/RelinkDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace relink_test {

using test::SaveBytes;

// Staves A, B, C, D through `systems` systems, `perLine` to a line; the
// first system shows A, B and C.  Each staff's measures hold one note of
// its own pitch.
std::vector<char> FourStaves(int systems = 2, int perLine = 1)
{
    test::ChunkScore s(systems);
    for (int i = 0; i < 3; ++i)
        s.AddStaff();
    const char* names[] = {"A", "B", "C", "D"};
    for (int staff = 0; staff < 4; ++staff) {
        s.staff(staff)->SetNameDirect(names[staff], names[staff]);
        for (int system = 0; system < systems; ++system) {
            s.measureOf(staff, system)->SetVisibleDirect(system > 0 || staff < 3);
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(staff, system), 3000), 0), 0x8000 + staff);
        }
    }
    s.Settle();
    s.LayOutAtLineWidth(perLine * CSystem::kDefaultWidth);
    return SaveBytes(s.score());
}

template <class Widget>
Widget* Child(CDialog* dialog, const char* name)
{
    return dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
}

std::string Ticks(CDialog* dialog)
{
    std::string ticks;
    QListWidget* list = Child<QListWidget>(dialog, "listWidget");
    for (int row = 0; row < list->count(); ++row)
        ticks += list->item(row)->checkState() == Qt::Checked ? '+' : '-';
    return ticks;
}

void Tick(CDialog* dialog, int row, bool on)
{
    Child<QListWidget>(dialog, "listWidget")->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

class RelinkDlgTest : public test::ScoreWindowFixture
{
protected:
    void Run(CQuillatone4View* view, const std::function<void(CRelinkDlg*)>& act)
    {
        m_boxes.clear();
        ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CRelinkDlg"))
                return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                    act(static_cast<CRelinkDlg*>(running));
                    if (running->GetSafeHwnd() != nullptr && running->GetSafeHwnd()->isVisible())
                        Child<QDialogButtonBox>(running, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
                }));
            m_boxes.push_back(request.text.toStdString());
            return QVariant(IDOK);
        });
        view->OnRelink();
    }
    CScore& Score() { return *m_doc->GetScore(); }
    CSystemManager& Manager() { return *Score().GetPart(0)->GetSystemManager(); }
    CUndoManager& Undo() { return m_doc->GetUndoManager(); }
    // The note pitch each staff's measure of the system holds ("." none,
    // "h" hidden), A..D.
    std::string Contents(int system)
    {
        std::string text;
        for (int staff = 0; staff < 4; ++staff) {
            const CMeasure* measure = Manager().GetStaffRef(staff)->GetMeasure(system);
            if (!measure->IsVisible())
                text += 'h';
            else
                text += measure->GetNumVEs() > 0 ? static_cast<char>('0' + measure->GetNumVEs()) : '.';
        }
        return text;
    }
    void ExpectOneStep(const std::vector<char>& before, unsigned int caption)
    {
        const std::vector<char> after = SaveBytes(Score());
        EXPECT_NE(after, before);
        ASSERT_EQ(Undo().GetUndoStackLength(), 1u);
        EXPECT_EQ(Undo().GetLastOperation()->GetCaptionID(), caption);
        ASSERT_TRUE(Undo().Undo());
        EXPECT_TRUE(SaveBytes(Score()) == before) << "undo";
        ASSERT_TRUE(Undo().Redo());
        EXPECT_TRUE(SaveBytes(Score()) == after) << "redo";
    }
    std::vector<std::string> m_boxes;
};

TEST_F(RelinkDlgTest, ABCBecomesACDAsOneStep)
{
    CQuillatone4View* view = OpenBytes(FourStaves());
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    const CMeasure* bMeasure = Manager().GetStaffRef(1)->GetMeasure(0);
    const CMeasure* cMeasure = Manager().GetStaffRef(2)->GetMeasure(0);
    std::string ticks;
    std::string title;
    Run(view, [&](CRelinkDlg* dialog) {
        title = dialog->GetSafeHwnd()->windowTitle().toStdString();
        ticks = Ticks(dialog);
        Tick(dialog, 1, false);
        Tick(dialog, 3, true);
        Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(title, "Re-link parts");
    EXPECT_EQ(ticks, "+++-");
    EXPECT_TRUE(m_boxes.empty());
    // The system's second staff went onto C, its third onto D.
    EXPECT_EQ(Manager().GetStaffRef(2)->GetMeasure(0), bMeasure);
    EXPECT_EQ(Manager().GetStaffRef(3)->GetMeasure(0), cMeasure);
    EXPECT_FALSE(Manager().GetStaffRef(1)->GetMeasure(0)->IsVisible());
    EXPECT_TRUE(Manager().GetStaffRef(3)->GetMeasure(0)->IsVisible());
    EXPECT_EQ(Contents(1), "1111") << "the next system stays";
    ExpectOneStep(before, CRelinkDlg::kCaptionRelink);
}

TEST_F(RelinkDlgTest, TicksThatDoNotFitTheSystemAreRefusedWithTheirCount)
{
    CQuillatone4View* view = OpenBytes(FourStaves());
    ASSERT_NE(view, nullptr);
    const std::vector<char> before = SaveBytes(Score());
    Run(view, [&](CRelinkDlg* dialog) {
        Tick(dialog, 3, true);
        Child<QPushButton>(dialog, "btnApply")->click();
        Tick(dialog, 3, false);
        Tick(dialog, 0, false);
        Tick(dialog, 1, false);
        Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dialog->GetSafeHwnd()->isVisible()) << "OK refused keeps it open";
    });
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0], "You cannot change number of parts in system.\nPlease uncheck 1 part(s).");
    EXPECT_EQ(m_boxes[1], "You cannot change number of parts in system.\nPlease check 2 part(s).");
    EXPECT_TRUE(SaveBytes(Score()) == before);
    EXPECT_EQ(Undo().GetUndoStackLength(), 0u);
}

TEST_F(RelinkDlgTest, SystemPlusGoesOnThroughTheSystemsOfTheSameCount)
{
    // Three systems showing A, B and C.
    test::ChunkScore s(3);
    for (int i = 0; i < 3; ++i)
        s.AddStaff();
    for (int staff = 0; staff < 4; ++staff)
        for (int system = 0; system < 3; ++system) {
            s.measureOf(staff, system)->SetVisibleDirect(staff < 3);
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(staff, system), 3000), 0), 0x8000 + staff);
        }
    s.Settle();
    s.LayOutAtFavouriteWidth();
    CQuillatone4View* view = OpenBytes(SaveBytes(s.score()));
    ASSERT_NE(view, nullptr);
    Run(view, [&](CRelinkDlg* dialog) {
        Child<QComboBox>(dialog, "comboBoxApply")->setCurrentIndex(1);
        Tick(dialog, 1, false);
        Tick(dialog, 3, true);
        Child<QPushButton>(dialog, "btnApply")->click();
    });
    for (int system = 0; system < 3; ++system)
        EXPECT_EQ(Contents(system), "1h11") << "system " << system;
    ASSERT_EQ(Undo().GetUndoStackLength(), 1u);
}

TEST_F(RelinkDlgTest, MergeWithTheNextLineIsOneStep)
{
    CQuillatone4View* view = OpenBytes(FourStaves(2, 1));
    ASSERT_NE(view, nullptr);
    const std::vector<char> two = SaveBytes(Score());
    Run(view, [&](CRelinkDlg* dialog) {
        Child<QCheckBox>(dialog, "checkBoxMerge")->setChecked(true);
        dialog->OnNextSystem();
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Manager().GetNumOfSystems(), 1u);
    ExpectOneStep(two, CRelinkDlg::kCaptionMerge);
}

} // namespace relink_test
} // namespace qn
