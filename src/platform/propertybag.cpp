/*
 * Keeps named values in a vector, with find() as the one lookup and put() as the one way in.
 * Broken entries take the same route and are told apart by their error text. A read settles the
 * missing, broken and same-type cases before it tries a conversion.
 */
#include "platform/propertybag.h"

namespace platform {

namespace {

QString typeName(const QVariant& v) {
    const char* name = v.metaType().name();
    // An invalid QVariant has no type name.
    return name ? QString::fromLatin1(name) : QStringLiteral("nothing");
}

// QVariant turns almost anything into a bool, an int or a string; a design value
// must say what it means, so only these conversions are allowed.
bool convertible(QMetaType from, QMetaType to) {
    auto isNumber = [](QMetaType t) {
        switch (t.id()) {
            case QMetaType::Bool:
            case QMetaType::Short:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Double:
                return true;
            default:
                return false;
        }
    };
    // Strings are not numbers here, so a stored "1" read with an int default throws.
    return isNumber(from) && isNumber(to);
}

}  // namespace

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const {
    const int i = find(name);
    if (i < 0) return defaultValue;
    const Entry& e = entries_[i];
    if (e.isBroken())
        throw PropertyError(QStringLiteral("%1: %2").arg(e.name, e.error).toStdString());
    // Matching types skip convertible(), which is how a QString, QFont or Picture can be read with
    // a default.
    if (!defaultValue.isValid() || e.value.metaType() == defaultValue.metaType()) return e.value;

    QVariant converted = e.value;
    if (!convertible(e.value.metaType(), defaultValue.metaType()) ||
        !converted.convert(defaultValue.metaType())) {
        throw PropertyError(QStringLiteral("%1: a %2 where a %3 was expected")
                                .arg(e.name, typeName(e.value), typeName(defaultValue))
                                .toStdString());
    }
    return converted;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value,
                                const QVariant& defaultValue) {
    if (defaultValue.isValid() && value == defaultValue) {
        const int i = find(name);
        // Removal gives up the place in the order: with A, B, C, resetting B to its default and
        // then changing it again gives A, C, B.
        if (i >= 0) entries_.erase(entries_.begin() + i);
        return;
    }
    put(Entry{name, value, {}, {}});
}

void PropertyBag::storeBroken(const QString& name, const QString& text, const QString& error) {
    // An empty error would make isBroken() false, and the entry would read as an invalid value.
    put(Entry{name, {}, text, error.isEmpty() ? QStringLiteral("unreadable value") : error});
}

int PropertyBag::find(const QString& name) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

void PropertyBag::put(Entry entry) {
    const int i = find(entry.name);
    if (i >= 0) {
        // The whole entry is replaced, so the name takes the new spelling and a broken entry
        // written with a value is no longer broken.
        entries_[i] = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
}

}  // namespace platform
