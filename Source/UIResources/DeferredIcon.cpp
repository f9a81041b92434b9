#include "UIResources/DeferredIcon.h"

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtGui/QIconEngine>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <memory>
#include <utility>

namespace qn {

namespace {

int g_iconsRead = 0;

// The files and, once read, the icon they make; shared by an engine's
// copies, as a QIcon's copies share theirs.
struct DeferredFiles
{
    std::vector<DeferredIconFile> files;
    // Whether the icon holds a picture, as far as told before reading.
    bool holds = false;
    bool read = false;
    QIcon icon;

    const QIcon& Icon()
    {
        if (!read) {
            read = true;
            ++g_iconsRead;
            for (const DeferredIconFile& file : files)
                icon.addFile(file.path, QSize(), file.mode, file.state);
        }
        return icon;
    }
};

// Everything is the made icon's once it is read; only whether there is a
// picture at all is answered before.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::shared_ptr<DeferredFiles> files) : m_files(std::move(files)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As the made icon's own engine draws: its pixmap for the device's
        // pixels, over the rectangle.
        QSize pixels = rect.size();
        if (painter->device() != nullptr)
            pixels *= painter->device()->devicePixelRatioF();
        painter->drawPixmap(rect, m_files->Icon().pixmap(pixels, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_files->Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_files->Icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return m_files->Icon().availableSizes(mode, state);
    }
    // A file or pixmap added later joins the icon as Qt's icon takes it.
    void addFile(const QString& path, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!m_files->read && !size.isValid()) {
            m_files->files.push_back({path, mode, state});
            m_files->holds = IconHoldsFiles(m_files->files);
            return;
        }
        m_files->Icon();
        m_files->icon.addFile(path, size, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        m_files->Icon();
        m_files->icon.addPixmap(pixmap, mode, state);
    }
    // Qt copies an engine before it changes an icon that others share.
    QIconEngine* clone() const override { return new DeferredIconEngine(std::make_shared<DeferredFiles>(*m_files)); }
    QString key() const override { return QStringLiteral("qn::DeferredIconEngine"); }
    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(data) = m_files->read ? m_files->icon.isNull() : !m_files->holds;
            return;
        }
        if (id == QIconEngine::ScaledPixmapHook) {
            auto* argument = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            argument->pixmap = pixmap(argument->size, argument->mode, argument->state);
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

private:
    std::shared_ptr<DeferredFiles> m_files;
};

bool IsDrawingName(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".svg.gz"), Qt::CaseInsensitive);
}

} // namespace

bool IconHoldsFiles(const std::vector<DeferredIconFile>& files)
{
    // Qt's icon takes the kind of its first named file: an icon of
    // drawings keeps the files that are there, an icon of pictures every
    // named file.
    bool drawings = false;
    bool first = true;
    for (const DeferredIconFile& file : files) {
        if (file.path.isEmpty())
            continue;
        if (first)
            drawings = IsDrawingName(file.path);
        first = false;
        if (!drawings || QFile::exists(file.path))
            return true;
    }
    return false;
}

QIcon DeferredFileIcon(const std::vector<DeferredIconFile>& files)
{
    auto kept = std::make_shared<DeferredFiles>();
    for (const DeferredIconFile& file : files)
        if (!file.path.isEmpty())
            kept->files.push_back(file);
    if (kept->files.empty())
        return QIcon();
    kept->holds = IconHoldsFiles(kept->files);
    return QIcon(new DeferredIconEngine(std::move(kept)));
}

int DeferredIconsRead()
{
    return g_iconsRead;
}

} // namespace qn
