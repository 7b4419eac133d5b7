#pragma once
// The one place where values become text: reals, quoted texts and facts, as the
// log lines, the fact file and the real-number fields show them.

#include <cstddef>
#include <string>
#include <string_view>

#include "shared_domain.h"

namespace orlun {

class textForm {
public:
    // The shortest decimal text that reads back to the same double, with ".0"
    // added to whole numbers; "nan", "inf" and "-inf" for the others.
    static void appendReal(std::string& out, double value);
    static std::string real(double value);

    // As appendReal, but a NaN keeps its sign and payload, so that the text reads
    // back to the same bits: "nan" is the default quiet NaN 0x7FF8000000000000,
    // "-nan" the same with the sign set, "nan(0x1)" or "-nan(0x8000000000001)"
    // carry the 52 payload bits of any other NaN.
    static void appendRealExact(std::string& out, double value);

    // The same texts written to out, which has room for realMaxLength chars;
    // the end of the text is returned.
    static constexpr std::size_t realMaxLength = 32;
    static char* putReal(char* out, double value);
    static char* putRealExact(char* out, double value);

    // Double quotes with \\ \" \n \r \t and \uXXXX for other characters below U+0020.
    static void appendQuoted(std::string& out, std::string_view text);
    static std::string quoted(std::string_view text);

    // f("Name","Value")
    static void appendFact(std::string& out, const fact& f);
    static std::string factText(const fact& f);
};

} // namespace orlun
