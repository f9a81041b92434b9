// A main window and score files opened through the score template, for the
// tests of the score view.
#pragma once

#include "../score/Chunks/ChunkTestSupport.h"
#include "AppTestSupport.h"
#include "TestSupport.h"

#include "MainFrm.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Quillatone4Doc.h"
#include "Quillatone4View.h"
#include "QuillatoneMultiDocTemplate.h"
#include "Score/Editor/EMFPalettes.h"
#include "UI/ZoomWnd.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <string>
#include <vector>

namespace qn::test {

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
        CQuillatone4App::RegisterStartupActions();
        ASSERT_TRUE(m_frame->LoadFrame());
        App()->m_pMainWnd = m_frame;
        ASSERT_TRUE(m_dir.isValid());
        // The magnifier and the palettes are the process's: each test starts
        // with them as the program starts.
        if (theZoomWnd != nullptr)
            theZoomWnd->SetVisible(false);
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
