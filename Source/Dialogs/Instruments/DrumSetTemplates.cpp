#include "Dialogs/Instruments/DrumSetTemplates.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/DataFile.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "UIResources/StringTable.h"

#include <QtCore/QDebug>

namespace qn {

namespace {

constexpr unsigned kTables = CDrumSet::kKits;
constexpr unsigned kPositions = CDrumSet::kPositions;

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A reader over the file's bytes that extracts as a text stream does:
// numbers, tokens and single bytes after white space.
class TemplateReader
{
public:
    explicit TemplateReader(const QByteArray& bytes) : m_at(bytes.constData()), m_end(m_at + bytes.size()) {}

    bool Number(unsigned& value)
    {
        SkipSpace();
        if (m_at < m_end && *m_at == '+')
            ++m_at;
        if (m_at == m_end || *m_at < '0' || *m_at > '9')
            return false;
        unsigned long long number = 0;
        for (; m_at < m_end && *m_at >= '0' && *m_at <= '9'; ++m_at) {
            number = number * 10 + static_cast<unsigned>(*m_at - '0');
            if (number > 0xFFFFFFFFull)
                return false;
        }
        value = static_cast<unsigned>(number);
        return true;
    }
    bool Token(std::string& token)
    {
        SkipSpace();
        const char* begin = m_at;
        while (m_at < m_end && !IsSpace(*m_at))
            ++m_at;
        token.assign(begin, m_at);
        return !token.empty();
    }
    bool Byte(unsigned char& value)
    {
        SkipSpace();
        if (m_at == m_end)
            return false;
        value = static_cast<unsigned char>(*m_at++);
        return true;
    }

private:
    void SkipSpace()
    {
        while (m_at < m_end && IsSpace(*m_at))
            ++m_at;
    }

    const char* m_at;
    const char* m_end;
};

std::string DisplayName(std::string token)
{
    for (char& c : token)
        if (c == '_')
            c = ' ';
    return token;
}

// The token a template writes: its own, or its name's, with every
// white-space byte (which would end it early) written as '_'.
std::string WrittenToken(const std::string& name, const CDrumSetTemplate& entry)
{
    std::string token = entry.token.empty() ? name : entry.token;
    for (char& c : token)
        if (IsSpace(c))
            c = '_';
    return token;
}

} // namespace

std::string CDrumSetTemplates::UserFilePath()
{
    return GetDefaultUserDir(CString(kFileName)).GetString();
}

void CDrumSetTemplates::AddDefaultTemplate()
{
    const std::string name = CString(GetMFCString(kDefaultNameString)).GetString();
    m_templates[name] = CDrumSetTemplate{name, CDrumSet()};
}

void CDrumSetTemplates::Load()
{
    m_templates.clear();
    m_keepOldFile = false;
    LoadFromFile(UserFilePath().c_str());
}

void CDrumSetTemplates::LoadFromFile(const char* path)
{
    QByteArray bytes;
    const DataFileRead read = ReadDataFile(path, bytes);
    const ParseResult parsed = read == DataFileRead::kRead ? Parse(bytes) : ParseResult::kNoTemplates;
    if (parsed == ParseResult::kWhole)
        return;
    if (read != DataFileRead::kMissing) {
        qWarning().noquote() << "Drum-set templates not wholly read, the file is kept for a backup:"
                             << QString::fromUtf8(path);
        m_keepOldFile = true;
    }
    if (parsed == ParseResult::kNoTemplates)
        AddDefaultTemplate();
}

CDrumSetTemplates::ParseResult CDrumSetTemplates::Parse(const QByteArray& bytes)
{
    TemplateReader reader(bytes);
    unsigned first = 0;
    unsigned tables = 0;
    unsigned positions = 0;
    if (!reader.Number(first) || !reader.Number(tables) || !reader.Number(positions) || tables != kTables ||
        positions != kPositions)
        return ParseResult::kNoTemplates;
    std::string token;
    while (reader.Token(token)) {
        CDrumSetTemplate entry{token, CDrumSet()};
        bool whole = true;
        for (unsigned table = 1; table <= kTables && whole; ++table) {
            for (unsigned position = 0; position < kPositions && whole; ++position) {
                unsigned char value = 0;
                whole = reader.Byte(value);
                if (whole)
                    entry.drumSet.SetMidiPitchForStaffPitch(static_cast<int>(table),
                                                            CDrumSet::kFirstPitch + static_cast<int>(position), value);
            }
        }
        // A template cut short keeps what it read; reading ends there.
        m_templates[DisplayName(token)] = entry;
        if (!whole)
            return ParseResult::kCut;
    }
    return ParseResult::kWhole;
}

QByteArray CDrumSetTemplates::Format() const
{
    QByteArray bytes = "0\n5\n25";
    for (const auto& [name, entry] : m_templates) {
        bytes += '\n';
        bytes += QByteArray::fromStdString(WrittenToken(name, entry));
        int replaced = 0;
        for (unsigned table = 1; table <= kTables; ++table) {
            for (unsigned position = 0; position < kPositions; ++position) {
                char value = static_cast<char>(entry.drumSet.GetEntry(static_cast<int>(table),
                                                                      static_cast<int>(position)));
                if (IsSpace(value)) {
                    value = 0;
                    ++replaced;
                }
                bytes += ' ';
                bytes += value;
            }
        }
        if (replaced > 0)
            qWarning().noquote() << "Drum-set template" << QString::fromStdString(name) << "holds" << replaced
                                 << "notes the file cannot keep (9 to 13, 32): written as no drum";
    }
    return bytes;
}

bool CDrumSetTemplates::SaveToFile(const char* path)
{
    if (m_keepOldFile && KeepAsBackup(path))
        m_keepOldFile = false;
    const QByteArray bytes = Format();
    CFileBeside file(path);
    return file.IsOpen() && file.Write(bytes.constData(), bytes.size()) && file.Commit();
}

void CDrumSetTemplates::Save()
{
    SaveToFile(UserFilePath().c_str());
}

std::string CDrumSetTemplates::FindByDrumSet(const CDrumSet& set) const
{
    for (const auto& [name, entry] : m_templates)
        if (entry.drumSet == set)
            return name;
    return std::string();
}

} // namespace qn
