#include "Mac/MacMFC/WinApi/WinApiClipboard.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacOthers/System/MacPasteboard.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <cstring>
#include <memory>

namespace qn {

namespace {

CMacPasteboard* Clipboard()
{
    return CMacPasteboard::sClipboard.get();
}

HLOCAL TextHandle(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const size_t size = static_cast<size_t>(utf8.size()) + 1;
    HLOCAL handle = QN_LocalAlloc(0, size);
    std::memcpy(QN_LocalLock(handle), utf8.constData(), size);
    return handle;
}

bool PutTextFromHandle(CMacPasteboard* clipboard, HLOCAL handle)
{
    const auto* block = static_cast<const char*>(QN_LocalLock(handle));
    if (block == nullptr)
        return false;
    const size_t length = strnlen(block, QN_LocalSize(handle));
    return clipboard->PutText(QByteArray(block, static_cast<int>(length)).constData());
}

} // namespace

int OpenClipboard(QWidget*)
{
    CMacPasteboard::CreateClipboard();
    return Clipboard() != nullptr ? 1 : 0;
}

int CloseClipboard()
{
    return 1;
}

int EmptyClipboard()
{
    CMacPasteboard* clipboard = Clipboard();
    return clipboard != nullptr && clipboard->Clear() ? 1 : 0;
}

int IsClipboardFormatAvailable(unsigned int format)
{
    CMacPasteboard::CreateClipboard();
    CMacPasteboard* clipboard = Clipboard();
    if (format == CF_DIB)
        return clipboard->ContainsImage() ? 1 : 0;
    if (format == CF_TEXT)
        return clipboard->ContainsText() ? 1 : 0;
    return 0;
}

void* GetClipboardData(unsigned int format)
{
    CMacPasteboard* clipboard = Clipboard();
    if (clipboard == nullptr)
        return nullptr;
    if (format == CF_DIB)
        return clipboard->CopyImage();
    if (format != CF_TEXT)
        return nullptr;
    const std::unique_ptr<QString> text(clipboard->CopyText());
    return text ? TextHandle(*text) : nullptr;
}

void* SetClipboardData(unsigned int format, void* data)
{
    CMacPasteboard* clipboard = Clipboard();
    if (data == nullptr || clipboard == nullptr)
        return nullptr;
    if (format == CF_DIB)
        return clipboard->PutImage(*static_cast<const QPixmap*>(data)) ? data : nullptr;
    if (format == CF_TEXT)
        return PutTextFromHandle(clipboard, static_cast<HLOCAL>(data)) ? data : nullptr;
    return nullptr;
}

unsigned int RegisterClipboardFormat(const char*)
{
    return 0;
}

} // namespace qn
