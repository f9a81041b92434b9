// A GUI application object for the whole test program: the facade's widget tests need one.
#include "GuiApplicationEnvironment.h"

namespace {

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new qn::test::GuiApplicationEnvironment("qn_imaging_tests"));

} // namespace
