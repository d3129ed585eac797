// Guards that put process-wide settings back when a test ends, whether its
// assertions held or one of them returned early.
#pragma once

#include <sys/resource.h>

#include <QLocale>

namespace testsupport {

// Keeps the default locale of the moment and restores it on leaving the scope.
class LocaleGuard {
public:
    LocaleGuard() = default;
    ~LocaleGuard() { QLocale::setDefault(saved_); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    const QLocale saved_;
};

// Keeps the open-file limit of the moment and restores it on leaving the
// scope, so that a test that lowers it cannot starve the tests after it.
class DescriptorLimitGuard {
public:
    DescriptorLimitGuard() { ok_ = getrlimit(RLIMIT_NOFILE, &saved_) == 0; }
    ~DescriptorLimitGuard() {
        if (ok_) setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorLimitGuard(const DescriptorLimitGuard&) = delete;
    DescriptorLimitGuard& operator=(const DescriptorLimitGuard&) = delete;

    bool ok() const { return ok_; }
    const rlimit& saved() const { return saved_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};

}  // namespace testsupport
