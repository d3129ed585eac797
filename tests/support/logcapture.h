// Records what the program's own log categories ("parlomine.*") write while
// a LogCapture lives; messages of other categories go on as usual.
#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

namespace testsupport {

class LogCapture {
public:
    struct Message {
        QString category;
        QtMsgType type;
        QString text;
    };

    // `rules` as for QLoggingCategory::setFilterRules, e.g.
    // "parlomine.*.debug=true"; they are dropped again at the end.
    explicit LogCapture(const QString& rules = QString()) {
        active() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
        QLoggingCategory::setFilterRules(rules);
    }
    ~LogCapture() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages of `category` whose text holds `part`.
    QList<Message> find(const QString& category, const QString& part = QString()) const {
        QList<Message> found;
        for (const Message& m : messages_) {
            if (m.category == category && m.text.contains(part)) found << m;
        }
        return found;
    }
    const QList<Message>& all() const { return messages_; }

private:
    static LogCapture*& active() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        LogCapture* capture = active();
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        if (capture && category.startsWith(u"parlomine.")) {
            capture->messages_ << Message{category, type, text};
        } else if (capture && capture->previous_) {
            capture->previous_(type, context, text);
        }
    }

    QtMessageHandler previous_ = nullptr;
    QList<Message> messages_;
};

}  // namespace testsupport
