// What the MIDI view tests share: the score they open (one staff of two
// measures, C4 E4 G4 then a whole F4, lyrics where asked), a main window to
// open it in, and the check that a gesture is one undo step by whole saves.
#pragma once

#include "AppTestSupport.h"
#include "../score/MIDI/ConvertedScore.h"
#include "../score/Structure/StructureTestSupport.h"
#include "App/Document/Quillatone4Doc.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Operations/UndoManager.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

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

// A main window shown at 1,200 x 900 with quiet start settings, and the
// documents it opens closed afterwards.
class MidiWindowTest : public ::testing::Test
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

    // Opens the file in the application; null when it does not open.
    CQuillatone4Doc* OpenFile(const QString& path)
    {
        m_path = QFile::encodeName(path).toStdString();
        m_doc = dynamic_cast<CQuillatone4Doc*>(App()->OpenDocumentFile(m_path.c_str()));
        return m_doc;
    }

    // The document's first view of the class, or null.
    template <typename View>
    View* FindView() const
    {
        POSITION pos = m_doc != nullptr ? m_doc->GetFirstViewPosition() : nullptr;
        while (pos != nullptr)
            if (auto* view = dynamic_cast<View*>(m_doc->GetNextView(pos)))
                return view;
        return nullptr;
    }

    // One undo step: the whole save after undo is the one before, after
    // redo the one after.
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

} // namespace qn::test
