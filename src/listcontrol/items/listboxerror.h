// The one error type McListBox reports to its callers.
#pragma once

#include <stdexcept>
#include <string>

namespace listcontrol {

// Thrown by the members that do not check their arguments (an index outside the
// list, an icon piece that is not a number, ...). `number()` is the platform's
// error number for the fault, so callers can tell the kinds apart:
// 5 invalid argument, 6 overflow, 9 index out of range, 13 type mismatch.
class McListBoxError : public std::runtime_error {
public:
    enum Number { InvalidArgument = 5, Overflow = 6, OutOfRange = 9, TypeMismatch = 13 };

    McListBoxError(Number number, const std::string& what)
        : std::runtime_error(what), number_(number) {}

    Number number() const { return number_; }

private:
    Number number_;
};

}  // namespace listcontrol
