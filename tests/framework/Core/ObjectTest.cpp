#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/StringArray.h"
#include "Mac/MacMFC/IO/Archive.h"
#include "Mac/MacMFC/IO/File.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace qn {
namespace {

class CBase : public CObject
{
    DECLARE_DYNCREATE(CBase)
};
IMPLEMENT_DYNCREATE(CBase, CObject)

class CDerived : public CBase
{
    DECLARE_DYNAMIC(CDerived)
};
IMPLEMENT_DYNAMIC(CDerived, CBase)

// Declares no record of its own: answers with its base's.
class CUndeclared : public CDerived
{
};

// A creation function that fails with a framework exception.
int g_createCalls = 0;
bool g_exceptionDeleted = false;

class CTrackedException : public CUserException
{
public:
    ~CTrackedException() override { g_exceptionDeleted = true; }
};

CObject* CreateFailing()
{
    ++g_createCalls;
    throw static_cast<CException*>(new CTrackedException);
}

CObject* CreateThrowingInt()
{
    throw 42;
}

CRuntimeClass MakeRecord(const char* name, CObject* (*create)(), CRuntimeClass* base = RUNTIME_CLASS(CObject))
{
    return CRuntimeClass{name, 8, 0xFFFF, create, base, nullptr};
}

TEST(RuntimeClass, KindTestsWalkTheBaseChainByRecordIdentity)
{
    CDerived derived;
    CUndeclared undeclared;
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CDerived)));
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CBase)));
    EXPECT_TRUE(derived.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(derived.IsKindOf(nullptr));
    EXPECT_FALSE(CBase().IsKindOf(RUNTIME_CLASS(CDerived)));
    EXPECT_EQ(undeclared.GetRuntimeClass(), RUNTIME_CLASS(CDerived));

    // Same name, different record: no match.
    CRuntimeClass impostor = MakeRecord("CBase", nullptr);
    EXPECT_FALSE(derived.IsKindOf(&impostor));
    EXPECT_TRUE(RUNTIME_CLASS(CDerived)->IsDerivedFrom(RUNTIME_CLASS(CBase)));
    EXPECT_FALSE(RUNTIME_CLASS(CBase)->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, RecordFieldsOfFrameworkClasses)
{
    const CRuntimeClass* object = RUNTIME_CLASS(CObject);
    EXPECT_STREQ(object->m_lpszClassName, "CObject");
    EXPECT_EQ(object->m_pBaseClass, nullptr);
    EXPECT_EQ(object->m_pfnCreateObject, nullptr);
    EXPECT_EQ(object->m_wSchema, 0xFFFFu);

    const CRuntimeClass* strings = RUNTIME_CLASS(CStringArray);
    EXPECT_STREQ(strings->m_lpszClassName, "CStringArray");
    EXPECT_EQ(strings->m_wSchema, 0u);
    EXPECT_NE(strings->m_pfnCreateObject, nullptr);
    EXPECT_EQ(strings->m_nObjectSize, static_cast<int>(sizeof(CStringArray)));
    EXPECT_TRUE(CStringArray().IsSerializable());
    EXPECT_FALSE(CBase().IsSerializable());
}

TEST(RuntimeClass, StorableClassesAreRegisteredBeforeMain)
{
    bool found = false;
    for (CRuntimeClass* p = AfxGetModuleState()->m_classList.GetHead(); p != nullptr; p = p->m_pNextClass)
        found = found || p == RUNTIME_CLASS(CStringArray);
    EXPECT_TRUE(found);
}

TEST(RuntimeClass, CreateObjectMakesAnInstanceOfTheRecordsClass)
{
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CBase)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CBase));
    EXPECT_EQ(RUNTIME_CLASS(CDerived)->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CBase"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CBase"), nullptr);
}

TEST(RuntimeClass, CreateObjectSwallowsAndDeletesFrameworkExceptions)
{
    g_createCalls = 0;
    g_exceptionDeleted = false;
    CRuntimeClass failing = MakeRecord("CFailing", CreateFailing);

    EXPECT_EQ(failing.CreateObject(), nullptr);
    EXPECT_EQ(g_createCalls, 1);
    EXPECT_TRUE(g_exceptionDeleted);
    EXPECT_EQ(AfxGetExceptionContext()->m_pLinkTop, nullptr);
}

TEST(RuntimeClass, CreateObjectPassesOtherExceptionsAfterClosingItsBlock)
{
    CRuntimeClass throwing = MakeRecord("CThrowing", CreateThrowingInt);
    EXPECT_THROW(throwing.CreateObject(), int);
    EXPECT_EQ(AfxGetExceptionContext()->m_pLinkTop, nullptr);
}

// Writes through a storing archive into a file and returns the bytes.
QByteArray StoreRecord(const QString& path, const CRuntimeClass* record)
{
    CFile file;
    EXPECT_TRUE(file.Open(path.toUtf8().constData(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    CArchive ar(&file, CArchive::store);
    record->Store(ar);
    ar.Close();
    file.Close();
    QFile read(path);
    read.open(QIODevice::ReadOnly);
    return read.readAll();
}

TEST(RuntimeClass, StoreWritesSchemaNameLengthAndNameLittleEndian)
{
    QTemporaryDir dir;
    const QByteArray bytes = StoreRecord(dir.filePath("record.bin"), RUNTIME_CLASS(CStringArray));
    EXPECT_EQ(bytes, QByteArray("\x00\x00\x0c\x00" "CStringArray", 16));
}

TEST(RuntimeClass, LoadReadsTheRecordButNeverFindsAClass)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("record.bin");
    StoreRecord(path, RUNTIME_CLASS(CBase)); // schema 0xFFFF

    CFile file;
    ASSERT_TRUE(file.Open(path.toUtf8().constData(), CFile::modeRead | CFile::typeBinary));
    CArchive ar(&file, CArchive::load);
    unsigned int schema = 0;
    EXPECT_EQ(CRuntimeClass::Load(ar, nullptr), nullptr); // reads nothing
    EXPECT_EQ(CRuntimeClass::Load(ar, &schema), nullptr);
    EXPECT_EQ(schema, 0xFFFFu);
    char rest[4];
    EXPECT_EQ(ar.Read(rest, sizeof rest), 0u); // the name was consumed
}

TEST(RuntimeClass, LongNamesAreLeftUnreadAndWrongDirectionsThrow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.bin");
    std::string name(70, 'N');
    CRuntimeClass longName{name.c_str(), 8, 3, nullptr, RUNTIME_CLASS(CObject), nullptr};
    StoreRecord(path, &longName);

    CFile file;
    ASSERT_TRUE(file.Open(path.toUtf8().constData(), CFile::modeRead | CFile::typeBinary));
    CArchive ar(&file, CArchive::load);
    unsigned int schema = 0;
    EXPECT_EQ(CRuntimeClass::Load(ar, &schema), nullptr);
    EXPECT_EQ(schema, 3u);
    char first = 0;
    EXPECT_EQ(ar.Read(&first, 1), 1u);
    EXPECT_EQ(first, 'N');

    try {
        RUNTIME_CLASS(CBase)->Store(ar);
        FAIL() << "stored into a loading archive";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
        e->Delete();
    }
}

} // namespace
} // namespace qn
