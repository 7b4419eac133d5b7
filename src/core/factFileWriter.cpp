/*
 * Turns a knowledge base's frames, rules and matches into fact-file record text. Each put function
 * is a template over any text sink offering ascii, quoted and real, so one record layout serves
 * two outputs: utf8Text appends UTF-8 to a string for the append functions, while write streams
 * through a utf16TextBuffer into the sink. write puts the byte order mark first, then every frame,
 * rule and match record, each followed by ".\n", and flushes the buffer last.
 */
#include "factFileWriter.h"

#include "textForm.h"
#include "utf16TextBuffer.h"

namespace orlun {

namespace {

// The records' text, once for both outputs: UTF-8 text for the record
// functions, and the file's bytes straight in UTF-16LE.
struct utf8Text {
    std::string& out;
    template <std::size_t N>
    void ascii(const char (&text)[N]) { out.append(text, N - 1); }
    void quoted(std::string_view text) { textForm::appendQuoted(out, text); }
    void real(double value) { textForm::appendRealExact(out, value); }
};

template <class Text>
void putFact(Text& out, const fact& f)
{
    out.quoted(f.name().view());
    out.ascii(",");
    out.quoted(f.value().view());
}

template <class Text>
void putFrame(Text& out, symbol objectID, const std::vector<slot>& slots)
{
    out.ascii("frame(");
    out.quoted(objectID.view());
    out.ascii(",[");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const slot& s = slots[i];
        // The separating comma is folded into the same literal for every slot but the first, so
        // three slots read s(...),s(...),s(...) with no trailing comma.
        if (i)
            out.ascii(",s(f(");
        else
            out.ascii("s(f(");
        putFact(out, s.getFact());
        out.ascii("),");
        out.real(s.cf());
        // Any type other than native is written as derived, the two keywords the reader accepts.
        if (s.type() == slot_type::native)
            out.ascii(",native)");
        else
            out.ascii(",derived)");
    }
    out.ascii("])");
}

template <class Text>
void putRule(Text& out, symbol ruleName, const rule_body& body)
{
    out.ascii("rule(");
    out.quoted(ruleName.view());
    out.ascii(",rb(");
    out.quoted(body.domain().view());
    out.ascii(",");
    out.quoted(body.tag().view());
    out.ascii(",");
    out.quoted(body.description());
    out.ascii(",[");
    const auto& conditions = body.conditions();
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const condition& c = conditions[i];
        if (i)
            out.ascii(",c(f(");
        else
            out.ascii("c(f(");
        putFact(out, c.getFact());
        out.ascii("),");
        out.real(c.threshold());
        out.ascii(",");
        out.real(c.weight());
        out.ascii(")");
    }
    out.ascii("],");
    out.real(body.relevance());
    // Likewise, any mode other than and_mode is written as or_mode.
    if (body.mode() == mode_type::and_mode)
        out.ascii(",and_mode))");
    else
        out.ascii(",or_mode))");
}

template <class Text>
void putMatch(Text& out, symbol objectID, symbol domain, symbol tag, symbol ruleName, double weightedRelevanceFactor)
{
    out.ascii("match(");
    out.quoted(objectID.view());
    out.ascii(",");
    out.quoted(domain.view());
    out.ascii(",");
    out.quoted(tag.view());
    out.ascii(",");
    out.quoted(ruleName.view());
    out.ascii(",");
    out.real(weightedRelevanceFactor);
    out.ascii(")");
}

} // namespace

factFileWriter::factFileWriter(byteSink sink) : sink_(std::move(sink)) {}

void factFileWriter::write(const data_accessLayer& kb)
{
    utf16TextBuffer out(sink_);
    // The mark goes in raw, not converted, so it stands before every record.
    out.raw("\xFF\xFE");
    kb.loop_frame([&](symbol objectID, const std::vector<slot>& slots) {
        putFrame(out, objectID, slots);
        out.ascii(".\n");
        return true;
    });
    kb.loop_rule([&](symbol ruleName, const rule_body& body) {
        putRule(out, ruleName, body);
        out.ascii(".\n");
        return true;
    });
    kb.loop_match([&](symbol objectID, symbol domain, symbol tag, symbol ruleName, double factor) {
        putMatch(out, objectID, domain, tag, ruleName, factor);
        out.ascii(".\n");
        return true;
    });
    out.flush();
}

void factFileWriter::appendFrame(std::string& out, symbol objectID, const std::vector<slot>& slots)
{
    utf8Text text{out};
    putFrame(text, objectID, slots);
}

void factFileWriter::appendRule(std::string& out, symbol ruleName, const rule_body& body)
{
    utf8Text text{out};
    putRule(text, ruleName, body);
}

void factFileWriter::appendMatch(std::string& out, symbol objectID, symbol domain, symbol tag, symbol ruleName,
                                 double weightedRelevanceFactor)
{
    utf8Text text{out};
    putMatch(text, objectID, domain, tag, ruleName, weightedRelevanceFactor);
}

void factFileWriter::appendUtf16le(std::string& out, std::string_view utf8)
{
    const std::size_t before = out.size();
    // The second resize trims to where putUtf16le stopped; for "é", two UTF-8 bytes reserve four
    // bytes, and the single unit written keeps two.
    out.resize(before + 2 * utf8.size()); // never more units than bytes
    char* end = utf16TextBuffer::putUtf16le(out.data() + before, utf8);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

} // namespace orlun
