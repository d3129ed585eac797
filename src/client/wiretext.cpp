/*
 * Predicts what the single-byte codec makes of a text by running it through the codec and back.
 * The text is composed first and then judged one grapheme at a time, so the list of unsendable
 * characters and the "?" replacements follow the same test, carried().
 */
#include "client/wiretext.h"

#include <QTextBoundaryFinder>

#include "client/chatconnection.h"
#include "platform/textcodec.h"

namespace client {

namespace {

bool carried(const QString& character) {
    return platform::decodeAnsi(platform::encodeAnsi(character)) == character;
}

// Calls `visit` with each user-perceived character of `text`, in order.
template <typename Visit>
void eachCharacter(const QString& text, Visit visit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // toNextBoundary() gives -1 past the end, which stops the loop; an empty text brings no visit.
    for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
        visit(text.mid(from, to - from));
        from = to;
    }
}

}  // namespace

QStringList unsendableCharacters(const QString& text) {
    QStringList found;
    eachCharacter(text.normalized(QString::NormalizationForm_C), [&](const QString& character) {
        if (!carried(character) && !found.contains(character)) found << character;
    });
    return found;
}

QString forWire(const QString& text) {
    QString out;
    eachCharacter(ChatConnection::withoutFraming(text.normalized(QString::NormalizationForm_C)),
                  [&](const QString& character) {
                      // One "?" for the whole grapheme, however many code units it has.
                      out += carried(character) ? character : QStringLiteral("?");
                  });
    return out;
}

QString asReceived(const QString& text) {
    return platform::decodeAnsi(platform::encodeAnsi(forWire(text)));
}

QString nameAsListed(const QString& name) {
    QString listed = asReceived(name);
    return listed.replace(u'\r', u' ').replace(u'\n', u' ');
}

}  // namespace client
