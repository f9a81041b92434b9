#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

struct StringEntry
{
    unsigned int id;
    const char* text;
};

// Sorted by identifier.  The texts are the English sources; translations are
// looked up under the context "StringTable".
const StringEntry kStrings[] = {
    {35, QT_TRANSLATE_NOOP("StringTable", "Incorrect file version")},
    {162, QT_TRANSLATE_NOOP("StringTable", "File corrupted")},
    {24700, QT_TRANSLATE_NOOP("StringTable", " A4 (210x297 mm)")},
    {24701, QT_TRANSLATE_NOOP("StringTable", " Letter (8.5x11 in)")},
    {24702, QT_TRANSLATE_NOOP("StringTable", " Legal (8.5x14 in)")},
    {57601, QT_TRANSLATE_NOOP("StringTable", "Open an existing document\nOpen")},
    {61443, QT_TRANSLATE_NOOP("StringTable", "untitled")},
    {61446, QT_TRANSLATE_NOOP("StringTable", "The file is unnamed")},
    {61697, QT_TRANSLATE_NOOP("StringTable", "%1 was not found.")},
    {61699, QT_TRANSLATE_NOOP("StringTable", "Save changes to %1?")},
    {61702, QT_TRANSLATE_NOOP("StringTable", "Failed to start printing.")},
    {61712, QT_TRANSLATE_NOOP("StringTable", "Please enter an integer")},
    {61713, QT_TRANSLATE_NOOP("StringTable", "Please enter an real value")},
    {61856, QT_TRANSLATE_NOOP("StringTable", "No error")},
    {61857, QT_TRANSLATE_NOOP("StringTable", "Generic error occured")},
    {61858, QT_TRANSLATE_NOOP("StringTable", "File was not found")},
    {61859, QT_TRANSLATE_NOOP("StringTable", "Bad file path")},
    {61860, QT_TRANSLATE_NOOP("StringTable", "Too many files are opened")},
    {61861, QT_TRANSLATE_NOOP("StringTable", "Access denied")},
    {61862, QT_TRANSLATE_NOOP("StringTable", "The file is invalid")},
    {61863, QT_TRANSLATE_NOOP("StringTable", "Unknown error")},
    {61864, QT_TRANSLATE_NOOP("StringTable", "The directory is full")},
    {61865, QT_TRANSLATE_NOOP("StringTable", "Seek failed")},
    {61866, QT_TRANSLATE_NOOP("StringTable", "A hardware input/output error")},
    {61867, QT_TRANSLATE_NOOP("StringTable", "A sharing violation occured")},
    {61868, QT_TRANSLATE_NOOP("StringTable", "A locking violation occured")},
    {61869, QT_TRANSLATE_NOOP("StringTable", "The disk is full")},
    {61870, QT_TRANSLATE_NOOP("StringTable", "The end of file occured")},
};

// The printf conversions of a text in order, each as its length modifier and
// conversion letter ("d", "ls", "n"); flags, widths and precisions are left out.
QStringList PrintfConversions(const QString& text)
{
    static const QString kConversions = QStringLiteral("diouxXeEfFgGaAcCsSpn");
    static const QString kLengths = QStringLiteral("hlLqjzt");
    QStringList found;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('%'))
            continue;
        int j = i + 1;
        if (j < text.size() && text[j] == QLatin1Char('%')) {
            i = j;
            continue;
        }
        while (j < text.size() && QStringLiteral("-+ #0'").contains(text[j]))
            ++j;
        while (j < text.size() && (text[j].isDigit() || text[j] == QLatin1Char('*') || text[j] == QLatin1Char('.')))
            ++j;
        const int lengthStart = j;
        while (j < text.size() && kLengths.contains(text[j]))
            ++j;
        if (j < text.size() && kConversions.contains(text[j]))
            found << text.mid(lengthStart, j - lengthStart + 1);
        i = j;
    }
    return found;
}

} // namespace

bool HasSameConversions(const QString& source, const QString& translation)
{
    return PrintfConversions(source) == PrintfConversions(translation);
}

QString GetMFCString(unsigned int id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, unsigned int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id)
        return QString();
    const QString source = QString::fromUtf8(it->text);
    const QString translated = QCoreApplication::translate("StringTable", it->text);
    // Texts serve as printf formats: a translation whose conversions differ
    // from the original's could read arguments that were never passed.
    return HasSameConversions(source, translated) ? translated : source;
}

} // namespace qn
