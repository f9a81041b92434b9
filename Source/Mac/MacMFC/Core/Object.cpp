#include "Mac/MacMFC/Core/Object.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/Archive.h"

namespace qn {

CRuntimeClass CObject::classCObject = {
    "CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

void CObject::Serialize(CArchive&)
{
}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    if (pBaseClass == nullptr)
        return false;
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return true;
    }
    return false;
}

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    AFX_EXCEPTION_LINK link;
    CObject* pObject = nullptr;
    try {
        pObject = (*m_pfnCreateObject)();
    } catch (CException* e) {
        link.m_pException = e;
        AfxTryCleanup();
        return nullptr;
    } catch (...) {
        AfxTryCleanup();
        throw;
    }
    AfxTryCleanup();
    return pObject;
}

CRuntimeClass* CRuntimeClass::FromName(const char*)
{
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(const wchar_t*)
{
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char*)
{
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const wchar_t*)
{
    return nullptr;
}

namespace {

void WriteU16(CArchive& ar, unsigned int value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                    static_cast<unsigned char>((value >> 8) & 0xFF)};
    ar.Write(bytes, 2);
}

unsigned int ReadU16(CArchive& ar)
{
    unsigned char bytes[2] = {0, 0};
    ar.Read(bytes, 2);
    return static_cast<unsigned int>(bytes[0]) | (static_cast<unsigned int>(bytes[1]) << 8);
}

} // namespace

void CRuntimeClass::Store(CArchive& ar) const
{
    if (ar.IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly, ar.m_strFileName);
    const unsigned int nameLength = static_cast<unsigned int>(std::strlen(m_lpszClassName));
    WriteU16(ar, m_wSchema & 0xFFFF);
    WriteU16(ar, nameLength);
    ar.Write(m_lpszClassName, nameLength);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, unsigned int* pwSchemaNum)
{
    if (pwSchemaNum == nullptr)
        return nullptr;
    if (ar.IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly, ar.m_strFileName);
    *pwSchemaNum = ReadU16(ar);
    const unsigned int nameLength = ReadU16(ar);
    if (nameLength < 64) {
        char name[64];
        if (ar.Read(name, nameLength) == nameLength)
            name[nameLength] = '\0';
    }
    // Classes are never found by name.
    return nullptr;
}

void AfxClassInit(CRuntimeClass* pNewClass)
{
    AfxGetModuleState()->m_classList.AddHead(pNewClass);
}

} // namespace qn
