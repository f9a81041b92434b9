#include "Mac/MacOthers/System/MacPasteboard.h"

#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <QtCore/QUuid>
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

// What tells this process's packages from those of another instance.
const QByteArray& ProcessToken()
{
    static const QByteArray token = QUuid::createUuid().toByteArray();
    return token;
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

bool CMacPasteboard::PutPackage(const QPixmap* picture, const char* mimeType, const QByteArray& bytes, unsigned serial)
{
    QClipboard* board = Board();
    if (board == nullptr || mimeType == nullptr)
        return false;
    auto* data = new QMimeData;
    if (picture != nullptr)
        data->setImageData(picture->toImage());
    data->setData(QString::fromLatin1(mimeType), bytes);
    data->setData(QString::fromLatin1(kPackageMarkType), ProcessToken() + ' ' + QByteArray::number(serial));
    board->setMimeData(data);
    m_hasText = false;
    m_hasImage = picture != nullptr;
    return true;
}

QByteArray CMacPasteboard::CopyData(const char* mimeType)
{
    QClipboard* board = Board();
    const QMimeData* data = board != nullptr ? board->mimeData() : nullptr;
    if (data == nullptr || mimeType == nullptr || !data->hasFormat(QString::fromLatin1(mimeType)))
        return QByteArray();
    return data->data(QString::fromLatin1(mimeType));
}

QByteArray CMacPasteboard::PackageMark()
{
    return CopyData(kPackageMarkType);
}

bool CMacPasteboard::IsOwnPackage(const QByteArray& mark) const
{
    return mark.startsWith(ProcessToken() + ' ');
}

} // namespace qn
