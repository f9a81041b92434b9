// The one clipboard object behind the Win32-named clipboard functions: text
// and images on the system clipboard through QClipboard.  GUI thread only.
#pragma once

#include <QtCore/QByteArray>

#include <memory>

class QPixmap;
class QString;

namespace qn {

class CMacPasteboard
{
public:
    // Reads what the clipboard holds now.
    CMacPasteboard();

    // Creates the one instance; false when it already exists.
    static bool CreateClipboard();

    // Refreshes both flags from the clipboard; returns the image flag.
    bool CheckForChanges();
    bool Clear();
    // Puts UTF-8 text on the clipboard; false for null text.
    bool PutText(const char* text);
    bool PutImage(const QPixmap& pixmap);
    // A new copy of the clipboard's text or image, which the caller deletes;
    // null when the clipboard holds none.
    QString* CopyText();
    QPixmap* CopyImage();
    bool ContainsText();
    bool ContainsImage();

    // Replaces the clipboard's content with one package: the picture (when
    // given) and the bytes under a MIME type, marked as this process's
    // package number `serial`.  False without a clipboard.
    bool PutPackage(const QPixmap* picture, const char* mimeType, const QByteArray& bytes, unsigned serial);
    // The bytes under the MIME type; empty when the clipboard holds none.
    QByteArray CopyData(const char* mimeType);
    // The mark of the package the clipboard holds ("" for data put there
    // by no one of ours), and whether this process put it there.
    QByteArray PackageMark();
    bool IsOwnPackage(const QByteArray& mark) const;
    // The MIME type of the package mark.
    static constexpr const char* kPackageMarkType = "application/x-quillatone-package";

    static std::unique_ptr<CMacPasteboard> sClipboard;

private:
    bool m_hasText = false;
    bool m_hasImage = false;
};

} // namespace qn
