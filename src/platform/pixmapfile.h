// Picture files at the screen's density: "name@2x.png" beside "name.png".
//
// The artwork comes in two files per picture, one drawn at 1x and one at 2x (tools/artgen). Qt's
// QIcon picks the @2x file by itself, but QPixmap and QImage load the file they are given, so a
// picture loaded by its plain name would be the 1x one, enlarged and blurred on a screen of twice
// the density. These load the right file and give it the device pixel ratio it was drawn at, so
// that its logical size (what a widget lays out and hit-tests with) is the 1x file's size at
// either density.
#pragma once

#include <QPixmap>
#include <QString>

namespace platform {

// The file to read for a picture shown at `ratio` device pixels per pixel: for a ratio above 1,
// "<name>@2x.<ext>" beside `path` when that file exists (a ratio of 1.25 or 1.5 is better served
// by 2x pictures made smaller than by 1x pictures made larger); otherwise `path` itself. A name
// that already carries an @2x is left alone.
QString fileForRatio(const QString& path, qreal ratio);

// The picture in `path` (a file or a ":/..." resource) at `ratio`: its device pixel ratio is 2
// when it came from the @2x file, 1 otherwise. A null pixmap when the file cannot be read.
QPixmap loadPixmap(const QString& path, qreal ratio);

// The same at the application's device pixel ratio, the highest of its screens'. Windows choose
// their pictures before they are shown on a screen; the ratio of the densest screen gives the
// sharpest picture where it matters, as QIcon chooses its files.
QPixmap loadPixmap(const QString& path);

}  // namespace platform
