#pragma once
// The value types that the knowledge base, the engine and the editors exchange,
// and the two slot helpers of the store. All are immutable values.

#include <string>
#include <utility>
#include <vector>

#include "symbol.h"

namespace orlun {

enum class slot_type { native, derived };
enum class mode_type { and_mode, or_mode };
enum class compareResult { less, equal, greater };

class fact {
public:
    fact() = default;
    fact(symbol name, symbol value) : name_(name), value_(value) {}

    symbol name() const { return name_; }
    symbol value() const { return value_; }

    friend bool operator==(const fact&, const fact&) = default;

private:
    symbol name_;
    symbol value_;
};

class slot {
public:
    slot() = default;
    slot(fact f, double cf, slot_type type) : fact_(f), cf_(cf), type_(type) {}

    const fact& getFact() const { return fact_; }
    symbol name() const { return fact_.name(); }
    symbol value() const { return fact_.value(); }
    double cf() const { return cf_; }
    slot_type type() const { return type_; }

private:
    fact fact_;
    double cf_ = 0.0;
    slot_type type_ = slot_type::native;
};

class condition {
public:
    condition() = default;
    condition(fact f, double threshold, double weight) : fact_(f), threshold_(threshold), weight_(weight) {}

    const fact& getFact() const { return fact_; }
    symbol name() const { return fact_.name(); }
    symbol value() const { return fact_.value(); }
    double threshold() const { return threshold_; }
    double weight() const { return weight_; }

private:
    fact fact_;
    double threshold_ = 0.0;
    double weight_ = 0.0;
};

class rule_body {
public:
    rule_body() = default;
    rule_body(symbol domain, symbol tag, std::string description, std::vector<condition> conditions,
              double relevance, mode_type mode)
        : domain_(domain), tag_(tag), description_(std::move(description)), conditions_(std::move(conditions)),
          relevance_(relevance), mode_(mode) {}

    symbol domain() const { return domain_; }
    symbol tag() const { return tag_; }
    const std::string& description() const { return description_; }
    const std::vector<condition>& conditions() const { return conditions_; }
    double relevance() const { return relevance_; }
    mode_type mode() const { return mode_; }

private:
    symbol domain_;
    symbol tag_;
    std::string description_;
    std::vector<condition> conditions_;
    double relevance_ = 0.0;
    mode_type mode_ = mode_type::and_mode;
};

// Exact equality of every field, bit for bit on the reals (NaN equals NaN, -0.0 differs from 0.0).
bool sameBits(double a, double b);
bool identical(const slot& a, const slot& b);
bool identical(const condition& a, const condition& b);
bool identical(const rule_body& a, const rule_body& b);

class shared_domain {
public:
    static constexpr const char* nativeExistsMessage =
        "Native fact already exists. Cannot create derived fact of same name and value.";

    // equal when name, value and kind agree; greater when name or value differ;
    // raises when only the kind differs.
    static compareResult compare_slot(const slot& first, const slot& second);
    static bool filter_native_slot(const slot& s);
};

} // namespace orlun
