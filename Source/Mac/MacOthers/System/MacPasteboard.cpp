#include "Mac/MacOthers/System/MacPasteboard.h"

#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>

namespace qn {

std::unique_ptr<CMacPasteboard> CMacPasteboard::sClipboard;

namespace {

// The system clipboard; null before the application object exists.
QClipboard* Board()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

CMacPasteboard::CMacPasteboard()
{
    CheckForChanges();
}

bool CMacPasteboard::CreateClipboard()
{
    if (sClipboard)
        return false;
    sClipboard = std::make_unique<CMacPasteboard>();
    return true;
}

bool CMacPasteboard::CheckForChanges()
{
    QClipboard* board = Board();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    m_hasText = data != nullptr && data->hasText();
    m_hasImage = data != nullptr && data->hasImage();
    return m_hasImage;
}

bool CMacPasteboard::Clear()
{
    QClipboard* board = Board();
    if (board == nullptr)
        return false;
    board->clear();
    m_hasText = false;
    m_hasImage = false;
    return true;
}

bool CMacPasteboard::PutText(const char* text)
{
    QClipboard* board = Board();
    if (text == nullptr || board == nullptr)
        return false;
    board->setText(QString::fromUtf8(text));
    m_hasText = true;
    return true;
}

bool CMacPasteboard::PutImage(const QPixmap& pixmap)
{
    QClipboard* board = Board();
    if (board == nullptr)
        return false;
    board->setPixmap(pixmap);
    m_hasImage = true;
    return true;
}

QString* CMacPasteboard::CopyText()
{
    CheckForChanges();
    if (!m_hasText)
        return nullptr;
    return new QString(Board()->text());
}

QPixmap* CMacPasteboard::CopyImage()
{
    CheckForChanges();
    if (!m_hasImage)
        return nullptr;
    return new QPixmap(Board()->pixmap());
}

bool CMacPasteboard::ContainsText()
{
    CheckForChanges();
    return m_hasText;
}

bool CMacPasteboard::ContainsImage()
{
    return CheckForChanges();
}

} // namespace qn
