#include "Mac/MacOthers/System/AppleScript.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace qn {
namespace {

TEST(AppleScript, EveryStepSaysItIsNotImplementedAndNoScriptRuns)
{
    QStringList shown;
    std::vector<unsigned int> types;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
        EXPECT_EQ(request.kind, ModalRequest::Kind::MessageBox);
        shown << request.text;
        types.push_back(request.type);
        return 1;
    });
    {
        CAppleScript script;
        EXPECT_EQ(shown.size(), 1);
        EXPECT_FALSE(script.DoScript("tell application \"Audio MIDI Setup\" to activate"));
        EXPECT_EQ(shown.size(), 2);
    }
    const QString text = QStringLiteral("Not implemented yet. ");
    EXPECT_EQ(shown, (QStringList{text, text, text}));
    for (const unsigned int type : types)
        EXPECT_EQ(type & 0xF0u, 0x30u);   // the warning icon
}

} // namespace
} // namespace qn
