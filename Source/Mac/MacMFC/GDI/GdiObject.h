// The common base of pens, brushes, fonts, regions, palettes and bitmaps.
//
// An object's handle is only an identity: null until the object is created,
// then the object itself.  Nothing is ever freed through it.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

namespace qn {

class CGdiObject : public CObject
{
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // 0 for a null handle; otherwise the handle is kept and 1 returned.
    int Attach(CGdiObject* hObject);
    // The handle, which the object no longer holds.
    CGdiObject* Detach();
    // Clears the handle: 1 when one was set.  The drawing value stays intact,
    // so a pen or brush can still be drawn with.
    int DeleteObject();

    CGdiObject* GetSafeHandle() const { return m_hObject; }
    operator CGdiObject*() const { return m_hObject; }
    static CGdiObject* FromHandle(CGdiObject* hObject) { return hObject; }

    bool operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
    bool operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

    virtual int GetObject(int nCount, void* lpObject) const;
    virtual int CreateStockObject(int nIndex);
    int GetObjectType() const { return 0; }
    int UnrealizeObject() { return 1; }

protected:
    // Marks the object as created.
    void SetCreated() { m_hObject = this; }

    CGdiObject* m_hObject = nullptr;
};

// Exists as a type only: palettes are never realised.
class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
};

// No temporary objects are made for handles.
CGdiObject* afxMapHGDIOBJ(int bCreate);

} // namespace qn
