// Writes the template score files of the New Score dialog's list into
// resources/templates: `MakeScoreTemplates [folder]`.  The list itself is
// resources/templates/SysTempl.dat; the files it writes are committed, and
// the score tests check that they are what this program writes.
#include "ScoreTemplateBuilder.h"

#include "Score/Structure/NewScoreTemplates.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral(QN_SOURCE_DIR "/resources/templates");
    qn::CNewScoreTemplates list;
    if (!list.Load(QFile::encodeName(folder + "/SysTempl.dat").constData()) || list.GetCount() == 0) {
        std::fprintf(stderr, "cannot read the template list in %s\n", qPrintable(folder));
        return 1;
    }
    for (int index : qn::templates::TemplatesWithFiles(list)) {
        const std::string& name = list.GetTemplate(index).file;
        const std::vector<char> bytes = qn::templates::BuildTemplateFile(list, index);
        QFile file(QDir(folder).filePath(QString::fromStdString(name)));
        if (bytes.empty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
    }
    return 0;
}
