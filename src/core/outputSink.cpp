/*
 * Turns a format and its values into text. valuePrinter appends one logValue of any kind, and
 * formatLine walks the format, putting values into placeholders in order. standardOutputSink
 * formats each line into a reused buffer and writes it unchanged to standard output.
 */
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
        // The address is printed with %p and wrapped as className(address).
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
    std::size_t from = 0;
    while (from < format.size()) {
        std::size_t at = format.find('%', from);
        if (at == std::string_view::npos)
            at = format.size();
        out.append(format.data() + from, at - from);
        if (at == format.size())
            break;
        from = at + 1;
        // A letter N or V after "%" is consumed so it prints as a bare "%" does. A placeholder
        // with no value left prints nothing, and extra values are ignored. For example, "a%Vb%"
        // with one value x gives "axb".
        if (from < format.size() && (format[from] == 'N' || format[from] == 'V'))
            ++from;
        if (next < values.size())
            appendValue(out, values[next++]);
    }
}

void standardOutputSink::put(std::string_view format, std::span<const logValue> values)
{
    // The buffer is cleared but kept, so its capacity is reused from line to line.
    line_.clear();
    formatLine(line_, format, values);
    std::fwrite(line_.data(), 1, line_.size(), stdout);
}

} // namespace orlun
