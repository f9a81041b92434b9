// The program's application object for the whole test program, constructed
// but not started: tests drive its parts one by one.
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Document/DocManager.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class AppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName("Tessmor");
        QCoreApplication::setApplicationName(qn::CQuillatone4App::kApplicationName);
        qn::InitThreading();
        m_app = new qn::CQuillatone4App(m_argc, m_argv);
        // The program makes one main window, which the command actions
        // belong to; tests make and delete many, so the actions are made
        // first and belong to none of them.
        qn::QNQtActionManager::Get();
        // The program's templates come first, as start-up registers them
        // before anything else can; tests add their own after them.  As in
        // the program, they are registered after the application's
        // initialization, so that its document manager owns them.
        qn::CDocManager::bStaticInit = false;
        m_app->RegisterDocTemplates();
    }

    void TearDown() override
    {
        qn::test::EndApplication(m_app);
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[16] = "qn_app_tests";
    char* m_argv[2] = {m_name, nullptr};
    qn::CQuillatone4App* m_app = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
