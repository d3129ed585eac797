// The property bag of one control in a window design: typed values under names
// matched without regard to case, with defaults that are never stored.
#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace platform {

// A stored value that cannot be read: its text was malformed, the picture it
// names is missing, or it does not convert to the type the reader asks for.
class PropertyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Values are QVariants holding bool, qint16 (a narrow integer, as a designer
// stores small numbers and flags), int, uint (colours: 0x00BBGGRR or 0x800000nn),
// double, QString, QFont or platform::Picture. Names keep the spelling they were
// written with; "ForeColor" finds "forecolor". The bag keeps its names in the order
// they were first written, which is the order a design file lists them in.
//
// A bag holds a few dozen names at most, so lookups are a linear scan.
class PropertyBag {
public:
    struct Entry {
        QString name;
        QVariant value;  // invalid when the entry is broken
        QString text;    // a broken entry's stored text, kept so saving loses nothing
        QString error;   // why a broken entry cannot be read; empty otherwise
        bool isBroken() const { return !error.isEmpty(); }
    };

    // The value stored under `name`, or `defaultValue` when nothing is stored.
    // With a valid default the stored value is converted to the default's type (a
    // qint16 -1 read with a bool default is true). Without one it comes back as
    // stored, and a missing name gives an invalid QVariant.
    // Throws PropertyError when the entry is broken or does not convert.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;

    // Stores `value` under `name`, replacing an earlier value in its place. A value
    // equal to a valid `defaultValue` is not stored, and an earlier value is removed,
    // so a design holds only what differs from the defaults. Without a default the
    // value is always stored.
    void WriteProperty(const QString& name, const QVariant& value,
                       const QVariant& defaultValue = QVariant());

    bool contains(const QString& name) const { return find(name) >= 0; }
    bool isEmpty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // Records a value the design reader could not decode. Reading `name` then
    // throws PropertyError(error); writing `name` replaces it.
    void storeBroken(const QString& name, const QString& text, const QString& error);

private:
    int find(const QString& name) const;
    void put(Entry entry);

    std::vector<Entry> entries_;
};

}  // namespace platform
