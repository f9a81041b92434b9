#include "Dialogs/SymbolProperties/ExpressionList.h"

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/IO/DataFile.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <cstring>

namespace qn {

namespace {

constexpr int kMaxLineLength = 1023;
constexpr int kShortestLine = 4;

bool SameIgnoringAsciiCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

} // namespace

int CExpressionList::Load(const CString& path)
{
    QFile file(QString::fromUtf8(path.GetString()));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The dictionary is a few kilobytes; anything past the limit is not a
    // dictionary and is not read.
    const QByteArray bytes = file.read(kMaxDataFileBytes);
    Parse(bytes);
    return 1;
}

void CExpressionList::Parse(const QByteArray& given)
{
    const int zero = given.indexOf('\0');
    const QString text = QString::fromLatin1(zero >= 0 ? given.left(zero) : given);
    int language = kItalian;
    for (const QString& whole : text.split(QLatin1Char('\n'))) {
        // A line longer than any term and meaning is read up to the limit.
        const QString line = whole.left(kMaxLineLength).trimmed();
        if (line.size() < kShortestLine)
            continue;
        if (line.startsWith(QLatin1Char('@'))) {
            const QString name = line.toLower();
            if (name == QLatin1String("@italian"))
                language = kItalian;
            else if (name == QLatin1String("@german"))
                language = kGerman;
            else if (name == QLatin1String("@french"))
                language = kFrench;
            else if (name == QLatin1String("@english"))
                language = kEnglish;
            continue;
        }
        const int bar = line.indexOf(QLatin1Char('|'));
        const QString term = bar >= 0 ? line.left(bar) : QString();
        const QString description = bar >= 0 ? line.mid(bar + 1) : line;
        m_entries.push_back({language, CString(term.toUtf8().constData()), CString(description.toUtf8().constData())});
    }
}

void CExpressionList::FillForLanguage(CComboBox& box, int language) const
{
    box.ResetContent();
    for (const Entry& entry : m_entries)
        if (entry.language == language)
            box.AddString(entry.term.GetString());
}

const CExpressionList::Entry* CExpressionList::Find(const CString& term) const
{
    for (const Entry& entry : m_entries)
        if (SameIgnoringAsciiCase(entry.term.GetString(), term.GetString()))
            return &entry;
    return nullptr;
}

CString CExpressionList::FindDescription(const CString& term) const
{
    const Entry* entry = Find(term);
    return entry != nullptr ? entry->description : CString();
}

int CExpressionList::FindLanguage(const CString& term) const
{
    const Entry* entry = Find(term);
    return entry != nullptr ? entry->language : kItalian;
}

} // namespace qn
