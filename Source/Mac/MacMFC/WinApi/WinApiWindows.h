// Win32-named functions for windows, controls and messages.
#pragma once

class QWidget;

namespace qn {

enum : unsigned int
{
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_ABORTRETRYIGNORE = 0x02, MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04, MB_RETRYCANCEL = 0x05,
    MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_TYPEMASK = 0x0F, MB_ICONMASK = 0xF0
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a modal message box and returns the pressed button's identifier
// (0 when the box was closed otherwise).
int MessageBoxA(QWidget* parent, const char* text, const char* caption, unsigned int type);

} // namespace qn
