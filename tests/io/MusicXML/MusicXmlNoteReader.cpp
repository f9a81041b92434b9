#include "MusicXmlNoteReader.h"

#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

namespace qn {
namespace test {
namespace {

// One element of the document: enough of a tree to read a measure's
// children in order.
struct XmlNode
{
    QString name;
    QString text;  // the element's own character data, trimmed
    QXmlStreamAttributes attributes;
    std::vector<std::unique_ptr<XmlNode>> children;

    const XmlNode* Child(const char* childName) const
    {
        for (const auto& child : children)
            if (child->name == QLatin1String(childName))
                return child.get();
        return nullptr;
    }
    QString ChildText(const char* childName) const
    {
        const XmlNode* child = Child(childName);
        return child ? child->text : QString();
    }
    long long ChildNumber(const char* childName, long long fallback) const
    {
        bool ok = false;
        const long long value = ChildText(childName).toLongLong(&ok);
        return ok ? value : fallback;
    }
};

std::unique_ptr<XmlNode> ReadElement(QXmlStreamReader& xml)
{
    auto node = std::make_unique<XmlNode>();
    node->name = xml.name().toString();
    node->attributes = xml.attributes();
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            node->children.push_back(ReadElement(xml));
        else if (token == QXmlStreamReader::Characters)
            text += xml.text();
        else if (token == QXmlStreamReader::EndElement)
            break;
    }
    node->text = text.trimmed();
    return node;
}

// The MIDI key number of a step letter, alteration and octave (middle C,
// C4, is 60).
int KeyNumber(const QString& step, double alter, long long octave)
{
    static const char kSteps[] = "CDEFGAB";
    static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
    const char* found = step.size() == 1 ? std::strchr(kSteps, step.at(0).toLatin1()) : nullptr;
    const int semitone = found && *found ? kSemitones[found - kSteps] : 0;
    return static_cast<int>((octave + 1) * 12 + semitone + std::lround(alter));
}

// The length of a time signature in quarter notes; composite signatures
// ("3+2" beats, several beats and beat-type pairs) add up.
bool TimeLength(const XmlNode& time, QuarterTime& length)
{
    long long num = 0;
    long long den = 1;
    QString beats;
    for (const auto& child : time.children) {
        if (child->name == QLatin1String("beats")) {
            beats = child->text;
        } else if (child->name == QLatin1String("beat-type") && !beats.isEmpty()) {
            const long long beatType = child->text.toLongLong();
            long long count = 0;
            for (const QString& part : beats.split(QLatin1Char('+')))
                count += part.trimmed().toLongLong();
            beats.clear();
            if (beatType <= 0)
                continue;
            // num/den + count*4/beatType
            num = num * beatType + count * 4 * den;
            den *= beatType;
            const long long divisor = std::gcd(num, den);
            if (divisor > 1) {
                num /= divisor;
                den /= divisor;
            }
        }
    }
    if (num <= 0)
        return false;
    length = QuarterTime::Of(num, den);
    return true;
}

class NoteCollector
{
public:
    explicit NoteCollector(MusicXmlReading& reading) : m_reading(reading) {}

    void ReadPart(const XmlNode& part)
    {
        m_partStaves = 1;
        m_divisions = 1;
        m_measureStart = QuarterTime::Of(0, 1);
        int measureIndex = 0;
        for (const auto& child : part.children) {
            if (child->name != QLatin1String("measure"))
                continue;
            ReadMeasure(*child, measureIndex);
            ++measureIndex;
        }
        m_reading.measures = std::max(m_reading.measures, measureIndex);
        m_staffBase += m_partStaves;
        m_reading.staves = m_staffBase;
    }

private:
    void ReadMeasure(const XmlNode& measure, int measureIndex)
    {
        QuarterTime position = QuarterTime::Of(0, 1);
        QuarterTime lastOnset = position;
        for (const auto& child : measure.children) {
            const QString& name = child->name;
            if (name == QLatin1String("attributes")) {
                ReadAttributes(*child);
            } else if (name == QLatin1String("backup")) {
                position = position + QuarterTime::Of(-child->ChildNumber("duration", 0), m_divisions);
            } else if (name == QLatin1String("forward")) {
                position = position + QuarterTime::Of(child->ChildNumber("duration", 0), m_divisions);
            } else if (name == QLatin1String("note")) {
                ReadNote(*child, measureIndex, position, lastOnset);
            }
        }
        m_measureStart = m_measureStart + m_measureLength;
    }

    void ReadAttributes(const XmlNode& attributes)
    {
        for (const auto& child : attributes.children) {
            if (child->name == QLatin1String("divisions")) {
                const long long divisions = child->text.toLongLong();
                if (divisions > 0)
                    m_divisions = divisions;
            } else if (child->name == QLatin1String("staves")) {
                m_partStaves = std::max(m_partStaves, static_cast<int>(child->text.toLongLong()));
            } else if (child->name == QLatin1String("time")) {
                TimeLength(*child, m_measureLength);
            }
        }
    }

    void ReadNote(const XmlNode& note, int measureIndex, QuarterTime& position, QuarterTime& lastOnset)
    {
        const bool chord = note.Child("chord") != nullptr;
        const bool grace = note.Child("grace") != nullptr;
        const long long duration = grace ? 0 : note.ChildNumber("duration", 0);
        if (!chord)
            ++m_chord;
        const QuarterTime onset = chord ? lastOnset : position;
        lastOnset = onset;
        if (!chord)
            position = position + QuarterTime::Of(duration, m_divisions);
        const int staffNumber = static_cast<int>(std::max(1LL, note.ChildNumber("staff", 1)));
        m_partStaves = std::max(m_partStaves, staffNumber);
        if (note.Child("rest"))
            return;

        int pitch = 0;
        if (const XmlNode* written = note.Child("pitch")) {
            pitch = KeyNumber(written->ChildText("step"), written->ChildText("alter").toDouble(),
                              written->ChildNumber("octave", 4));
        } else if (const XmlNode* unpitched = note.Child("unpitched")) {
            pitch = KeyNumber(unpitched->ChildText("display-step"), 0, unpitched->ChildNumber("display-octave", 4));
        } else {
            return;
        }
        bool tied = false;
        for (const auto& child : note.children)
            if (child->name == QLatin1String("tie") &&
                child->attributes.value(QLatin1String("type")) == QLatin1String("start"))
                tied = true;

        ScoreNote result{};
        result.staff = m_staffBase + staffNumber - 1;
        result.measure = measureIndex;
        result.onset = onset;
        result.start = m_measureStart + onset;
        result.duration = QuarterTime::Of(duration, m_divisions);
        result.pitch = pitch;
        result.grace = grace;
        result.tiedToNext = tied;
        m_reading.notes.push_back(result);
        m_reading.chords.push_back(m_chord);
    }

    MusicXmlReading& m_reading;
    int m_staffBase = 0;
    int m_chord = 0;
    int m_partStaves = 1;
    long long m_divisions = 1;
    QuarterTime m_measureStart = QuarterTime::Of(0, 1);
    QuarterTime m_measureLength = QuarterTime::Of(4, 1);
};

} // namespace

bool ReadMusicXmlNotes(const QByteArray& bytes, MusicXmlReading& reading, std::string& error)
{
    reading = MusicXmlReading();
    QXmlStreamReader xml(bytes);
    std::unique_ptr<XmlNode> root;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            root = ReadElement(xml);
            break;
        }
    }
    // Read on to the end so that damage after the root is noticed too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        error = "not well-formed: " + xml.errorString().toStdString() + " at line " +
                std::to_string(xml.lineNumber());
        return false;
    }
    if (!root || root->name != QLatin1String("score-partwise")) {
        error = "no score-partwise root";
        return false;
    }
    NoteCollector collector(reading);
    for (const auto& child : root->children)
        if (child->name == QLatin1String("part"))
            collector.ReadPart(*child);
    std::vector<std::size_t> order(reading.notes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::vector<ScoreNote>& notes = reading.notes;
    std::stable_sort(order.begin(), order.end(), [&notes](std::size_t i, std::size_t j) {
        const ScoreNote& a = notes[i];
        const ScoreNote& b = notes[j];
        if (a.staff != b.staff)
            return a.staff < b.staff;
        if (a.measure != b.measure)
            return a.measure < b.measure;
        if (a.onset != b.onset)
            return a.onset < b.onset;
        return a.pitch < b.pitch;
    });
    MusicXmlReading sorted;
    sorted.staves = reading.staves;
    sorted.measures = reading.measures;
    for (std::size_t i : order) {
        sorted.notes.push_back(reading.notes[i]);
        sorted.chords.push_back(reading.chords[i]);
    }
    reading = std::move(sorted);
    return true;
}

bool ReadMusicXmlNotesFromFile(const QString& path, MusicXmlReading& reading, std::string& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open " + path.toStdString();
        return false;
    }
    return ReadMusicXmlNotes(file.readAll(), reading, error);
}

} // namespace test
} // namespace qn
