/*
 * Turns the properties of a window's controls into a line-based text and back. Reading goes from
 * load through parse, which gives each value to decodeValue and files the result in the bag of the
 * current section; writing goes from save through format, which asks encodeValue for each intact
 * entry. The two value functions mirror each other, so a type added to one needs its branch in the
 * other. A bad line doesn't stop parsing: it is noted in problems_ and reading goes on, whereas
 * one unwritable name or value makes format give up the whole text. Both directions take relative
 * picture paths from the design file's folder.
 */
#include "platform/windowdesign.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <limits>

#include "platform/picture.h"

namespace platform {

namespace {

// Written by encodePicture and recognised by decodePicture, so a change here leaves earlier
// embedded pictures unreadable. The ";" inside it starts no comment, since parse looks for that
// character only at the start of a line.
const QString kPngData = QStringLiteral("data:image/png;base64,");

// Reading one value: the value, or the reason it cannot be read.
struct Decoded {
    QVariant value;
    // Empty means success: parse tests this field, not whether value is valid.
    QString error;
};

// `why` must not be empty, or parse would take the failure for a good value and store the invalid
// variant.
Decoded fail(const QString& why) {
    return {QVariant(), why};
}

// Decimal, or hexadecimal after "0x"; never octal, so "010" is ten.
std::optional<qint64> parseInteger(const QString& text, qint64 min, qint64 max) {
    // Works in 64 bits so that the whole uint range and negative numbers pass through one
    // function; the caller's min and max then narrow it. With the i16 limits, "0xFFFF" is 65535
    // and is refused rather than read as -1.
    bool ok = false;
    qint64 n = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qulonglong u = text.mid(2).toULongLong(&ok, 16);
        // Checked before the cast, because a value with the top bit set would turn negative in
        // qint64 and could slip into a signed range.
        ok = ok && u <= qulonglong(std::numeric_limits<qint64>::max());
        n = qint64(u);
    } else {
        n = text.toLongLong(&ok, 10);
    }
    if (!ok || n < min || n > max) return std::nullopt;
    return n;
}

// The quotes keep leading and trailing spaces, which parse would otherwise trim away, and the
// escapes keep a line break from splitting the entry in two. Each escape written here must be
// known to unescapeString.
QString escapeString(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    return out + QLatin1Char('"');
}

// Strict inverse of escapeString: an unknown escape, a bare quote or a missing closing quote gives
// nothing instead of a guess.
std::optional<QString> unescapeString(const QString& text) {
    // The length test matters for a lone quote, which both starts and ends with the same
    // character.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString out;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) return std::nullopt;  // an unescaped quote inside
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash right before the final quote escapes that quote, so the text has no real
        // end.
        if (++i >= text.size() - 1) return std::nullopt;
        switch (text[i].unicode()) {
            case '\\':
                out += QLatin1Char('\\');
                break;
            case '"':
                out += QLatin1Char('"');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                // Four hex digits, all before the closing quote.
                bool ok = false;
                const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
                if (!ok || i + 4 >= text.size() - 1) return std::nullopt;
                out += QChar(code);
                // Moves to the last hex digit; the loop's own increment then steps past it.
                i += 4;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

Decoded decodePicture(const QString& text, const QString& baseDir) {
    // The counterpart of encodePicture's empty text: "picture:" with nothing after it is a valid
    // null picture, not an error.
    if (text.isEmpty()) return {QVariant::fromValue(Picture()), {}};
    if (text.startsWith(kPngData)) {
        // Aborting on bad characters makes damaged data an error; the default decoding would skip
        // them and pass on altered bytes.
        auto bytes = QByteArray::fromBase64Encoding(text.mid(kPngData.size()).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
        const QImage image = bytes ? QImage::fromData(*bytes, "PNG") : QImage();
        if (image.isNull()) return fail(QStringLiteral("embedded picture is not a PNG image"));
        return {QVariant::fromValue(Picture::fromPixmap(QPixmap::fromImage(image))), {}};
    }
    QString path = text;
    // A relative path is taken from the design's folder, not the process's working directory; with
    // no baseDir it stays as written.
    if (QDir::isRelativePath(path) && !baseDir.isEmpty()) path = QDir(baseDir).filePath(path);
    const Picture picture = Picture::fromFile(path);
    if (picture.isNull()) return fail(QStringLiteral("no picture at \"%1\"").arg(path));
    return {QVariant::fromValue(picture), {}};
}

Decoded decodeValue(const QString& text, const QString& baseDir) {
    // Only the first colon separates, so the body may hold more: "picture::/a.png" gives type
    // "picture" and body ":/a.png".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return fail(QStringLiteral("no type before the value"));
    const QString type = text.left(colon).trimmed();
    const QString body = text.mid(colon + 1).trimmed();

    // Checks the range before `make` narrows the number, so no conversion below can lose digits.
    // The lambda result fixes the exact variant type, which encodeValue later uses to choose the
    // tag.
    auto integer = [&](qint64 min, qint64 max, auto make) -> Decoded {
        const auto n = parseInteger(body, min, max);
        if (!n) return fail(QStringLiteral("\"%1\" is not a %2").arg(body, type));
        return {make(*n), {}};
    };
    if (type == QLatin1String("bool")) {
        if (body == QLatin1String("true")) return {QVariant(true), {}};
        if (body == QLatin1String("false")) return {QVariant(false), {}};
        return fail(QStringLiteral("\"%1\" is not true or false").arg(body));
    }
    if (type == QLatin1String("i16")) {
        return integer(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(),
                       [](qint64 n) { return QVariant::fromValue(qint16(n)); });
    }
    if (type == QLatin1String("int")) {
        return integer(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                       [](qint64 n) { return QVariant(int(n)); });
    }
    if (type == QLatin1String("uint")) {
        return integer(0, std::numeric_limits<quint32>::max(),
                       [](qint64 n) { return QVariant(uint(n)); });
    }
    if (type == QLatin1String("double")) {
        bool ok = false;
        const double d = body.toDouble(&ok);
        if (!ok) return fail(QStringLiteral("\"%1\" is not a number").arg(body));
        return {QVariant(d), {}};
    }
    if (type == QLatin1String("string")) {
        const auto s = unescapeString(body);
        if (!s) return fail(QStringLiteral("malformed quoted text"));
        return {QVariant(*s), {}};
    }
    if (type == QLatin1String("font")) {
        QFont font;
        // An empty body is refused up front, so a missing description is reported as an error and
        // not left to the font parser.
        if (body.isEmpty() || !font.fromString(body))
            return fail(QStringLiteral("\"%1\" is not a font").arg(body));
        return {QVariant(font), {}};
    }
    if (type == QLatin1String("picture")) return decodePicture(body, baseDir);
    return fail(QStringLiteral("unknown type \"%1\"").arg(type));
}

// Resource paths begin with a colon and lie outside the file system, so encodePicture must not
// make them relative to a folder.
bool isResource(const QString& path) {
    return path.startsWith(QLatin1Char(':'));
}

// Prefers a reference to the picture's source and embeds the pixels only when there is none. Gives
// nothing only if the PNG cannot be written; a null picture gives empty text.
std::optional<QString> encodePicture(const Picture& picture, const QString& baseDir) {
    if (picture.isNull()) return QString();
    const QString source = picture.source();
    if (!source.isEmpty()) {
        // A file inside the design's folder is referred to relatively, so that the
        // design and its pictures can move together.
        if (!baseDir.isEmpty() && !isResource(source) && !isResource(baseDir)) {
            // The final slash makes the prefix test match whole folder names: with "/a/win/",
            // "/a/win/ok.png" becomes "ok.png", while "/a/window/ok.png" stays outside.
            const QString dir = QDir::cleanPath(QDir(baseDir).absolutePath()) + QLatin1Char('/');
            const QString file = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
            if (file.startsWith(dir)) return file.mid(dir.size());
        }
        return source;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.toPixmap().toImage().save(&buffer, "PNG")) return std::nullopt;
    return kPngData + QString::fromLatin1(png.toBase64());
}

// Chooses by the variant's exact type with no conversion, so a type without a branch, such as a
// 64-bit integer, gives nothing and makes format fail.
std::optional<QString> encodeValue(const QVariant& v, const QString& baseDir) {
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return QStringLiteral("bool:") + (v.toBool() ? "true" : "false");
        case QMetaType::Short:
            return QStringLiteral("i16:%1").arg(v.value<qint16>());
        case QMetaType::Int:
            return QStringLiteral("int:%1").arg(v.toInt());
        case QMetaType::UInt:
            return QStringLiteral("uint:%1").arg(v.toUInt());
        case QMetaType::Double:
            return QStringLiteral("double:") +
                   QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QMetaType::QString:
            return QStringLiteral("string:") + escapeString(v.toString());
        case QMetaType::QFont:
            return QStringLiteral("font:") + v.value<QFont>().toString();
        default:
            break;
    }
    // Picture's type id is assigned at run time, so it cannot be a case label in the switch above.
    if (v.metaType() == QMetaType::fromType<Picture>()) {
        const auto text = encodePicture(v.value<Picture>(), baseDir);
        if (text) return QStringLiteral("picture:") + *text;
    }
    return std::nullopt;
}

// A name must survive the trip through a line of text unchanged.
bool isWritableName(const QString& name) {
    // parse trims names, so outer spaces would be lost; a leading "#" or ";" would turn the line
    // into a comment, and "=" would end a property name early.
    if (name.isEmpty() || name != name.trimmed()) return false;
    if (name.startsWith(QLatin1Char('#')) || name.startsWith(QLatin1Char(';'))) return false;
    for (QChar c : name) {
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Keeps the slash only for a file in the root: "/a.txt" gives "/", "dir/a.txt" gives "dir",
    // and a bare "a.txt" gives ".".
    return slash < 0 ? QStringLiteral(".") : path.left(slash + (slash == 0 ? 1 : 0));
}

}  // namespace

// Gives nothing only when the file cannot be opened. Faulty lines still yield a design, with the
// faults listed in its problems_.
std::optional<WindowDesign> WindowDesign::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(QString::fromUtf8(file.readAll()), folderOf(path));
}

WindowDesign WindowDesign::parse(const QString& text, const QString& baseDir) {
    WindowDesign design;
    PropertyBag* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also drops the "\r" of files with "\r\n" line ends.
        const QString line = lines[n].trimmed();
        auto problem = [&](const QString& what) {
            design.problems_ << QStringLiteral("line %1: %2").arg(n + 1).arg(what);
        };
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const QString control = line.endsWith(QLatin1Char(']'))
                                        ? line.mid(1, line.size() - 2).trimmed()
                                        : QString();
            // Until the next good section header, lines have no control to go to.
            current = control.isEmpty() ? nullptr : &design.bag(control);
            if (!current) problem(QStringLiteral("malformed section header"));
            continue;
        }
        // Splits at the first "=", so later ones, such as base64 padding or those in quoted text,
        // belong to the value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? QString() : line.left(eq).trimmed();
        if (name.isEmpty()) {
            problem(QStringLiteral("not a \"name = type:value\" line"));
            continue;
        }
        if (!current) {
            problem(QStringLiteral("\"%1\" is outside any control's section").arg(name));
            continue;
        }
        const QString valueText = line.mid(eq + 1).trimmed();
        Decoded decoded = decodeValue(valueText, baseDir);
        if (decoded.error.isEmpty()) {
            current->WriteProperty(name, decoded.value);
        } else {
            // The raw text is handed over with the reason, and the entry stays in the section
            // instead of being dropped.
            current->storeBroken(name, valueText, decoded.error);
            problem(QStringLiteral("%1: %2").arg(name, decoded.error));
        }
    }
    return design;
}

std::optional<QString> WindowDesign::format(const QString& baseDir, QString* error) const {
    auto failure = [&](const QString& why) -> std::optional<QString> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Starts with "#", so parse skips it when the text is read back.
    QString out = QStringLiteral(
        "# Window design: a [section] per control, a \"name = type:value\" line per property.\n");
    for (const Section& s : sections_) {
        if (!isWritableName(s.control))
            return failure(QStringLiteral("control name \"%1\" cannot be saved").arg(s.control));
        out += QStringLiteral("\n[%1]\n").arg(s.control);
        for (const PropertyBag::Entry& e : s.bag.entries()) {
            if (!isWritableName(e.name))
                return failure(QStringLiteral("%1: property name \"%2\" cannot be saved")
                                   .arg(s.control, e.name));
            // A broken entry goes out as its stored text, bypassing encodeValue, so one unreadable
            // value doesn't block saving the rest.
            const auto text = e.isBroken() ? std::optional(e.text) : encodeValue(e.value, baseDir);
            if (!text)
                return failure(
                    QStringLiteral("%1.%2: a %3 value cannot be saved")
                        .arg(s.control, e.name, QString::fromLatin1(e.value.metaType().name())));
            out += QStringLiteral("%1 = %2\n").arg(e.name, *text);
        }
    }
    return out;
}

bool WindowDesign::save(const QString& path, QString* error) const {
    // Formatting comes first, so a design that cannot be written never touches the file; format
    // has then already filled in `error`.
    const auto text = format(folderOf(path), error);
    if (!text) return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // on the way leaves the previous design in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(text->toUtf8()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

const PropertyBag* WindowDesign::find(const QString& control) const {
    for (const Section& s : sections_) {
        // Control names match regardless of case, so "[Ok]" and "[OK]" in a text share one section
        // under the spelling seen first.
        if (s.control.compare(control, Qt::CaseInsensitive) == 0) return &s.bag;
    }
    return nullptr;
}

PropertyBag* WindowDesign::find(const QString& control) {
    // The cast removes only the const that as_const added for the call; the design itself is not
    // const in this overload.
    return const_cast<PropertyBag*>(std::as_const(*this).find(control));
}

// Creates a missing section, so asking for an unknown control changes the design and what format
// writes; find is the lookup without that effect.
PropertyBag& WindowDesign::bag(const QString& control) {
    if (PropertyBag* existing = find(control)) return *existing;
    sections_.push_back(Section{control, PropertyBag()});
    return sections_.back().bag;
}

// Names come in the order the sections were added, which is also the order format writes them in.
QStringList WindowDesign::controls() const {
    QStringList names;
    for (const Section& s : sections_) names << s.control;
    return names;
}

}  // namespace platform
