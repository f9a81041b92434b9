// One plain application object for the file-format tests.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

namespace {

class IoEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_app = new QCoreApplication(m_argc, m_argv); }
    void TearDown() override
    {
        qn::test::EndApplication(m_app);
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[16] = "qn_io_tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication* m_app = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new IoEnvironment);

} // namespace
