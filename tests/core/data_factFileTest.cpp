/*
 * Exercises data_factFile as an in-memory data_accessLayer holding frames (an id with a list of
 * slots), rules and matches, each kept in storage order with duplicate keys allowed. The helpers
 * render the store as compact strings, so each test compares one line such as "a[] b[x=y:1.0n]"
 * against the expected order and content. The tests check which duplicate a lookup, delete or
 * derived-fact store touches, and that enumerations run over the records present when they start.
 * They also check how add_derived_fact and delete_derived_facts move changed frames to the front.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_factFile.h"
#include "error.h"
#include "textForm.h"

using namespace orlun;

namespace {

// Short names for the two slot kinds, so the test tables stay on one line each.
constexpr auto N = slot_type::native;
constexpr auto D = slot_type::derived;

// Builds a slot for the fact with name n and value v, certainty cf and kind t.
slot mk(const char* n, const char* v, double cf, slot_type t) { return slot(fact(n, v), cf, t); }

// Renders slots as "[name=value:cfK ...]", where K is n for native and d otherwise; one native
// slot x=y with CF 1 gives "[x=y:1.0n]", and an empty list gives "[]".
std::string show(const std::vector<slot>& slots)
{
    std::string out = "[";
    for (const auto& s : slots) {
        // out holds only "[" until the first slot is added, so every slot but the first gets a
        // space before it.
        if (out.size() > 1)
            out += ' ';
        out += s.name().str() + "=" + s.value().str() + ":" + textForm::real(s.cf()) +
               (s.type() == N ? "n" : "d");
    }
    return out + "]";
}

// Every frame in storage order, as "id[slots]" joined by spaces.
std::string frames(const data_accessLayer& dal)
{
    std::string out;
    dal.loop_frame([&](symbol id, const std::vector<slot>& slots) {
        if (!out.empty())
            out += ' ';
        out += id.str() + show(slots);
        // Returning true keeps the enumeration going to the last frame.
        return true;
    });
    return out;
}

// Every rule in storage order as "name:tag", joined by spaces.
std::string rules(const data_accessLayer& dal)
{
    std::string out;
    dal.loop_rule([&](symbol name, const rule_body& body) {
        if (!out.empty())
            out += ' ';
        out += name.str() + ":" + body.tag().str();
        return true;
    });
    return out;
}

// Rule bodies from this helper differ only by tag, so rules(dal) can tell which of two same-named
// rules remains.
rule_body body(const char* tag)
{
    return rule_body("class", tag, "text", {condition(fact("a", "b"), 0.5, 1.0)}, 1.0, mode_type::and_mode);
}

} // namespace

TEST(data_factFile, newIsEmptyAndBoundToItsName)
{
    // The path does not exist, yet the store is created empty with the name kept, so a missing
    // file is not an error at construction.
    data_factFile dal("/no/such/dir/kb.txt");
    EXPECT_EQ(dal.fileName(), "/no/such/dir/kb.txt");
    EXPECT_EQ(frames(dal), "");
    EXPECT_EQ(rules(dal), "");
    int matches = 0;
    // The generic lambda accepts whatever arguments loop_match passes; the comma expression counts
    // the call and then returns true.
    dal.loop_match([&](auto...) { return ++matches, true; });
    EXPECT_EQ(matches, 0);
}

TEST(data_factFile, appendAndInsertKeepStorageOrder)
{
    data_factFile dal("kb");
    dal.append_frame("b", {});
    dal.append_frame("c", {});
    // insert_frame puts its frame before all others and append_frame after them; the second "b"
    // becomes a frame of its own, not merged with the first.
    dal.insert_frame("a", {});
    dal.append_frame("b", {mk("x", "y", 1, N)});
    EXPECT_EQ(frames(dal), "a[] b[] c[] b[x=y:1.0n]");
}

TEST(data_factFile, duplicateKeysAreFetchedAndRemovedFirstFirst)
{
    data_factFile dal("kb");
    dal.append_frame("o", {mk("first", "1", 1, N)});
    dal.append_frame("p", {});
    dal.append_frame("o", {mk("second", "2", 1, N)});

    std::vector<std::string> found;
    // get_frame visits every frame with the id in storage order, while firstFrame gives only the
    // earliest.
    dal.get_frame("o", [&](const std::vector<slot>& s) { return found.push_back(show(s)), true; });
    EXPECT_EQ(found, (std::vector<std::string>{"[first=1:1.0n]", "[second=2:1.0n]"}));
    EXPECT_EQ(show(*dal.firstFrame("o")), "[first=1:1.0n]");

    // Each delete_frame removes only the earliest frame with the id and reports whether one
    // existed.
    EXPECT_TRUE(dal.delete_frame("o"));
    EXPECT_EQ(frames(dal), "p[] o[second=2:1.0n]");
    EXPECT_TRUE(dal.delete_frame("o"));
    EXPECT_EQ(frames(dal), "p[]");
    EXPECT_FALSE(dal.delete_frame("o"));
    EXPECT_FALSE(dal.firstFrame("o").has_value());
}

TEST(data_factFile, enumeratorStopsWhenTheVisitorSaysSo)
{
    data_factFile dal("kb");
    for (const char* id : {"a", "b", "c"})
        dal.append_frame(id, {});
    int visited = 0;
    // The visitor returns true for the first frame (1 < 2) and false for the second (2 < 2), so c
    // is never visited.
    dal.loop_frame([&](symbol, const auto&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

TEST(data_factFile, enumerationSeesTheRecordsPresentWhenItStarts)
{
    data_factFile dal("kb");
    dal.append_frame("a", {});
    dal.append_frame("b", {});
    std::string seen;
    dal.loop_frame([&](symbol id, const auto&) {
        seen += id.str();
        dal.append_frame("z", {});
        dal.delete_frame("b");
        return true;
    });
    // b was taken out while the enumeration ran; it still yields what was present.
    EXPECT_EQ(seen, "ab");
    // Trace: the first call appends z and removes b, leaving a z; the second call, for b, appends
    // another z and finds no b left to remove.
    EXPECT_EQ(frames(dal), "a[] z[] z[]");
}

TEST(data_factFile, rulesByNameInStorageOrder)
{
    data_factFile dal("kb");
    dal.add_rule("r1", body("t1"));
    dal.add_rule("r2", body("t2"));
    // Rules, like frames, keep duplicate names as separate entries in insertion order.
    dal.add_rule("r1", body("t3"));
    EXPECT_EQ(rules(dal), "r1:t1 r2:t2 r1:t3");
    EXPECT_EQ(dal.firstRule("r1")->tag(), symbol("t1"));
    EXPECT_TRUE(dal.delete_rule("r1"));
    EXPECT_EQ(rules(dal), "r2:t2 r1:t3");
    // Names compare exactly, so "R1" does not find "r1".
    EXPECT_FALSE(dal.delete_rule("R1"));
    EXPECT_FALSE(dal.firstRule("nope"));
}

TEST(data_factFile, sevenResultLoopRuleGivesTheBodyFieldsInOrder)
{
    data_factFile dal("kb");
    dal.add_rule("r", rule_body("dom", "tag", "desc", {condition(fact("a", "b"), 0.25, 2.0)}, 0.5,
                                mode_type::or_mode));
    int calls = 0;
    // This overload passes each field of the body as its own argument, in the order the rule_body
    // constructor takes them.
    dal.loop_rule([&](symbol name, symbol domain, symbol tag, const std::string& description,
                      const std::vector<condition>& conditions, double relevance, mode_type mode) {
        ++calls;
        EXPECT_EQ(name, symbol("r"));
        EXPECT_EQ(domain, symbol("dom"));
        EXPECT_EQ(tag, symbol("tag"));
        EXPECT_EQ(description, "desc");
        EXPECT_EQ(conditions.size(), 1u);
        EXPECT_EQ(conditions[0].threshold(), 0.25);
        EXPECT_EQ(relevance, 0.5);
        EXPECT_EQ(mode, mode_type::or_mode);
        return true;
    });
    EXPECT_EQ(calls, 1);
}

TEST(data_factFile, matchesAppendAndClearTogether)
{
    data_factFile dal("kb");
    // Clearing an empty match list is allowed.
    dal.delete_matches();
    dal.add_match("o", "d", "t", "r", 0.5);
    // An identical match is kept as a second entry.
    dal.add_match("o", "d", "t", "r", 0.5);
    dal.add_match("p", "d", "t", "r", 0.25);
    std::string seen;
    dal.loop_match([&](symbol o, symbol, symbol, symbol, double w) {
        seen += o.str() + textForm::real(w) + " ";
        return true;
    });
    EXPECT_EQ(seen, "o0.5 o0.5 p0.25 ");
    dal.delete_matches();
    EXPECT_EQ(dal.matchCount(), 0u);
}

TEST(add_derived_fact, storesFirstAndMovesTheObjectToTheFront)
{
    struct row {
        const char* name;
        std::vector<slot> held;
        slot stored;
        std::string after;
    };
    // Each row gives the slots obj holds, the slot stored and obj's slots afterwards: the new slot
    // goes first, and the first slot with the same name and value is dropped when it is derived,
    // while later duplicates and other values stay.
    const row rows[] = {
        {"replaces a derived slot whatever its CF",
         {mk("a", "b", 0.3, D), mk("c", "d", 1, N)}, mk("a", "b", 0.7, D), "[a=b:0.7d c=d:1.0n]"},
        {"replaces only the first derived one",
         {mk("a", "b", 0.3, D), mk("a", "b", 0.4, D)}, mk("a", "b", 0.7, D), "[a=b:0.7d a=b:0.4d]"},
        {"a derived slot before a native one decides",
         {mk("a", "b", 0.3, D), mk("a", "b", 1, N)}, mk("a", "b", 0.7, D), "[a=b:0.7d a=b:1.0n]"},
        {"another value is kept", {mk("a", "x", 0.5, N)}, mk("a", "b", 0.7, D), "[a=b:0.7d a=x:0.5n]"},
        {"an empty object", {}, mk("a", "b", 0.7, D), "[a=b:0.7d]"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        data_factFile dal("kb");
        dal.append_frame("first", {});
        // obj sits between two other frames, so its move to the front is visible.
        dal.append_frame("obj", r.held);
        dal.append_frame("last", {});
        EXPECT_TRUE(dal.add_derived_fact("obj", r.stored));
        EXPECT_EQ(frames(dal), "obj" + r.after + " first[] last[]");
    }
}

TEST(add_derived_fact, nativeSlotRefusesAndNothingChanges)
{
    // In both cases the native slot is the first one with the fact a=b, so a derived duplicate
    // behind it does not allow the store.
    for (const auto& held : {std::vector{mk("a", "b", 1, N)}, std::vector{mk("a", "b", 1, N), mk("a", "b", 0.3, D)}}) {
        data_factFile dal("kb");
        dal.append_frame("first", {});
        dal.append_frame("obj", held);
        const std::string before = frames(dal);
        try {
            dal.add_derived_fact("obj", mk("a", "b", 0.7, D));
            FAIL() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.userMessage(), shared_domain::nativeExistsMessage);
            EXPECT_EQ(e.className(), "shared_domain");
        }
        // A refused store leaves every frame and the order untouched; obj is not moved to the
        // front.
        EXPECT_EQ(frames(dal), before);
    }
}

TEST(add_derived_fact, unknownObjectFailsQuietly)
{
    data_factFile dal("kb");
    dal.append_frame("a", {mk("x", "y", 1, N)});
    // An unknown id returns false instead of raising.
    EXPECT_FALSE(dal.add_derived_fact("b", mk("x", "y", 1, D)));
    EXPECT_EQ(frames(dal), "a[x=y:1.0n]");
}

TEST(add_derived_fact, goesToTheFirstOfTwoFramesWithTheId)
{
    data_factFile dal("kb");
    dal.append_frame("o", {mk("n", "1", 1, N)});
    dal.append_frame("p", {});
    dal.append_frame("o", {mk("n", "2", 1, N)});
    EXPECT_TRUE(dal.add_derived_fact("o", mk("t", "v", 0.5, D)));
    // Only the first o gets the slot, ahead of its own; it is already at the front, so the order
    // stays.
    EXPECT_EQ(frames(dal), "o[t=v:0.5d n=1:1.0n] p[] o[n=2:1.0n]");
}

TEST(delete_derived_facts, changedObjectsMoveToTheFrontInReverseOrder)
{
    data_factFile dal("kb");
    dal.append_frame("A", {mk("a", "1", 1, N)});
    dal.append_frame("B", {mk("b", "1", 1, D), mk("b", "2", 1, N)});
    dal.append_frame("C", {mk("c", "1", 1, D)});
    dal.append_frame("E", {});
    // Trace: A has no derived slot and stays put. B loses b=1 and moves to the front, giving B A C
    // E. C then loses its only slot and moves ahead of B, giving C B A E, and remains as an empty
    // frame.
    dal.delete_derived_facts();
    EXPECT_EQ(frames(dal), "C[] B[b=2:1.0n] A[a=1:1.0n] E[]");
}

TEST(delete_derived_facts, twoFramesWithOneIdEachKeepTheirOwnNativeSlots)
{
    data_factFile dal("kb");
    dal.append_frame("o", {mk("x", "1", 1, N), mk("d", "1", 1, D)});
    dal.append_frame("o", {mk("d", "2", 1, D), mk("y", "2", 1, N)});
    // Both frames change: the first moves to the front, then the second moves ahead of it, so the
    // two swap places.
    dal.delete_derived_facts();
    EXPECT_EQ(frames(dal), "o[y=2:1.0n] o[x=1:1.0n]");
    // The index follows the new order: the first frame with the id is the first one shown.
    EXPECT_EQ(show(*dal.firstFrame("o")), "[y=2:1.0n]");
}

TEST(data_factFile, indexStaysExactThroughMixedChanges)
{
    data_factFile dal("kb");
    dal.append_frame("k", {mk("n", "1", 1, N)});
    // After the insert the order is k(n=0) k(n=1) k(n=2); the delete then removes n=0, so the
    // derived fact lands on n=1.
    dal.insert_frame("k", {mk("n", "0", 1, N)});
    dal.append_frame("k", {mk("n", "2", 1, N)});
    EXPECT_TRUE(dal.delete_frame("k"));
    EXPECT_TRUE(dal.add_derived_fact("k", mk("t", "t", 1, D)));
    EXPECT_EQ(frames(dal), "k[t=t:1.0d n=1:1.0n] k[n=2:1.0n]");
    EXPECT_TRUE(dal.delete_frame("k"));
    EXPECT_TRUE(dal.delete_frame("k"));
    EXPECT_FALSE(dal.delete_frame("k"));
    EXPECT_EQ(frames(dal), "");
}

TEST(add_derived_fact, anEnumerationKeepsSeeingTheSlotsItWasGiven)
{
    data_factFile dal("kb");
    dal.append_frame("a", {mk("t", "v", 0.1, D), mk("x", "y", 1, N)});
    dal.append_frame("b", {});
    std::vector<std::string> seen;
    dal.loop_frame([&](symbol id, const std::vector<slot>& slots) {
        // These calls change frame a while the visitor is running, yet the slots it was handed
        // must still show the original CF 0.1.
        dal.add_derived_fact("a", mk("t", "v", 0.9, D));
        dal.delete_derived_facts();
        seen.push_back(id.str() + show(slots));
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a[t=v:0.1d x=y:1.0n]", "b[]"}));
    // The last call, for b, adds t=v to a and removes it again, leaving a with only its native
    // slot.
    EXPECT_EQ(frames(dal), "a[x=y:1.0n] b[]");
}
