// One application object for the imaging test program (the facade's
// widget tests need QApplication).
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include "TestSupport.h"

namespace {

class ImagingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_app = new QApplication(m_argc, m_argv); }
    void TearDown() override
    {
        qn::test::EndApplication(m_app);
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[32] = "qn_imaging_tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication* m_app = nullptr;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ImagingEnvironment);

} // namespace
