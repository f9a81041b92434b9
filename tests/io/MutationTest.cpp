// The readers over mutated copies of valid files: a fixed-seed mutation run
// of a bounded number of inputs, so every run checks the same cases.  The
// libFuzzer targets in tests/fuzz explore further with the same drivers.
#include "../fuzz/DocumentDriver.h"
#include "../fuzz/ReaderDrivers.h"

#include "Score/Records/ENFSaver.h"
#include "IO/XML/XMLCreator.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <cstdint>
#include <string>
#include <vector>

namespace qn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fuzz::Outcome;

// xorshift64*: the same sequence on every platform.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 2685821657736338717ULL;
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t m_state;
};

void Mutate(Bytes& bytes, Random& random)
{
    static const std::uint8_t kInteresting[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x0A, 0x09, 0x1B,
                                                '<', '>', '&', ';', '"', '/', '!', '%'};
    const std::size_t at = random.Below(bytes.size() + 1);
    switch (random.Below(9)) {
    case 0:
        if (at < bytes.size())
            bytes[at] ^= static_cast<std::uint8_t>(1u << random.Below(8));
        break;
    case 1:
        if (at < bytes.size())
            bytes[at] = static_cast<std::uint8_t>(random.Next());
        break;
    case 2:
        if (at < bytes.size())
            bytes[at] = kInteresting[random.Below(sizeof kInteresting)];
        break;
    case 3:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), kInteresting[random.Below(sizeof kInteresting)]);
        break;
    case 4: {
        const std::size_t n = std::min(bytes.size() - std::min(at, bytes.size()), random.Below(16) + 1);
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
    }
    case 5:
        bytes.resize(at);
        break;
    case 6: {
        // Sixteen-bit lengths and counts: the fields damage hides in.
        if (at + 1 < bytes.size()) {
            static const std::uint16_t kWords[] = {0x0000, 0xFFFF, 0x0009, 0x000A, 0x000B, 0x8000, 0x7FFF};
            const std::uint16_t w = kWords[random.Below(sizeof kWords / sizeof kWords[0])];
            bytes[at] = static_cast<std::uint8_t>(w >> 8);
            bytes[at + 1] = static_cast<std::uint8_t>(w & 0xFF);
        }
        break;
    }
    case 7: {
        // Repeats a piece, as a copied record or a nested element would.
        const std::size_t n = std::min(bytes.size() - std::min(at, bytes.size()), random.Below(32) + 1);
        const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(random.Below(bytes.size() + 1)), piece.begin(), piece.end());
        break;
    }
    default:
        if (bytes.size() >= 2)
            std::swap(bytes[random.Below(bytes.size())], bytes[random.Below(bytes.size())]);
        break;
    }
}

template <typename T>
void Put(CENFSaver& writer, T value)
{
    writer.AddNumber(reinterpret_cast<char*>(&value), sizeof value);
}

// A valid file holding every kind of field, in records of several types.
Bytes ENFSeed()
{
    CENFSaver writer("");
    writer.StartScore();
    writer.StartObject(0x73636F72, 1);
    Put<std::uint16_t>(writer, 2);
    Put<std::uint32_t>(writer, 2);
    Put<std::uint32_t>(writer, 3);
    writer.AddStringMFC("Title \xC3\xA9", CEncodingConversion::UTF_8);
    writer.FinishObject();
    for (unsigned id = 2; id < 12; ++id) {
        writer.StartObject(0x636C6566 + id, id);
        Put<std::uint8_t>(writer, static_cast<std::uint8_t>(id));
        Put<std::uint16_t>(writer, static_cast<std::uint16_t>(id * 3));
        writer.AddString("\x82\xA0\x82\xA2", 4, CEncodingConversion::JAPANESE_AUTO);
        writer.AddString("caf\xE9", 4, CEncodingConversion::ISO_8859_1);
        unsigned char block[6] = {1, 2, 3, 4, 5, static_cast<unsigned char>(id)};
        writer.AddBuffer(block, sizeof block);
        Put<std::uint16_t>(writer, 2);
        Put<std::uint32_t>(writer, id + 100);
        Put<std::uint32_t>(writer, id + 200);
        writer.AddStringMFC("fixed\0\0\0", CEncodingConversion::UTF_8);
        writer.FinishObject();
    }
    return Bytes(writer.GetBytes(), writer.GetBytes() + writer.GetLength());
}

std::vector<Bytes> XmlSeeds()
{
    CXMLCreator writer;
    writer.Initialize(false);
    writer.AddDTD("score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\" "
                  "\"http://www.musicxml.org/dtds/partwise.dtd\"");
    writer.StartElement("score-partwise", false, true);
    writer.AddAttribute("version", CString("2.0"));
    writer.FinishAttributeSection();
    writer.StartElement("part", false, true);
    writer.AddAttribute("id", CString("P1"));
    writer.FinishAttributeSection();
    for (int i = 0; i < 4; ++i) {
        writer.StartElement("note", false, true);
        writer.AddAttribute("default-x", 10.5 * i);
        writer.FinishAttributeSection();
        writer.AddSimpleElement("step", CString("C"));
        writer.AddSimpleElement("duration", i + 1);
        writer.AddSimpleElement("lyric", CString("la & \xC3\xA9 <"));
        writer.FinishElement();
    }
    writer.FinishElement();
    writer.FinishElement();
    const std::string musicXml(writer.GetBytes(), static_cast<std::size_t>(writer.GetLength()));
    const std::string entities =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!DOCTYPE r [<!ENTITY a \"x&#38;#38;y\"><!ENTITY b \"&a;&a;&a;&a;\"><!ENTITY c \"<e k='&b;'/>\">]>\n"
        "<r at=\"&b;\">&c;&c;<![CDATA[ <raw> ]]><?pi data?><!-- note -->\xE9&#x1D11E;</r>\n";
    return {Bytes(musicXml.begin(), musicXml.end()), Bytes(entities.begin(), entities.end())};
}

// Score files of the test resources: a sound one, damaged ones, odd ones.
std::vector<Bytes> ScoreFileSeeds()
{
    std::vector<Bytes> seeds;
    for (const char* name : {"minimal.enf", "damaged/enf-uaf-barline-segv.min.enf",
                             "damaged/enf-uaf-doubledelete-2.min.enf", "damaged/enf-uaf-staff-timesig.min.enf",
                             "damaged/enf-ub-invalid-staff-kind.enf", "damaged/enf-stem-overflow-orig.enf"}) {
        QFile file(QStringLiteral(":/io-tests/") + QString::fromUtf8(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        seeds.emplace_back(bytes.begin(), bytes.end());
    }
    return seeds;
}

// ENF 1.x files: the fuzz target's seeds (a version byte from 264 on, then
// the body) with their header put back.
std::vector<Bytes> ENF1xSeeds()
{
    std::vector<Bytes> seeds;
    for (int version : {265, 285, 299}) {
        QFile file(QStringLiteral(QN_SOURCE_DIR "/tests/fuzz/seeds/enf1x/standard-%1.bin").arg(version));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << version;
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            continue;
        const int stored = 264 + static_cast<std::uint8_t>(bytes[0]);
        Bytes seed = {'E', 'N', 'F', ' ', static_cast<std::uint8_t>(stored >> 8),
                      static_cast<std::uint8_t>(stored & 0xFF)};
        seed.insert(seed.end(), bytes.begin() + 1, bytes.end());
        seeds.push_back(seed);
    }
    return seeds;
}

struct Tally
{
    int read = 0;
    int refused = 0;
    int broken = 0;

    void Add(Outcome outcome)
    {
        read += outcome == Outcome::read;
        refused += outcome == Outcome::refused;
        broken += outcome == Outcome::broken;
    }
};

template <typename Driver>
Tally RunMutations(const std::vector<Bytes>& seeds, int rounds, std::uint64_t seed, Driver drive, Bytes* firstBroken)
{
    Random random(seed);
    Tally tally;
    for (int round = 0; round < rounds; ++round) {
        Bytes input = seeds[random.Below(seeds.size())];
        const std::size_t mutations = 1 + random.Below(4);
        for (std::size_t m = 0; m < mutations; ++m)
            Mutate(input, random);
        const Outcome outcome = drive(input.data(), input.size());
        if (outcome == Outcome::broken && tally.broken == 0)
            *firstBroken = input;
        tally.Add(outcome);
    }
    return tally;
}

std::string Hex(const Bytes& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0xF];
    }
    return hex;
}

TEST(ReaderMutation, ValidSeedsReadWhole)
{
    // The ENF driver reads each payload in an order of its own choosing, so
    // a valid file may still be refused; it must not break.
    const Bytes enf = ENFSeed();
    EXPECT_NE(fuzz::DriveENFReader(enf.data(), enf.size()), Outcome::broken);
    for (const Bytes& xml : XmlSeeds())
        EXPECT_EQ(fuzz::DriveXmlReader(xml.data(), xml.size()), Outcome::read);
}

TEST(ReaderMutation, ENFReaderSurvivesMutatedFiles)
{
    Bytes broken;
    const Tally tally = RunMutations({ENFSeed()}, 6000, 0x5EED0001, fuzz::DriveENFReader, &broken);
    EXPECT_EQ(tally.broken, 0) << "first failing input: " << Hex(broken);
    // Both outcomes are reached, so the run exercises the damage checks.
    EXPECT_GT(tally.read, 0);
    EXPECT_GT(tally.refused, 0);
}

// Opening mutated score files as the program does: each is opened or
// refused with one message, and what opens saves to a file that opens.
TEST(ReaderMutation, DocumentOpenSurvivesMutatedScoreFiles)
{
    Bytes broken;
    const Tally tally = RunMutations(ScoreFileSeeds(), 300, 0x5EED0004, fuzz::DriveENFDocument, &broken);
    EXPECT_EQ(tally.broken, 0) << "first failing input: " << Hex(broken);
    EXPECT_GT(tally.read, 0);
    EXPECT_GT(tally.refused, 0);
}

// Every file in the folders the document fuzzer starts from, as it is: each
// is opened or refused with one message.  A score whose page images are not
// where it says asks about them; that question is answered, not a fault.
TEST(ReaderMutation, DocumentOpenTakesEveryFuzzSeedAsItIs)
{
    int files = 0;
    for (const char* folder : {"/tests/io/fixtures", "/tests/fuzz/seeds/enf1x"}) {
        QDirIterator it(QStringLiteral(QN_SOURCE_DIR) + QLatin1String(folder), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            ++files;
            EXPECT_NE(fuzz::DriveENFDocument(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size())),
                      Outcome::broken)
                << path.toStdString();
        }
    }
    EXPECT_GT(files, 10);
}

// The same for ENF 1.x files, which go through their importer.
TEST(ReaderMutation, DocumentOpenSurvivesMutated1xFiles)
{
    Bytes broken;
    const Tally tally = RunMutations(ENF1xSeeds(), 400, 0x5EED0005, fuzz::DriveENFDocument, &broken);
    EXPECT_EQ(tally.broken, 0) << "first failing input: " << Hex(broken);
    EXPECT_GT(tally.read, 0);
    EXPECT_GT(tally.refused, 0);
}

TEST(ReaderMutation, XmlReaderSurvivesMutatedFiles)
{
    Bytes broken;
    const Tally tally = RunMutations(XmlSeeds(), 4000, 0x5EED0002, fuzz::DriveXmlReader, &broken);
    EXPECT_EQ(tally.broken, 0) << "first failing input: " << Hex(broken);
    EXPECT_GT(tally.read, 0);
    EXPECT_GT(tally.refused, 0);
}

TEST(ReaderMutation, XmlWriterOutputStaysWellFormedForMutatedText)
{
    Bytes broken;
    std::vector<Bytes> seeds;
    for (const std::string& text : {std::string("Allegro ma non troppo"), std::string("\xC3\xA9\xE2\x99\xAF\xF0\x9D\x84\x9E"),
                                   std::string("a<b>&c\"d'e\nf\rg\th")})
        seeds.emplace_back(text.begin(), text.end());
    const Tally tally = RunMutations(seeds, 3000, 0x5EED0003, fuzz::DriveXmlWriter, &broken);
    EXPECT_EQ(tally.broken, 0) << "first failing text: " << Hex(broken);
}

} // namespace
} // namespace qn
