#include "factFileWriter.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textDecoder.h"
#include "textForm.h"

namespace orlun {

namespace {

// Converted and handed on in chunks of about this size.
constexpr std::size_t chunkSize = 1 << 20;

void appendQuoted(std::string& out, symbol s) { textForm::appendQuoted(out, s.view()); }

void putUnit(char*& out, char16_t unit)
{
    *out++ = static_cast<char>(unit & 0xFF);
    *out++ = static_cast<char>(unit >> 8);
}

} // namespace

factFileWriter::factFileWriter(byteSink sink) : sink_(std::move(sink)) {}

void factFileWriter::write(const data_accessLayer& kb)
{
    bytes_ = "\xFF\xFE";
    kb.loop_frame([&](symbol objectID, const std::vector<slot>& slots) {
        appendFrame(text_, objectID, slots);
        endRecord();
        return true;
    });
    kb.loop_rule([&](symbol ruleName, const rule_body& body) {
        appendRule(text_, ruleName, body);
        endRecord();
        return true;
    });
    kb.loop_match([&](symbol objectID, symbol domain, symbol tag, symbol ruleName, double factor) {
        appendMatch(text_, objectID, domain, tag, ruleName, factor);
        endRecord();
        return true;
    });
    flush();
}

void factFileWriter::appendFrame(std::string& out, symbol objectID, const std::vector<slot>& slots)
{
    out += "frame(";
    appendQuoted(out, objectID);
    out += ",[";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const slot& s = slots[i];
        out += i ? ",s(" : "s(";
        textForm::appendFact(out, s.getFact());
        out += ',';
        textForm::appendRealExact(out, s.cf());
        out += s.type() == slot_type::native ? ",native)" : ",derived)";
    }
    out += "])";
}

void factFileWriter::appendRule(std::string& out, symbol ruleName, const rule_body& body)
{
    out += "rule(";
    appendQuoted(out, ruleName);
    out += ",rb(";
    appendQuoted(out, body.domain());
    out += ',';
    appendQuoted(out, body.tag());
    out += ',';
    textForm::appendQuoted(out, body.description());
    out += ",[";
    const auto& conditions = body.conditions();
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const condition& c = conditions[i];
        out += i ? ",c(" : "c(";
        textForm::appendFact(out, c.getFact());
        out += ',';
        textForm::appendRealExact(out, c.threshold());
        out += ',';
        textForm::appendRealExact(out, c.weight());
        out += ')';
    }
    out += "],";
    textForm::appendRealExact(out, body.relevance());
    out += body.mode() == mode_type::and_mode ? ",and_mode))" : ",or_mode))";
}

void factFileWriter::appendMatch(std::string& out, symbol objectID, symbol domain, symbol tag, symbol ruleName,
                                 double weightedRelevanceFactor)
{
    out += "match(";
    appendQuoted(out, objectID);
    out += ',';
    appendQuoted(out, domain);
    out += ',';
    appendQuoted(out, tag);
    out += ',';
    appendQuoted(out, ruleName);
    out += ',';
    textForm::appendRealExact(out, weightedRelevanceFactor);
    out += ')';
}

void factFileWriter::endRecord()
{
    text_ += ".\n";
    if (text_.size() >= chunkSize)
        flush();
}

void factFileWriter::flush()
{
    appendUtf16le(bytes_, text_);
    text_.clear();
    if (!bytes_.empty())
        sink_(bytes_);
    bytes_.clear();
}

void factFileWriter::appendUtf16le(std::string& out, std::string_view utf8)
{
    const std::size_t before = out.size();
    out.resize(before + 2 * utf8.size()); // never more units than bytes
    char* o = out.data() + before;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Runs of ASCII, which is nearly all of a fact file, 16 bytes at a time.
        if (i + 16 <= n) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(block) == 0) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(block, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi8(block, zero));
                o += 32;
                i += 16;
                continue;
            }
        }
#endif
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 8; ++k) {
                    o[2 * k] = static_cast<char>(s[i + k]);
                    o[2 * k + 1] = 0;
                }
                o += 16;
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            putUnit(o, c);
            ++i;
            continue;
        }
        const std::size_t bad = textDecoder::invalidUtf8(utf8.substr(i, 4));
        const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (bad == 0 || (bad != std::string_view::npos && bad < length) || i + length > n) {
            putUnit(o, 0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        i += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            putUnit(o, static_cast<char16_t>(0xD800 + (cp >> 10)));
            putUnit(o, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            putUnit(o, static_cast<char16_t>(cp));
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

} // namespace orlun
