#include "Mac/MacMFC/Window/QNQtFileDialog.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace qn {

namespace {

struct FilterRow
{
    QNQtFileDialog::Filter bit;
    const char* text;
};

// The filter table in its fixed order; the texts are offered as written.
constexpr FilterRow kFilters[] = {
    {QNQtFileDialog::FilterEnf, QT_TRANSLATE_NOOP("QNQtFileDialog", "Quillatone Files (*.enf)")},
    {QNQtFileDialog::FilterMidi, QT_TRANSLATE_NOOP("QNQtFileDialog", "MIDI Files (*.rmi *.mid)")},
    {QNQtFileDialog::FilterImages, QT_TRANSLATE_NOOP("QNQtFileDialog", "Image Files (*.tif *.tiff *.pdf *.bmp)")},
    {QNQtFileDialog::FilterMusicXml, QT_TRANSLATE_NOOP("QNQtFileDialog", "MusicXML (*.musicxml *.xml)")},
    {QNQtFileDialog::FilterGuitarChordLibrary, QT_TRANSLATE_NOOP("QNQtFileDialog", "Guitar Chord Library (*.gcl *.GCL)")},
    {QNQtFileDialog::FilterCustomInstrument, QT_TRANSLATE_NOOP("QNQtFileDialog", "Custom Instrument Files (*.cif *.CIF)")},
    {QNQtFileDialog::FilterMidiFormat0, QT_TRANSLATE_NOOP("QNQtFileDialog", "MIDI Format 0 (*.mid)")},
    {QNQtFileDialog::FilterMidiFormat1, QT_TRANSLATE_NOOP("QNQtFileDialog", "MIDI Format 1 (*.mid)")},
    {QNQtFileDialog::FilterTiffUncompressed, QT_TRANSLATE_NOOP("QNQtFileDialog", "Tiff Uncompressed (*.tif *.tiff)")},
    {QNQtFileDialog::FilterTiffPackbits, QT_TRANSLATE_NOOP("QNQtFileDialog", "Tiff Packbits (*.tif *.tiff)")},
    {QNQtFileDialog::FilterTiffG4, QT_TRANSLATE_NOOP("QNQtFileDialog", "Tiff CCITT G4 (*.tif *.tiff)")},
    {QNQtFileDialog::FilterTiff, QT_TRANSLATE_NOOP("QNQtFileDialog", "Tiff files (*.tif *.tiff)")},
    {QNQtFileDialog::FilterBitmap, QT_TRANSLATE_NOOP("QNQtFileDialog", "Bitmap (*.bmp)")},
    {QNQtFileDialog::FilterAiff, QT_TRANSLATE_NOOP("QNQtFileDialog", "Audio Interchange File Format (*.aiff)")},
    {QNQtFileDialog::FilterWav, QT_TRANSLATE_NOOP("QNQtFileDialog", "Waveform Audio File Format (*.wav)")},
    {QNQtFileDialog::FilterMp3, QT_TRANSLATE_NOOP("QNQtFileDialog", "MPEG Audio Layer 3 (*.mp3)")},
    {QNQtFileDialog::FilterPdf, QT_TRANSLATE_NOOP("QNQtFileDialog", "Portable Document Format (*.pdf)")},
    {QNQtFileDialog::FilterSoundFont, QT_TRANSLATE_NOOP("QNQtFileDialog", "Soundfont (*.sf2)")},
    {QNQtFileDialog::FilterAllFiles, QT_TRANSLATE_NOOP("QNQtFileDialog", "All Files (*.*, *)")},
};

QString Tr(const char* text)
{
    return QCoreApplication::translate("QNQtFileDialog", text);
}

// Asks the modal seam; true when it answered, with the answer in *answer.
bool AskSeam(const QString& caption, const QString& text, unsigned int type, const QString& filters, QVariant* answer)
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::FileDialog;
    request.caption = caption;
    request.text = text;
    request.type = type;
    request.detail = filters;
    return AnswerModal(request, answer);
}

// A single path from a seam answer; empty (Cancel) for anything else.
QString PathAnswer(const QVariant& answer)
{
    if (answer.type() == QVariant::String)
        return answer.toString();
    if (answer.type() == QVariant::StringList && !answer.toStringList().isEmpty())
        return answer.toStringList().front();
    return {};
}

// The extensions a filter text names ("Tiff files (*.tif *.tiff)": tif,
// tiff), in its order; none for a filter of any name.
QStringList FilterExtensions(const QString& filter)
{
    QStringList extensions;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).globalMatch(filter);
    while (it.hasNext())
        extensions << it.next().captured(1);
    return extensions;
}

} // namespace

QString QNQtFileDialog::WithFilterExtension(const QString& path, const QString& filter)
{
    const QStringList extensions = FilterExtensions(filter);
    if (path.isEmpty() || extensions.isEmpty() || path.endsWith('/'))
        return path;
    const QString suffix = QFileInfo(path).suffix();
    if (extensions.contains(suffix, Qt::CaseInsensitive))
        return path;
    return path + '.' + extensions.front();
}

QString QNQtFileDialog::FilterString(int filters)
{
    QStringList parts;
    for (const FilterRow& row : kFilters) {
        if (filters & row.bit)
            parts << QString::fromLatin1(row.text);
    }
    return parts.join(";;");
}

QNQtFileDialog::Filter QNQtFileDialog::FilterFromText(const QString& text)
{
    for (const FilterRow& row : kFilters) {
        if (text == QLatin1String(row.text))
            return row.bit;
    }
    return FilterAllFiles;
}

QString QNQtFileDialog::SaveAs(int filters, Filter selected, const QString& path, Filter* chosen)
{
    const QString caption = Tr("Save as");
    const QString filterString = FilterString(filters);
    QString selectedFilter = FilterString(selected);
    QString result;
    QVariant answer;
    if (AskSeam(caption, path, 1, filterString, &answer)) {
        result = PathAnswer(answer);
        const QStringList parts = answer.toStringList();
        if (!result.isEmpty() && answer.type() == QVariant::StringList && parts.size() > 1)
            selectedFilter = parts.at(1);
    } else {
        result = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, path, filterString,
                                              &selectedFilter);
    }
    const Filter kind = FilterFromText(selectedFilter);
    if (chosen != nullptr)
        *chosen = kind;
    // The name gets the chosen kind's extension, so that the file opens
    // again as that kind; a file the dialog did not ask about is replaced
    // only when the user agrees.
    const QString named = WithFilterExtension(result, FilterString(kind));
    if (named != result && QFileInfo::exists(named)) {
        const QString question = Tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(named).fileName());
        if (MessageBoxA(QApplication::activeWindow(), question.toUtf8().constData(), caption.toUtf8().constData(),
                        MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return {};
    }
    return named;
}

QString QNQtFileDialog::Open(int filters, Filter selected, const QString& folder)
{
    const QString caption = Tr("Open");
    const QString filterString = FilterString(filters);
    QVariant answer;
    if (AskSeam(caption, folder, 0, filterString, &answer))
        return PathAnswer(answer);
    QString selectedFilter = FilterString(selected);
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filterString, &selectedFilter);
}

QStringList QNQtFileDialog::OpenMany(int filters, Filter selected, const QString& folder)
{
    const QString caption = Tr("Select one or more files to open");
    const QString filterString = FilterString(filters);
    QVariant answer;
    if (AskSeam(caption, folder, 0, filterString, &answer)) {
        if (answer.type() == QVariant::StringList)
            return answer.toStringList();
        const QString single = PathAnswer(answer);
        return single.isEmpty() ? QStringList() : QStringList{single};
    }
    QString selectedFilter = FilterString(selected);
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, folder, filterString,
                                         &selectedFilter);
}

QString QNQtFileDialog::OpenDir(const QString& caption, const QString& folder)
{
    QVariant answer;
    if (AskSeam(caption, folder, 0, QString(), &answer))
        return PathAnswer(answer);
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder,
                                             QFileDialog::ShowDirsOnly);
}

} // namespace qn
