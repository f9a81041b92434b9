// A main window and score files opened through the score template, for the
// tests of the score view.
#pragma once

#include "../score/Chunks/ChunkTestSupport.h"
#include "AppTestSupport.h"
#include "TestSupport.h"

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Score/Editor/EMFPalettes.h"
#include "UI/Views/EMFSplitter.h"
#include "UI/Views/ZoomWnd.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <string>
#include <vector>

namespace qn::test {

// Runs a command as a menu choice does, then the tasks it posted.
inline void RunCommand(unsigned int id)
{
    QNQtAction* action = QNQtActionManager::Get().GetAction(id);
    ASSERT_NE(action, nullptr) << id;
    action->activate(QAction::Trigger);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The command's action after a refresh of every command state.
inline const QAction* RefreshedCommand(unsigned int id)
{
    QNQtActionManager::Get().UpdateCommandUI();
    return QNQtActionManager::Get().GetAction(id);
}

inline bool CommandEnabled(unsigned int id)
{
    const QAction* action = RefreshedCommand(id);
    return action != nullptr && action->isEnabled();
}

inline bool CommandChecked(unsigned int id)
{
    const QAction* action = RefreshedCommand(id);
    return action != nullptr && action->isChecked();
}

// The splitter sized so that its shares are exact: no handle, panes that
// may shrink to a pixel.
inline CEMFSplitter& SizedSplitter(CEMFSplitter& splitter, int width, int height)
{
    QNQtSplitter* qt = splitter.GetSplitter();
    for (int i = 0; i < qt->count(); ++i)
        qt->widget(i)->setMinimumSize(1, 1);
    qt->setHandleWidth(0);
    qt->setGeometry(0, 0, width, height);
    return splitter;
}

class ScoreWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->ClearPendingDocuments();
        App()->InitializeProperties();
        App()->InitializeHiddenProperties();
        // The zoom's display calibration as the program starts (a test may
        // have changed the units).
        App()->SetPropertyValue_int(CScrollZoomView::kDisplayUnitsSetting, 0);
        App()->SetPropertyValue_double(CScrollZoomView::kZoomCalibrationSetting,
                                       CScrollZoomView::kDefaultCalibration);
        App()->RegisterDocTemplates();
        CQuillatone4App::RegisterActions();
        ASSERT_TRUE(m_frame->LoadFrame());
        App()->m_pMainWnd = m_frame;
        ASSERT_TRUE(m_dir.isValid());
        // The magnifier and the palettes are the process's: each test starts
        // with them as the program starts.
        // Its place and options as at a first start.
        App()->WriteProfileString("Settings", "ZoomWndRect", nullptr);
        App()->WriteProfileString("Settings", "ZoomWndFlags", nullptr);
        if (theZoomWnd != nullptr) {
            theZoomWnd->ShowWindow(SW_HIDE);
            theZoomWnd->SetFlags(CZoomWnd::kDefaultFlags);
        }
        CEMFPalettes::GetInstance()->Reset();
        TakeStandInCalls();
    }

    void TearDown() override
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        App()->CloseAllDocuments(1);
        DeleteMainWindow();
        App()->ClearPendingDocuments();
        TakeStandInCalls();
    }

    // Opens a score file of these bytes under the name in the test's
    // folder; its score pane (the frame's panes are views of the document:
    // the scan pane first, then the score pane), or null.
    CQuillatone4View* OpenBytes(const std::vector<char>& bytes, const char* name = "score.enf")
    {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        m_doc = dynamic_cast<CQuillatone4Doc*>(App()->GetScoreTemplate()->OpenDocumentFile(Utf8(path).c_str(), 1));
        if (m_doc == nullptr)
            return nullptr;
        POSITION pos = m_doc->GetFirstViewPosition();
        while (pos != nullptr) {
            auto* view = dynamic_cast<CQuillatone4View*>(m_doc->GetNextView(pos));
            if (view != nullptr && !view->IsImagePane())
                return view;
        }
        return nullptr;
    }

    CMainFrame* m_frame = new CMainFrame;
    QTemporaryDir m_dir;
    CQuillatone4Doc* m_doc = nullptr;
    // Drawing and the view read the application's settings.
    ScopedGlobalOwner m_global{App()};
};

} // namespace qn::test
