// Comparing two pictures pixel for pixel, with a failure message that says
// where they part (GoogleTest would print a QImage as the bytes of the object).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace testsupport {

inline ::testing::AssertionResult samePixels(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "sizes differ: " << actual.width() << " x " << actual.height() << " against "
               << expected.width() << " x " << expected.height();
    }
    // Premultiplied, as a QPixmap holds a picture with transparency: a picture
    // read from a file and one handed out by a pixmap then compare exactly.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int differing = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != e.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at " << first.x() << "," << first.y() << ": #"
           << QString::number(a.pixel(first), 16).toStdString() << " against #"
           << QString::number(e.pixel(first), 16).toStdString();
}

}  // namespace testsupport
