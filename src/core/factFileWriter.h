#pragma once
// Writes a knowledge base as the text of a fact file: the mark FF FE, then one
// record per line in UTF-16LE, all frames, then all rules, then all matches,
// each kind in storage order. Bytes of a text that are not valid UTF-8 are
// written as U+FFFD.

#include <functional>
#include <string>
#include <string_view>

#include "data_accessLayer.h"

namespace orlun {

class factFileWriter {
public:
    // Receives the file's bytes in chunks, in order.
    using byteSink = std::function<void(std::string_view bytes)>;

    explicit factFileWriter(byteSink sink);

    void write(const data_accessLayer& kb);

    // The text of one record, without the ending ".\n", in UTF-8.
    static void appendFrame(std::string& out, symbol objectID, const std::vector<slot>& slots);
    static void appendRule(std::string& out, symbol ruleName, const rule_body& body);
    static void appendMatch(std::string& out, symbol objectID, symbol domain, symbol tag, symbol ruleName,
                            double weightedRelevanceFactor);

    // UTF-8 to UTF-16LE.
    static void appendUtf16le(std::string& out, std::string_view utf8);

private:
    byteSink sink_;
};

} // namespace orlun
