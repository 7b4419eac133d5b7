#include "stdioStream.h"

namespace stdio {

namespace {

std::shared_ptr<orlun::outputSink>& holder()
{
    static std::shared_ptr<orlun::outputSink> current = std::make_shared<orlun::standardOutputSink>();
    return current;
}

orlun::outputSink* cached = nullptr;

} // namespace

void setSink(std::shared_ptr<orlun::outputSink> sink)
{
    if (!sink)
        sink = std::make_shared<orlun::nullSink>();
    holder() = std::move(sink);
    cached = holder().get();
}

std::shared_ptr<orlun::outputSink> sink()
{
    return holder();
}

orlun::outputSink& currentSink()
{
    if (!cached)
        cached = holder().get();
    return *cached;
}

void write(std::string_view text)
{
    const orlun::logValue value[] = {text};
    currentSink().put("%", value);
}

} // namespace stdio
