#include "Mac/MacOthers/System/AppleScript.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace qn {
namespace {

TEST(AppleScript, NoScriptRunsAndNothingIsAsked)
{
    QStringList shown;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        shown << request.text;
        return 1;
    });
    {
        CAppleScript script;
        EXPECT_FALSE(script.DoScript("tell application \"Audio MIDI Setup\" to activate"));
        EXPECT_FALSE(script.DoScript(nullptr));
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral("|")).toStdString();
}

} // namespace
} // namespace qn
