// One application object for the whole framework test program.
#include "TestApp.h"

#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

namespace {

qn::test::TestApp* g_app = nullptr;
qn::GlobalEventFilter* g_taskFilter = nullptr;

class FrameworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qn::InitThreading();
        QCoreApplication::setOrganizationName("Tessmor");
        QCoreApplication::setApplicationName("Quillatone Framework Tests");
        m_app = new qn::test::TestApp("Quillatone Framework Tests", m_argc, m_argv);
        g_app = m_app;
        // As the program's application object does: posted tasks run.
        m_taskFilter.Install(m_app);
        g_taskFilter = &m_taskFilter;
        m_app->InitApplication();
        m_app->InitInstance();
    }

    void TearDown() override
    {
        m_taskFilter.Remove(m_app);
        qn::test::EndApplication(m_app);
        m_app = nullptr;
        g_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[32] = "qn_framework_tests";
    char* m_argv[2] = {m_name, nullptr};
    qn::test::TestApp* m_app = nullptr;
    qn::GlobalEventFilter m_taskFilter;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

} // namespace

qn::test::TestApp* qn::test::App()
{
    return g_app;
}

void qn::test::SuspendTaskServing()
{
    g_taskFilter->Remove(g_app);
}

void qn::test::ResumeTaskServing()
{
    g_taskFilter->Install(g_app);
}
