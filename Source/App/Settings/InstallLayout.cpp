#include "InstallLayout.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>

#include <mutex>

namespace qn {

namespace {

std::mutex g_mutex;
QString g_redirected;

} // namespace

CString GetInstalledDataDir(const char* sub)
{
    QString folder;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        folder = g_redirected;
    }
    if (folder.isEmpty())
        folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
    if (sub != nullptr && *sub != '\0')
        folder += QLatin1Char('/') + QString::fromUtf8(sub);
    return CString(folder);
}

void RedirectInstalledData(const QString& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_redirected = folder;
}

CString GetManualDirectory()
{
    return GetInstalledDataDir("Manuals");
}

} // namespace qn
