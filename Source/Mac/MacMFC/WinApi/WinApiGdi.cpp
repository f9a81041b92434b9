#include "Mac/MacMFC/WinApi/WinApiGdi.h"

#include "Mac/MacMFC/GDI/DC.h"

#include <QtGui/QPainter>

namespace qn {

CGdiObject* SelectObject(void* hdc, CGdiObject* object)
{
    if (object == nullptr)
        return nullptr;
    return CDC::SelectGdiObject(hdc, object);
}

int DeleteDC(void* hdc)
{
    if (hdc == nullptr)
        return 1;
    // A context owns its painter: let it destroy the painter, so that it
    // neither draws with it afterwards nor deletes it a second time.
    if (CDC* pDC = CDC::FromHandle(hdc)) {
        pDC->DeleteDC();
        return 1;
    }
    delete static_cast<QPainter*>(hdc);
    return 1;
}

COLORREF GetNearestColor(void*, COLORREF color)
{
    return color;
}

CGdiObject* GetStockObject(int)
{
    return nullptr;
}

int DeleteObject(CGdiObject*)
{
    return 0;
}

void* LoadBitmapA(void*, const char*)
{
    return nullptr;
}

void* LoadBitmapW(void*, const wchar_t*)
{
    return nullptr;
}

int DestroyIcon(void*)
{
    return 0;
}

int EnumFontFamiliesExA(void*, tagLOGFONTA*, FONTENUMPROCA, long long, unsigned int)
{
    return 0;
}

int EnumFontFamiliesExW(void*, void*, void*, long long, unsigned int)
{
    return 0;
}

} // namespace qn
