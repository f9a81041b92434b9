// Win32-named drawing entry points.  A device-context handle is the painter of
// a drawing context (CDC); GDI objects are the framework's own.
#pragma once

#include "Mac/MacMFC/GDI/Colors.h"

namespace qn {

class CGdiObject;
struct tagLOGFONTA;

// Selects a brush, pen or font into the context over the painter and answers
// the object it replaces.  Null for a null object, a painter that belongs to
// no context, and bitmaps, regions and other kinds, which are not selected.
CGdiObject* SelectObject(void* hdc, CGdiObject* object);
// Destroys the painter; TRUE.  A painter that a context is drawing with is
// destroyed through that context, which then draws nothing.
int DeleteDC(void* hdc);
// Every colour can be drawn: the colour itself.
COLORREF GetNearestColor(void* hdc, COLORREF color);

// Stock objects, resources, icons and font enumeration have no counterpart:
// these do nothing and answer null or 0.
CGdiObject* GetStockObject(int index);
int DeleteObject(CGdiObject* object);
void* LoadBitmapA(void* instance, const char* name);
void* LoadBitmapW(void* instance, const wchar_t* name);
int DestroyIcon(void* icon);
using FONTENUMPROCA = int (*)(const tagLOGFONTA* logFont, const void* metrics, unsigned int type,
                              long long lParam);
int EnumFontFamiliesExA(void* hdc, tagLOGFONTA* logFont, FONTENUMPROCA proc, long long lParam,
                        unsigned int flags);
int EnumFontFamiliesExW(void* hdc, void* logFont, void* proc, long long lParam, unsigned int flags);

} // namespace qn
