// Reads a text document back as formatted runs, line by line, so tests can
// compare what a rich text box holds with what was written.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <ostream>
#include <vector>

namespace testsupport {

struct TextRun {
    QString text;
    QString family;  // the first family the format asks for
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    quint32 colour = 0;  // 0x00BBGGRR
    int line = 0;        // the line the run lies in

    bool operator==(const TextRun&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TextRun& r) {
    return os << "{line " << r.line << " \"" << r.text.toStdString() << "\" "
              << r.family.toStdString() << ' ' << r.points << (r.bold ? " bold" : "")
              << (r.italic ? " italic" : "") << (r.underline ? " underline" : "") << " 0x"
              << std::hex << r.colour << std::dec << '}';
}

// Lines end at a block's end and at a line separator (U+2028) inside one.
inline std::vector<TextRun> textRuns(const QTextDocument& doc) {
    std::vector<TextRun> runs;
    int line = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next(), ++line) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            const QColor c = f.foreground().color();
            const QStringList pieces = fragment.text().split(QChar::LineSeparator);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0) ++line;
                if (pieces[i].isEmpty()) continue;
                runs.push_back(
                    {pieces[i], families.value(0), f.fontPointSize(), f.fontWeight() >= QFont::Bold,
                     f.fontItalic(), f.fontUnderline(),
                     quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16, line});
            }
        }
    }
    return runs;
}

// The lines of a document as a reader counts them: every break, of either
// kind, and the open line after the last.
inline int documentLines(const QTextDocument& doc) {
    return int(doc.toPlainText().count(u'\n')) + 1;
}

}  // namespace testsupport
