// Icons made from picture files that read their files the first time the
// icon is drawn or measured, not when it is made: a window that makes many
// buttons (most of them on pages nobody opens) reads the pictures of those
// it shows and no others.
#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>

#include <vector>

namespace qn {

// One file of a deferred icon, for the mode and state QIcon::addFile takes.
struct DeferredIconFile
{
    QString path;
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
};

// Whether Qt's icon of the files (as QIcon::addFile adds them) would hold a
// picture, told without reading them.  Qt's icon takes the kind of its
// first file: of SVG drawings it keeps those that are there and read (a
// damaged one is found out here only when the icon is first drawn); of
// other pictures every named file, as Qt does.
bool IconHoldsFiles(const std::vector<DeferredIconFile>& files);

// An icon of the files as QIcon::addFile would make it, in their order
// (null when IconHoldsFiles says it holds no picture).  The files are read
// when the icon is first drawn, measured or asked for a pixmap; from then
// on it draws and answers as that icon does.  GUI thread only.
QIcon DeferredFileIcon(const std::vector<DeferredIconFile>& files);

// How many deferred icons have read their files since the program started.
int DeferredIconsRead();

} // namespace qn
