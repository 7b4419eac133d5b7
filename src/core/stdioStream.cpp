/*
 * Keeps the process-wide output sink in a function-local shared pointer, standard output by
 * default. detail::current caches its raw pointer for currentSink, and setSink updates both
 * together.
 */
#include "stdioStream.h"

namespace stdio {

namespace {

std::shared_ptr<orlun::outputSink>& holder()
{
    static std::shared_ptr<orlun::outputSink> current = std::make_shared<orlun::standardOutputSink>();
    return current;
}

} // namespace

orlun::outputSink* detail::current = nullptr;

orlun::outputSink& detail::firstSink()
{
    current = holder().get();
    return *current;
}

void setSink(std::shared_ptr<orlun::outputSink> sink)
{
    // A null sink becomes a nullSink, so output is discarded and the current pointer is never
    // null.
    if (!sink)
        sink = std::make_shared<orlun::nullSink>();
    holder() = std::move(sink);
    detail::current = holder().get();
}

std::shared_ptr<orlun::outputSink> sink()
{
    return holder();
}

void write(std::string_view text)
{
    // The text is the sole value of a lone "%", so a "%" inside it prints literally.
    const orlun::logValue value[] = {text};
    currentSink().put("%", value);
}

} // namespace stdio
