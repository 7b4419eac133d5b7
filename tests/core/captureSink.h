#pragma once
// Collects the formatted log lines while a test runs, then puts the former sink back.

#include <memory>
#include <string>
#include <utility>

#include "stdioStream.h"

namespace orlunTest {

class captureSink : public orlun::outputSink {
public:
    void put(std::string_view format, std::span<const orlun::logValue> values) override
    {
        orlun::formatLine(text, format, values);
    }
    std::string text;
};

struct capturedOutput {
    std::shared_ptr<captureSink> sink = std::make_shared<captureSink>();
    std::shared_ptr<orlun::outputSink> before = stdio::sink();
    capturedOutput() { stdio::setSink(sink); }
    ~capturedOutput() { stdio::setSink(before); }
    capturedOutput(const capturedOutput&) = delete;
    capturedOutput& operator=(const capturedOutput&) = delete;

    const std::string& text() const { return sink->text; }
    // The text written so far, which is then forgotten.
    std::string take() { return std::exchange(sink->text, {}); }
};

} // namespace orlunTest
