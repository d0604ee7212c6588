#pragma once
// The name a parameterised test's case gives its instance, from the case's own
// `name` field, so that a failure names the row of the table it came from.

#include <gtest/gtest.h>

#include <string>

namespace rectifier::test_support {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& instance) const {
        return std::string(instance.param.name);
    }
};

}  // namespace rectifier::test_support
