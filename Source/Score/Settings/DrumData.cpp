#include "Score/Settings/DrumData.h"

#include "Mac/MacMFC/Core/Utilities.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>

namespace qn {

const char DTStyle[24][32] = {
    "Rock",         "Pop",          "Rock & Roll",       "Rhytm & Blues", "Blues",          "Dance",
    "Disco",        "Triad Jazz",   "Contemp Jazz",      "Latin",         "Caribbean",      "Country & Western",
    "World Music",  "Ballroom Standard", "Ballroom Latin", "Classic",     "Swing",          "Easy Jazz",
    "Rap",          "House",        "Trance",            "AfroCuban",     "New Country",    "Waltz",
};
const char DTStyleUnknown[32] = "Unknown";

const char* GetDTStyleName(unsigned char style)
{
    return style < 24 ? DTStyle[style] : DTStyleUnknown;
}

namespace {

constexpr char kMagic[4] = {'Q', 'N', 'D', 'P'};
constexpr const char* kExtension = ".qnd";
// A pattern file is small: the largest header count is refused before
// anything is read past this.
constexpr qint64 kMaxFileSize = CDrumData::kHeaderSize + qint64{CDrumData::kEventSize} * 65536 * 4;

unsigned Word(const QByteArray& bytes, int at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

void PutWord(QByteArray& bytes, unsigned value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

// Ticks of one beat; 0 when the measure has no beats to share.
int TicksPerBeat(int measureLength, int beats)
{
    return beats > 0 ? measureLength / beats : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Events.

void CDrumEvent::CalculateTimeData(int time, int length, int measureLength, int beats)
{
    const int t = TicksPerBeat(measureLength, beats);
    if (t <= 0)
        return;
    beat = static_cast<uint8_t>(std::clamp(time / t, 0, 255));
    position = static_cast<uint16_t>(std::clamp(static_cast<long long>(time % t) * 1000 / t, 0LL, 999LL));
    duration = static_cast<uint16_t>(std::clamp(static_cast<long long>(length) * 1000 / t, 0LL, 65535LL));
}

int CDrumEvent::GetTimeFromMeasureBegin(int measureLength, int beats) const
{
    const int t = TicksPerBeat(measureLength, beats);
    return t * position / 1000 + beat * t;
}

int CDrumEvent::CalculateDuration(int measureLength, int beats) const
{
    const long long p = static_cast<long long>(TicksPerBeat(measureLength, beats)) * duration;
    return p > -1000 && p < 1000 ? 1 : static_cast<int>(p / 1000);
}

// ---------------------------------------------------------------------------
// Patterns.

void CDrumData::SetNameFromFile(const CString& fileName)
{
    const QString name = QString::fromUtf8(fileName.GetString());
    const int dot = name.indexOf('.');
    m_strName = CString(dot >= 0 ? name.left(dot) : name);
}

bool CDrumData::HasFileName() const
{
    const QString name = QString::fromUtf8(m_strName.GetString());
    return !name.isEmpty() && !name.contains('/') && !name.contains(QStringLiteral(".."));
}

bool CDrumData::AddEvent(const CDrumEvent& event)
{
    if (event.measure == 0xFFFF)
        return false;
    m_events.push_back(event);
    if (m_nMeasures <= event.measure)
        m_nMeasures = static_cast<uint16_t>(event.measure + 1);
    if (m_nBeats <= event.beat)
        m_nBeats = static_cast<uint16_t>(event.beat + 1);
    return true;
}

void CDrumData::SetMeasuresNumber(unsigned short count)
{
    if (count > m_nMeasures)
        m_nMeasures = count;
}

void CDrumData::Remove()
{
    m_strName = CString();
    m_events.clear();
    m_nScanPosition = 0;
}

CString CDrumData::GetDir(Source source)
{
    switch (source) {
    case kBuiltIn:
        return CString(":/drum_patterns");
    case kUser:
        return GetDefaultUserDir(CString("Style"));
    case kProgram: {
        CString dir = GetDefaultDir(CString("Style"));
        return dir;
    }
    }
    return CString();
}

CString CDrumData::CreateFullFileName(bool createFolder, Source source) const
{
    const CString dir = GetDir(source);
    if (dir.IsEmpty() || !HasFileName())
        return CString();
    if (createFolder && source != kBuiltIn)
        QDir().mkpath(QString::fromUtf8(dir.GetString()));
    return dir + "/" + m_strName + kExtension;
}

QByteArray CDrumData::ToBytes() const
{
    QByteArray bytes(kMagic, 4);
    PutWord(bytes, kVersion);
    bytes.append(static_cast<char>(m_nStyle));
    PutWord(bytes, m_nBeats);
    PutWord(bytes, m_nMeasures);
    const auto count = static_cast<uint32_t>(m_events.size());
    PutWord(bytes, count & 0xFFFF);
    PutWord(bytes, count >> 16);
    for (const CDrumEvent& e : m_events) {
        PutWord(bytes, e.measure);
        bytes.append(static_cast<char>(e.beat));
        PutWord(bytes, e.position);
        bytes.append(static_cast<char>(e.key));
        PutWord(bytes, e.duration);
        bytes.append(static_cast<char>(e.velocity));
    }
    return bytes;
}

bool CDrumData::FromBytes(const QByteArray& bytes, bool withEvents)
{
    m_events.clear();
    m_nScanPosition = 0;
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArray(kMagic, 4)))
        return false;
    if (Word(bytes, 4) >= 2)
        return false;
    const uint32_t count = Word(bytes, 11) | static_cast<uint32_t>(Word(bytes, 13)) << 16;
    // Exactly the header and the events it announces.
    if (static_cast<qint64>(bytes.size()) != kHeaderSize + qint64{kEventSize} * count)
        return false;
    m_nStyle = static_cast<uint8_t>(bytes[6]);
    m_nBeats = static_cast<uint16_t>(Word(bytes, 7));
    m_nMeasures = static_cast<uint16_t>(Word(bytes, 9));
    if (!withEvents)
        return true;
    m_events.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int at = kHeaderSize + static_cast<int>(i) * kEventSize;
        CDrumEvent e;
        e.measure = static_cast<uint16_t>(Word(bytes, at));
        e.beat = static_cast<uint8_t>(bytes[at + 2]);
        e.position = static_cast<uint16_t>(Word(bytes, at + 3));
        e.key = static_cast<uint8_t>(bytes[at + 5]);
        e.duration = static_cast<uint16_t>(Word(bytes, at + 6));
        e.velocity = static_cast<uint8_t>(bytes[at + 8]);
        if (!AddEvent(e)) {
            m_events.clear();
            return false;
        }
    }
    return true;
}

bool CDrumData::Load(bool withEvents)
{
    if (m_strName.IsEmpty())
        return true;
    m_events.clear();
    m_nScanPosition = 0;
    if (!HasFileName())
        return false;
    for (const Source source : {kBuiltIn, kUser, kProgram}) {
        QFile file(QString::fromUtf8(CreateFullFileName(false, source).GetString()));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (file.size() > kMaxFileSize)
            return false;
        const QByteArray bytes = file.read(kMaxFileSize + 1);
        const uint8_t style = m_nStyle;
        const uint16_t beats = m_nBeats;
        const uint16_t measures = m_nMeasures;
        if (!FromBytes(bytes, withEvents)) {
            // A refused file changes nothing of the header.
            m_nStyle = style;
            m_nBeats = beats;
            m_nMeasures = measures;
            return false;
        }
        return true;
    }
    return true;
}

bool CDrumData::Save() const
{
    const CString path = CreateFullFileName(true, kUser);
    if (path.IsEmpty())
        return false;
    QSaveFile file(QString::fromUtf8(path.GetString()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CDrumData::CheckIfFileExist() const
{
    for (const Source source : {kUser, kProgram}) {
        QFile file(QString::fromUtf8(CreateFullFileName(false, source).GetString()));
        if (!file.fileName().isEmpty() && file.open(QIODevice::ReadOnly))
            return true;
    }
    return false;
}

void CDrumData::InitScan(int scoreMeasure)
{
    m_nScanPosition = 0;
    if (scoreMeasure == -1) {
        m_nScanMeasure = -1;
        return;
    }
    // A count of 0 (a header that says so) scans as one measure.
    const long long count = m_nMeasures > 0 ? m_nMeasures : 1;
    m_nScanMeasure = static_cast<int>((static_cast<long long>(scoreMeasure) - m_nFirstMeasure) % count);
}

CDrumEvent* CDrumData::GetNext()
{
    while (m_nScanPosition < m_events.size()) {
        CDrumEvent& event = m_events[m_nScanPosition++];
        if (m_nScanMeasure == -1 || event.measure == m_nScanMeasure)
            return &event;
    }
    return nullptr;
}

CString CDrumData::ToString() const
{
    CString text;
    if (m_nLastMeasure == kToTheEnd)
        text.Format("%3i - ...\t%s", m_nFirstMeasure + 1, m_strName.GetString());
    else
        text.Format("%3i - %-3i\t%s", m_nFirstMeasure + 1, m_nLastMeasure + 1, m_strName.GetString());
    return text;
}

} // namespace qn
