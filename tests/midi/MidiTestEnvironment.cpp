// A GUI application object for the whole test program: editor windows of sound devices need one.
#include "GuiApplicationEnvironment.h"

namespace {

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new qn::test::GuiApplicationEnvironment("qn_midi_tests"));

} // namespace
