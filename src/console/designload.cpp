/*
 * Loads a window design and logs what went wrong: an unreadable file gives one warning and an
 * empty design, while a readable one is returned with a warning for each problem line.
 */
#include "console/designload.h"

namespace console {

Q_LOGGING_CATEGORY(lcConsole, "parlomine.console", QtWarningMsg)

platform::WindowDesign loadWindowDesign(const QString& path) {
    QString problem;
    std::optional<platform::WindowDesign> design = platform::WindowDesign::load(path, &problem);
    if (!design) {
        qCWarning(lcConsole, "window design %s cannot be read (%s): the window has its defaults",
                  qPrintable(path), qPrintable(problem));
        return {};
    }
    for (const QString& line : design->problems()) {
        qCWarning(lcConsole, "window design %s: %s", qPrintable(path), qPrintable(line));
    }
    return std::move(*design);
}

}  // namespace console
