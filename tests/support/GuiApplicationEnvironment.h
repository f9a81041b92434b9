// One QApplication for a whole test program: made before the first test and
// ended after the last.  The platform is the offscreen one (set by the test
// main).
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <string>

namespace qn::test {

class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    explicit GuiApplicationEnvironment(const char* programName) : m_name(programName) {}

    void SetUp() override
    {
        m_argv[0] = m_name.data();
        m_app = new QApplication(m_argc, m_argv);
    }

    void TearDown() override
    {
        EndApplication(m_app);
        m_app = nullptr;
    }

private:
    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    QApplication* m_app = nullptr;
};

} // namespace qn::test
