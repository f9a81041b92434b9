// The staff, drum-set, custom tablature and text styles dialogs, run for
// real through the modal seam: each opens with its opener's values, plays
// the user's clicks and gives back what the user saw; the drum map's drag,
// clear and sound; the text styles' one undoable step.
#include "../ScoreViewTestSupport.h"

#include "Dialogs/Instruments/CustTabDlg.h"
#include "Dialogs/Instruments/DrumSetDlg.h"
#include "Dialogs/Instruments/DrumStatic.h"
#include "Dialogs/Instruments/TemplateNameDlg.h"
#include "Dialogs/SymbolProperties/ETextStyleLib.h"
#include "Dialogs/SymbolProperties/ExpressionDlg.h"
#include "Dialogs/SymbolProperties/StaffPropDlg.h"
#include "Dialogs/SymbolProperties/TextStylesDlg.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace staff_dialogs_test {

template <class W>
W* Find(CDialog* dialog, const char* name)
{
    W* widget = dialog->GetSafeHwnd()->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void Press(CDialog* dialog, QDialogButtonBox::StandardButton button)
{
    if (dialog->GetSafeHwnd() != nullptr && dialog->GetSafeHwnd()->isVisible())
        Find<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
}

// Answers the named dialog with the user's actions (then Cancel when it is
// still open) and every message box with `box`, recording their texts.
class Answers
{
public:
    Answers() : m_answerer([this](const ModalRequest& request) { return Answer(request); }) {}

    void On(const char* dialog, std::function<void(CDialog*)> act) { m_acts[dialog] = std::move(act); }
    std::vector<std::string> boxes;
    std::vector<QVariantList> boxDetails;
    QVariant box = IDOK;

private:
    QVariant Answer(const ModalRequest& request)
    {
        if (request.kind == ModalRequest::Kind::MessageBox) {
            boxes.push_back(request.text.toStdString());
            boxDetails.push_back(request.detail.toList());
            return box;
        }
        const auto found = m_acts.find(request.text.toStdString());
        if (request.kind != ModalRequest::Kind::Dialog || found == m_acts.end())
            return QVariant(IDCANCEL);
        const auto act = found->second;
        return QVariant::fromValue(DialogModalAction([act](CDialog* running) {
            act(running);
            Press(running, QDialogButtonBox::Cancel);
        }));
    }
    std::map<std::string, std::function<void(CDialog*)>> m_acts;
    ScopedModalAnswerer m_answerer;
};

class StaffAndStyleDialogsTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        test::ScoreWindowFixture::SetUp();
        for (const std::string& path : {CCustTabTemplates::UserFilePath(), CDrumSetTemplates::UserFilePath()}) {
            QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
            QFile::remove(QString::fromStdString(path));
        }
    }
};

TEST_F(StaffAndStyleDialogsTest, StaffTypesAreFoundByAllFourValues)
{
    struct Case
    {
        int lines, offset;
        unsigned mask;
        int kind;
        bool found;
        int row;
    };
    const Case cases[] = {
        {3, 32770, 2, 1, true, 6},  // "2-line percussion"
        {3, 32770, 0, 1, true, 7},  // "3-line percussion"
        {2, 32771, 0, 1, false, 3},
        {6, 32767, 0, 2, true, 1},
        {5, 32768, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        CStaffPropDlg dialog;
        dialog.m_nType = 3;
        EXPECT_EQ(dialog.SetType(c.lines, c.offset, c.mask, c.kind), c.found) << c.lines << " " << c.mask;
        EXPECT_EQ(dialog.m_nType, c.row);
    }
    EXPECT_STREQ(CStaffPropDlg::StaffTypes[6].text, "2-line percussion");
}

TEST_F(StaffAndStyleDialogsTest, StaffDialogRefusesTwentyOneMeasuresAndOpensSpacingWith2014)
{
    Answers answers;
    CStaffPropDlg dialog;
    dialog.measuresPerSystem = 4;
    dialog.name = "Flute";
    QString partName;
    answers.On("CStaffPropDlg", [&](CDialog* running) {
        partName = Find<QLabel>(running, "partname")->text();
        Find<QCheckBox>(running, "check3")->click();
        running->GetSafeHwnd()->findChild<QLineEdit*>()->setText("21");
        if (CWnd* edit = running->GetDlgItem(CStaffPropDlg::kMeasures))
            edit->SetWindowText("21");
        Press(running, QDialogButtonBox::Ok);
        EXPECT_TRUE(running->GetSafeHwnd()->isVisible()) << "21 measures keep the dialog open";
        Find<QPushButton>(running, "openSpacing")->click();
    });
    EXPECT_EQ(dialog.DoModal(), CStaffPropDlg::kOpenSpacingResult);
    EXPECT_EQ(partName.toStdString(), "Flute");
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].find("between 1 and 20"), std::string::npos) << answers.boxes[0];
    EXPECT_FALSE(dialog.measuresPerSystemChanged) << "nothing of the staff changes";
}

TEST_F(StaffAndStyleDialogsTest, HidingAsksWithTheCheckedBoxAndNoKeepsTheDialogOpen)
{
    test::App()->SetPropertyValue_bool(CStaffPropDlg::kHideQuestionSetting, true);
    Answers answers;
    answers.box = QVariantList{IDNO, 1};
    CStaffPropDlg dialog;
    dialog.hasLaidOutStaff = true;
    dialog.show = true;
    answers.On("CStaffPropDlg", [&](CDialog* running) {
        Find<QCheckBox>(running, "check1")->click();
        Find<QRadioButton>(running, "radio1")->click();  // "Hide Staff"
        Press(running, QDialogButtonBox::Ok);
        EXPECT_TRUE(running->GetSafeHwnd()->isVisible());
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].find("Removing visibility"), std::string::npos);
    EXPECT_FALSE(test::App()->GetPropertyValue_bool(CStaffPropDlg::kHideQuestionSetting)) << "the tick silences it";

    // Silenced, OK hides at once.
    answers.boxes.clear();
    CStaffPropDlg again;
    again.hasLaidOutStaff = true;
    again.show = true;
    answers.On("CStaffPropDlg", [&](CDialog* running) {
        Find<QCheckBox>(running, "check1")->click();
        Find<QRadioButton>(running, "radio1")->click();
        Press(running, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(again.visibilityChanged);
    EXPECT_FALSE(again.show);
    test::App()->SetPropertyValue_bool(CStaffPropDlg::kHideQuestionSetting, true);
}

TEST_F(StaffAndStyleDialogsTest, TheTablatureCommandPresetsSixStringsAndTheTypeSwitchesTheScope)
{
    Answers answers;
    CStaffPropDlg dialog;
    dialog.tablatureKind = 1;
    dialog.scope = 3;
    answers.On("CStaffPropDlg", [&](CDialog* running) {
        auto* combo = Find<QComboBox>(running, "combo2");
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_TRUE(combo->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(running, "button5")->isEnabled());
        combo->setCurrentIndex(CStaffPropDlg::kCustomTabRow);
        emit combo->activated(CStaffPropDlg::kCustomTabRow);
        EXPECT_EQ(Find<QComboBox>(running, "applyto")->currentIndex(), 1) << "\"Entire part\"";
        EXPECT_TRUE(Find<QPushButton>(running, "button5")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(running, "button1")->isEnabled());
        Press(running, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.typeChanged);
    EXPECT_EQ(dialog.tablatureKind, 4);
    EXPECT_EQ(dialog.strings, 6);
    // The standard tuning, the last string first.
    EXPECT_EQ(dialog.tuning, (std::vector<int>{52, 57, 62, 67, 71, 76}));
}

// A drum set whose every kit holds note 50 at position 0.
CDrumSet MarkedSet()
{
    CDrumSet set;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
        set.SetMidiPitchForStaffPitch(kit, CDrumSet::kFirstPitch, 50);
    return set;
}

TEST_F(StaffAndStyleDialogsTest, DefaultThenOkOnTheThreeLineTabChangesThatTableOnly)
{
    Answers answers;
    CDrumSetDlg dialog;
    dialog.drumSet = MarkedSet();
    dialog.lines = 3;
    answers.On("CDrumSetDlg", [&](CDialog* running) {
        EXPECT_EQ(Find<QTabWidget>(running, "tab1")->currentIndex(), 2);
        EXPECT_EQ(Find<QLabel>(running, "templateName")->text().toStdString(), "") << "no template holds it";
        Find<QPushButton>(running, "pushButton1")->click();
        EXPECT_EQ(Find<QLabel>(running, "templateName")->text().toStdString(), "<default>");
        Press(running, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const CDrumSet defaults;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
        for (int p = 0; p < CDrumSet::kPositions; ++p)
            EXPECT_EQ(dialog.drumSet.GetEntry(kit, p), kit == 3 ? defaults.GetEntry(kit, p) : MarkedSet().GetEntry(kit, p))
                << kit << " " << p;
}

TEST_F(StaffAndStyleDialogsTest, OpenedOnFiveLinesOfTheDefaultSetItShowsTheDefaultName)
{
    Answers answers;
    CDrumSetDlg dialog;
    dialog.lines = 9;
    answers.On("CDrumSetDlg", [&](CDialog* running) {
        EXPECT_EQ(Find<QTabWidget>(running, "tab1")->currentIndex(), 4) << "brought into 1 to 5";
        EXPECT_EQ(Find<QLabel>(running, "templateName")->text().toStdString(), "<default>");
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.drumSet == CDrumSet()) << "Cancel gives nothing back";
}

// Counts the drum map's reports.
class CountingDrumSetDlg : public CDrumSetDlg
{
public:
    void OnDrumStaticChanged(tagNMHDR* header, long long* result) override
    {
        ++reports;
        CDrumSetDlg::OnDrumStaticChanged(header, result);
    }
    int reports = 0;
};

class RecordingSounder : public IDrumSounder
{
public:
    void PlayNote(int note, CMidiInstrument* instrument) override
    {
        played.push_back(note);
        EXPECT_EQ(instrument, CDrumStatic::GetDrumInstrument());
    }
    void StopNote() override { played.push_back(0); }
    std::vector<int> played;
};

TEST_F(StaffAndStyleDialogsTest, DraggingADrumOntoAPositionMovesItThereAndReportsOnce)
{
    RecordingSounder sounder;
    CDrumStatic::SetSounder(&sounder);
    CDrumSet set;
    // Note 38 at position 10 of the five-line kit.
    set.SetWithSwap(5, 10, 38);
    ASSERT_EQ(set.GetEntry(5, 10), 38);
    Answers answers;
    CountingDrumSetDlg dialog;
    dialog.drumSet = set;
    dialog.lines = 5;
    const CPoint drum38(400, 335);   // the right column, note 35 + 3
    const CPoint position12(250, 200);
    answers.On("CDrumSetDlg", [&](CDialog* running) {
        CDrumStatic& map = static_cast<CDrumSetDlg*>(running)->GetDrumStatic();
        map.OnLButtonDown(0, drum38);
        map.OnMouseMove(1, CPoint(250, 260));   // position 8 on the way
        map.OnMouseMove(1, position12);
        map.OnLButtonUp(0, position12);
        EXPECT_EQ(map.GetLinks()[10], 0);
        EXPECT_EQ(map.GetLinks()[12], 38);
        // A drag from a position onto a position changes nothing.
        map.OnLButtonDown(0, CPoint(250, 260));
        map.OnMouseMove(1, position12);
        map.OnLButtonUp(0, position12);
        EXPECT_EQ(map.GetLinks()[12], 38);
        // Shift with the button sounds each note the pointer crosses once.
        map.OnLButtonDown(4, drum38);
        map.OnMouseMove(5, drum38 + CPoint(5, 0));
        map.OnMouseMove(5, position12);  // 38 again: no new note
        map.OnMouseMove(5, CPoint(130, 390));  // empty space stops it
        map.OnLButtonUp(0, CPoint(130, 390));
        // A right click clears a position and reports it.
        map.OnRButtonDown(0, position12);
        EXPECT_EQ(map.GetLinks()[12], 0);
        Press(running, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.reports, 2) << "one report for the drag, one for the right click";
    EXPECT_EQ(dialog.drumSet.GetEntry(5, 10), 0);
    EXPECT_EQ(dialog.drumSet.GetEntry(5, 12), 0);
    EXPECT_EQ(sounder.played, (std::vector<int>{38, 0}));
    CDrumStatic::SetSounder(nullptr);
}

TEST_F(StaffAndStyleDialogsTest, TheDrumMapGeometryByLineCount)
{
    CDrumSet set;
    CDrumStatic map;
    map.Init(&set, 5);
    ASSERT_EQ(map.GetLineFields().size(), 25u);
    ASSERT_EQ(map.GetDrumFields().size(), 47u);
    for (int p = 0; p < 25; ++p)
        EXPECT_EQ(map.GetLineFields()[static_cast<std::size_t>(p)].m_rect.left, p >= 8 && p <= 16 ? 168 : 208) << p;
    EXPECT_EQ(map.GetLineFields()[12].m_rect.CenterPoint().y, 200);
    map.SetNumLines(2);
    // A two-line staff uses the layout of three lines.
    for (int p = 0; p < 25; ++p)
        EXPECT_EQ(map.GetLineFields()[static_cast<std::size_t>(p)].m_rect.left, p >= 10 && p <= 14 ? 168 : 208) << p;
    CDrumField a;
    a.m_ptAnchor1 = CPoint(358, 0);
    CDrumField b;
    b.m_ptAnchor1 = CPoint(168, 0);
    b.m_ptAnchor2 = CPoint(291, 0);
    CPoint mine, theirs;
    ASSERT_TRUE(a.GetClosestAnchors(b, mine, theirs));
    EXPECT_EQ(theirs.x, 291) << "a name on the right meets the position's right end";
    {
        CDrumStatic second;
        EXPECT_NE(CDrumStatic::GetDrumInstrument(), nullptr);
    }
    EXPECT_NE(CDrumStatic::GetDrumInstrument(), nullptr) << "shared while one control lives";
}

TEST_F(StaffAndStyleDialogsTest, ChoosingD4ForTheSixthStringNamesDropDAfterTheTimer)
{
    Answers answers;
    CCustTabDlg dialog;
    QString atOnce;
    QString later;
    answers.On("CCustTabDlg", [&](CDialog* running) {
        EXPECT_EQ(Find<QLabel>(running, "name")->text().toStdString(), "Standard 6-string");
        EXPECT_FALSE(Find<QComboBox>(running, "cmbString7")->isVisible());
        auto* sixth = Find<QComboBox>(running, "cmbString6");
        EXPECT_EQ(sixth->currentText().toStdString(), "E-4");
        sixth->setCurrentIndex(127 - 50);
        emit sixth->activated(127 - 50);
        atOnce = Find<QLabel>(running, "name")->text();
        QTest::qWait(350);
        later = Find<QLabel>(running, "name")->text();
        Press(running, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(atOnce.toStdString(), "Standard 6-string") << "not at once";
    EXPECT_EQ(later.toStdString(), "Drop \"D\" 6-string");
    EXPECT_EQ(dialog.m_data.m_aPitch[5], 50);
}

TEST_F(StaffAndStyleDialogsTest, SavingATuningWritesItsLineAndLoadingItHidesHigherStrings)
{
    Answers answers;
    answers.On("CCustTabSaveTemplateDlg", [&](CDialog* running) {
        auto* name = Find<QComboBox>(running, "newTemplateName");
        name->setEditText("   ");
        Press(running, QDialogButtonBox::Ok);
        EXPECT_TRUE(running->GetSafeHwnd()->isVisible()) << "blanks only is no name";
        name->setEditText("My Lap");
        Press(running, QDialogButtonBox::Ok);
    });
    answers.On("CCustTabLoadTemplateDlg", [&](CDialog* running) {
        auto* names = Find<QComboBox>(running, "templateCombo");
        names->setCurrentText("Pedal Steel C6");
        Press(running, QDialogButtonBox::Ok);
    });
    CCustTabDlg dialog;
    answers.On("CCustTabDlg", [&](CDialog* running) {
        Find<QPushButton>(running, "saveAsTemplate")->click();
        Find<QPushButton>(running, "loadTemplate")->click();
        EXPECT_FALSE(Find<QComboBox>(running, "cmbString10")->isHidden())
            << static_cast<CCustTabDlg*>(running)->m_data.m_nStrings;
        EXPECT_EQ(Find<QLabel>(running, "name")->text().toStdString(), "Pedal Steel C6");
        Press(running, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    QFile file(QString::fromStdString(CCustTabTemplates::UserFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("My_Lap 6 76 71 67 62 57 52\n"));
}

TEST_F(StaffAndStyleDialogsTest, TheExpressionDialogShowsTheTermsMeaningInItsLanguage)
{
    Answers answers;
    CExpressionDlg dialog;
    dialog.m_strExpression = "bewegt";
    answers.On("CExpressionDlg", [&](CDialog* running) {
        EXPECT_TRUE(Find<QRadioButton>(running, "radio2")->isChecked()) << "German";
        EXPECT_EQ(Find<QLabel>(running, "definition")->text().toStdString(), "agitated");
        auto* combo = Find<QComboBox>(running, "combo1");
        EXPECT_GT(combo->count(), 30);
        combo->setEditText("DOUX");
        EXPECT_EQ(Find<QLabel>(running, "definition")->text().toStdString(), "soft, light");
        Find<QRadioButton>(running, "radio4")->click();
        EXPECT_EQ(combo->currentText().toStdString(), "DOUX") << "the typed text stays";
        Press(running, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.m_strExpression.GetString(), "DOUX");
    EXPECT_EQ(CExpressionDlg::m_nLanguage, 3) << "kept for the next opening";
    CExpressionDlg::m_nLanguage = 0;
}

// A score with user styles 6, 7 and 8 and a selected text of each style
// 0 and 6 to 8.
struct StyledScore
{
    StyledScore()
    {
        CETextStyleMgr styles = s.score().GetTextStyles();
        for (const char* name : {"Six", "Seven", "Eight"}) {
            tagETextStyle style = styles.GetAt(0);
            std::memset(style.name, 0, sizeof style.name);
            std::strcpy(style.name, name);
            style.colour = 0x112233u * static_cast<unsigned>(styles.GetSize());
            styles.Add(style);
        }
        s.score().SetTextStylesDirect(styles);
        for (int style : {0, 6, 7, 8})
            texts.push_back(Add(style, 100 * (style + 1)));
    }
    CTextChunk* Add(int style, int position)
    {
        auto* text = new CTextChunk(s.NewID());
        CTextData data;
        data.SetStyle(style);
        data.AddLine(CString("text"));
        text->SetDataDirect(data);
        text->SetLogicalPos(position);
        text->InsertSelfToMeasure(s.measure(0));
        return text;
    }
    test::ChunkScore s;
    std::vector<CTextChunk*> texts;
};

// Selects the list row of the text and presses Delete style.
void DeleteRow(CDialog* running, const char* name)
{
    auto* list = Find<QListWidget>(running, "listWidget");
    const auto rows = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << name;
    list->setCurrentItem(rows[0]);
    Find<QPushButton>(running, "btnDeleteStyle")->click();
}

TEST_F(StaffAndStyleDialogsTest, DeletingStylesSixAndEightResetsOnlyTheirTextsInOneStep)
{
    StyledScore styled;
    Answers answers;
    answers.On("CTextStylesDlg", [&](CDialog* running) {
        auto* list = Find<QListWidget>(running, "listWidget");
        EXPECT_EQ(list->count(), 8) << "every style but the lyric";
        EXPECT_EQ(list->currentItem()->text().toStdString(), "Default") << "style 1 is not listed";
        EXPECT_FALSE(Find<QPushButton>(running, "btnDeleteStyle")->isEnabled());
        // A standard style is not deleted even when asked directly.
        static_cast<CTextStylesDlg*>(running)->OnDeleteStyle();
        DeleteRow(running, "Six");
        DeleteRow(running, "Eight");
        EXPECT_EQ(list->count(), 6);
        EXPECT_EQ(list->currentItem()->text().toStdString(), "Seven") << "the new last entry";
        Press(running, QDialogButtonBox::Ok);
    });
    CTextStyleDlgInterface opener(&styled.s.score(), &styled.s.op());
    int chosen = -2;
    styled.s.ExpectUndoAndRedo([&] { chosen = opener.ProcessTextStyleDlg(1, false); });
    EXPECT_EQ(chosen, 6) << "Seven, now at 6 of the dialog's copy";
    ASSERT_EQ(answers.boxes.size(), 3u);
    EXPECT_NE(answers.boxes[0].find("You cannot delete standard 'Default' style!"), std::string::npos);
    EXPECT_NE(answers.boxes[1].find("'Six'"), std::string::npos);
    EXPECT_EQ(styled.s.score().GetTextStyles().GetSize(), 9) << "entries are kept";
    EXPECT_EQ(styled.texts[0]->GetData().GetStyle(), 0);
    EXPECT_EQ(styled.texts[1]->GetData().GetStyle(), 0);
    EXPECT_EQ(styled.texts[2]->GetData().GetStyle(), 7);
    EXPECT_EQ(styled.texts[3]->GetData().GetStyle(), 0);
}

TEST_F(StaffAndStyleDialogsTest, CancelLeavesTheStylesAndTextsAsTheyWere)
{
    StyledScore styled;
    const std::vector<char> before = test::SaveBytes(styled.s.score());
    Answers answers;
    answers.On("CTextStylesDlg", [&](CDialog* running) {
        DeleteRow(running, "Seven");
        Find<QCheckBox>(running, "checkBoxFrame")->click();
    });
    CTextStyleDlgInterface opener(&styled.s.score(), &styled.s.op());
    EXPECT_EQ(opener.ProcessTextStyleDlg(0, false), -1);
    EXPECT_EQ(test::SaveBytes(styled.s.score()), before);
}

TEST_F(StaffAndStyleDialogsTest, TheFrameCheckChangesBitZeroOfTheStyleOnly)
{
    StyledScore styled;
    Answers answers;
    answers.On("CTextStylesDlg", [&](CDialog* running) {
        EXPECT_TRUE(Find<QListWidget>(running, "listWidget")->isEnabled() == false) << "the selection is fixed";
        EXPECT_TRUE(Find<QPushButton>(running, "btnDeleteStyle")->isEnabled()) << "style 7 is a user style";
        Find<QCheckBox>(running, "checkBoxFrame")->click();
        Press(running, QDialogButtonBox::Ok);
    });
    const int attributes = styled.s.score().GetTextStyles().GetAt(7).attributes;
    CTextStyleDlgInterface opener(&styled.s.score(), &styled.s.op());
    EXPECT_EQ(opener.ProcessTextStyleDlg(7, true), 7);
    EXPECT_EQ(styled.s.score().GetTextStyles().GetAt(7).attributes, attributes | 1);
}

TEST_F(StaffAndStyleDialogsTest, AStyleSavedToTheLibraryIsLoadedIntoAnotherScore)
{
    const QString library = QString::fromStdString(CETextStyleLib::GetLibraryPath());
    QDir().mkpath(QFileInfo(library).path());
    QFile::remove(library);
    StyledScore styled;
    Answers answers;
    answers.On("CTextStylesDlg", [&](CDialog* running) {
        auto* list = Find<QListWidget>(running, "listWidget");
        list->setCurrentItem(list->findItems("Eight", Qt::MatchExactly).value(0));
        Find<QPushButton>(running, "btnSaveStyle")->click();
        Press(running, QDialogButtonBox::Cancel);
    });
    CTextStyleDlgInterface opener(&styled.s.score(), &styled.s.op());
    EXPECT_EQ(opener.ProcessTextStyleDlg(0, false), -1);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].find("Eight has been successfully added"), std::string::npos) << answers.boxes[0];
    {
        CETextStyleLib stored;
        ASSERT_EQ(stored.GetSize(), 1) << "stored even though the dialog was cancelled";
        EXPECT_EQ(stored.FindName("Eight"), 0);
    }

    // A score without the style takes it from the library.
    test::ChunkScore other(1);
    answers.On("CTextStylesLibDialog", [&](CDialog* running) {
        auto* list = Find<QListWidget>(running, "listWidget");
        ASSERT_EQ(list->count(), 1);
        list->item(0)->setSelected(true);
        Press(running, QDialogButtonBox::Ok);
    });
    answers.On("CTextStylesDlg", [&](CDialog* running) {
        Find<QPushButton>(running, "btnLoadStyles")->click();
        EXPECT_EQ(Find<QListWidget>(running, "listWidget")->count(), 6);
        Press(running, QDialogButtonBox::Ok);
    });
    CTextStyleDlgInterface second(&other.score(), &other.op());
    EXPECT_EQ(second.ProcessTextStyleDlg(0, false), 0);
    ASSERT_EQ(other.score().GetTextStyles().GetSize(), 7);
    EXPECT_STREQ(other.score().GetTextStyles().GetAt(6).name, "Eight");
    QFile::remove(library);
}

TEST_F(StaffAndStyleDialogsTest, ANameIsCutAtAWholeCharacter)
{
    EXPECT_EQ(CTextStylesDlg::CutName(CString(std::string(70, 'a').c_str())).GetLength(), 63);
    // 62 ASCII bytes then a two-byte letter: the letter does not fit.
    const std::string name = std::string(62, 'a') + "\xC3\xA4" + "b";
    EXPECT_EQ(std::string(CTextStylesDlg::CutName(CString(name.c_str())).GetString()), std::string(62, 'a'));
}

} // namespace staff_dialogs_test
} // namespace qn

// Outside check: the drum a Shift-press on a staff position of the drum
// map sounds is a General MIDI drum that FluidSynth renders on channel 10
// with the distribution's General MIDI font; sox finds the rendering not
// silent.
namespace qn {
namespace staff_dialogs_test {

class SoundRecorder : public IDrumSounder
{
public:
    void PlayNote(int note, CMidiInstrument*) override { notes.push_back(note); }
    void StopNote() override {}
    std::vector<int> notes;
};

// A format-0 file of one note on channel 10 for a second at 120 beats a
// minute.
QByteArray OneDrumFile(int note)
{
    const QByteArray events = QByteArray("\x00\x99", 2) + char(note) + char(100) + QByteArray("\x87\x40\x89", 3) +
                              char(note) + char(0) + QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    bytes += "MTrk";
    const int size = events.size();
    bytes += char((size >> 24) & 0xFF);
    bytes += char((size >> 16) & 0xFF);
    bytes += char((size >> 8) & 0xFF);
    bytes += char(size & 0xFF);
    return bytes + events;
}

TEST(DrumMapSound, TheDrumAPositionSoundsIsRenderedAndNotSilent)
{
    const QString fluidsynth = QStandardPaths::findExecutable("fluidsynth");
    const QString sox = QStandardPaths::findExecutable("sox");
    const QString font = QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");
    if (fluidsynth.isEmpty() || sox.isEmpty() || !QFileInfo::exists(font))
        GTEST_SKIP() << "fluidsynth, sox or the General MIDI font is not installed";
    SoundRecorder recorder;
    CDrumStatic::SetSounder(&recorder);
    CDrumSet drums;
    CDrumStatic map;
    map.Init(&drums, 5);
    map.StartPlaying(CPoint(250, 200));  // position 12, the middle line
    map.StopPlaying();
    CDrumStatic::SetSounder(nullptr);
    ASSERT_EQ(recorder.notes, std::vector<int>{drums.GetEntry(5, 12)});
    const int note = recorder.notes.front();
    ASSERT_GE(note, 35);
    ASSERT_LE(note, 81);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString midi = dir.filePath("drum.mid");
    const QString wave = dir.filePath("drum.wav");
    {
        QFile file(midi);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(OneDrumFile(note));
    }
    QProcess render;
    render.start(fluidsynth, {"-ni", "-q", "-r", "44100", "-F", wave, font, midi});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_TRUE(QFileInfo(wave).size() > 44) << "nothing rendered";
    QProcess stat;
    stat.start(sox, {wave, "-n", "stat"});
    ASSERT_TRUE(stat.waitForFinished(30000));
    const QString report = QString::fromLocal8Bit(stat.readAllStandardError());
    const QRegularExpressionMatch peak =
        QRegularExpression(QStringLiteral("Maximum amplitude:\\s+([0-9.]+)")).match(report);
    ASSERT_TRUE(peak.hasMatch()) << report.toStdString();
    EXPECT_GT(peak.captured(1).toDouble(), 0.01) << "the drum " << note << " is silent";
}

} // namespace staff_dialogs_test
} // namespace qn
