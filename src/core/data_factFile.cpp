#include "data_factFile.h"

#include <algorithm>

#include "file.h"
#include "stdioStream.h"

namespace orlun {

data_factFile::data_factFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::shared_ptr<data_accessLayer> data_factFile::create(std::string fileName)
{
    return std::make_shared<data_factFile>(std::move(fileName));
}

void data_factFile::openDatabase()
{
    file::consult(fileName_, *this);
    stdio::writef("Consulting %\n", fileName_);
}

void data_factFile::appendDatabase(const std::string& fileName)
{
    file::consult(fileName, *this);
    stdio::writef("Consulting %\n", fileName);
}

void data_factFile::save()
{
    file::save(fileName_, *this);
}

void data_factFile::saveAs(const std::string& fileName)
{
    fileName_ = fileName;
    save();
}

void data_factFile::append_frame(symbol objectID, std::vector<slot> slots)
{
    frames_.pushBack(objectID, std::move(slots));
}

void data_factFile::insert_frame(symbol objectID, std::vector<slot> slots)
{
    frames_.pushFront(objectID, std::move(slots));
}

void data_factFile::get_frame(symbol objectID, const slotsVisitor& visit) const
{
    for (const auto& slots : frames_.snapshotOfKey(objectID))
        if (!visit(*slots))
            return;
}

bool data_factFile::add_derived_fact(symbol objectID, const slot& s)
{
    auto* frame = frames_.firstWithKey(objectID);
    if (!frame)
        return false;
    const auto& held = *frame->data;
    std::vector<slot> slots;
    slots.reserve(held.size() + 1);
    slots.push_back(s);
    bool replaced = false;
    for (const auto& h : held) {
        if (!replaced && shared_domain::compare_slot(h, s) == compareResult::equal) {
            replaced = true;
            continue;
        }
        slots.push_back(h);
    }
    frames_.erase(frame);
    insert_frame(objectID, std::move(slots));
    return true;
}

void data_factFile::add_rule(symbol ruleName, rule_body body)
{
    rules_.pushBack(ruleName, std::move(body));
}

void data_factFile::get_rule(symbol ruleName, const bodyVisitor& visit) const
{
    for (const auto& body : rules_.snapshotOfKey(ruleName))
        if (!visit(*body))
            return;
}

bool data_factFile::delete_frame(symbol objectID)
{
    auto* frame = frames_.firstWithKey(objectID);
    if (!frame)
        return false;
    frames_.erase(frame);
    return true;
}

void data_factFile::delete_matches()
{
    matches_.clear();
}

bool data_factFile::delete_rule(symbol ruleName)
{
    auto* rule = rules_.firstWithKey(ruleName);
    if (!rule)
        return false;
    rules_.erase(rule);
    return true;
}

void data_factFile::loop_frame(const frameVisitor& visit) const
{
    for (const auto& [objectID, slots] : frames_.snapshot())
        if (!visit(objectID, *slots))
            return;
}

void data_factFile::loop_match(const matchVisitor& visit) const
{
    const std::size_t present = matches_.size();
    for (std::size_t i = 0; i < present && i < matches_.size(); ++i) {
        const matchRecord m = matches_[i];
        if (!visit(m.objectID, m.domain, m.tag, m.ruleName, m.weightedRelevanceFactor))
            return;
    }
}

void data_factFile::loop_rule(const ruleVisitor& visit) const
{
    for (const auto& [ruleName, body] : rules_.snapshot())
        if (!visit(ruleName, *body))
            return;
}

void data_factFile::loop_rule(const ruleFieldsVisitor& visit) const
{
    for (const auto& [ruleName, body] : rules_.snapshot())
        if (!visit(ruleName, body->domain(), body->tag(), body->description(), body->conditions(),
                   body->relevance(), body->mode()))
            return;
}

void data_factFile::add_match(symbol objectID, symbol domain, symbol tag, symbol ruleName,
                              double weightedRelevanceFactor)
{
    matches_.push_back({objectID, domain, tag, ruleName, weightedRelevanceFactor});
}

void data_factFile::delete_derived_facts()
{
    // Collect first: the frames moved to the front must not be visited again.
    std::vector<keyedSequence<std::vector<slot>>::node*> present;
    present.reserve(frames_.size());
    for (auto* n = frames_.first(); n; n = n->next)
        present.push_back(n);
    for (auto* frame : present) {
        const auto& held = *frame->data;
        if (std::ranges::all_of(held, shared_domain::filter_native_slot))
            continue;
        std::vector<slot> native;
        std::ranges::copy_if(held, std::back_inserter(native), shared_domain::filter_native_slot);
        symbol objectID = frame->key;
        frames_.erase(frame);
        insert_frame(objectID, std::move(native));
    }
}

} // namespace orlun
