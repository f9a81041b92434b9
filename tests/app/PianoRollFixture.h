// A score document of one staff with its piano roll open in a shown main
// window, and the check that a gesture is one undo step by whole saves.
#pragma once

#include "AppTestSupport.h"
#include "../score/MIDI/ConvertedScore.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiViews.h"
#include "MIDI/MidiNote.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"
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

class PianoRollTest : public ::testing::Test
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
    }

    // A one-staff score of two measures: C4 E4 G4 quarters, then a whole F4.
    void Open(int systems = 2)
    {
        ConvertedScore c(systems);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        if (systems > 1)
            c.Line(c.s.measure(1), {{65, kWhole}});
        const std::vector<char> bytes = SaveBytes(c.s.score());
        QFile file(m_dir.path() + "/roll.enf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        m_path = QFile::encodeName(file.fileName()).toStdString();
        m_doc = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(m_path.c_str()));
        ASSERT_NE(m_doc, nullptr);
        ASSERT_NE(m_doc->GetMidi(), nullptr);
        m_doc->OnMidiPianoroll();
        QCoreApplication::processEvents();
        m_roll = FindRoll();
        ASSERT_NE(m_roll, nullptr);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_roll->GetParentFrame()->GetSafeHwnd()))
            sub->resize(900, 700);
        QCoreApplication::processEvents();
        m_roll->AutoViewSetup();
    }

    CMidiPianoRoll* FindRoll() const
    {
        POSITION pos = m_doc->GetFirstViewPosition();
        while (pos != nullptr)
            if (auto* roll = dynamic_cast<CMidiPianoRoll*>(m_doc->GetNextView(pos)))
                return roll;
        return nullptr;
    }

    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(m_roll->GetSafeHwnd())->viewport(); }

    void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWidget* target = Viewport();
        QMouseEvent event(type, QPointF(p.x, p.y), QPointF(target->mapToGlobal(QPoint(p.x, p.y))), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
    }
    void Drag(CPoint from, CPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, from, button, button);
        Mouse(QEvent::MouseMove, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::NoButton, button);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, button);
        Mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    CMidiTrack* Track() const { return m_roll->GetDisplayedTrack(); }
    std::vector<CMidiNote*> Notes() const
    {
        std::vector<CMidiNote*> notes;
        for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
            if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetPrevTiedNote() == nullptr)
                notes.push_back(note);
        return notes;
    }
    CMidiNote* NoteAt(long time) const
    {
        for (CMidiNote* note : Notes())
            if (note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }
    // The client point of a note's middle, and of its edges (inside by 1 pixel).
    CPoint Middle(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
        const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CPoint RightEdge(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
        const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
        return CPoint(r.right - 1, (r.top + r.bottom) / 2);
    }
    int RowPixels() const { return static_cast<int>(CMidiPianoRoll::kRowHeight * m_roll->GetYZoom()); }
    int TickPixels(long ticks) const { return static_cast<int>(ticks * m_roll->GetXZoom()); }

    // One undo step: the whole save after undo is the one before, after
    // redo the one after.
    void ExpectOneStep(const std::function<void()>& gesture)
    {
        CScore& score = *m_doc->GetScore();
        const std::vector<char> before = SaveBytes(score);
        const unsigned recorded = m_doc->GetUndoManager().GetUndoStackLength();
        gesture();
        ASSERT_EQ(m_doc->GetUndoManager().GetUndoStackLength(), recorded + 1) << "one undo step";
        ASSERT_EQ(m_doc->GetScoreOperator().m_nDepth, 0) << "no operation left open";
        const std::vector<char> after = SaveBytes(score);
        EXPECT_NE(after, before);
        m_roll->OnEditUndo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), before), "same") << "undo gives the save back";
        m_roll->OnEditRedo();
        EXPECT_EQ(FirstDifference(SaveBytes(score), after), "same") << "redo gives the change back";
    }

    QTemporaryDir m_dir;
    CMainFrame* m_frame = new CMainFrame;
    std::string m_path;
    CQuillatone4Doc* m_doc = nullptr;
    CMidiPianoRoll* m_roll = nullptr;
};

} // namespace qn::test
