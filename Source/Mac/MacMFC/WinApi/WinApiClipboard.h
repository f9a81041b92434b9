// Win32-named clipboard functions over the one clipboard object.  Format
// CF_TEXT is UTF-8 text in a local-memory handle, CF_DIB an image as a QPixmap.
#pragma once

class QWidget;

namespace qn {

enum : unsigned int
{
    CF_TEXT = 1,
    CF_DIB = 8
};

// Creates the clipboard object when there is none; TRUE when it exists.
int OpenClipboard(QWidget* owner);
int CloseClipboard();
// FALSE without a clipboard object.
int EmptyClipboard();
int IsClipboardFormatAvailable(unsigned int format);
// CF_TEXT: a new local-memory handle with the zero-terminated text; CF_DIB: a
// new QPixmap.  Either is the caller's.  Null without such data.
void* GetClipboardData(unsigned int format);
// CF_TEXT: data is a local-memory handle holding UTF-8 text (read up to its
// first zero byte, never past its block); CF_DIB: data is a QPixmap.  The
// data stays the caller's.  Returns data when the clipboard took it.
void* SetClipboardData(unsigned int format, void* data);
unsigned int RegisterClipboardFormat(const char* name);

} // namespace qn
