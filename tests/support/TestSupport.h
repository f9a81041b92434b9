// Helpers shared by the test programs.
#pragma once

#include <QtCore/QString>

namespace qn::test {

// The private folder that stands in for the user's configuration, data and
// cache folders while the tests run.
QString SandboxDir();

} // namespace qn::test
