#pragma once
// (Named stdioStream so that it never hides the C library header.)
// The output stream that every log line of the system goes through. It writes
// to standard output until a message window binds a sink of its own.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "outputSink.h"

namespace stdio {

void setSink(std::shared_ptr<orlun::outputSink> sink);
std::shared_ptr<orlun::outputSink> sink();

namespace detail {
// The sink in use, kept as a plain pointer so that each write costs one load.
extern orlun::outputSink* current;
orlun::outputSink& firstSink();
} // namespace detail

inline orlun::outputSink& currentSink()
{
    orlun::outputSink* sink = detail::current;
    return sink ? *sink : detail::firstSink();
}

// The text as it stands: a "%" in it is not a placeholder.
void write(std::string_view text);

namespace detail {
inline orlun::logValue toLogValue(const std::string& s) { return std::string_view(s); }
inline orlun::logValue toLogValue(std::string_view s) { return s; }
inline orlun::logValue toLogValue(const char* s) { return std::string_view(s); }
inline orlun::logValue toLogValue(orlun::symbol s) { return s; }
inline orlun::logValue toLogValue(double d) { return d; }
inline orlun::logValue toLogValue(const orlun::fact& f) { return f; }
inline orlun::logValue toLogValue(orlun::objectRef r) { return r; }
} // namespace detail

// Each "%" takes the next value; "%N" and "%V" print as "%" does. The format
// is a string literal, so that sinks may keep it without copying.
template <std::size_t Size, class... Values>
void writef(const char (&format)[Size], const Values&... values)
{
    const std::string_view text(format, Size - 1);
    if constexpr (sizeof...(Values) == 0) {
        currentSink().put(text, {});
    } else {
        const orlun::logValue array[] = {detail::toLogValue(values)...};
        currentSink().put(text, array);
    }
}

} // namespace stdio
