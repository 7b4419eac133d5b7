/*
 * Keeps the knowledge base in three ordered sequences and answers the data access layer calls over
 * them. Loading and saving pass the object to file::consult and file::save. Frames and rules are
 * keyed by symbol, and several records may share a key; single-record lookups take the first.
 * insert_frame and the derived-fact methods put the frame they change at the front. appendContent
 * adds a loaded file's records and rolls all of them back if anything raises.
 */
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
    // Logged only after file::consult returns, so a failing read logs nothing.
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
    // The name changes before the save, so a save that raises still leaves the DAL bound to the
    // new name.
    fileName_ = fileName;
    save();
}

void data_factFile::appendContent(factFileContent content)
{
    // These sizes mark where rollback stops. With 5 frames held, if the third new frame raises,
    // frames 6 and 7 are popped and 5 remain.
    const std::size_t frames = frames_.size(), rules = rules_.size(), matches = matches_.size();
    try {
        for (auto& [objectID, slots] : content.frames)
            append_frame(objectID, std::move(slots));
        for (auto& [ruleName, body] : content.rules)
            add_rule(ruleName, std::move(body));
        for (const auto& m : content.matches)
            matches_.pushBack(m);
    } catch (...) {
        // Every addition went to the back, so popping back to the saved sizes removes only this
        // call's records. The exception is then passed on.
        while (frames_.size() > frames)
            frames_.popBack();
        while (rules_.size() > rules)
            rules_.popBack();
        while (matches_.size() > matches)
            matches_.popBack();
        throw;
    }
}

void data_factFile::append_frame(symbol objectID, std::vector<slot> slots)
{
    // Held for long: no spare capacity.
    slots.shrink_to_fit();
    frames_.pushBack(objectID, std::move(slots));
}

void data_factFile::insert_frame(symbol objectID, std::vector<slot> slots)
{
    slots.shrink_to_fit();
    // Put first, this frame comes before earlier frames of the same key for firstWithKey and for
    // the first result of get_frame.
    frames_.pushFront(objectID, std::move(slots));
}

void data_factFile::get_frame(symbol objectID, const slotsVisitor& visit) const
{
    frames_.forEachOfKey(objectID, [&](const auto& frame) { return visit(frame.data); });
}

bool data_factFile::add_derived_fact(symbol objectID, const slot& s)
{
    // Only the first frame carrying objectID is changed.
    auto* frame = frames_.firstWithKey(objectID);
    if (!frame)
        return false;
    // Decide before changing anything: compare_slot may refuse.
    const auto& held = frame->data;
    // replaced is the first held slot that compare_slot calls equal to s, or end. position is its
    // index, or held.size() when there is none.
    auto replaced = std::ranges::find_if(
        held, [&](const slot& h) { return shared_domain::compare_slot(h, s) == compareResult::equal; });
    const auto position = replaced - held.begin();

    if (replaced != held.end()) {
        // In place, the equal slot is overwritten and rotated to the front: slots [a, b, c] with s
        // equal to c become [s, a, b]. When editable gives null, the copy below is used instead.
        if (auto* slots = frames_.editable(frame)) {
            (*slots)[static_cast<std::size_t>(position)] = s;
            std::rotate(slots->begin(), slots->begin() + position, slots->begin() + position + 1);
            frames_.moveToFront(frame, true);
            return true;
        }
    }
    // The copy holds s first, then every other held slot in order, with the equal one dropped. It
    // reserves one extra place only when nothing is replaced.
    std::vector<slot> slots;
    slots.reserve(held.size() + (replaced == held.end() ? 1 : 0));
    slots.push_back(s);
    for (auto h = held.begin(); h != held.end(); ++h)
        if (h != replaced)
            slots.push_back(*h);
    frames_.replaceAtFront(frame, std::move(slots), true);
    return true;
}

void data_factFile::add_rule(symbol ruleName, rule_body body)
{
    rules_.pushBack(ruleName, std::move(body));
}

void data_factFile::get_rule(symbol ruleName, const bodyVisitor& visit) const
{
    rules_.forEachOfKey(ruleName, [&](const auto& rule) { return visit(rule.data); });
}

bool data_factFile::delete_frame(symbol objectID)
{
    auto* frame = frames_.firstWithKey(objectID);
    if (!frame)
        return false;
    // Only the first frame with this key goes. Any later frame with the same key stays and becomes
    // the one lookups find.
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
    // The visitor's answer goes back to forEach, so false ends the walk.
    frames_.forEach([&](const auto& frame) { return visit(frame.key, frame.data); });
}

void data_factFile::loop_match(const matchVisitor& visit) const
{
    matches_.forEach([&](const matchRecord& m) {
        return visit(m.objectID, m.domain, m.tag, m.ruleName, m.weightedRelevanceFactor);
    });
}

void data_factFile::loop_rule(const ruleVisitor& visit) const
{
    rules_.forEach([&](const auto& rule) { return visit(rule.key, rule.data); });
}

void data_factFile::loop_rule(const ruleFieldsVisitor& visit) const
{
    // The engine's matcher reads rules through this overload, field by field.
    rules_.forEach([&](const auto& rule) {
        const rule_body& body = rule.data;
        return visit(rule.key, body.domain(), body.tag(), body.description(), body.conditions(), body.relevance(),
                     body.mode());
    });
}

void data_factFile::add_match(symbol objectID, symbol domain, symbol tag, symbol ruleName,
                              double weightedRelevanceFactor)
{
    // No duplicate check is made here, so repeated tagging passes without delete_matches append
    // the same match again.
    matches_.pushBack({objectID, domain, tag, ruleName, weightedRelevanceFactor});
}

void data_factFile::delete_derived_facts()
{
    // Taken first: the frames moved to the front must not be visited again.
    for (auto* frame : frames_.records()) {
        const auto& held = frame->data;
        // Frames holding only native slots are left in place.
        if (std::ranges::all_of(held, shared_domain::filter_native_slot))
            continue;
        // Derived slots are removed in place where editable allows; otherwise a copy of the native
        // slots replaces the frame. Either way the frame moves to the front.
        if (auto* slots = frames_.editable(frame)) {
            std::erase_if(*slots, [](const slot& s) { return !shared_domain::filter_native_slot(s); });
            frames_.moveToFront(frame, false);
            continue;
        }
        std::vector<slot> native;
        std::ranges::copy_if(held, std::back_inserter(native), shared_domain::filter_native_slot);
        frames_.replaceAtFront(frame, std::move(native), false);
    }
}

} // namespace orlun
