// A window design: the saved property bags of a window's controls, one per
// control name, read from and written to a small text file.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "platform/propertybag.h"

namespace platform {

// The text format, one file per window:
//
//     # comment lines start with '#' or ';'
//     [McImageList1]
//     imagecount = int:2
//     images0 = picture::/art/user.png
//     currentimage = int:1
//
// A section per control; a line per property, `name = type:value`, in bag order.
// Types: bool (true, false), i16, int, uint (decimal, or 0x... hexadecimal),
// double, string ("quoted", with \\ \" \n \r \t \uXXXX escapes), font (the form of
// QFont::toString) and picture. A picture is empty (no picture), a path to an image
// file or resource, or embedded as `data:image/png;base64,...`. A relative path is
// taken from the design file's folder. Pictures read from a file are saved as a
// reference to it, pictures made in memory are embedded.
//
// A line that cannot be read never fails the whole design: the rest is read as
// usual, the line is listed in problems(), and when its property name could be
// read the bag keeps it as a broken entry, so that reading that name fails and
// saving writes the line back unchanged. Comments are not kept when saving.
class WindowDesign {
public:
    // Reads the design at `path`, a file or a ":/designs/..." resource. Gives
    // nothing, with the reason in `error`, only when the file cannot be read.
    static std::optional<WindowDesign> load(const QString& path, QString* error = nullptr);
    // Reads design text; relative picture paths are taken from `baseDir`.
    static WindowDesign parse(const QString& text, const QString& baseDir = QString());

    // Writes the design to `path`, replacing the file only once all of it is written.
    // Fails, with the reason in `error`, when a name or a value has no text form
    // (a QColor, say) or the file cannot be written.
    bool save(const QString& path, QString* error = nullptr) const;
    // The text save() writes; picture files inside `baseDir` are referred to relatively.
    std::optional<QString> format(const QString& baseDir = QString(),
                                  QString* error = nullptr) const;

    // The bag of `control`, matched without regard to case; null when the design
    // has no section for it.
    const PropertyBag* find(const QString& control) const;
    PropertyBag* find(const QString& control);
    // The bag of `control`, added as a new last section when there is none. Bags
    // stay where they are while sections are added.
    PropertyBag& bag(const QString& control);

    QStringList controls() const;  // in file order
    // "line N: ..." for every line that could not be read.
    const QStringList& problems() const { return problems_; }

private:
    struct Section {
        QString control;
        PropertyBag bag;
    };
    std::deque<Section> sections_;
    QStringList problems_;
};

}  // namespace platform
