// Readable names for the rows of a parameterised test.
//
// A row struct with a `name` member gets its test name from RowName and the
// text GoogleTest prints for its value (the "GetParam() = ..." beside each
// case in --gtest_list_tests and in failure messages) from PrintTo, instead
// of a dump of the struct's bytes.
//
// GoogleTest finds PrintTo by argument-dependent lookup in the row's own
// namespace, so each test file brings it in next to its rows:
//
//     namespace {
//     using testsupport::PrintTo;
//     struct Case { const char* name; ... };
//     }
//     INSTANTIATE_TEST_SUITE_P(Unit, Table, ::testing::Values(...), testsupport::RowName());
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

template <class Row>
concept NamedRow = requires(const Row& row) {
    std::string(row.name);
};

struct RowName {
    template <NamedRow Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

// More constrained than GoogleTest's own PrintTo template, so it wins for rows.
template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

}  // namespace testsupport
