#pragma once
// A member that has no value until assigned; reading it early is the run-time error.

#include <optional>
#include <utility>

#include "error.h"

namespace orlun {

inline constexpr const char* unsetMessage = "Single fact has no value";

template <class T>
class unset {
public:
    unset() = default;
    explicit unset(T value) : value_(std::move(value)) {}

    unset& operator=(T value) { value_ = std::move(value); return *this; }

    bool isSet() const { return value_.has_value(); }
    const T& get() const
    {
        if (!value_)
            throw error(unsetMessage);
        return *value_;
    }

private:
    std::optional<T> value_;
};

} // namespace orlun
