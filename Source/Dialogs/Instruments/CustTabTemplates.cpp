#include "Dialogs/Instruments/CustTabTemplates.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/DataFile.h"
#include "Mac/MacMFC/IO/FileBeside.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>

#include <cstdlib>

namespace qn {

namespace {

constexpr int kDefaultPitches[] = {76, 71, 67, 62, 57, 52};
constexpr int kHigherStringsPitch = 64;
constexpr long long kMaxCount = CCustTabDlgData::kMaxStrings;

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

class TokenReader
{
public:
    explicit TokenReader(const QByteArray& bytes) : m_at(bytes.constData()), m_end(m_at + bytes.size()) {}

    bool Token(std::string& token)
    {
        while (m_at < m_end && IsSpace(*m_at))
            ++m_at;
        const char* begin = m_at;
        while (m_at < m_end && !IsSpace(*m_at))
            ++m_at;
        token.assign(begin, m_at);
        return !token.empty();
    }
    // A decimal integer token; false (and nothing taken) when the next
    // token is not one.  Values are kept within a long long.
    bool Number(long long& value)
    {
        const char* saved = m_at;
        std::string token;
        if (!Token(token)) {
            m_at = saved;
            return false;
        }
        std::size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
        if (i == token.size()) {
            m_at = saved;
            return false;
        }
        long long number = 0;
        for (; i < token.size(); ++i) {
            if (token[i] < '0' || token[i] > '9') {
                m_at = saved;
                return false;
            }
            if (number < 1000000000000LL)
                number = number * 10 + (token[i] - '0');
        }
        value = token[0] == '-' ? -number : number;
        return true;
    }

private:
    const char* m_at;
    const char* m_end;
};

} // namespace

CCustTabDlgData::CCustTabDlgData() : m_nStrings(6)
{
    for (int i = 0; i < kMaxStrings; ++i)
        m_aPitch[i] = i < 6 ? kDefaultPitches[i] : kHigherStringsPitch;
}

std::string CCustTabTemplates::UserFilePath()
{
    return GetDefaultUserDir(CString(kFileName)).GetString();
}

std::string CCustTabTemplates::DisplayName(std::string token)
{
    for (char& c : token)
        if (c == '_')
            c = ' ';
    return token;
}

std::string CCustTabTemplates::Token(std::string name)
{
    for (char& c : name)
        if (IsSpace(c))
            c = '_';
    return name;
}

void CCustTabTemplates::Load()
{
    m_templates.clear();
    m_keepOldFile = false;
    LoadFromFile(kBuiltInPath, true);
    LoadFromFile(UserFilePath().c_str(), false);
}

void CCustTabTemplates::LoadFromFile(const char* path, bool builtIn)
{
    QByteArray bytes;
    if (path != nullptr && path[0] == ':') {
        QFile file(QString::fromUtf8(path));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxDataFileBytes)
            return;
        bytes = file.readAll();
        Parse(bytes, builtIn);
        return;
    }
    const DataFileRead read = ReadDataFile(path, bytes);
    if (read == DataFileRead::kMissing)
        return;
    if (read != DataFileRead::kRead || !Parse(bytes, builtIn)) {
        qWarning().noquote() << "Tablature templates not wholly read, the file is kept for a backup:"
                             << QString::fromUtf8(path);
        if (!builtIn)
            m_keepOldFile = true;
    }
}

bool CCustTabTemplates::Parse(const QByteArray& given, bool builtIn)
{
    const int zero = given.indexOf('\0');
    const QByteArray bytes = zero >= 0 ? given.left(zero) : given;
    TokenReader reader(bytes);
    std::string token;
    while (reader.Token(token)) {
        CCustTabTemplate entry{token, 0, {}, builtIn};
        long long count = 0;
        if (!reader.Number(count))
            return false;
        bool sound = count >= 1 && count <= kMaxCount;
        // A count beyond what a tablature has is not read on: its pitches
        // cannot be told from the next entries.
        if (count > kMaxCount) {
            qWarning().noquote() << "Tablature template" << QString::fromStdString(token) << "has" << count
                                 << "strings; reading ends there";
            return false;
        }
        for (long long i = 0; i < count; ++i) {
            long long pitch = 0;
            if (!reader.Number(pitch))
                return false;
            if (pitch < 0 || pitch > 127)
                sound = false;
            entry.pitches.push_back(static_cast<int>(pitch));
        }
        entry.count = static_cast<int>(count);
        if (!sound) {
            qWarning().noquote() << "Tablature template" << QString::fromStdString(token)
                                 << "skipped: 1 to 20 strings of pitches 0 to 127 are a tuning";
            continue;
        }
        m_templates[DisplayName(token)] = entry;
    }
    return true;
}

QByteArray CCustTabTemplates::Format() const
{
    QByteArray bytes;
    for (const auto& [name, entry] : m_templates) {
        if (entry.builtIn)
            continue;
        bytes += QByteArray::fromStdString(Token(entry.token.empty() ? name : entry.token));
        bytes += ' ';
        bytes += QByteArray::number(entry.count);
        for (int i = 0; i < entry.count && i < static_cast<int>(entry.pitches.size()); ++i) {
            bytes += ' ';
            bytes += QByteArray::number(entry.pitches[static_cast<std::size_t>(i)]);
        }
        bytes += '\n';
    }
    return bytes;
}

bool CCustTabTemplates::SaveToFile(const char* path)
{
    if (m_keepOldFile && KeepAsBackup(path))
        m_keepOldFile = false;
    const QByteArray bytes = Format();
    CFileBeside file(path);
    const bool saved = file.IsOpen() && file.Write(bytes.constData(), bytes.size()) && file.Commit();
    if (!saved)
        qWarning().noquote() << "Tablature templates not saved:" << QString::fromUtf8(path);
    return saved;
}

void CCustTabTemplates::Save()
{
    SaveToFile(UserFilePath().c_str());
}

std::string CCustTabTemplates::FindByTuning(const CCustTabDlgData& tuning) const
{
    for (const auto& [name, entry] : m_templates) {
        if (entry.count != tuning.m_nStrings || static_cast<int>(entry.pitches.size()) < entry.count)
            continue;
        bool same = true;
        for (int i = 0; i < entry.count && same; ++i)
            same = entry.pitches[static_cast<std::size_t>(i)] == tuning.m_aPitch[i];
        if (same)
            return name;
    }
    return std::string();
}

} // namespace qn
