// A GUI application object for the whole test program: fonts and painting need one.
#include "GuiApplicationEnvironment.h"

namespace {

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new qn::test::GuiApplicationEnvironment("qn_score_tests"));

} // namespace
