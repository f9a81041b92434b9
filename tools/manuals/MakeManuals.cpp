// Writes the program's short manuals as PDF files into the folder named on
// the command line: the user guide in English and German, the quick
// reference guide, and the quick-keys map in English and German, which
// lists every menu command of the main and score menu bars that has a
// keyboard shortcut, and the playback keys.
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/MenuTable.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <map>
#include <set>

namespace {

struct Manual
{
    const char* fileName;
    QString title;
    QStringList paragraphs;
};

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

bool WriteManual(const QString& folder, const Manual& manual, const QString& tableHtml = QString())
{
    QPdfWriter writer(folder + QLatin1Char('/') + QLatin1String(manual.fileName));
    writer.setTitle(manual.title);
    writer.setCreator(QStringLiteral("Quillatone Tarvel Edition"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QString html = QStringLiteral("<h1>%1</h1>").arg(Escaped(manual.title));
    for (const QString& paragraph : manual.paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(Escaped(paragraph));
    html += tableHtml;
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Sans Serif"), 11));
    document.setHtml(html);
    document.setPageSize(QSizeF(writer.width(), writer.height()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    document.drawContents(&painter);
    return painter.end();
}

// The menu path of every item with a shortcut, once per command, in menu
// order: "File > Save" and its key.
void CollectShortcuts(const std::vector<qn::MenuNode>& nodes, const QString& path,
                      const std::map<unsigned int, QString>& keys, std::set<unsigned int>& seen,
                      std::vector<std::pair<QString, QString>>& rows)
{
    for (const qn::MenuNode& node : nodes) {
        QString caption = node.text;
        caption.remove(QLatin1Char('&'));
        caption = caption.section(QLatin1Char('\t'), 0, 0);
        const QString here = path.isEmpty() ? caption : path + QStringLiteral(" > ") + caption;
        if (node.type == qn::MenuNode::Popup) {
            CollectShortcuts(node.children, here, keys, seen, rows);
            continue;
        }
        const unsigned int* id = std::get_if<unsigned int>(&node.action);
        if (node.type != qn::MenuNode::Item || id == nullptr)
            continue;
        const auto key = keys.find(*id);
        if (key != keys.end() && seen.insert(*id).second)
            rows.emplace_back(here, key->second);
    }
}

QString ShortcutTableHtml(const QString& commandHeader, const QString& keyHeader,
                          const std::vector<std::pair<QString, QString>>& extra)
{
    std::map<unsigned int, QString> keys;
    for (const qn::QNShortcutEntry& entry : qn::QNQtActionManager::ShortcutTable()) {
        QString text = QLatin1String(entry.key);
        if (entry.alternativeKey != nullptr)
            text += QStringLiteral(" / ") + QLatin1String(entry.alternativeKey);
        keys.emplace(entry.nID, text);
    }
    std::vector<std::pair<QString, QString>> rows;
    std::set<unsigned int> seen;
    const qn::MenuBarTable& bars = qn::MenuBars();
    for (unsigned int bar : {128u, 129u}) {
        const auto found = bars.find(bar);
        if (found != bars.end())
            CollectShortcuts(found->second, QString(), keys, seen, rows);
    }
    rows.insert(rows.end(), extra.begin(), extra.end());
    QString html = QStringLiteral("<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"><tr><th>%1</th><th>%2</th></tr>")
                       .arg(Escaped(commandHeader), Escaped(keyHeader));
    for (const auto& row : rows)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(Escaped(row.first), Escaped(row.second));
    return html + QStringLiteral("</table>");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeManuals <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    const Manual userGuide{
        "Quillatone_Tarvel_User_Guide.pdf",
        QStringLiteral("Quillatone Tarvel Edition: User Guide"),
        {QStringLiteral("Quillatone reads printed music from scanned pages, lets you correct and write scores on "
                        "laid-out pages, plays them back and saves them as ENF score files, MusicXML or MIDI."),
         QStringLiteral("Make a score: choose File > New, pick a template, the time and key signatures and the "
                        "number of measures, and press OK. Recognize a scan: choose File > Recognize and add the "
                        "page images."),
         QStringLiteral("Edit: choose a tool from the palettes and click into the score; Undo and Redo take back "
                        "and repeat every change. Play: press Space to play and pause, and the comma key to go "
                        "back to the start."),
         QStringLiteral("Save: File > Save keeps the score as an ENF file; File > Save As also writes MIDI files.")}};
    const Manual benutzerhandbuch{
        "Quillatone-Tarvel-Benutzerhandbuch.pdf",
        QStringLiteral("Quillatone Tarvel Edition: Benutzerhandbuch"),
        {QStringLiteral("Quillatone liest gedruckte Noten von gescannten Seiten, l\u00e4sst Sie Partituren auf "
                        "gesetzten Seiten korrigieren und schreiben, spielt sie ab und speichert sie als "
                        "ENF-Datei, MusicXML oder MIDI."),
         QStringLiteral("Neue Partitur: Datei > Neu, Vorlage, Takt- und Tonart sowie Taktzahl w\u00e4hlen, OK. "
                        "Scan erkennen: Datei > Erkennen und die Seitenbilder hinzuf\u00fcgen."),
         QStringLiteral("Bearbeiten: ein Werkzeug der Paletten w\u00e4hlen und in die Partitur klicken; "
                        "R\u00fcckg\u00e4ngig und Wiederholen gelten f\u00fcr jede \u00c4nderung. Abspielen: "
                        "Leertaste spielt und h\u00e4lt an, die Kommataste springt zum Anfang.")}};
    const Manual quickReference{
        "Quillatone_Quick_Reference_Guide.pdf",
        QStringLiteral("Quillatone Tarvel Edition: Quick Reference"),
        {QStringLiteral("File > New makes a score from a template; File > Open opens scores, MIDI files and page "
                        "images; File > Recognize turns page images into a score."),
         QStringLiteral("The tab bar at the top holds the pages Input and Output, Note Editor, Tools, Playback, "
                        "Image Editor and Print Preview; the page of the window in use comes to the front."),
         QStringLiteral("Space plays and pauses, the comma key rewinds; Help > Quick-keys Map PDF lists every "
                        "shortcut.")}};
    const Manual keysMap{"Quillatone_Quick_Keys_Map.pdf", QStringLiteral("Quillatone Tarvel Edition: Quick-keys Map"),
                         {QStringLiteral("The keyboard shortcuts of the menus.")}};
    const Manual tastaturbefehle{"Tastaturbefehle-Quillatone-Tarvel.pdf",
                                 QStringLiteral("Quillatone Tarvel Edition: Tastaturbefehle"),
                                 {QStringLiteral("Die Tastaturbefehle der Men\u00fcs.")}};

    bool written = WriteManual(folder, userGuide) && WriteManual(folder, benutzerhandbuch)
                   && WriteManual(folder, quickReference);
    written = written
              && WriteManual(folder, keysMap,
                             ShortcutTableHtml(QStringLiteral("Command"), QStringLiteral("Keys"),
                                               {{QStringLiteral("Play / Pause"), QStringLiteral("Space")},
                                                {QStringLiteral("Rewind"), QStringLiteral(",")}}));
    written = written
              && WriteManual(folder, tastaturbefehle,
                             ShortcutTableHtml(QStringLiteral("Befehl"), QStringLiteral("Tasten"),
                                               {{QStringLiteral("Abspielen / Pause"), QStringLiteral("Leertaste")},
                                                {QStringLiteral("Zur\u00fcckspulen"), QStringLiteral(",")}}));
    if (!written) {
        std::fprintf(stderr, "cannot write the manuals into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
