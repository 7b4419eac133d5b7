// The store against a plain reference: vectors in storage order and linear
// scans, written straight from the rules of the knowledge base. Both are driven
// by the same random operations, enumerations whose visitors change the store
// among them, and compared whole after every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data_factFile.h"
#include "error.h"
#include "textForm.h"

using namespace orlun;

namespace {

// Reference model that keeps each kind of record in a plain vector in storage order. It allows
// several records under one key, and every lookup is a linear scan for the first match, so its
// behaviour can be read straight off the code.
struct referenceStore {
    // Frames as (id, slots) pairs; one id may appear more than once, since neither append_frame
    // nor insert_frame merges records.
    std::vector<std::pair<symbol, std::vector<slot>>> frames;
    std::vector<std::pair<symbol, rule_body>> rules;
    std::vector<matchRecord> matches;

    // Iterator to the first record whose key equals key, or records.end(); serves frames and rules
    // alike, as both are key-first pairs.
    template <class Records>
    static auto firstWith(Records& records, symbol key)
    {
        return std::ranges::find_if(records, [&](const auto& r) { return r.first == key; });
    }

    // Erases only the first record under key and leaves any later duplicates; the return value
    // tells whether one was found, which operation compares with what delete_frame and delete_rule
    // return.
    template <class Records>
    static bool deleteFirst(Records& records, symbol key)
    {
        auto found = firstWith(records, key);
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }

    // Returns whether it stored; raises as the store does, changing nothing.
    bool add_derived_fact(symbol id, const slot& s)
    {
        // An unknown id stores nothing and raises nothing.
        auto found = firstWith(frames, id);
        if (found == frames.end())
            return false;
        std::vector<slot> kept;
        bool replaced = false;
        // Drops only the first held slot that compare_slot calls equal to s; further equal slots
        // stay. Anything compare_slot throws leaves frames untouched, because frames changes only
        // after this loop.
        for (const slot& held : found->second) {
            if (!replaced && shared_domain::compare_slot(held, s) == compareResult::equal) {
                replaced = true;
                continue;
            }
            kept.push_back(held);
        }
        // The new slot goes first and the whole frame moves to the front of storage order.
        // Example: frames [a:[p], b:[q, s']], with s' equal to s, become [b:[s, q], a:[p]].
        kept.insert(kept.begin(), s);
        frames.erase(found);
        frames.insert(frames.begin(), {id, std::move(kept)});
        return true;
    }

    void delete_derived_facts()
    {
        const auto present = frames;
        std::vector<std::pair<symbol, std::vector<slot>>> front, rest;
        // Frames that lose a slot are inserted at the front of front, so they end up in reverse
        // storage order, ahead of the untouched frames, which keep their order. Example: a (with a
        // derived slot), b (native only), c (with a derived slot) end as c, a, b.
        for (const auto& [id, slots] : present) {
            std::vector<slot> native;
            std::ranges::copy_if(slots, std::back_inserter(native), shared_domain::filter_native_slot);
            // A frame with no slots has equal sizes, so it stays among the untouched frames.
            if (native.size() < slots.size())
                front.insert(front.begin(), {id, std::move(native)});
            else
                rest.emplace_back(id, slots);
        }
        frames = std::move(front);
        frames.insert(frames.end(), rest.begin(), rest.end());
    }
};

// Text form of a slot list: each slot's name, value, cf and an n or d mark for native or derived,
// so that the two stores can be compared as strings.
std::string show(const std::vector<slot>& slots)
{
    std::string out = "[";
    for (const auto& s : slots)
        out += s.name().str() + "=" + s.value().str() + ":" + textForm::real(s.cf()) +
               (s.type() == slot_type::native ? "n " : "d ");
    return out + "]";
}

std::string show(const rule_body& b)
{
    // Holds every field a rule carries, including relevance and each condition's name and value,
    // so that any difference between the stores shows.
    std::string out = b.domain().str() + "/" + b.tag().str() + "/" + b.description() + "/" + textForm::real(b.relevance());
    for (const auto& c : b.conditions())
        out += " " + c.name().str() + "=" + c.value().str();
    return out;
}

std::string show(const matchRecord& m)
{
    return m.objectID.str() + "," + m.domain.str() + "," + m.tag.str() + "," + m.ruleName.str() + "," +
           textForm::real(m.weightedRelevanceFactor);
}

// The whole of the reference: each kind in storage order, then what every key fetches.
std::string dump(const referenceStore& ref, const std::vector<symbol>& keys)
{
    std::string out = "frames:";
    for (const auto& [id, slots] : ref.frames)
        out += " " + id.str() + show(slots);
    out += "\nrules:";
    for (const auto& [name, body] : ref.rules)
        out += " " + name.str() + "{" + show(body) + "}";
    out += "\nmatches:";
    for (const auto& m : ref.matches)
        out += " " + show(m);
    // Every key gets a line even when nothing is stored under it. All frames and rules under the
    // key are listed in storage order, duplicates included.
    for (symbol key : keys) {
        out += "\nget " + key.str() + ":";
        for (const auto& [id, slots] : ref.frames)
            if (id == key)
                out += " " + show(slots);
        for (const auto& [name, body] : ref.rules)
            if (name == key)
                out += " {" + show(body) + "}";
    }
    return out;
}

std::string dump(const data_factFile& dal, const std::vector<symbol>& keys)
{
    // Store side of the same text, built only through its enumerations and lookups; each visitor
    // returns true, so none stops early.
    std::string out = "frames:";
    dal.loop_frame([&](symbol id, const std::vector<slot>& slots) {
        out += " " + id.str() + show(slots);
        return true;
    });
    out += "\nrules:";
    dal.loop_rule([&](symbol name, const rule_body& body) {
        out += " " + name.str() + "{" + show(body) + "}";
        return true;
    });
    out += "\nmatches:";
    dal.loop_match([&](symbol id, symbol domain, symbol tag, symbol rule, double wrf) {
        out += " " + show(matchRecord{id, domain, tag, rule, wrf});
        return true;
    });
    for (symbol key : keys) {
        out += "\nget " + key.str() + ":";
        // get_frame must hand over every frame under key, in storage order, to match the
        // reference's scan.
        dal.get_frame(key, [&](const std::vector<slot>& slots) {
            out += " " + show(slots);
            return true;
        });
        dal.get_rule(key, [&](const rule_body& body) {
            out += " {" + show(body) + "}";
            return true;
        });
    }
    return out;
}

// One random sequence of operations on both stores. Keys come from a small
// pool, so that keys repeat, and are new symbols for every seed, so that each
// sequence lays its keys out differently in any hash table.
class storeModel {
public:
    // Each key carries the seed in its text; seed 7, for example, gives k7_0 to k7_4.
    explicit storeModel(unsigned seed) : random_(seed), dal_("model.txt")
    {
        for (int i = 0; i < 5; ++i)
            keys_.emplace_back("k" + std::to_string(seed) + "_" + std::to_string(i));
    }

    void run(int steps)
    {
        // One top-level operation per step, which may nest further operations inside an
        // enumeration, then a full comparison. ASSERT_EQ leaves run at the first mismatch, with
        // the recent operations from done_ in the message.
        for (step_ = 0; step_ < steps; ++step_) {
            operation(0);
            ASSERT_EQ(dump(dal_, keys_), dump(ref_, keys_)) << "after step " << step_ << ": " << done_;
        }
    }

private:
    // Uniform over 0 to n-1, so n must be at least 1. Every draw comes from random_, so a seed
    // replays the same sequence.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    symbol key() { return keys_[static_cast<std::size_t>(pick(static_cast<int>(keys_.size())))]; }
    // Only two words per stem (stem0 and stem1), so equal facts and repeated slots turn up often.
    symbol word(const char* stem) { return symbol(stem + std::to_string(pick(2))); }

    slot randomSlot(slot_type type)
    {
        static const double cfs[] = {0.0, 0.25, 0.5, 1.0};
        return slot(fact(word("n"), word("v")), cfs[pick(4)], type);
    }

    std::vector<slot> randomSlots()
    {
        std::vector<slot> slots;
        // Zero to three slots, each native or derived with even odds.
        for (int i = pick(4); i > 0; --i)
            slots.push_back(randomSlot(pick(2) ? slot_type::native : slot_type::derived));
        return slots;
    }

    rule_body randomBody()
    {
        std::vector<condition> conditions;
        // Zero to two conditions; the description is one of r0 to r99.
        for (int i = pick(3); i > 0; --i)
            conditions.emplace_back(fact(word("n"), word("v")), 0.5, 1.0);
        return rule_body(word("d"), word("t"), "r" + std::to_string(pick(100)), std::move(conditions), 1.0,
                         mode_type::and_mode);
    }

    // depth > 0: called from inside an enumeration's visitor.
    void operation(int depth)
    {
        // Enumerations nest one deep, frames within the others.
        const int choice = pick(depth == 0 ? 17 : depth == 1 ? 15 : 14);
        const symbol k = key();
        // Weights out of 17 at top level: append_frame 2, insert_frame 1, delete_frame 2,
        // add_derived_fact 2, delete_derived_facts 1, add_rule 1, delete_rule 1, add_match 2,
        // delete_matches 1, get_frame 1, and one for each enumeration. At depth 1 the range stops
        // at 14, so only a frame enumeration can start; deeper it stops at 13 and no enumeration
        // starts.
        switch (choice) {
        case 0:
        case 1: {
            auto slots = randomSlots();
            note("append_frame " + k.str());
            // append_frame adds at the end and keeps any earlier frames under k.
            ref_.frames.emplace_back(k, slots);
            dal_.append_frame(k, slots);
            break;
        }
        case 2: {
            auto slots = randomSlots();
            note("insert_frame " + k.str());
            // insert_frame puts the new frame before all others.
            ref_.frames.insert(ref_.frames.begin(), {k, slots});
            dal_.insert_frame(k, slots);
            break;
        }
        case 3:
        case 4:
            note("delete_frame " + k.str());
            // The store's result must match whether the reference found and erased a first frame
            // under k.
            EXPECT_EQ(dal_.delete_frame(k), referenceStore::deleteFirst(ref_.frames, k)) << done_;
            break;
        case 5:
        case 6: {
            const slot s = randomSlot(slot_type::derived);
            note("add_derived_fact " + k.str() + " " + show(std::vector{s}));
            // Both the stored flag and the raised flag must agree. A raise leaves the stored flag
            // false, and the store's error must carry nativeExistsMessage.
            bool refStored = false, refRaised = false, stored = false, raised = false;
            try {
                refStored = ref_.add_derived_fact(k, s);
            } catch (const error&) {
                refRaised = true;
            }
            try {
                stored = dal_.add_derived_fact(k, s);
            } catch (const error& e) {
                raised = true;
                EXPECT_EQ(e.userMessage(), shared_domain::nativeExistsMessage);
            }
            EXPECT_EQ(stored, refStored) << done_;
            EXPECT_EQ(raised, refRaised) << done_;
            break;
        }
        case 7:
            note("delete_derived_facts");
            ref_.delete_derived_facts();
            dal_.delete_derived_facts();
            break;
        case 8: {
            auto b = randomBody();
            note("add_rule " + k.str());
            // Rules append in storage order; one name may hold several rules.
            ref_.rules.emplace_back(k, b);
            dal_.add_rule(k, b);
            break;
        }
        case 9:
            note("delete_rule " + k.str());
            EXPECT_EQ(dal_.delete_rule(k), referenceStore::deleteFirst(ref_.rules, k)) << done_;
            break;
        case 10:
        case 11: {
            // The rule name is another pool key, and the factor is one of 0, 0.5 or 1.0.
            const matchRecord m{k, word("d"), word("t"), key(), 0.5 * pick(3)};
            note("add_match " + k.str());
            ref_.matches.push_back(m);
            dal_.add_match(m.objectID, m.domain, m.tag, m.ruleName, m.weightedRelevanceFactor);
            break;
        }
        case 12:
            note("delete_matches");
            ref_.matches.clear();
            dal_.delete_matches();
            break;
        case 13:
            note("get_frame " + k.str());
            checkGetFrame(k);
            break;
        case 14:
            enumerateFrames(depth);
            break;
        case 15:
            enumerateRules(depth);
            break;
        default:
            enumerateMatches(depth);
            break;
        }
    }

    // A visitor that changes the store now and then, and stops now and then.
    template <class Record, class Visit>
    void enumerate(const char* name, const std::vector<Record>& present, Visit&& loop, int depth)
    {
        note(name);
        // One enumeration in four stops early, after record stopAt. An empty snapshot gives stopAt
        // 0 and no visits.
        const bool stopEarly = pick(4) == 0;
        const std::size_t stopAt = present.empty() ? 0 : static_cast<std::size_t>(pick(static_cast<int>(present.size())));
        std::size_t seen = 0;
        int budget = 4; // changes per enumeration, so that the store stays small
        // The visitor gets the record as text, plus recheck, which rebuilds that text from the
        // very arguments the store handed over.
        loop([&](const std::string& visited, auto&& recheck) {
            // present is a copy taken before the loop, so nested changes to ref_ leave the
            // expected list as it was. The store must visit exactly the records present when the
            // enumeration began, in that order.
            EXPECT_LT(seen, present.size()) << done_;
            if (seen < present.size()) {
                EXPECT_EQ(visited, present[seen]) << name << " record " << seen << ": " << done_;
            }
            ++seen;
            // About one visit in three makes one or two nested operations on both stores, within
            // the budget of four.
            for (int changes = pick(3) == 0 ? 1 + pick(2) : 0; changes > 0 && budget > 0; --changes, --budget)
                operation(depth + 1);
            // What the visitor was handed stays as it was, whatever the visitor changed.
            EXPECT_EQ(recheck(), visited) << done_;
            // Returning false ends the enumeration. Example: with five records and stopAt 2,
            // records 0, 1 and 2 are visited, the third visit returns false and seen ends at 3.
            return !(stopEarly && seen > stopAt);
        });
        // Expects min(size, stopAt + 1) visits when stopping early, and every record otherwise.
        EXPECT_EQ(seen, stopEarly ? std::min(present.size(), stopAt + 1) : present.size()) << name << ": " << done_;
    }

    void enumerateFrames(int depth)
    {
        // The snapshot uses the same text form the visitor builds, so records compare as strings.
        std::vector<std::string> present;
        for (const auto& [id, slots] : ref_.frames)
            present.push_back(id.str() + show(slots));
        enumerate("loop_frame", present, [&](auto&& visit) {
            dal_.loop_frame([&](symbol id, const std::vector<slot>& slots) {
                // recheck runs after the nested changes and reads id and slots again, so both must
                // still hold what was first handed over.
                return visit(id.str() + show(slots), [&] { return id.str() + show(slots); });
            });
        }, depth);
    }

    void enumerateRules(int depth)
    {
        std::vector<std::string> present;
        for (const auto& [name, body] : ref_.rules)
            present.push_back(name.str() + show(body));
        enumerate("loop_rule", present, [&](auto&& visit) {
            dal_.loop_rule([&](symbol name, const rule_body& body) {
                return visit(name.str() + show(body), [&] { return name.str() + show(body); });
            });
        }, depth);
    }

    void enumerateMatches(int depth)
    {
        std::vector<std::string> present;
        for (const auto& m : ref_.matches)
            present.push_back(show(m));
        enumerate("loop_match", present, [&](auto&& visit) {
            dal_.loop_match([&](symbol id, symbol domain, symbol tag, symbol rule, double wrf) {
                // Matches arrive as loose fields; rebuilding a matchRecord lets show format them
                // the same way as the snapshot.
                const std::string text = show(matchRecord{id, domain, tag, rule, wrf});
                return visit(text, [&] { return show(matchRecord{id, domain, tag, rule, wrf}); });
            });
        }, depth);
    }

    void checkGetFrame(symbol k)
    {
        // get_frame must yield all frames under k in storage order, as the scan over ref_.frames
        // finds them.
        std::vector<std::string> expected, got;
        for (const auto& [id, slots] : ref_.frames)
            if (id == k)
                expected.push_back(show(slots));
        dal_.get_frame(k, [&](const std::vector<slot>& slots) {
            got.push_back(show(slots));
            return true;
        });
        EXPECT_EQ(got, expected) << done_;
    }

    void note(const std::string& what)
    {
        done_ += what + "; ";
        // Keeps only the last 4000 characters, so failure messages stay bounded and show the
        // latest operations.
        if (done_.size() > 4000)
            done_.erase(0, done_.size() - 4000);
    }

    // Single source of every random choice in a run.
    std::mt19937 random_;
    // The store and the reference are changed in lockstep, only through operation.
    data_factFile dal_;
    referenceStore ref_;
    std::vector<symbol> keys_;
    // Current step, for the failure message.
    int step_ = 0;
    std::string done_;
};

TEST(storeModel, agreesWithThePlainReferenceThroughRandomOperations)
{
    // 400 seeds of 300 steps each. The loop returns at the first seed with any failure, ASSERT or
    // EXPECT, so the report shows a single sequence.
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        storeModel model(seed);
        model.run(300);
        if (::testing::Test::HasFailure())
            return;
    }
}

// Sequences that once went wrong, kept as they were found.
TEST(storeModel, aDeletedKeyLeavesTheOtherKeysFindable)
{
    // Each layout uses fresh symbols for x and y, so the pair is laid out anew in any hash table
    // the store keeps. After x is deleted, y must still be found by firstFrame, add_derived_fact
    // and delete_frame.
    for (int layout = 0; layout < 64; ++layout) {
        data_factFile dal("fixed.txt");
        const symbol x("x" + std::to_string(layout)), y("y" + std::to_string(layout));
        dal.append_frame(x, {});
        dal.append_frame(y, {slot(fact("a", "b"), 1.0, slot_type::native)});
        ASSERT_TRUE(dal.delete_frame(x));
        EXPECT_TRUE(dal.firstFrame(y).has_value()) << layout;
        EXPECT_TRUE(dal.add_derived_fact(y, slot(fact("d", "t"), 0.5, slot_type::derived))) << layout;
        EXPECT_TRUE(dal.delete_frame(y)) << layout;
        EXPECT_EQ(dal.frameCount(), 0u);

        // The same holds for rules: deleting x must leave y deletable.
        dal.add_rule(x, rule_body());
        dal.add_rule(y, rule_body());
        ASSERT_TRUE(dal.delete_rule(x));
        EXPECT_TRUE(dal.delete_rule(y)) << layout;
    }
}

TEST(storeModel, clearingDerivedSlotsAfterADeleteAmongRepeatedKeys)
{
    for (int layout = 0; layout < 64; ++layout) {
        data_factFile dal("fixed.txt");
        const symbol x("x" + std::to_string(layout)), y("y" + std::to_string(layout));
        const slot derived(fact("d", "t"), 0.5, slot_type::derived);
        // Frame x is empty, the first y is empty and the second y holds one derived slot.
        dal.append_frame(x, {});
        dal.append_frame(y, {});
        dal.append_frame(y, {derived});
        ASSERT_TRUE(dal.delete_frame(x));
        dal.delete_derived_facts();
        std::vector<std::size_t> sizes;
        dal.loop_frame([&](symbol id, const std::vector<slot>& slots) {
            EXPECT_EQ(id, y);
            sizes.push_back(slots.size());
            return true;
        });
        // Both frames under y remain and each is empty: the derived slot is gone and the first y,
        // which had no slots, is kept. Their order cannot be told apart here.
        EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 0})) << layout;
    }
}

TEST(storeModel, anEnumerationOfMatchesSeesOnlyThosePresentWhenItStarts)
{
    // Two matches, tagged t1 and t2.
    data_factFile dal("fixed.txt");
    dal.add_match("o", "d", "t1", "r", 1.0);
    dal.add_match("o", "d", "t2", "r", 1.0);
    std::vector<std::string> tags;
    // Each visit clears all matches and adds two new ones, yet only t1 and t2 are visited. After
    // the second visit the store again holds just the two it added, hence matchCount 2.
    dal.loop_match([&](symbol, symbol, symbol tag, symbol, double) {
        tags.push_back(tag.str());
        dal.delete_matches();
        dal.add_match("o", "d", "new", "r", 1.0);
        dal.add_match("o", "d", "new", "r", 1.0);
        return true;
    });
    EXPECT_EQ(tags, (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(dal.matchCount(), 2u);
}

} // namespace
