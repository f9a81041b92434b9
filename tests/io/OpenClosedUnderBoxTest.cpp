// A window closed while a message box of an open is up takes the document
// with it: the open then touches the document no more.  The document lives
// in storage of the test's own, filled with a pattern once it is destroyed,
// so that any write to it after its end shows (AddressSanitizer reports a
// read as well).
#include "TestSupport.h"

#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace qn {
namespace {

constexpr unsigned char kFreedPattern = 0xA5;
// Under AddressSanitizer the document is deleted for real: the sanitizer
// reports any access to it after that.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kDeleteForReal = true;
#else
constexpr bool kDeleteForReal = false;
#endif

struct ClosedUnderBoxCase
{
    const char* name;
    // A resource of the tests' damaged files, or empty for `bytes`.
    const char* resource;
    const char* bytes;
};

TEST(OpenClosedUnderBox, TheOpenTouchesTheDocumentNoMoreOnceItIsGone)
{
    CSyncProgressScope sync;
    QTemporaryDir dir;
    const ClosedUnderBoxCase cases[] = {
        {"enf-uaf-barline-segv.min.enf", ":/io-tests/damaged/enf-uaf-barline-segv.min.enf", nullptr},
        {"enf-uaf-staff-timesig.min.enf", ":/io-tests/damaged/enf-uaf-staff-timesig.min.enf", nullptr},
        {"not-a-score.enf", nullptr, "this is no score file at all"},
        {"broken.xml", nullptr, "<?xml version=\"1.0\"?><score-partwise><part"},
        {"notes.txt", nullptr, "a kind no reader takes"},
        {"broken.mid", nullptr, "MThd"},
    };
    for (const ClosedUnderBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        if (c.resource != nullptr) {
            QFile resource(QString::fromUtf8(c.resource));
            ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
            test::WriteBytes(path, resource.readAll());
        } else {
            test::WriteBytes(path, QByteArray(c.bytes));
        }

        std::unique_ptr<unsigned char[]> storage(kDeleteForReal ? nullptr : new unsigned char[sizeof(CQuillatone4Doc)]);
        auto* doc = kDeleteForReal ? new CQuillatone4Doc : new (storage.get()) CQuillatone4Doc;
        std::weak_ptr<const void> life = doc->GetLifeToken();
        int boxes = 0;
        bool gone = false;
        int opened = -1;
        {
            // The box's answer comes after the window closed: the document
            // is destroyed under the box.
            ScopedModalAnswerer answerer([&](const ModalRequest&) {
                ++boxes;
                if (!gone) {
                    gone = true;
                    if (kDeleteForReal) {
                        delete doc;
                    } else {
                        doc->~CQuillatone4Doc();
                        std::memset(storage.get(), kFreedPattern, sizeof(CQuillatone4Doc));
                    }
                }
                return QVariant(1);
            });
            opened = doc->OnOpenDocument(path.toUtf8().constData());
        }
        EXPECT_EQ(opened, 0);
        EXPECT_GE(boxes, 1);
        ASSERT_TRUE(gone);
        EXPECT_TRUE(life.expired());
        int touched = 0;
        for (std::size_t i = 0; !kDeleteForReal && i < sizeof(CQuillatone4Doc); ++i)
            if (storage[i] != kFreedPattern)
                ++touched;
        EXPECT_EQ(touched, 0) << "bytes of the destroyed document written by the open";
    }
}

} // namespace
} // namespace qn
