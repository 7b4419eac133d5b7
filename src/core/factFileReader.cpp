#include "factFileReader.h"

#include <span>
#include <vector>

#include "decodedText.h"
#include "memoryBytes.h"
#include "termLexer.h"

namespace orlun {

namespace {

// Names and values repeat through a file: a small direct-mapped cache in front
// of the symbol table saves most of its lookups. Each entry keeps the text
// where it was last seen, most often a little way back in the file and so
// still at hand, rather than the symbol's own copy. The misses of a record go
// to the table together, so that their lookups overlap. Every text handed in
// must last as long as the cache.
class symbolCache {
public:
    void resolve(std::span<const std::string_view> texts, std::vector<symbol>& out)
    {
        out.resize(texts.size());
        missTexts_.clear();
        missHashes_.clear();
        missAt_.clear();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::size_t hash = symbol::hashOf(texts[i]);
            held& h = slotOf(hash);
            if (h.hash == hash && h.seen == texts[i]) {
                out[i] = h.s;
                h.seen = texts[i];
            } else {
                missTexts_.push_back(texts[i]);
                missHashes_.push_back(hash);
                missAt_.push_back(i);
            }
        }
        if (missAt_.empty())
            return;
        missSymbols_.resize(missAt_.size());
        symbol::make(missTexts_, missHashes_, missSymbols_);
        for (std::size_t k = 0; k < missAt_.size(); ++k) {
            out[missAt_[k]] = missSymbols_[k];
            slotOf(missHashes_[k]) = {missHashes_[k], missTexts_[k], missSymbols_[k]};
        }
    }

private:
    static constexpr std::size_t size = 4096;

    struct held {
        std::size_t hash;
        std::string_view seen;
        symbol s;
    };

    held& slotOf(std::size_t hash) { return slots_[(hash ^ (hash >> 29)) & (size - 1)]; }

    // The empty text fills the unused slots: a valid entry, copied rather than
    // looked up 4096 times.
    std::vector<held> slots_ = std::vector<held>(size, held{symbol::hashOf({}), {}, symbol()});
    std::vector<std::string_view> missTexts_;
    std::vector<std::size_t> missHashes_;
    std::vector<std::size_t> missAt_;
    std::vector<symbol> missSymbols_;
};

// Reads a record's fields first, with its texts as indexes into texts_, and
// makes its symbols once the record is complete.
class recordParser {
public:
    recordParser(decodedText& text, const std::string& fileName) : lex_(text, fileName) {}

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
    struct pendingFact {
        std::size_t name, value;
    };
    struct pendingSlot {
        pendingFact f;
        double cf;
        slot_type type;
    };
    struct pendingCondition {
        pendingFact f;
        double threshold, weight;
    };

    void record(factFileContent& content)
    {
        texts_.clear();
        switch (lex_.oneOf({"frame", "rule", "match"})) {
        case 0: {
            lex_.expect('(');
            const std::size_t objectID = text();
            lex_.expect(',');
            slots();
            lex_.expect(')');
            resolve();
            std::vector<slot> made;
            made.reserve(slots_.size());
            for (const pendingSlot& s : slots_)
                made.emplace_back(factOf(s.f), s.cf, s.type);
            content.frames.emplace_back(symbols_[objectID], std::move(made));
            return;
        }
        case 1: {
            lex_.expect('(');
            const std::size_t ruleName = text();
            lex_.expect(',');
            body();
            lex_.expect(')');
            resolve();
            std::vector<condition> conditions;
            conditions.reserve(conditions_.size());
            for (const pendingCondition& c : conditions_)
                conditions.emplace_back(factOf(c.f), c.threshold, c.weight);
            content.rules.emplace_back(symbols_[ruleName],
                                       rule_body(symbols_[domain_], symbols_[tag_], std::move(description_),
                                                 std::move(conditions), relevance_, mode_));
            return;
        }
        default: {
            lex_.expect('(');
            std::size_t at[4];
            for (std::size_t i = 0; i < 4; ++i) {
                at[i] = text();
                lex_.expect(',');
            }
            const double factor = lex_.real();
            lex_.expect(')');
            resolve();
            content.matches.push_back({symbols_[at[0]], symbols_[at[1]], symbols_[at[2]], symbols_[at[3]], factor});
        }
        }
    }

    // The index of the next quoted text among the record's texts.
    std::size_t text()
    {
        std::string_view t = lex_.quoted();
        if (lex_.quotedWasCopied())
            t = symbol(t).view(); // the lexer's copy lasts only until its next text; a symbol's, for ever
        texts_.push_back(t);
        return texts_.size() - 1;
    }

    void resolve() { cache_.resolve(texts_, symbols_); }

    fact factOf(pendingFact f) const { return fact(symbols_[f.name], symbols_[f.value]); }

    pendingFact factTerm()
    {
        lex_.keyword("f");
        lex_.expect('(');
        const std::size_t name = text();
        lex_.expect(',');
        const std::size_t value = text();
        lex_.expect(')');
        return {name, value};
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

    void slots()
    {
        slots_.clear();
        list([&] {
            lex_.keyword("s");
            lex_.expect('(');
            const pendingFact f = factTerm();
            lex_.expect(',');
            const double cf = lex_.real();
            lex_.expect(',');
            const auto type = static_cast<slot_type>(lex_.oneOf({"native", "derived"}));
            lex_.expect(')');
            slots_.push_back({f, cf, type});
        });
    }

    void body()
    {
        lex_.keyword("rb");
        lex_.expect('(');
        domain_ = text();
        lex_.expect(',');
        tag_ = text();
        lex_.expect(',');
        description_ = lex_.quoted();
        lex_.expect(',');
        conditions_.clear();
        list([&] {
            lex_.keyword("c");
            lex_.expect('(');
            const pendingFact f = factTerm();
            lex_.expect(',');
            const double threshold = lex_.real();
            lex_.expect(',');
            const double weight = lex_.real();
            lex_.expect(')');
            conditions_.push_back({f, threshold, weight});
        });
        lex_.expect(',');
        relevance_ = lex_.real();
        lex_.expect(',');
        mode_ = static_cast<mode_type>(lex_.oneOf({"and_mode", "or_mode"}));
        lex_.expect(')');
    }

    termLexer lex_;
    symbolCache cache_;
    std::vector<std::string_view> texts_;
    std::vector<symbol> symbols_;
    std::vector<pendingSlot> slots_;
    std::vector<pendingCondition> conditions_;
    std::size_t domain_ = 0, tag_ = 0;
    std::string description_;
    double relevance_ = 0;
    mode_type mode_ = mode_type::and_mode;
};

} // namespace

factFileContent factFileReader::read(byteSource& bytes, const std::string& fileName)
{
    decodedText text(bytes, fileName);
    return recordParser(text, fileName).all();
}

factFileContent factFileReader::read(std::string_view bytes, const std::string& fileName)
{
    memoryBytes source(bytes);
    return read(source, fileName);
}

} // namespace orlun
