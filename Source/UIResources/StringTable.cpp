#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>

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
    {24700, QT_TRANSLATE_NOOP("StringTable", " A4 (210x297 mm)")},
    {24701, QT_TRANSLATE_NOOP("StringTable", " Letter (8.5x11 in)")},
    {24702, QT_TRANSLATE_NOOP("StringTable", " Legal (8.5x14 in)")},
    {57601, QT_TRANSLATE_NOOP("StringTable", "Open an existing document\nOpen")},
    {61443, QT_TRANSLATE_NOOP("StringTable", "untitled")},
    {61446, QT_TRANSLATE_NOOP("StringTable", "The file is unnamed")},
    {61697, QT_TRANSLATE_NOOP("StringTable", "%1 was not found.")},
    {61699, QT_TRANSLATE_NOOP("StringTable", "Save changes to %1?")},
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

} // namespace

QString GetMFCString(unsigned int id)
{
    const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                     [](const StringEntry& e, unsigned int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id)
        return QString();
    return QCoreApplication::translate("StringTable", it->text);
}

} // namespace qn
