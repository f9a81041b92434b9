// Qt style sheets that dress standard Qt widgets in the program's own images.
// Each builder takes identifiers of the bitmap table and writes their paths
// into fixed rules; an identifier of 0 leaves out the optional rule it stands
// for (the first rule of each builder is always written).
#pragma once

#include <QtCore/QString>

namespace qn {

QString QToolButtonEmptyStyleSheet();
QString QToolButtonStyleSheet(unsigned normal, unsigned checked, unsigned hover, unsigned disabled);

QString QScrollBarVerticalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine);
QString QScrollBarHorizontalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine);

QString QSliderHorizontalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage);
QString QSliderVerticalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage);
QString QSliderStyleSheet(unsigned groove, unsigned handle, unsigned checked, unsigned hover, unsigned disabled);

QString QCheckBoxStyleSheet(unsigned unchecked, unsigned checked, unsigned hover, unsigned disabled);
QString QLabelStyleSheet(unsigned image);
QString QTabBarStyleSheet(unsigned normal, unsigned hover);

} // namespace qn
