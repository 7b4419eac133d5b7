#pragma once
// The interface through which the file commands, the editors, the tagging dialog
// and the engine read and change the knowledge base. Enumerators call the
// visitor once per result in storage order; a visitor returns false to stop.

#include <optional>
#include <string>
#include <vector>

#include "functionRef.h"
#include "shared_domain.h"

namespace orlun {

class data_accessLayer {
public:
    using frameVisitor = functionRef<bool(symbol objectID, const std::vector<slot>& slots)>;
    using slotsVisitor = functionRef<bool(const std::vector<slot>& slots)>;
    using ruleVisitor = functionRef<bool(symbol ruleName, const rule_body& body)>;
    using ruleFieldsVisitor =
        functionRef<bool(symbol ruleName, symbol domain, symbol tag, const std::string& description,
                           const std::vector<condition>& conditions, double relevance, mode_type mode)>;
    using bodyVisitor = functionRef<bool(const rule_body& body)>;
    using matchVisitor = functionRef<bool(symbol objectID, symbol domain, symbol tag, symbol ruleName,
                                            double weightedRelevanceFactor)>;

    virtual ~data_accessLayer() = default;

    virtual void openDatabase() = 0;
    virtual void appendDatabase(const std::string& fileName) = 0;
    virtual void append_frame(symbol objectID, std::vector<slot> slots) = 0;
    virtual void insert_frame(symbol objectID, std::vector<slot> slots) = 0;
    virtual void get_frame(symbol objectID, const slotsVisitor& visit) const = 0;
    // false when no frame carries objectID; raises when the object's first slot
    // with the same name and value is of the other kind.
    virtual bool add_derived_fact(symbol objectID, const slot& s) = 0;
    virtual void add_rule(symbol ruleName, rule_body body) = 0;
    virtual void get_rule(symbol ruleName, const bodyVisitor& visit) const = 0;
    virtual bool delete_frame(symbol objectID) = 0;
    virtual void delete_matches() = 0;
    virtual bool delete_rule(symbol ruleName) = 0;
    virtual void loop_frame(const frameVisitor& visit) const = 0;
    virtual void loop_match(const matchVisitor& visit) const = 0;
    virtual void loop_rule(const ruleVisitor& visit) const = 0;
    virtual void loop_rule(const ruleFieldsVisitor& visit) const = 0;
    virtual void add_match(symbol objectID, symbol domain, symbol tag, symbol ruleName,
                           double weightedRelevanceFactor) = 0;
    virtual void delete_derived_facts() = 0;
    virtual void save() = 0;
    virtual void saveAs(const std::string& fileName) = 0;

    // The first result of get_frame and get_rule, for callers that need one.
    std::optional<std::vector<slot>> firstFrame(symbol objectID) const;
    std::optional<rule_body> firstRule(symbol ruleName) const;
};

} // namespace orlun
