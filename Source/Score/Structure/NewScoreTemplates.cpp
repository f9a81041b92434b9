#include "Score/Structure/NewScoreTemplates.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>

#include <algorithm>
#include <cstdio>

namespace qn {

namespace {

// The tokens of the table, one after the other; past the end every token
// is empty.
class TokenReader
{
public:
    explicit TokenReader(const QByteArray& text) : m_tokens(text.simplified().split(' ')) {}

    std::string Next()
    {
        if (m_next >= m_tokens.size())
            return std::string();
        return m_tokens.at(m_next++).toStdString();
    }
    // A token that is no number reads 0.
    int32_t NextInt() { return Int(Next()); }

    static int32_t Int(const std::string& token) { return QByteArray::fromStdString(token).toInt(); }

private:
    QList<QByteArray> m_tokens;
    int m_next = 0;
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// CNewScoreTemplates

CNewScoreTemplates::CNewScoreTemplates()
{
    char path[64];
    std::snprintf(path, sizeof path, "%s", kResourcePath);
    Load(path);
}

bool CNewScoreTemplates::Load(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        m_records = {};
        m_nCount = 0;
        return false;
    }
    return LoadFromText(file.readAll());
}

bool CNewScoreTemplates::LoadFromText(const QByteArray& text)
{
    m_records = {};
    m_nCount = 0;
    TokenReader tokens(text);
    bool isNumber = false;
    const int count = QByteArray::fromStdString(tokens.Next()).toInt(&isNumber);
    if (!isNumber || count < 0)
        return false;
    m_nCount = std::min(count, kMaxTemplates);
    for (int i = 0; i < m_nCount; ++i) {
        Record& record = m_records[static_cast<std::size_t>(i)];
        record.id = tokens.Next();
        record.file = tokens.Next();
        record.systemsPerPageLetter = tokens.NextInt();
        record.systemsPerPageA4 = tokens.NextInt();
        const int32_t staves = std::max(tokens.NextInt(), 0);
        record.staffCount = std::min(staves, static_cast<int32_t>(kMaxStaffRows));
        record.measuresPerSystem = tokens.NextInt();
        record.tablature = tokens.Next() == "T" ? 1 : 0;
        record.percussion = tokens.Next() == "P" ? 1 : 0;
        for (int32_t s = 0; s < staves; ++s) {
            StaffRow row;
            row.lineSpacingLetter = tokens.NextInt();
            row.lineSpacingA4 = tokens.NextInt();
            row.templateIndex = tokens.NextInt();
            row.distanceLetter = tokens.NextInt();
            row.distanceA4 = tokens.NextInt();
            row.bracketing = Hex(tokens.Next());
            row.clef = tokens.NextInt();
            row.key = tokens.NextInt();
            // Rows past the record's room are read and dropped.
            if (s < kMaxStaffRows)
                record.staves[static_cast<std::size_t>(s)] = row;
        }
    }
    return true;
}

int CNewScoreTemplates::FindTemplateById(const std::string& id) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_records[static_cast<std::size_t>(i)].id == id)
            return i;
    return -1;
}

int CNewScoreTemplates::Hex(const std::string& token)
{
    if (token.size() != 6)
        return 0;
    int value = 0;
    for (std::size_t i = 2; i < 6; ++i)
        value = value * 16 + HexDigit(token[i]);
    return value;
}

// ---------------------------------------------------------------------------
// CSystemSetup

int CSystemSetup::LoadTemplate(const CNewScoreTemplates& templates, int index, int paper)
{
    const CNewScoreTemplates::Record& record = templates.GetTemplate(index);
    const bool a4 = paper == 1;
    m_nSystemsPerPage = static_cast<uint16_t>(a4 ? record.systemsPerPageA4 : record.systemsPerPageLetter);
    m_nStaves = static_cast<uint16_t>(record.staffCount);
    m_nMeasuresPerSystem = static_cast<uint16_t>(record.measuresPerSystem);
    for (int i = 0; i < kMaxStaves; ++i) {
        Staff& staff = m_staves[static_cast<std::size_t>(i)];
        staff = Staff();
        if (i >= record.staffCount)
            continue;
        const CNewScoreTemplates::StaffRow& row = record.staves[static_cast<std::size_t>(i)];
        staff.lineSpacing = static_cast<uint8_t>(a4 ? row.lineSpacingA4 : row.lineSpacingLetter);
        staff.templateIndex = static_cast<uint8_t>(row.templateIndex);
        staff.distance = static_cast<uint16_t>(a4 ? row.distanceA4 : row.distanceLetter);
        staff.bracketing = static_cast<uint16_t>(row.bracketing);
        staff.clef = row.clef;
        staff.key = row.key;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// CScoreSetup

CScoreSetup::CScoreSetup() : m_strTitle(CString::LoadString_(kStringUntitled))
{
    ZeroClefsAndSignatures();
}

void CScoreSetup::ZeroClefsAndSignatures()
{
    m_aClefs.fill(1);
    m_aKeys.fill(0);
}

void CScoreSetup::TakeClefsAndSignatures(const CSystemSetup& system)
{
    ZeroClefsAndSignatures();
    const int staves = std::min<int>(system.m_nStaves, kMaxStaves);
    for (int i = 0; i < staves; ++i) {
        m_aClefs[static_cast<std::size_t>(i)] = system.m_staves[static_cast<std::size_t>(i)].clef;
        m_aKeys[static_cast<std::size_t>(i)] = system.m_staves[static_cast<std::size_t>(i)].key;
    }
}

} // namespace qn
