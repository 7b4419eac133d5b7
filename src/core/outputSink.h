#pragma once
// Where the output stream's lines go. A sink receives the format and its values
// unformatted, so a sink that keeps only some lines formats only those.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "shared_domain.h"

namespace orlun {

// An object reference in a log line prints as its class name and address.
struct objectRef {
    const char* className;
    const void* address;
};

using logValue = std::variant<std::string_view, symbol, double, fact, objectRef>;

class outputSink {
public:
    virtual ~outputSink() = default;
    // Each "%" (and "%N", "%V") of format takes the next value. The format is a
    // string literal and may be kept as it is; the values may refer to the
    // caller's storage, so a sink that keeps them must copy them.
    virtual void put(std::string_view format, std::span<const logValue> values) = 0;
};

// Fills the placeholders of format from values, appending to out.
void formatLine(std::string& out, std::string_view format, std::span<const logValue> values);
void appendValue(std::string& out, const logValue& value);

class nullSink final : public outputSink {
public:
    void put(std::string_view, std::span<const logValue>) override {}
};

class standardOutputSink final : public outputSink {
public:
    void put(std::string_view format, std::span<const logValue> values) override;

private:
    std::string line_;
};

} // namespace orlun
