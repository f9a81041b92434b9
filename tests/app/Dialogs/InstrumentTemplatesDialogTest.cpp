// The instrument templates dialog run for real through the modal seam: the
// rows it draws, its cell editors, Add, the colour strip, Default and Reset
// Default with the user's "instemp.def", and the opener's one "Change score
// voices" step, checked by full saves.
#include "../ScoreViewTestSupport.h"

#include "../io/MusicXML/OtherPrograms.h"
#include "App/Document/Quillatone4Doc.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"

#include "Dialogs/Instruments/InstrumentTemplatesDialog.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/Operation.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace instrument_templates_test {

using test::SaveBytes;

constexpr unsigned int kScoreVoicesCaption = 44091;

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

bool Shown(CDialog* dialog)
{
    return dialog->GetSafeHwnd() != nullptr && dialog->GetSafeHwnd()->isVisible();
}

// Records the texts drawn and the text colour each was drawn in.
class TextRecordingDC : public CDC
{
public:
    COLORREF SetTextColor(COLORREF colour) override
    {
        m_colour = colour;
        return CDC::SetTextColor(colour);
    }
    int DrawText(const char* text, int count, tagRECT*, unsigned int) override
    {
        texts.emplace_back(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
        colours.push_back(m_colour);
        return 1;
    }
    std::vector<std::string> texts;
    std::vector<COLORREF> colours;

private:
    COLORREF m_colour = 0;
};

struct DrawnRow
{
    std::vector<std::string> texts;
    std::vector<COLORREF> colours;
};

// Draws one row of the voice list through the dialog.
DrawnRow DrawRow(CInstrumentTemplatesDialog* dialog, int row)
{
    TextRecordingDC dc;
    tagDRAWITEMSTRUCT item{};
    item.CtlID = CInstrumentTemplatesDialog::kList;
    item.itemID = static_cast<unsigned int>(row);
    item.hDC = &dc;
    item.rcItem = {0, 0, 600, 18};
    dialog->OnDrawItem(CInstrumentTemplatesDialog::kList, &item);
    return DrawnRow{dc.texts, dc.colours};
}

// A press on the cell (column, row) of the voice list, in the dialog's
// coordinates.
CPoint CellPoint(CInstrumentTemplatesDialog* dialog, int column, int row)
{
    auto* list = Find<QListWidget>(dialog, "listWidget");
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    const int lefts[4] = {4, CInstrumentTemplatesDialog::m_anTabStops[0] + 4,
                          CInstrumentTemplatesDialog::m_anTabStops[1] + 4,
                          CInstrumentTemplatesDialog::m_anTabStops[2] + 4};
    const QPoint at = list->viewport()->mapTo(dialog->GetSafeHwnd(), QPoint(lefts[column], rect.center().y()));
    return CPoint(at.x(), at.y());
}

void PressCell(CInstrumentTemplatesDialog* dialog, int column, int row)
{
    DrawRow(dialog, row);  // the columns follow the header labels
    dialog->OnLButtonDown(0, CellPoint(dialog, column, row));
}

// Runs the dialog with `act` playing the user (then Cancel twice, as a first
// Cancel only closes an open editor); colour choosers are answered `colour`.
int RunDialog(CInstrumentTemplatesDialog& dialog, const std::function<void(CInstrumentTemplatesDialog*)>& act,
        QVariant colour = QVariant())
{
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog && request.text == QStringLiteral("CInstrumentTemplatesDialog"))
            return QVariant::fromValue(DialogModalAction([&](CDialog* running) {
                act(static_cast<CInstrumentTemplatesDialog*>(running));
                for (int i = 0; i < 2; ++i)
                    Press(running, QDialogButtonBox::Cancel);
            }));
        if (request.text == QStringLiteral("CColorDialog"))
            return colour;
        return QVariant(IDCANCEL);
    });
    return dialog.DoModal();
}

CVoices BuiltIn()
{
    CVoices voices;
    voices.RemoveAllVoices();
    voices.LoadTemplate();
    return voices;
}

std::string Name(const tagVoice& voice)
{
    return std::string(voice.szName, strnlen(voice.szName, sizeof voice.szName));
}

class InstrumentTemplatesDialogTest : public test::ScoreWindowFixture
{
protected:
    void SetUp() override
    {
        test::ScoreWindowFixture::SetUp();
        m_default = QString::fromUtf8(GetDefaultUserDir("instemp.def").GetString());
        QDir().mkpath(QFileInfo(m_default).path());
        QFile::remove(m_default);
        QFile::remove(m_default + ".bak");
    }
    void TearDown() override
    {
        QFile::remove(m_default);
        QFile::remove(m_default + ".bak");
        test::ScoreWindowFixture::TearDown();
    }
    QString m_default;
};

TEST_F(InstrumentTemplatesDialogTest, TheBuiltInTableShowsItsRowsAndAPercussionRowInRed)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    ASSERT_EQ(dialog.m_voices.m_nCount, 69);
    dialog.m_voices.m_nDrumSet = 8;  // General MIDI names
    dialog.m_voices.m_aVoices[3].bPercussion = 1;
    dialog.m_voices.m_aVoices[3].nProgram = 38;
    std::vector<std::string> row0;
    std::vector<std::string> row3;
    std::vector<COLORREF> row3Colours;
    int rows = 0;
    std::string title;
    QSize size;
    RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        title = running->GetSafeHwnd()->windowTitle().toStdString();
        size = running->GetSafeHwnd()->size();
        rows = Find<QListWidget>(running, "listWidget")->count();
        row0 = DrawRow(running, 0).texts;
        const DrawnRow drum = DrawRow(running, 3);
        row3 = drum.texts;
        row3Colours = drum.colours;
    });
    EXPECT_EQ(title, "Instrument Templates");
    EXPECT_GE(size.width(), 700);
    EXPECT_GE(size.height(), 412) << "the form's height, not the fitted one";
    EXPECT_EQ(rows, 69);
    EXPECT_EQ(row0, (std::vector<std::string>{"PianoR", "PiaR", "Grand Piano", "0"}));
    ASSERT_EQ(row3.size(), 3u) << "a percussion voice shows no transposition";
    EXPECT_EQ(row3[2], "Acou Snare") << "the General MIDI name of key 38";
    for (COLORREF c : row3Colours)
        EXPECT_EQ(c, 0x0000FFu);
}

// The visible controls of the form whose geometries intersect, each pair
// named once ("a / b"); a control and the ones inside it are no pair.
std::vector<std::string> OverlappingControls(QWidget* form)
{
    std::vector<QWidget*> shown;
    for (QWidget* child : form->findChildren<QWidget*>())
        if (child->isVisibleTo(form) && child->isWidgetType() && !child->isWindow() &&
            child->parentWidget() != nullptr && child->parentWidget()->metaObject()->className() != nullptr)
            shown.push_back(child);
    const auto inside = [](const QWidget* widget, const QWidget* outer) {
        for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
            if (w == outer)
                return true;
        return false;
    };
    // Only the controls a layout or the form places: a scroll area's own
    // parts (viewport, bars) are its inside.
    const auto placed = [form](const QWidget* widget) {
        const QWidget* parent = widget->parentWidget();
        return parent == form || (parent != nullptr && parent->parentWidget() == form &&
                                  QString::fromLatin1(parent->metaObject()->className()) == QStringLiteral("QWidget"));
    };
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (!placed(a) || !placed(b) || inside(a, b) || inside(b, a))
                continue;
            const QRect ra(a->mapTo(form, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(form, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                pairs.push_back(a->objectName().toStdString() + " / " + b->objectName().toStdString());
        }
    return pairs;
}

// At the form's size, larger and at its smallest: no control covers
// another, and the column headings stand right over the list's columns
// (they once took half the height, far above the rows they name).
TEST_F(InstrumentTemplatesDialogTest, NoControlCoversAnotherAndTheHeadingsStandOverTheList)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    std::vector<std::pair<std::string, int>> gaps;
    RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        QWidget* form = running->GetSafeHwnd();
        QCoreApplication::processEvents();
        const QSize start = form->size();
        for (const QSize size : {start, QSize(start.width() + 300, start.height() + 250), form->minimumSizeHint(),
                                 QSize(start.width(), form->minimumSizeHint().height())}) {
            form->resize(size);
            QCoreApplication::processEvents();
            const std::string name = std::to_string(form->width()) + " x " + std::to_string(form->height());
            found.emplace_back(name, OverlappingControls(form));
            const QWidget* list = Find<QListWidget>(running, "listWidget");
            const int listTop = list->mapTo(form, QPoint(0, 0)).y();
            for (const char* heading : {"labelName", "labelAbbr", "labelInstrument", "labelTranspose"}) {
                const auto* label = Find<QLabel>(running, heading);
                const int textBottom = label->mapTo(form, QPoint(0, 0)).y() + label->height() / 2 +
                                       label->fontMetrics().height() / 2;
                gaps.emplace_back(name + " " + heading, listTop - textBottom);
            }
        }
    });
    ASSERT_EQ(found.size(), 4u);
    for (const auto& [size, pairs] : found)
        EXPECT_TRUE(pairs.empty()) << size << ": " << ::testing::PrintToString(pairs);
    for (const auto& [what, gap] : gaps) {
        EXPECT_GE(gap, 0) << what << ": the heading reaches into the list";
        EXPECT_LE(gap, 12) << what << ": the heading stands far above the list";
    }
}

TEST_F(InstrumentTemplatesDialogTest, EachCellOpensItsEditorAndOkWritesItsValue)
{
    struct Case
    {
        const char* what;
        int column;
        bool percussion;
        const char* editor;  // null: no editor opens
        std::function<void(CDialog*)> choose;
        std::function<void(const tagVoice&)> expect;
    };
    const Case cases[] = {
        {"name", 0, false, "hiddenEdt2",
         [](CDialog* d) { Find<QLineEdit>(d, "hiddenEdt2")->setText("Fl\xC3\xBCgelhorn in Bes very long name"); },
         [](const tagVoice& v) { EXPECT_EQ(Name(v), "Fl\xC3\xBCgelhorn in Bes very l") << "cut to 25 bytes"; }},
        {"short name", 1, false, "hiddenEdt2",
         [](CDialog* d) { Find<QLineEdit>(d, "hiddenEdt2")->setText("Flgh."); },
         [](const tagVoice& v) { EXPECT_STREQ(v.szShortName, "Flgh."); }},
        {"program", 2, false, "hiddenCmb2", [](CDialog* d) { Find<QComboBox>(d, "hiddenCmb2")->setCurrentIndex(56); },
         [](const tagVoice& v) { EXPECT_EQ(v.nProgram, 56); }},
        {"transpose -12", 3, false, "hiddenCmb7",
         [](CDialog* d) {
             auto* c = Find<QComboBox>(d, "hiddenCmb7");
             c->setCurrentIndex(c->findText("-12"));
         },
         [](const tagVoice& v) { EXPECT_EQ(v.nTranspose, -12); }},
        {"transpose 24", 3, false, "hiddenCmb7",
         [](CDialog* d) {
             auto* c = Find<QComboBox>(d, "hiddenCmb7");
             c->setCurrentIndex(c->findText("24"));
         },
         [](const tagVoice& v) { EXPECT_EQ(v.nTranspose, 24); }},
        {"drum key", 2, true, "hiddenCmb9", [](CDialog* d) { Find<QComboBox>(d, "hiddenCmb9")->setCurrentIndex(42); },
         [](const tagVoice& v) { EXPECT_EQ(v.nProgram, 42); }},
        {"drum transposition", 3, true, nullptr, [](CDialog*) {}, [](const tagVoice& v) { EXPECT_EQ(v.nTranspose, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstrumentTemplatesDialog dialog;
        dialog.m_voices = BuiltIn();
        dialog.m_voices.m_aVoices[5].bPercussion = c.percussion ? 1 : 0;
        dialog.m_voices.m_aVoices[5].nProgram = c.percussion ? 38 : 0;
        dialog.m_voices.m_aVoices[5].nTranspose = 0;
        bool opened = false;
        int selectedKey = -1;
        const int end = RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
            PressCell(running, c.column, 5);
            opened = running->IsListEditMode() != 0;
            if (c.editor != nullptr && opened) {
                auto* combo = running->GetSafeHwnd()->findChild<QComboBox*>(c.editor);
                if (combo != nullptr)
                    selectedKey = combo->currentIndex();
                EXPECT_FALSE(running->GetSafeHwnd()->findChild<QWidget*>(c.editor)->isHidden());
                EXPECT_FALSE(Find<QPushButton>(running, "btnAdd")->isEnabled()) << "no Add while editing";
            }
            c.choose(running);
            if (opened) {
                Press(running, QDialogButtonBox::Ok);
                EXPECT_TRUE(Shown(running)) << "the first OK only commits the cell";
                EXPECT_FALSE(running->IsListEditMode());
            }
            Press(running, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(opened, c.editor != nullptr);
        if (c.percussion && c.editor != nullptr)
            EXPECT_EQ(selectedKey, 38) << "the voice's key is selected";
        ASSERT_EQ(end, IDOK);
        c.expect(dialog.m_voices.m_aVoices[5]);
    }
}

TEST_F(InstrumentTemplatesDialogTest, AddCreatesAPianoVoiceWhoseNameIsTypedAndWhichIsBlackAtOk)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    for (int i = 0; i < dialog.m_voices.m_nCount; ++i)
        dialog.m_voices.m_aVoices[static_cast<std::size_t>(i)].crColor = 0x00123456;
    std::string shortName;
    const int end = RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        Find<QPushButton>(running, "btnAdd")->click();
        EXPECT_EQ(running->m_voices.m_nCount, 70);
        shortName = running->m_voices.m_aVoices[69].szShortName;
        auto* edit = Find<QLineEdit>(running, "hiddenEdt2");
        EXPECT_FALSE(edit->isHidden()) << "the name editor opens";
        EXPECT_EQ(edit->text().toStdString(), "Piano");
        edit->setText("Celesta");
        Press(running, QDialogButtonBox::Ok);
        Press(running, QDialogButtonBox::Ok);
    });
    ASSERT_EQ(end, IDOK);
    EXPECT_EQ(shortName, "Pia");
    EXPECT_EQ(Name(dialog.m_voices.m_aVoices[69]), "Celesta");
    EXPECT_EQ(dialog.m_voices.m_aVoices[69].crColor, 0u);
    EXPECT_EQ(dialog.m_voices.m_aVoices[0].crColor, 0x00123456u) << "the other colours stay";
    CString chosen;
    EXPECT_EQ(dialog.GetChosenPartName(chosen), 1);
    EXPECT_STREQ(chosen.GetString(), "Celesta");
}

TEST_F(InstrumentTemplatesDialogTest, AFullTableRefusesAdd)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    while (dialog.m_voices.m_nCount < CVoices::kMaxVoices)
        dialog.m_voices.AddVoice();
    bool enabled = true;
    RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        enabled = Find<QPushButton>(running, "btnAdd")->isEnabled();
        running->OnAdd();
        EXPECT_EQ(running->m_voices.m_nCount, CVoices::kMaxVoices);
        EXPECT_FALSE(running->IsListEditMode());
    });
    EXPECT_FALSE(enabled);
}

TEST_F(InstrumentTemplatesDialogTest, CancelWhileEditingClosesOnlyTheEditorThenTheDialog)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    bool openAfterFirst = false;
    const int end = RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        PressCell(running, 0, 2);
        Find<QLineEdit>(running, "hiddenEdt2")->setText("Changed");
        Press(running, QDialogButtonBox::Cancel);
        openAfterFirst = Shown(running);
        EXPECT_FALSE(running->IsListEditMode());
        EXPECT_NE(Name(running->m_voices.m_aVoices[2]), "Changed") << "a cancelled edit is not taken";
    });
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(end, IDCANCEL);
}

TEST_F(InstrumentTemplatesDialogTest, ADoubleClickOnTheFifthSwatchColoursTheFifthVisibleVoiceAtOkOnly)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CInstrumentTemplatesDialog dialog;
        dialog.m_voices = BuiltIn();
        int top = -1;
        int row = -1;
        const int end = RunDialog(
            dialog,
            [&](CInstrumentTemplatesDialog* running) {
                running->GetSafeHwnd()->resize(700, 412);
                QCoreApplication::processEvents();
                auto* list = Find<QListWidget>(running, "listWidget");
                list->scrollToItem(list->item(20), QAbstractItemView::PositionAtTop);
                top = list->indexAt(QPoint(1, 1)).row();
                auto* strip = Find<QWidget>(running, "colorsFrame");
                const QRect fifth = list->visualItemRect(list->item(top + 4));
                const QPoint at = strip->mapTo(running->GetSafeHwnd(), QPoint(strip->width() / 2, fifth.center().y()));
                row = running->GetColorClickIdx(CPoint(at.x(), at.y()));
                running->OnLButtonDblClk(0, CPoint(at.x(), at.y()));
                EXPECT_EQ(running->m_voices.m_aVoices[static_cast<std::size_t>(row)].crColor,
                          BuiltIn().m_aVoices[static_cast<std::size_t>(row)].crColor)
                    << "colours reach the table at OK";
                if (ok)
                    Press(running, QDialogButtonBox::Ok);
            },
            QVariant(QColor(0x11, 0x22, 0x33)));
        ASSERT_GT(top, 0) << "the list scrolled";
        EXPECT_EQ(row, top + 4);
        EXPECT_EQ(end, ok ? IDOK : IDCANCEL);
        if (ok)
            EXPECT_EQ(dialog.m_voices.m_aVoices[static_cast<std::size_t>(row)].crColor, 0x00332211u);
    }
}

TEST_F(InstrumentTemplatesDialogTest, ResetDefaultWritesTheBuiltInTableAndDefaultReadsItBack)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    dialog.m_voices.m_nCount = 3;
    std::strcpy(dialog.m_voices.m_aVoices[0].szName, "Mine");
    int afterReset = 0;
    int afterDefault = 0;
    RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        Find<QPushButton>(running, "btnResetDefault")->click();
        afterReset = Find<QListWidget>(running, "listWidget")->count();
        std::strcpy(running->m_voices.m_aVoices[0].szName, "Again");
        Find<QPushButton>(running, "btnDefault")->click();
        afterDefault = Find<QListWidget>(running, "listWidget")->count();
        EXPECT_TRUE(running->m_voices == BuiltIn());
    });
    EXPECT_EQ(afterReset, 69);
    EXPECT_EQ(afterDefault, 69);
    CVoices stored = BuiltIn();
    stored.m_nCount = 1;
    ASSERT_TRUE(stored.LoadDefault());
    EXPECT_TRUE(stored == BuiltIn());
}

TEST_F(InstrumentTemplatesDialogTest, DefaultWithoutAReadableFileFallsBackAndKeepsTheDamagedOneAside)
{
    {
        QFile file(m_default);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a template\n");
    }
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    dialog.m_voices.m_nCount = 2;
    RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        Find<QPushButton>(running, "btnDefault")->click();
        EXPECT_EQ(running->m_voices.m_nCount, 69);
    });
    QFile kept(m_default + ".bak");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the unreadable file is kept";
    EXPECT_EQ(kept.readAll(), QByteArray("not a template\n"));
    CVoices stored = BuiltIn();
    EXPECT_TRUE(stored.LoadDefault());
}

TEST_F(InstrumentTemplatesDialogTest, AnOversizedDefaultIsNotRead)
{
    {
        QFile file(m_default);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1, 0, 8,\n");
        file.write(QByteArray(1024 * 1024 + 10, ' '));
    }
    CVoices voices = BuiltIn();
    EXPECT_FALSE(voices.LoadDefault());
    EXPECT_TRUE(voices == BuiltIn());
}

TEST_F(InstrumentTemplatesDialogTest, TheCheckBoxKeepsTheTableForNewScores)
{
    CInstrumentTemplatesDialog dialog;
    dialog.m_voices = BuiltIn();
    RunDialog(dialog, [&](CInstrumentTemplatesDialog* running) {
        PressCell(running, 0, 0);
        Find<QLineEdit>(running, "hiddenEdt2")->setText("Harpsichord");
        Find<QCheckBox>(running, "checkBoxApplySettings")->setChecked(true);
        Press(running, QDialogButtonBox::Ok);
        Press(running, QDialogButtonBox::Ok);
    });
    CVoices stored = BuiltIn();
    ASSERT_TRUE(stored.LoadDefault());
    EXPECT_EQ(Name(stored.m_aVoices[0]), "Harpsichord");
}

// The score menu's Instrument Templates... through the view: OK is one
// "Change score voices" step, Cancel records nothing.
TEST_F(InstrumentTemplatesDialogTest, TheMenuCommandChangesTheScoresVoicesInOneStep)
{
    test::ChunkScore s(2);
    const CVoices builtIn = BuiltIn();
    s.score().SetVoices(&builtIn);
    s.Settle();
    CQuillatone4View* view = OpenBytes(SaveBytes(s.score()));
    ASSERT_NE(view, nullptr);
    CScore& score = *m_doc->GetScore();
    CUndoManager& undo = m_doc->GetUndoManager();
    const std::vector<char> before = SaveBytes(score);

    ScopedModalAnswerer cancel([](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog)
            return QVariant::fromValue(DialogModalAction([](CDialog* running) {
                PressCell(static_cast<CInstrumentTemplatesDialog*>(running), 2, 1);
                Find<QComboBox>(running, "hiddenCmb2")->setCurrentIndex(40);
                Press(running, QDialogButtonBox::Ok);
                Press(running, QDialogButtonBox::Cancel);
            }));
        return QVariant(IDCANCEL);
    });
    view->OnInstrumentTemplates();
    EXPECT_EQ(undo.GetUndoStackLength(), 0u);
    EXPECT_TRUE(SaveBytes(score) == before) << "Cancel changes nothing";

    ScopedModalAnswerer ok([](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::Dialog)
            return QVariant::fromValue(DialogModalAction([](CDialog* running) {
                PressCell(static_cast<CInstrumentTemplatesDialog*>(running), 2, 1);
                Find<QComboBox>(running, "hiddenCmb2")->setCurrentIndex(40);
                Press(running, QDialogButtonBox::Ok);
                Press(running, QDialogButtonBox::Ok);
            }));
        return QVariant(IDCANCEL);
    });
    view->OnInstrumentTemplates();
    EXPECT_EQ(score.GetVoices().m_aVoices[1].nProgram, 40);
    const std::vector<char> after = SaveBytes(score);
    EXPECT_NE(after, before);
    ASSERT_EQ(undo.GetUndoStackLength(), 1u);
    EXPECT_EQ(undo.GetLastOperation()->GetCaptionID(), kScoreVoicesCaption);
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(SaveBytes(score) == before) << "undo";
    ASSERT_TRUE(undo.Redo());
    EXPECT_TRUE(SaveBytes(score) == after) << "redo";
}

// The program chosen for a staff's voice reaches the Standard MIDI File, as
// python3-mido reads it.
TEST_F(InstrumentTemplatesDialogTest, AVoicesNewProgramIsInTheExportedMidiFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString python = test::FindPythonWithMido(folder.path());
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mido is not installed";
    test::ChunkScore s(1);
    const CVoices builtIn = BuiltIn();
    s.score().SetVoices(&builtIn);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8004);
    s.Settle();
    CQuillatone4View* view = OpenBytes(SaveBytes(s.score()));
    ASSERT_NE(view, nullptr);
    {
        ScopedModalAnswerer ok([](const ModalRequest& request) -> QVariant {
            if (request.kind == ModalRequest::Kind::Dialog)
                return QVariant::fromValue(DialogModalAction([](CDialog* running) {
                    PressCell(static_cast<CInstrumentTemplatesDialog*>(running), 2, 0);
                    Find<QComboBox>(running, "hiddenCmb2")->setCurrentIndex(40);
                    Press(running, QDialogButtonBox::Ok);
                    Press(running, QDialogButtonBox::Ok);
                }));
            return QVariant(IDCANCEL);
        });
        view->OnInstrumentTemplates();
    }
    ASSERT_EQ(m_doc->GetScore()->GetVoices().m_aVoices[0].nProgram, 40);
    const QString file = folder.filePath("voices.mid");
    {
        CSyncProgressScope sync;
        ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(IDOK); });
        ASSERT_TRUE(m_doc->SaveDocument(QFile::encodeName(file).constData(), kSaveDocMidiFormat1, false));
    }
    const QString script = folder.filePath("programs.py");
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("import sys, mido\n"
              "f = mido.MidiFile(sys.argv[1])\n"
              "print(sorted(set(m.program for t in f.tracks for m in t if m.type == 'program_change')))\n");
    out.close();
    const test::ProgramRun run = test::RunProgram(python, {script, file}, folder.path(), 60);
    ASSERT_TRUE(run.ok) << run.failure << run.output;
    EXPECT_EQ(QString::fromStdString(run.output).trimmed().toStdString(), "[40]");
}

} // namespace instrument_templates_test
} // namespace qn
