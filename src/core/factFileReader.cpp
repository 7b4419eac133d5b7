#include "factFileReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "readError.h"
#include "termLexer.h"
#include "textDecoder.h"

namespace orlun {

namespace {

// Names and values repeat through a file: a small direct-mapped cache in front
// of the symbol table saves most of its lookups.
class symbolCache {
public:
    symbol get(std::string_view text)
    {
        symbol& held = slots_[hashOf(text) & (size - 1)];
        if (held.view() != text)
            held = symbol(text);
        return held;
    }

private:
    static constexpr std::size_t size = 4096;

    static std::uint64_t hashOf(std::string_view text)
    {
        std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
        if (text.size() >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, text.data(), 8);
            std::memcpy(&tail, text.data() + text.size() - 8, 8);
            h ^= head * 0xFF51AFD7ED558CCDull;
            h ^= (tail ^ (tail >> 31)) * 0xC4CEB9FE1A85EC53ull;
        } else {
            for (unsigned char c : text)
                h = (h ^ c) * 0x100000001B3ull;
        }
        return h ^ (h >> 32) ^ (h >> 17);
    }

    // The empty text fills the unused slots: a valid entry, copied rather than
    // looked up 4096 times.
    std::vector<symbol> slots_ = std::vector<symbol>(size, symbol());
};

class recordParser {
public:
    recordParser(std::string_view text, const std::string& fileName) : lex_(text, fileName) {}

    factFileContent all()
    {
        factFileContent content;
        while (!lex_.atEnd()) {
            record(content);
            lex_.expect('.');
        }
        return content;
    }

private:
    void record(factFileContent& content)
    {
        switch (lex_.oneOf({"frame", "rule", "match"})) {
        case 0: {
            lex_.expect('(');
            const symbol objectID = text();
            lex_.expect(',');
            content.frames.emplace_back(objectID, slots());
            break;
        }
        case 1: {
            lex_.expect('(');
            const symbol ruleName = text();
            lex_.expect(',');
            content.rules.emplace_back(ruleName, body());
            break;
        }
        default: {
            lex_.expect('(');
            matchRecord m;
            m.objectID = text();
            lex_.expect(',');
            m.domain = text();
            lex_.expect(',');
            m.tag = text();
            lex_.expect(',');
            m.ruleName = text();
            lex_.expect(',');
            m.weightedRelevanceFactor = lex_.real();
            content.matches.push_back(m);
        }
        }
        lex_.expect(')');
    }

    symbol text() { return symbols_.get(lex_.quoted()); }

    fact factTerm()
    {
        lex_.keyword("f");
        lex_.expect('(');
        const symbol name = text();
        lex_.expect(',');
        const symbol value = text();
        lex_.expect(')');
        return fact(name, value);
    }

    // [] or [E, E, ...]
    template <class Element>
    void list(Element element)
    {
        lex_.expect('[');
        if (lex_.peek() == ']') {
            lex_.expect(']');
            return;
        }
        for (;;) {
            element();
            if (lex_.peek() == ']') {
                lex_.expect(']');
                return;
            }
            lex_.expect(',');
        }
    }

    std::vector<slot> slots()
    {
        slots_.clear();
        list([&] {
            lex_.keyword("s");
            lex_.expect('(');
            const fact f = factTerm();
            lex_.expect(',');
            const double cf = lex_.real();
            lex_.expect(',');
            const auto type = static_cast<slot_type>(lex_.oneOf({"native", "derived"}));
            lex_.expect(')');
            slots_.emplace_back(f, cf, type);
        });
        return {slots_.begin(), slots_.end()};
    }

    rule_body body()
    {
        lex_.keyword("rb");
        lex_.expect('(');
        const symbol domain = text();
        lex_.expect(',');
        const symbol tag = text();
        lex_.expect(',');
        std::string description(lex_.quoted());
        lex_.expect(',');
        std::vector<condition> conditions;
        list([&] {
            lex_.keyword("c");
            lex_.expect('(');
            const fact f = factTerm();
            lex_.expect(',');
            const double threshold = lex_.real();
            lex_.expect(',');
            const double weight = lex_.real();
            lex_.expect(')');
            conditions.emplace_back(f, threshold, weight);
        });
        lex_.expect(',');
        const double relevance = lex_.real();
        lex_.expect(',');
        const auto mode = static_cast<mode_type>(lex_.oneOf({"and_mode", "or_mode"}));
        lex_.expect(')');
        return rule_body(domain, tag, std::move(description), std::move(conditions), relevance, mode);
    }

    termLexer lex_;
    symbolCache symbols_;
    std::vector<slot> slots_;
};

} // namespace

factFileContent factFileReader::read(std::string_view bytes, const std::string& fileName)
{
    const auto encoding = textDecoder::detect(bytes);
    const std::string_view text = bytes.substr(textDecoder::markSize(encoding));
    switch (encoding) {
    case textDecoder::encoding::utf16le: {
        // Read as the UTF-8 it turns into: the characters, and so the line and
        // column of any fault, stay the same.
        const auto utf8 = std::make_unique_for_overwrite<char[]>(text.size() / 2 * 3);
        const auto [written, invalidAt] = textDecoder::utf16leToUtf8(text, utf8.get());
        const std::string_view converted(utf8.get(), written);
        if (invalidAt != std::string_view::npos)
            throw termLexer::errorAt(converted, converted.data() + written, readError::invalidTerm, fileName,
                                     "unpaired UTF-16 surrogate");
        if (text.size() % 2)
            throw termLexer::errorAt(converted, converted.data() + written, readError::unexpectedEnd, fileName,
                                     "the last UTF-16 code unit lacks a byte");
        return recordParser(converted, fileName).all();
    }
    case textDecoder::encoding::utf8:
        return parse(text, fileName);
    case textDecoder::encoding::windows1252:
        break;
    }
    return recordParser(textDecoder::windows1252(text), fileName).all();
}

factFileContent factFileReader::parse(std::string_view text, const std::string& fileName)
{
    const std::size_t bad = textDecoder::invalidUtf8(text);
    if (bad != std::string_view::npos)
        throw termLexer::errorAt(text, text.data() + bad, readError::invalidTerm, fileName, "invalid UTF-8");
    return recordParser(text, fileName).all();
}

} // namespace orlun
