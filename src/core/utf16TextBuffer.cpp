#include "utf16TextBuffer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textDecoder.h"
#include "textForm.h"

namespace orlun {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

inline char* putUnit(char* out, char16_t unit)
{
    out[0] = static_cast<char>(unit & 0xFF);
    out[1] = static_cast<char>(unit >> 8);
    return out + 2;
}

inline char* putAscii(char* out, const char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out = putUnit(out, static_cast<unsigned char>(text[i]));
    return out;
}

// One character from the sequence at s[i] (not ASCII); i moves past it. A
// byte that starts no valid sequence becomes U+FFFD on its own.
inline char* putSequence(char* out, const unsigned char* s, std::size_t& i, std::size_t n)
{
    const unsigned char c = s[i];
    if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
        out = putUnit(out, static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F)));
        i += 2;
        return out;
    }
    const std::string_view rest(reinterpret_cast<const char*>(s + i), n - i < 4 ? n - i : 4);
    if (textDecoder::invalidUtf8(rest) == 0) {
        ++i;
        return putUnit(out, 0xFFFD);
    }
    const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (s[i + k] & 0x3F);
    i += length;
    if (cp < 0x10000)
        return putUnit(out, static_cast<char16_t>(cp));
    cp -= 0x10000;
    out = putUnit(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
    return putUnit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

#if defined(__SSE2__)
inline __m128i load16(const unsigned char* s) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)); }

inline std::uint64_t load8(const unsigned char* s)
{
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    return word;
}

inline std::uint64_t load4(const unsigned char* s)
{
    std::uint32_t word;
    std::memcpy(&word, s, 4);
    return word;
}

// The first n (< 16) bytes at s, the rest zero, without reading past them:
// two overlapping loads, the second shifted down onto the first's end. Put
// together in registers, since a copy through memory would stall the load.
inline __m128i loadTail(const unsigned char* s, std::size_t n)
{
    std::uint64_t low = 0, high = 0;
    if (n >= 8) {
        low = load8(s);
        high = n > 8 ? load8(s + n - 8) >> (8 * (16 - n)) : 0;
    } else if (n >= 4) {
        low = load4(s) | ((load4(s + n - 4) >> (8 * (8 - n))) << 32);
    } else {
        for (std::size_t k = 0; k < n; ++k)
            low |= std::uint64_t{s[k]} << (8 * k);
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

inline void widen16(char* out, __m128i block)
{
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(block, zero));
}

// One bit per byte that a quoted text cannot carry as it is: below 0x20 or
// from 0x80 (both below 0x20 when compared signed), '"' and '\\'.
inline unsigned notPlain(__m128i block)
{
    const __m128i special = _mm_or_si128(_mm_cmplt_epi8(block, _mm_set1_epi8(0x20)),
                                         _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                                      _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(special));
}
#endif

} // namespace

// The last text of a real, by its bits: typed certainty factors repeat.
struct utf16TextBuffer::cachedReal {
    std::uint64_t bits = 0;
    std::uint32_t size = 0; // bytes of text; 0 for an empty entry
    char text[2 * textForm::realMaxLength];
};

namespace {
constexpr unsigned cachedRealBits = 10;
}

utf16TextBuffer::utf16TextBuffer(byteSink sink, std::size_t chunkSize)
    : sink_(std::move(sink)), chunkSize_(chunkSize), capacity_(2 * chunkSize),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)), end_(buffer_.get()),
      reals_(std::make_unique<cachedReal[]>(std::size_t{1} << cachedRealBits))
{
}

utf16TextBuffer::~utf16TextBuffer() = default;

char* utf16TextBuffer::roomAfterFlush(std::size_t n)
{
    flush();
    if (capacity_ < n) {
        capacity_ = n;
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
        end_ = buffer_.get();
    }
    return end_;
}

void utf16TextBuffer::flush()
{
    if (end_ != buffer_.get())
        sink_(std::string_view(buffer_.get(), static_cast<std::size_t>(end_ - buffer_.get())));
    end_ = buffer_.get();
}

void utf16TextBuffer::raw(std::string_view bytes)
{
    char* o = room(bytes.size());
    end_ = std::copy(bytes.begin(), bytes.end(), o);
}

void utf16TextBuffer::quoted(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Every byte at most six characters ("\u001F"), and slack for one whole block widened.
    char* o = room(2 * (2 + 6 * n) + 32);
    o = putUnit(o, '"');
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // The plain bytes up to the next one that needs more, 16 at a time; a
        // short tail goes through a copy, so as not to read past the text.
        const std::size_t left = n - i;
        __m128i block;
        unsigned special;
        if (left >= 16) {
            block = load16(s + i);
            special = notPlain(block);
        } else {
            block = loadTail(s + i, left);
            special = notPlain(block) & ((1u << left) - 1);
        }
        const std::size_t plain = special ? static_cast<std::size_t>(std::countr_zero(special)) : std::min(left, std::size_t{16});
        widen16(o, block); // the slack covers the bytes past the plain ones
        o += 2 * plain;
        i += plain;
        if (!special)
            continue;
#endif
        const unsigned char c = s[i];
        if (c >= 0x80) {
            o = putSequence(o, s, i, n);
            continue;
        }
        ++i;
        if (c >= 0x20 && c != '"' && c != '\\') {
            o = putUnit(o, c);
            continue;
        }
        o = putUnit(o, '\\');
        switch (c) {
        case '\\': o = putUnit(o, '\\'); break;
        case '"': o = putUnit(o, '"'); break;
        case '\n': o = putUnit(o, 'n'); break;
        case '\r': o = putUnit(o, 'r'); break;
        case '\t': o = putUnit(o, 't'); break;
        default: {
            const char escape[] = {'u', '0', '0', hexDigits[c >> 4], hexDigits[c & 0xF]};
            o = putAscii(o, escape, sizeof escape);
        }
        }
    }
    end_ = putUnit(o, '"');
}

void utf16TextBuffer::real(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    cachedReal& entry = reals_[(bits * 0x9E3779B97F4A7C15ull) >> (64 - cachedRealBits)];
    if (entry.size == 0 || entry.bits != bits) {
        char text[textForm::realMaxLength];
        const char* textEnd = textForm::putRealExact(text, value);
        entry.bits = bits;
        entry.size = static_cast<std::uint32_t>(putAscii(entry.text, text, static_cast<std::size_t>(textEnd - text)) -
                                                entry.text);
    }
    char* o = room(sizeof entry.text);
    std::memcpy(o, entry.text, sizeof entry.text);
    end_ = o + entry.size;
}

char* utf16TextBuffer::putUtf16le(char* out, std::string_view utf8)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (n - i >= 16) {
            const __m128i block = load16(s + i);
            if (_mm_movemask_epi8(block) == 0) {
                widen16(out, block);
                out += 32;
                i += 16;
                continue;
            }
        }
#endif
        if (s[i] < 0x80)
            out = putUnit(out, s[i++]);
        else
            out = putSequence(out, s, i, n);
    }
    return out;
}

} // namespace orlun
