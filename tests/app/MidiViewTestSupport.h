// A score document opened in the program with its MIDI views, for the
// tests of the MIDI views: mouse events sent to a view's viewport, and the
// check that a gesture is one undo step by whole saves before, after, after
// undo and after redo.
#pragma once

#include "AppTestSupport.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiViewBase.h"
#include "App/MidiViews/MidiViews.h"
#include "MIDI/Model/MidiClipboard.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/StemChunk.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {

// Writes the score's file; false when it cannot be written.
inline bool WriteScoreFile(ConvertedScore& c, const QString& path)
{
    c.s.score().RearrangePages(&c.s.part());
    const std::vector<char> bytes = SaveBytes(c.s.score());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// The two-measure score: C4 E4 G4 (quarter, quarter, half), then a whole F4;
// with one system, the first measure only.
inline bool WriteTwoMeasureScore(const QString& path, int systems = 2)
{
    ConvertedScore c(systems);
    c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
    if (systems > 1)
        c.Line(c.s.measure(1), {{65, kWhole}});
    return WriteScoreFile(c, path);
}

// Two measures of "Twinkle, twinkle, little star, how" in quarters, one
// syllable a note.
inline bool WriteLyricsScore(const QString& path)
{
    ConvertedScore c(2);
    const char* const words[2][4] = {{"Twin", "kle,", "twin", "kle,"}, {"lit", "tle", "star,", "how"}};
    const char separators[2][4] = {{'-', ' ', '-', ' '}, {'-', ' ', ' ', ' '}};
    for (int m = 0; m < 2; ++m) {
        const auto notes = c.Line(c.s.measure(m), {{60, kQuarter}, {60, kQuarter}, {67, kQuarter}, {67, kQuarter}});
        for (int i = 0; i < 4; ++i)
            notes[static_cast<std::size_t>(i)]->GetStem()->GetVe()->SetLyricLineDirect(
                CLyricSyllabe(CString(words[m][i]), separators[m][i], 0), 0);
    }
    return WriteScoreFile(c, path);
}

// What an update handler set.
class StateUI : public CCmdUI
{
public:
    void Enable(int bOn = 1) override { enabled = bOn; }
    void SetCheck(int nCheck = 1) override { check = nCheck; }
    int enabled = -1;
    int check = -1;
};

class MidiDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WriteQuietStartSettings();
        InstallMainWindow(m_frame);
        m_frame->GetSafeHwnd()->resize(1200, 900);
        m_frame->GetSafeHwnd()->show();
    }

    void TearDown() override
    {
        App()->CloseAllDocuments(1);
        DeleteMainWindow();
        TakeStandInCalls();
        // What a test copied does not stay for the program's later tests.
        App()->GetMidiClipboard()->Clear();
    }

    // Saves the score and opens it as a document.
    void OpenScore(ConvertedScore& c)
    {
        const std::vector<char> bytes = SaveBytes(c.s.score());
        QFile file(m_dir.path() + "/views.enf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        m_path = QFile::encodeName(file.fileName()).toStdString();
        m_doc = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(m_path.c_str()));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(m_doc->GetMidi(), nullptr);
    }

    // Opens the file in the application; null when it does not open.
    CQuillatone4Doc* OpenFile(const QString& path)
    {
        m_path = QFile::encodeName(path).toStdString();
        m_doc = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(m_path.c_str()));
        return m_doc;
    }

    // Runs a document command that shows the view chooser, which closes
    // with OK and its preset choice.
    void ChooseWithOk(const std::function<void()>& command)
    {
        ScopedModalAnswerer answers([](const ModalRequest& request) {
            return request.text == QLatin1String("CMidiNewView") ? QVariant(IDOK) : QVariant();
        });
        command();
        QCoreApplication::processEvents();
    }

    template <typename View>
    View* FindView() const
    {
        POSITION pos = m_doc->GetFirstViewPosition();
        while (pos != nullptr)
            if (auto* view = dynamic_cast<View*>(m_doc->GetNextView(pos)))
                return view;
        return nullptr;
    }

    static void ResizeFrameOf(CView* view, int width, int height)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(view->GetParentFrame()->GetSafeHwnd()))
            sub->resize(width, height);
        QCoreApplication::processEvents();
    }

    static QWidget* ViewportOf(CWnd* view)
    {
        return static_cast<QAbstractScrollArea*>(view->GetSafeHwnd())->viewport();
    }

    // Where the last event put the pointer: a drag's timer reads it there
    // (the real pointer stands anywhere), so that a timer that comes between
    // two events of a slow run does not scroll the view or move the drag.
    static CPoint& LastPoint()
    {
        static CPoint point;
        return point;
    }
    static void Mouse(CWnd* view, QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        LastPoint() = p;
        CMidiViewBase::SetCursorSource([](const CMidiViewBase*) { return LastPoint(); });
        QWidget* target = ViewportOf(view);
        QMouseEvent event(type, QPointF(p.x, p.y), QPointF(target->mapToGlobal(QPoint(p.x, p.y))), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
    }

    static void Drag(CWnd* view, CPoint from, CPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonPress, from, button, button);
        Mouse(view, QEvent::MouseMove, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::NoButton, button);
        Mouse(view, QEvent::MouseMove, to, Qt::NoButton, button);
        Mouse(view, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    // A dialog's button (the shared helper, which the view click below
    // would hide).
    static void Click(CDialog* dialog, QDialogButtonBox::StandardButton which) { ::qn::test::Click(dialog, which); }
    static void Click(CWnd* view, CPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(view, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonPress, p, button, button);
        Mouse(view, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }

    // One undo step: the whole save after undo is the one before, after
    // redo the one after.
    void ExpectOneStep(CMidiViewBase* view, const std::function<void()>& gesture)
    {
        CScore& score = *m_doc->GetScore();
        const std::vector<char> before = SaveBytes(score);
        const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
        gesture();
        ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "one undo step";
        ASSERT_EQ(m_doc->GetScoreOperator().m_nDepth, 0) << "no operation left open";
        const std::vector<char> after = SaveBytes(score);
        EXPECT_NE(after, before);
        view->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), before), "same") << "undo gives the save back";
        view->OnEditRedo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), after), "same") << "redo gives the change back";
    }

    // One undo step, undone and redone by the given calls.
    void ExpectOneStep(const std::function<void()>& gesture, const std::function<void()>& undo,
                       const std::function<void()>& redo)
    {
        CScore& score = *m_doc->GetScore();
        const std::vector<char> before = SaveBytes(score);
        const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
        gesture();
        ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "one undo step";
        ASSERT_EQ(m_doc->GetScoreOperator().m_nDepth, 0) << "no operation left open";
        const std::vector<char> after = SaveBytes(score);
        EXPECT_NE(after, before);
        undo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), before), "same") << "undo gives the save back";
        redo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), after), "same") << "redo gives the change back";
    }

    QTemporaryDir m_dir;
    CMainFrame* m_frame = new CMainFrame;
    std::string m_path;
    CQuillatone4Doc* m_doc = nullptr;
};

// The main window and document of the event list and karaoke tests.
using MidiWindowTest = MidiDocumentTest;

} // namespace qn::test
