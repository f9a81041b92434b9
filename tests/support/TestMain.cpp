#include "TestSupport.h"

#include "Mac/MacOthers/System/OpenMpThreadLimit.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Temporary files and folders of this process (the export's, Qt's)
    // below the sandbox too: test programs run side by side, and a test
    // that counts what it leaves in the temporary folder must see only its
    // own.
    const QByteArray temporary = root + "/tmp";
    QDir().mkpath(QString::fromUtf8(temporary));
    setenv("TMPDIR", temporary.constData(), 1);
    // Crash-recovery copies go below TEMP when it is set: only tests set it.
    unsetenv("TEMP");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QN_NOT_IMPLEMENTED", "ignore", 0);
}

} // namespace

void qn::test::EndApplication(QCoreApplication* app)
{
    // The event loop runs a little past the last test, as the program's
    // runs past its last window: an animation Qt runs for a widget (the
    // fading clear button of a line edit) whose widget went before its next
    // step stops at that step and deletes itself.  Without it the animation
    // is left behind when the application goes.
    constexpr int kLastStepsMs = 100;
    QEventLoop loop;
    QTimer::singleShot(kLastStepsMs, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete app;
}

QString qn::test::SandboxDir()
{
    return g_sandbox ? g_sandbox->path() : QString();
}

std::string qn::test::Utf8(const QString& text)
{
    return text.toStdString();
}

std::string qn::test::PathOfLength(const std::string& base, std::size_t length)
{
    std::string path = base;
    while (length - path.size() > 120) {
        path += "/" + std::string(100, 'd');
        ::mkdir(path.c_str(), 0700);
    }
    path += "/";
    path += std::string(length - path.size(), 'f');
    return path;
}

void qn::test::WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

std::vector<char> qn::test::FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<char>(bytes.begin(), bytes.end());
}

qn::test::BytesDir::BytesDir()
{
    std::string pattern = QFile::encodeName(QDir::tempPath()).toStdString() + "/qn-bytes-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder";
    else
        m_path = pattern;
}

qn::test::BytesDir::~BytesDir()
{
    if (m_path.empty())
        return;
    const auto removeOne = [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); };
    nftw(m_path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::set<std::string> qn::test::BytesDir::Entries() const
{
    std::set<std::string> names;
    if (DIR* dir = opendir(m_path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

void qn::test::BytesDir::Write(const std::string& name, const std::string& bytes) const
{
    std::FILE* file = std::fopen(FilePath(name).c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        ADD_FAILURE() << "cannot write " << name;
    if (file != nullptr)
        std::fclose(file);
}

std::string qn::test::BytesDir::Read(const std::string& name) const
{
    std::string bytes;
    if (std::FILE* file = std::fopen(FilePath(name).c_str(), "rb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

int main(int argc, char** argv)
{
    qn::EnsureOpenMpThreadLimit(argv);
    EnterSandbox();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete g_sandbox;
    return result;
}
