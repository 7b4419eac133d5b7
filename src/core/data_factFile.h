#pragma once
// The knowledge base in memory (objects, rules and matches, each in its own
// storage order), bound to the name of the fact file it is read from and saved to.

#include <memory>
#include <string>
#include <vector>

#include "data_accessLayer.h"
#include "factFileContent.h"
#include "keyedSequence.h"
#include "matchSequence.h"

namespace orlun {

class data_factFile final : public data_accessLayer {
public:
    explicit data_factFile(std::string fileName);
    static std::shared_ptr<data_accessLayer> create(std::string fileName);

    const std::string& fileName() const { return fileName_; }

    void openDatabase() override;
    void appendDatabase(const std::string& fileName) override;
    void append_frame(symbol objectID, std::vector<slot> slots) override;
    void insert_frame(symbol objectID, std::vector<slot> slots) override;
    void get_frame(symbol objectID, const slotsVisitor& visit) const override;
    bool add_derived_fact(symbol objectID, const slot& s) override;
    void add_rule(symbol ruleName, rule_body body) override;
    void get_rule(symbol ruleName, const bodyVisitor& visit) const override;
    bool delete_frame(symbol objectID) override;
    void delete_matches() override;
    bool delete_rule(symbol ruleName) override;
    void loop_frame(const frameVisitor& visit) const override;
    void loop_match(const matchVisitor& visit) const override;
    void loop_rule(const ruleVisitor& visit) const override;
    void loop_rule(const ruleFieldsVisitor& visit) const override;
    void add_match(symbol objectID, symbol domain, symbol tag, symbol ruleName,
                   double weightedRelevanceFactor) override;
    void delete_derived_facts() override;
    void save() override;
    void saveAs(const std::string& fileName) override;

    // Adds every record of a file after those held, or, when memory runs out
    // midway, none.
    void appendContent(factFileContent content);

    std::size_t frameCount() const { return frames_.size(); }
    std::size_t ruleCount() const { return rules_.size(); }
    std::size_t matchCount() const { return matches_.size(); }

private:
    std::string fileName_;
    keyedSequence<std::vector<slot>> frames_;
    keyedSequence<rule_body> rules_;
    matchSequence matches_;
};

} // namespace orlun
