// Helpers shared by the test programs.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <string>

namespace qn::test {

// The private folder that stands in for the user's configuration, data and
// cache folders while the tests run.
QString SandboxDir();

// A path as the UTF-8 bytes the framework's file functions take.
std::string Utf8(const QString& text);

// Replaces the file's content; reports a test failure when it cannot.
void WriteBytes(const QString& path, const QByteArray& bytes);

} // namespace qn::test
