#include "outputSink.h"

#include <cstdio>

#include "textForm.h"

namespace orlun {

namespace {

struct valuePrinter {
    std::string& out;
    void operator()(std::string_view text) const { out += text; }
    void operator()(symbol s) const { out += s.view(); }
    void operator()(double d) const { textForm::appendReal(out, d); }
    void operator()(const fact& f) const { textForm::appendFact(out, f); }
    void operator()(const objectRef& r) const
    {
        char address[32];
        std::snprintf(address, sizeof address, "%p", r.address);
        out += r.className;
        out += '(';
        out += address;
        out += ')';
    }
};

} // namespace

void appendValue(std::string& out, const logValue& value)
{
    std::visit(valuePrinter{out}, value);
}

void formatLine(std::string& out, std::string_view format, std::span<const logValue> values)
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && (format[i + 1] == 'N' || format[i + 1] == 'V'))
            ++i;
        if (next < values.size())
            appendValue(out, values[next++]);
    }
}

void standardOutputSink::put(std::string_view format, std::span<const logValue> values)
{
    line_.clear();
    formatLine(line_, format, values);
    std::fwrite(line_.data(), 1, line_.size(), stdout);
}

} // namespace orlun
