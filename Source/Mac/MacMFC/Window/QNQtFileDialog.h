// The one way the program asks the user for file names: Qt's standard file
// dialogs, parented to the active window, offering the program's file kinds
// chosen by a bit set over one fixed table of filters.
//
// Each operation asks the modal seam first (ModalRequest::Kind::FileDialog):
// caption = the dialog's title, text = the proposed path or start folder,
// type = 1 for saving and 0 for opening, detail = the filter string (empty
// for a folder).  The answer is the chosen path as a QString (a QStringList
// for several files); an empty or invalid answer means Cancel.  A save answer
// may also be a QStringList of the path and the filter the user chose.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qn {

class QNQtFileDialog
{
public:
    enum Filter : int {
        FilterNone = 0,
        FilterAllFiles = 0x1,
        FilterEnf = 0x2,
        FilterMidi = 0x4,
        FilterImages = 0x8,
        FilterMusicXml = 0x20,
        FilterGuitarChordLibrary = 0x40,
        FilterCustomInstrument = 0x80,
        FilterMidiFormat0 = 0x100,
        FilterMidiFormat1 = 0x200,
        FilterTiffUncompressed = 0x400,
        FilterTiffPackbits = 0x800,
        FilterTiffG4 = 0x1000,
        FilterTiff = 0x2000,
        FilterBitmap = 0x4000,
        FilterAiff = 0x10000,
        FilterMp3 = 0x20000,
        FilterPdf = 0x40000,
        FilterSoundFont = 0x80000,
        FilterWav = 0x100000
    };

    // A save dialog; the chosen path, empty when cancelled.  A name whose
    // extension is none of the chosen filter's gets the filter's first one
    // (asking before replacing a file of that name).  The chosen filter's
    // bit goes to *chosen (0x1 when the reported filter is none of the
    // table's), also when cancelled.
    static QString SaveAs(int filters, Filter selected, const QString& path, Filter* chosen = nullptr);
    // An open dialog for one existing file.
    static QString Open(int filters, Filter selected, const QString& folder);
    // An open dialog for one or more existing files, in the dialog's order.
    static QStringList OpenMany(int filters, Filter selected, const QString& folder);
    // A dialog that shows folders only.
    static QString OpenDir(const QString& caption, const QString& folder);

    // The texts of the offered filters in table order, joined by ";;".
    static QString FilterString(int filters);
    // The path with the filter's first extension added when its extension
    // is none of those the filter names; unchanged for a filter of any name.
    static QString WithFilterExtension(const QString& path, const QString& filter);
    // The bit of the first table row whose text is the filter; 0x1 for none.
    static Filter FilterFromText(const QString& text);
};

} // namespace qn
