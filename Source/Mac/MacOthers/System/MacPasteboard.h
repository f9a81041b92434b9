// The one clipboard object behind the Win32-named clipboard functions: text
// and images on the system clipboard through QClipboard.  GUI thread only.
#pragma once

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

    static std::unique_ptr<CMacPasteboard> sClipboard;

private:
    bool m_hasText = false;
    bool m_hasImage = false;
};

} // namespace qn
