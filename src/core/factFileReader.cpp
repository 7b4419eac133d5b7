#include "factFileReader.h"

#include "readError.h"
#include "termLexer.h"
#include "textDecoder.h"

namespace orlun {

namespace {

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

    symbol text() { return symbol(lex_.quoted()); }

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
    std::vector<slot> slots_;
};

} // namespace

factFileContent factFileReader::read(std::string_view bytes, const std::string& fileName)
{
    std::string storage;
    return parse(textDecoder::decode(bytes, storage, fileName), fileName);
}

factFileContent factFileReader::parse(std::string_view text, const std::string& fileName)
{
    return recordParser(text, fileName).all();
}

} // namespace orlun
