// Run-time class records and the root object of the framework's classes.
#pragma once

namespace qn {

class CObject;
class CArchive;

// One static record per declared class.  The fields and their order are fixed:
// archives, document templates and kind tests rely on them.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned int m_wSchema;              // 0xFFFF: not storable
    CObject* (*m_pfnCreateObject)();     // null: no dynamic creation
    CRuntimeClass* m_pBaseClass;         // null only for CObject
    CRuntimeClass* m_pNextClass;         // class-list link, set on registration

    CObject* CreateObject();
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Classes are never looked up by name.
    static CRuntimeClass* FromName(const char* lpszClassName);
    static CRuntimeClass* FromName(const wchar_t* lpszClassName);
    static CObject* CreateObject(const char* lpszClassName);
    static CObject* CreateObject(const wchar_t* lpszClassName);

    void Store(CArchive& ar) const;
    static CRuntimeClass* Load(CArchive& ar, unsigned int* pwSchemaNum);
};

class CObject
{
public:
    static CRuntimeClass classCObject;

    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual bool IsView() const { return false; }

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

protected:
    CObject() = default;
    CObject(const CObject&) {}              // copies nothing
    CObject& operator=(const CObject&) = default;
};

// Adds a record at the head of the module state's class list.
void AfxClassInit(CRuntimeClass* pNewClass);

// Registers a class record before main runs.
struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }
};

} // namespace qn

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Declaration of a class record and its GetRuntimeClass override.
#define DECLARE_DYNAMIC(class_name)                                   \
public:                                                               \
    static ::qn::CRuntimeClass class##class_name;                     \
    ::qn::CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                 \
    DECLARE_DYNAMIC(class_name)                                       \
    static ::qn::CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define QN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
    ::qn::CRuntimeClass class_name::class##class_name = {                     \
        #class_name, static_cast<int>(sizeof(class class_name)), wSchema,     \
        pfnNew, RUNTIME_CLASS(base_class_name), nullptr};                     \
    ::qn::CRuntimeClass* class_name::GetRuntimeClass() const                  \
    {                                                                         \
        return RUNTIME_CLASS(class_name);                                     \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    QN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                      \
    ::qn::CObject* class_name::CreateObject() { return new class_name; }      \
    QN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF,            \
                              class_name::CreateObject)

// Storable classes: schema given, registered in the class list before main.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                \
    ::qn::CObject* class_name::CreateObject() { return new class_name; }      \
    QN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema,           \
                              class_name::CreateObject)                       \
    static const ::qn::AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));
