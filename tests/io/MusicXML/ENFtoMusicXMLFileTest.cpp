// A whole exported file of a small score against a fixture, byte for byte.
#include "ExportFixtureScores.h"
#include "MusicXmlExportTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace qn::test {
namespace {

std::string Bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// QN_WRITE_FIXTURE names a file that receives what was written when it
// differs from the fixture.
TEST(MusicXmlExportFile, ASmallScoreIsWrittenAsTheFixture)
{
    ScopedExportClock clock;
    QTemporaryDir dir;
    ChunkScore s(2);
    BuildSmallScore(s);
    const QString path = dir.path() + "/air.xml";
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(path).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const std::string written = Bytes(path);
    const std::string fixture = Bytes(":/io-tests/small-export.xml");
    ASSERT_FALSE(fixture.empty());
    if (written != fixture) {
        QFile out(QString::fromUtf8(qgetenv("QN_WRITE_FIXTURE")));
        if (!out.fileName().isEmpty() && out.open(QIODevice::WriteOnly))
            out.write(written.data(), static_cast<qint64>(written.size()));
    }
    EXPECT_EQ(written, fixture);
}

} // namespace
} // namespace qn::test
