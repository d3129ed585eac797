// How a user list (the console's, the chat client's) spells and finds a chat name.
#pragma once

#include <QString>
#include <QStringView>

namespace chat {

// The list stores each item as text + "<%S%>" + icon + "<%S%>" + bold, so a
// name holding "<%S%>" would show only its first part, and on leaving would
// match no entry (its entry would stay for good) or someone else's. Names go
// into the list with the marker in lower case, which the list does not split
// at; finding a name goes through the same form.
inline QString listText(const QString& name) {
    QString text = name;
    return text.replace(QLatin1String("<%S%>"), QLatin1String("<%s%>"));
}

// Whether two names are the same when both are lower-cased. Comparing them
// character by character allocates nothing, and the length check settles most
// pairs at once: a leave may compare its name with every entry.
inline bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && a[i].toLower() != b[i].toLower()) return false;
    }
    return true;
}

}  // namespace chat
