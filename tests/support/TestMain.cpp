#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdlib>

namespace {

QTemporaryDir* g_sandbox = nullptr;

// Settings, data and cache folders all resolve below the sandbox; this must
// run before anything asks Qt for a standard location.
void EnterSandbox()
{
    g_sandbox = new QTemporaryDir(QDir::tempPath() + "/qn-tests-XXXXXX");
    const QByteArray root = g_sandbox->path().toUtf8();
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QByteArray dir = root + "/" + var;
        QDir().mkpath(QString::fromUtf8(dir));
        QFile::setPermissions(QString::fromUtf8(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setenv(var, dir.constData(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QN_NOT_IMPLEMENTED", "ignore", 0);
}

} // namespace

QString qn::test::SandboxDir()
{
    return g_sandbox ? g_sandbox->path() : QString();
}

std::string qn::test::Utf8(const QString& text)
{
    return text.toStdString();
}

void qn::test::WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

int main(int argc, char** argv)
{
    EnterSandbox();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete g_sandbox;
    return result;
}
