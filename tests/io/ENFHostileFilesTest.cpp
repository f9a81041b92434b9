// Score files that fuzzing and hostile input produced, opened the way the
// program opens a file: a damaged one is refused with one message naming
// it and leaves the document as it was; one that is only odd opens, and
// what it opens to is sound.
#include "TestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include "../score/Structure/StructureTestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

class ENFHostileFilesTest : public ::testing::Test
{
protected:
    // Copies the fixture out of the test resources and opens it into the
    // document, collecting every message shown.
    int Open(const char* fixture)
    {
        QFile resource(QStringLiteral(":/io-tests/damaged/") + QString::fromUtf8(fixture));
        EXPECT_TRUE(resource.open(QIODevice::ReadOnly)) << fixture;
        const QString path = m_dir.filePath(QString::fromUtf8(fixture));
        test::WriteBytes(path, resource.readAll());
        ScopedModalAnswerer answerer([this](const ModalRequest& request) {
            messages.push_back(request.text.toStdString());
            return QVariant(1);
        });
        return doc.OnOpenDocument(path.toUtf8().constData());
    }

    CSyncProgressScope m_sync;
    QTemporaryDir m_dir;
    CQuillatone4Doc doc;
    std::vector<std::string> messages;
};

// Records the clean-up of a refused load used to free twice or touch after
// freeing: a system and a barline that nothing claimed, a barline deleted
// twice, a time signature outliving the staff whose measures it checks, the
// steps of a long pedal leaving measures whose system's manager was gone
// (an ENF 1.x file whose grid fails the check).
TEST_F(ENFHostileFilesTest, DamagedFilesAreRefusedWithOneMessageNamingThem)
{
    for (const char* fixture : {"enf-uaf-barline-segv.min.enf", "enf-uaf-doubledelete-2.min.enf",
                                "enf-uaf-staff-timesig.min.enf", "enf1x-pedal-steps-after-grid-check.enf"}) {
        SCOPED_TRACE(fixture);
        messages.clear();
        const int instruments = doc.GetInstrumentList().GetCount();
        EXPECT_EQ(Open(fixture), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("File corrupted"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(fixture), std::string::npos) << messages[0];
        EXPECT_FALSE(doc.HasScore());
        EXPECT_EQ(doc.GetInstrumentList().GetCount(), instruments);
    }
}

// Staff kinds outside normal, ossia above and ossia below are read as
// normal staves: the file opens, and saved again it holds only kinds the
// program writes.
TEST_F(ENFHostileFilesTest, UnknownStaffKindsOpenAsNormalStaves)
{
    ASSERT_EQ(Open("enf-ub-invalid-staff-kind.enf"), 1);
    EXPECT_TRUE(messages.empty());
    const CScore* score = doc.GetScore();
    ASSERT_NE(score, nullptr);
    int staves = 0;
    for (int p = 0; p < score->GetPartCount(); ++p) {
        const CSystemManager* manager = score->GetPart(p)->GetSystemManager();
        for (int s = 0; s < manager->GetNumOfStaffs(); ++s, ++staves) {
            const STAFF_TYPE kind = manager->GetStaffRef(s)->GetKind();
            EXPECT_TRUE(kind == kStaffNormal || kind == kStaffOssiaAbove || kind == kStaffOssiaBelow)
                << "part " << p << " staff " << s << ": " << static_cast<int>(kind);
        }
    }
    EXPECT_GT(staves, 0);
    test::ExpectSoundGrid(*score);
}

// Notes whose pitch and octave words are far outside any staff: the file
// opens, and its save opens again.  The arithmetic on such words is what
// the sanitizer build checks here.
TEST_F(ENFHostileFilesTest, NotesWithAbsurdPitchWordsOpenAndSaveAgain)
{
    ASSERT_EQ(Open("enf-stem-overflow-orig.enf"), 1);
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(doc.GetScore(), nullptr);
    CQuillatone4Doc again;
    EXPECT_TRUE(test::LoadScore(again, test::SaveBytes(*doc.GetScore())).loaded);
}

} // namespace
} // namespace qn
