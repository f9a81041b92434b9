// A GUI application object for the whole test program: editor windows of
// sound devices need one.  The platform is the offscreen one.
#include <QtWidgets/QApplication>

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class MidiEnvironment : public ::testing::Environment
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
    char m_name[16] = "qn_midi_tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication* m_app = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MidiEnvironment);

} // namespace
