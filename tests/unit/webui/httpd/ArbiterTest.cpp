// The arbiter's policy over age, networks and progress: who gives way to a newcomer at the cap of
// places, who gives up memory, whose handshake runs next and how much of a pass it gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "webui/httpd/arbiter.h"

namespace {

using httpd::arbiter;
using httpd::claim;

constexpr int64_t kNow = 100000;
constexpr int64_t kShielded = kNow + 5000;  // moving: its window runs on

struct Conn {
    const char* name;
    const char* network;
    claim::Standing standing;
    int64_t since_ms;
    int64_t shielded_until_ms = 0;
    uint64_t held = 0;
    bool owner = false;  // this connection proved the owner
    bool fresh = false;  // taken in, not yet looked at
};

// A newcomer at the cap of places, or a request asking for memory (`asking` names it).
struct Case {
    const char* what;
    std::vector<Conn> conns;
    const char* expected;  // the one that gives way; "" for none (refused, or the one asking itself)
    const char* newcomer_network = "";
    bool spoke = false;
    const char* asking = "";
};

constexpr auto IDLE = claim::IDLE;
constexpr auto SILENT = claim::SILENT;
constexpr auto SHOWN = claim::SHOWN;
constexpr auto BEGUN = claim::BEGUN;

// Many connections of one network, all shown and moving: a crowd that holds the most.
std::vector<Conn> with_crowd(std::vector<Conn> conns, const char* network, int count, claim::Standing standing,
                             int64_t shielded_until = 0) {
    for (int i = 0; i < count; ++i) conns.push_back({"crowd", network, standing, 1000 + i, shielded_until, 0});
    return conns;
}

// The case's connections joined to `arb` (kept in `claims`, whose addresses stay put), and the one
// it chooses: who gives way to the newcomer, or who gives up memory for the one asking.
const claim* chosen_for(const Case& c, arbiter& arb, std::list<claim>& claims) {
    claim* asking = nullptr;
    for (const Conn& k : c.conns) {
        claim& x = claims.emplace_back();
        x.who = k.name;
        x.standing = k.standing;
        x.since_ms = k.since_ms;
        x.owner = k.owner;
        x.fresh = k.fresh;
        arb.join(&x, k.network);
        arb.update(&x, k.standing, k.since_ms, k.shielded_until_ms);
        arb.hold(&x, k.held);
        if (std::string(k.name) == c.asking) asking = &x;
    }
    return asking != nullptr ? arb.memory_for(asking, kNow) : arb.place_for(c.newcomer_network, c.spoke, kNow);
}

std::string name_of(const claim* c) { return c == nullptr ? std::string() : static_cast<const char*>(c->who); }

// The case's choice is the one it expects; once its connections leave, their networks hold nothing.
void expect_chosen(const Case& c) {
    SCOPED_TRACE(c.what);
    arbiter arb;
    std::list<claim> claims;
    EXPECT_EQ(name_of(chosen_for(c, arb, claims)), c.expected);
    for (claim& x : claims) arb.leave(&x);
    for (const Conn& k : c.conns) EXPECT_EQ(arb.places(k.network), 0u) << k.network;
}

TEST(Arbiter, ChoosesWhoGivesWayByAgeThenNetworkShareThenProgress) {
    const Case cases[] = {
        // A network under its share is never refused: the network holding the most gives way.
        {"a thin crowd of one network: its oldest silent goes, not the owner's six",
         with_crowd({{"owner reply", "owner", SHOWN, 50, kShielded, 0, true},
                     {"owner idle 1", "owner", IDLE, 10, 0, 0, true},
                     {"owner idle 2", "owner", IDLE, 20, 0, 0, true},
                     {"owner head", "owner", SHOWN, 40, 0, 0, true},
                     {"owner silent", "owner", SILENT, 30, 0, 0, true},
                     {"owner body", "owner", SHOWN, 60, kShielded, 0, true}},
                    "crowd", 8, SILENT),
         "crowd", "owner"},
        {"the one that has done nothing for the longest: an old silent one before younger idle ones",
         {{"owner", "owner", IDLE, 1, 0, 0, true},
          {"crowd silent", "crowd", SILENT, 5},
          {"crowd idle new", "crowd", IDLE, 30},
          {"crowd idle old", "crowd", IDLE, 20},
          {"crowd stalled", "crowd", SHOWN, 2}},
         "crowd silent",
         "owner"},
        {"then one that has shown nothing, the oldest",
         {{"crowd stalled", "crowd", SHOWN, 2},
          {"crowd silent new", "crowd", SILENT, 9},
          {"crowd silent old", "crowd", SILENT, 7}},
         "crowd silent old",
         "owner"},
        // Within its own network, a newcomer whose first bytes are in:
        {"then the one longest without a milestone",
         {{"crowd recent", "crowd", SHOWN, 90}, {"crowd stalled", "crowd", SHOWN, 40}},
         "crowd stalled",
         "crowd",
         true},
        {"replies in flight and bodies at their rate last, though their milestones are older",
         {{"crowd reply", "crowd", SHOWN, 10, kShielded},
          {"crowd body", "crowd", SHOWN, 20, kShielded},
          {"crowd stalled", "crowd", SHOWN, 80}},
         "crowd stalled",
         "crowd",
         true},
        {"a shield that ran out shields nothing",
         {{"crowd was moving", "crowd", SHOWN, 10, kNow - 1}, {"crowd stalled", "crowd", SHOWN, 80}},
         "crowd was moving",
         "crowd",
         true},
        {"under its share a newcomer takes even a moving one of a network holding more than a browser opens",
         with_crowd({{"crowd reply", "crowd", SHOWN, 10, kShielded}, {"crowd body", "crowd", SHOWN, 5, kShielded}},
                    "crowd", 5, SHOWN, kShielded),
         "crowd body", "owner"},
        {"its mirror: a network holding no more than a browser opens keeps what it has begun",
         {{"crowd reply", "crowd", SHOWN, 10, kShielded}, {"crowd body", "crowd", SHOWN, 5, kShielded}},
         "",
         "owner"},
        {"a network that holds nothing is under its share", with_crowd({}, "crowd", 7, SHOWN, kShielded), "crowd",
         "owner"},
        {"the network holding the most gives way, not a smaller one",
         with_crowd({{"small", "b", SHOWN, 1}}, "c", 7, SHOWN), "crowd", "owner"},
        {"but a silent one anywhere goes before any that shows something",
         with_crowd({{"small", "b", SILENT, 1}}, "c", 7, SHOWN), "small", "owner"},
        // At or over its share a newcomer takes only from its own network, only what ranks below it.
        {"a network not under its share takes from its own",
         {{"other", "crowd", SHOWN, 1}, {"other 2", "crowd", SHOWN, 2}, {"own stalled", "owner", SHOWN, 50}},
         "own stalled",
         "owner",
         true},
        {"a request that has sent its head never gives way to a newcomer that has sent nothing",
         {{"owner's form", "nat", SHOWN, 10},
          {"neighbour silent old", "nat", SILENT, 20},
          {"neighbour silent", "nat", SILENT, 30}},
         "neighbour silent old",
         "nat",
         false},
        {"nor when nothing else of its network has shown as little",
         {{"owner's form", "nat", SHOWN, 10}, {"owner's page", "nat", SHOWN, 20}},
         "",
         "nat",
         false},
        {"a silent newcomer still takes a kept-alive place",
         {{"owner's form", "nat", SHOWN, 10}, {"kept", "nat", IDLE, 20}},
         "kept",
         "nat",
         false},
        {"a newcomer whose first bytes are in takes a stalled request of its own network",
         {{"stalled head", "nat", SHOWN, 10}, {"moving", "nat", SHOWN, 5, kShielded}},
         "stalled head",
         "nat",
         true},
        {"but never a moving one",
         {{"reply", "nat", SHOWN, 10, kShielded}, {"body", "nat", SHOWN, 5, kShielded}},
         "",
         "nat",
         true},
        {"with the only network its own and nothing below it, refused", {}, "", "owner", true},
        // Memory: the network holding the most gives up, holders only, the one asking last.
        {"a trickling crowd's body gives up its memory for the owner's form",
         {{"owner form", "owner", SHOWN, 99, kShielded, 64 << 10, true},
          {"crowd trickle fresh", "crowd", SHOWN, 95, kShielded, 64 << 10},
          {"crowd trickle", "crowd", SHOWN, 30, kShielded, 64 << 10},
          {"crowd kept", "crowd", IDLE, 1, 0, 0}},
         "crowd trickle",
         "",
         false,
         "owner form"},
        {"a stalled body before a moving one of the network",
         {{"owner form", "owner", SHOWN, 99, kShielded, 4096, true},
          {"crowd moving", "crowd", SHOWN, 10, kShielded, 1 << 20},
          {"crowd stalled", "crowd", SHOWN, 50, 0, 4096}},
         "crowd stalled",
         "",
         false,
         "owner form"},
        {"a network holding the most takes from its own, never the one asking while another holds",
         {{"crowd asking", "crowd", SHOWN, 99, kShielded, 1 << 20},
          {"crowd old", "crowd", SHOWN, 10, kShielded, 1 << 20},
          {"owner", "owner", SHOWN, 5, 0, 4096, true}},
         "crowd old",
         "",
         false,
         "crowd asking"},
        {"the one asking gives way itself when no other of its network holds any",
         {{"crowd asking", "crowd", SHOWN, 99, kShielded, 1 << 20}, {"owner", "owner", SHOWN, 5, 0, 4096, true}},
         "",
         "",
         false,
         "crowd asking"},
    };
    for (const Case& c : cases) expect_chosen(c);
}

std::vector<Conn> plus(std::vector<Conn> conns, const std::vector<Conn>& more) {
    conns.insert(conns.end(), more.begin(), more.end());
    return conns;
}

// What a client has begun keeps its place: a request being worked on never gives way to a
// newcomer, a network holding no more than one browser opens at once keeps everything it shows (a
// newcomer takes from it only what is still), and the owner's still ones go only once no anonymous
// one is left. Memory: an anonymous request takes none from one being worked on; the owner's does.
TEST(Arbiter, WhatAClientHasBegunKeepsItsPlace) {
    const Conn page{"page", "browser", SHOWN, 90, claim::kWorkedOn};
    // Its reply's first window: it has not yet had the time to take its minimum.
    const Conn style{"style sheet", "browser", SHOWN, 91};
    const Conn script{"script", "browser", SHOWN, 92, kShielded};
    const std::vector<Conn> browser = {page, style, script};
    const Conn owner_idle{"owner idle", "home", IDLE, 5, 0, 0, true};
    const Conn asker{"asker", "x", SHOWN, 99, kShielded, 4096};
    const Conn form{"owner form", "home", SHOWN, 99, kShielded, 4096, true};
    const Case cases[] = {
        {"a browser's three connections at work beside a crowd's newcomer: it is refused", browser, "", "newcomer",
         true},
        {"its mirror: a still one of the crowd goes", plus(browser, {{"crowd kept", "crowd", IDLE, 95}}), "crowd kept",
         "newcomer", true},
        {"a browser's own still connection goes by its age like any other",
         plus(browser, {{"browser kept", "browser", IDLE, 80}, {"crowd kept", "crowd", IDLE, 95}}), "browser kept",
         "newcomer", true},
        {"six moving connections of a network: none gives way", with_crowd({}, "crowd", 6, SHOWN, kShielded), "",
         "newcomer", true},
        {"its mirror: of seven, more than a browser opens, one gives way", with_crowd({}, "crowd", 7, SHOWN, kShielded),
         "crowd", "newcomer", true},
        {"requests being worked on never give way, however many", with_crowd({}, "crowd", 20, SHOWN, claim::kWorkedOn),
         "", "newcomer", true},
        {"its mirror: a moving one beside them does",
         with_crowd({{"moving", "crowd", SHOWN, 5000, kShielded}}, "crowd", 20, SHOWN, claim::kWorkedOn), "moving",
         "newcomer", true},
        {"nor within its own network", {{"worked", "nat", SHOWN, 10, claim::kWorkedOn}}, "", "nat", true},
        {"its mirror: a stalled one of its own network does", {{"stalled", "nat", SHOWN, 10}}, "stalled", "nat", true},
        {"the owner's still one stays while an anonymous one is at work", {owner_idle, script}, "", "newcomer", true},
        {"its mirror: with none anonymous left, it goes last of all",
         {owner_idle, form},
         "owner idle",
         "newcomer",
         true},
        {"an anonymous request takes no memory from one being worked on",
         {asker, {"worked", "big", SHOWN, 5, claim::kWorkedOn, 1 << 20}},
         "",
         "",
         false,
         "asker"},
        {"its mirror: from one moving it does",
         {asker, {"moving", "big", SHOWN, 5, kShielded, 1 << 20}},
         "moving",
         "",
         false,
         "asker"},
        {"the owner's request takes it even from one being worked on",
         {form, {"worked", "big", SHOWN, 5, claim::kWorkedOn, 1 << 20}},
         "worked",
         "",
         false,
         "owner form"},
        {"but from one moving first, however much older the milestone of the one worked on",
         {form,
          {"worked", "big", SHOWN, 5, claim::kWorkedOn, 1 << 20},
          {"moving", "big", SHOWN, 50, kShielded, 1 << 20}},
         "moving",
         "",
         false,
         "owner form"},
    };
    for (const Case& c : cases) expect_chosen(c);
}

TEST(Arbiter, TheConnectionThatHasDoneNothingForTheLongestGoesWhateverItsKind) {
    // Since: a kept-alive connection's last reply, a silent one's arrival. Each case is asked for a place (a newcomer
    // of another network) and for memory (the owner's form asking; each holds some).
    struct Still {
        const char* what;
        std::vector<Conn> conns;
        const char* expected;
    };
    const Conn form{"owner form", "home", SHOWN, 99, kShielded, 4096, true};
    const Still cases[] = {
        {"a silent crowd member older than an anonymous kept-alive browser goes first",
         {{"browser", "home", IDLE, 50}, {"silent", "crowd", SILENT, 40}, {"silent 2", "crowd", SILENT, 60}},
         "silent"},
        {"its mirror: a browser idle longer than every silent one goes first",
         {{"browser", "home", IDLE, 30}, {"silent", "crowd", SILENT, 40}, {"silent 2", "crowd", SILENT, 60}},
         "browser"},
        {"a silent one older than an idle one goes first",
         {{"idle", "a", IDLE, 20}, {"silent", "b", SILENT, 10}},
         "silent"},
        {"its mirror: an idle one older than a silent one",
         {{"idle", "a", IDLE, 10}, {"silent", "b", SILENT, 20}},
         "idle"},
        {"the oldest of a small network before the youngest of the network holding the most",
         with_crowd({{"small", "b", IDLE, 5000}}, "big", 20, SILENT), "crowd"},
        {"its mirror: the small network's one, when it is the oldest",
         with_crowd({{"small", "b", IDLE, 5}}, "big", 20, SILENT), "small"},
        {"a still one, however young, before any that shows something, however old",
         with_crowd({{"young still", "b", SILENT, 5000}}, "big", 20, SHOWN), "young still"},
        {"the owner's still connection, however old, goes after every anonymous one",
         {form, {"owner idle", "home", IDLE, 1, 0, 4096, true}, {"anon", "far", SILENT, 900}},
         "anon"},
    };
    for (const Still& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool memory : {false, true}) {
            SCOPED_TRACE(memory ? "memory" : "place");
            std::vector<Conn> conns = c.conns;
            if (memory) {
                for (Conn& k : conns) k.held = 4096;
                if (std::ranges::none_of(conns, [](const Conn& k) { return std::string(k.name) == "owner form"; }))
                    conns.push_back(form);
            }
            arbiter arb;
            std::list<claim> claims;
            const Case asked{c.what, conns, c.expected, "newcomer", false, memory ? "owner form" : ""};
            EXPECT_EQ(name_of(chosen_for(asked, arb, claims)), c.expected);
            for (claim& x : claims) arb.leave(&x);
        }
    }
}

// A TLS handshake whose ClientHello is in, waiting for its turn or signed and waiting for its
// client, has begun: it never gives way to a newcomer, which would wait behind it, and neither
// does a kept-alive connection that asked since the oldest of them began; the newcomer is refused.
// Only a newcomer that proved the owner before it held a place (a resumed session) takes the
// place of the anonymous one still for the longest, a handshake begun too.
TEST(Arbiter, AHandshakeBegunKeepsItsPlaceAgainstANewcomerAndOnlyTheOwnersTakesIt) {
    struct Begun {
        const char* what;
        std::vector<Conn> conns;
        const char* for_a_newcomer;  // who gives way to an anonymous newcomer; "" refused
        const char* for_the_owner;   // who gives way to the owner's resumed session
        const char* network = "fresh";
    };
    const Conn owner_idle{"owner idle", "home", IDLE, 1, 0, 0, true};
    const Begun cases[] = {
        {"a handshake waiting for its turn is never the one ended for a newer one",
         {{"hello", "a", BEGUN, 10}, {"hello 2", "b", BEGUN, 20}},
         "",
         "hello"},
        {"its mirror: one that has sent nothing goes, however much younger",
         {{"hello", "a", BEGUN, 10}, {"silent", "b", SILENT, 50}},
         "silent",
         "hello"},
        {"a kept-alive one that asked since the oldest handshake began keeps its place too",
         {{"hello", "a", BEGUN, 10}, {"kept", "b", IDLE, 20}},
         "",
         "hello"},
        {"its mirror: one idle since before that gives way",
         {{"hello", "a", BEGUN, 10}, {"kept", "b", IDLE, 5}},
         "kept",
         "kept"},
        {"the network holding the most gives nothing it has begun",
         with_crowd({{"small stalled", "b", SHOWN, 5}}, "crowd", 6, BEGUN), "", "crowd"},
        {"its mirror: it gives its stalled request",
         with_crowd({{"small", "b", BEGUN, 5}, {"crowd stalled", "crowd", SHOWN, 2}}, "crowd", 6, BEGUN),
         "crowd stalled", "small"},
        {"a crowd on the newcomer's own network (one NAT) keeps what it has begun", with_crowd({}, "nat", 6, BEGUN), "",
         "crowd", "nat"},
        {"the owner's kept connection is never taken while anonymous ones hold handshakes begun",
         with_crowd({owner_idle}, "crowd", 6, BEGUN), "", "crowd"},
        {"its mirror: with only the owner's, a newcomer takes its longest idle one",
         {owner_idle},
         "owner idle",
         "owner idle"},
    };
    for (const Begun& c : cases) {
        SCOPED_TRACE(c.what);
        arbiter arb;
        std::list<claim> claims;
        const Case asked{c.what, c.conns, c.for_a_newcomer, c.network, true};
        EXPECT_EQ(name_of(chosen_for(asked, arb, claims)), c.for_a_newcomer);
        EXPECT_EQ(name_of(arb.place_for_owner(kNow)), c.for_the_owner);
        for (claim& x : claims) arb.leave(&x);
    }
}

// Out of descriptors, the newcomers wait in the backlog: the one that gives its descriptor up is
// the one that would give its place to a newcomer by age, and none that shows something or has begun.
TEST(Arbiter, DescriptorsGoToTheStillestAnonymousOneAsANewcomersPlaceWould) {
    struct Out {
        const char* what;
        std::vector<Conn> conns;
        const char* expected;  // "" none
    };
    const Conn owner_idle{"owner idle", "home", IDLE, 1, 0, 0, true};
    const Out cases[] = {
        {"the one still for the longest, kept alive or silent alike",
         {{"silent", "a", SILENT, 20}, {"kept", "b", IDLE, 10}, {"head", "c", SILENT, 30}},
         "kept"},
        {"its mirror: a silent one older than a kept one",
         {{"silent", "a", SILENT, 5}, {"kept", "b", IDLE, 10}},
         "silent"},
        {"a handshake begun never, nor a kept-alive one that asked since it began",
         {{"hello", "a", BEGUN, 10}, {"kept", "b", IDLE, 20}},
         ""},
        {"its mirror: one kept alive since before it goes",
         {{"hello", "a", BEGUN, 10}, {"kept", "b", IDLE, 5}},
         "kept"},
        {"nothing that shows something, however stalled",
         {{"stalled", "a", SHOWN, 1}, {"moving", "b", SHOWN, 2, kShielded}},
         ""},
        {"the owner's never, though it is the stillest", {owner_idle, {"silent", "a", SILENT, 50}}, "silent"},
        {"its mirror: with only the owner's left, none", {owner_idle}, ""},
        {"one just taken in is passed over", {{"fresh", "a", SILENT, 1, 0, 0, false, true}}, ""},
    };
    for (const Out& c : cases) {
        SCOPED_TRACE(c.what);
        arbiter arb;
        std::list<claim> claims;
        chosen_for({c.what, c.conns, ""}, arb, claims);
        EXPECT_EQ(name_of(arb.descriptor_for()), c.expected);
        for (claim& x : claims) arb.leave(&x);
    }
}

// A kept-alive connection that asked within its minimum idle time keeps its place and its
// descriptor against an anonymous newcomer, however long it has been the stillest (the newcomer
// waits); past the minimum it goes by its age as before. The owner's resumed session still takes it.
TEST(Arbiter, AKeptAliveConnectionGivesWayOnlyOnceIdleForItsMinimum) {
    constexpr int64_t kMinimum = 5000;
    struct Kept {
        const char* what;
        std::vector<Conn> conns;
        const char* expected;  // for an anonymous newcomer and for descriptors; "" none
        const char* waited;    // for a newcomer that has waited for the minimum; nullptr: as expected
    };
    const Kept cases[] = {
        {"one that asked within the minimum stays", {{"kept", "a", IDLE, kNow - 1000}}, "", nullptr},
        {"its mirror: past the minimum it goes", {{"kept", "a", IDLE, kNow - 6000}}, "kept", nullptr},
        {"a younger silent one goes before a kept one within the minimum",
         {{"kept", "a", IDLE, kNow - 4000}, {"silent", "b", SILENT, kNow - 100}},
         "silent",
         nullptr},
        {"past the minimum the older goes, kept or silent alike",
         {{"kept", "a", IDLE, kNow - 6000}, {"silent", "b", SILENT, kNow - 5500}},
         "kept",
         nullptr},
        // The newcomer's own network's reply, stalled by a client that reads slowly, would go only
        // after every kept one: while one waits out its minimum, it is waited for instead, for as
        // long as that minimum at most.
        {"a stalled reply of the newcomer's network stays while a kept one waits its minimum",
         {{"kept", "a", IDLE, kNow - 1000}, {"download", "newcomer", SHOWN, kNow - 20000}},
         "",
         "download"},
        {"its mirror: past the minimum the kept one goes, not the reply",
         {{"kept", "a", IDLE, kNow - 6000}, {"download", "newcomer", SHOWN, kNow - 20000}},
         "kept",
         nullptr},
        {"so does the stalled reply of a network beyond a browser",
         with_crowd({{"kept", "a", IDLE, kNow - 1000}}, "b", 8, SHOWN), "", "crowd"},
    };
    for (const Kept& c : cases) {
        SCOPED_TRACE(c.what);
        arbiter arb;
        std::list<claim> claims;
        chosen_for({c.what, c.conns, ""}, arb, claims);
        EXPECT_EQ(name_of(arb.place_for("newcomer", true, kNow, kMinimum)), c.expected);
        // One that has waited for as long as the minimum waits no longer.
        EXPECT_EQ(name_of(arb.place_for("newcomer", true, kNow, kMinimum, kNow - kMinimum)),
                  c.waited != nullptr ? c.waited : c.expected);
        EXPECT_EQ(name_of(arb.place_for("newcomer", true, kNow, kMinimum, kNow - kMinimum + 1)), c.expected);
        EXPECT_EQ(name_of(arb.descriptor_for(kNow, kMinimum)), c.expected);
        EXPECT_EQ(name_of(arb.place_for_owner(kNow)), c.conns.front().name);
        for (claim& x : claims) arb.leave(&x);
    }
}

TEST(Arbiter, KeepsItsOrderAndCountsAsConnectionsChange) {
    arbiter arb;
    std::list<claim> claims;
    const auto add = [&](const char* name, const char* network, claim::Standing standing, int64_t since) {
        claim& x = claims.emplace_back();
        x.who = name;
        x.standing = standing;
        x.since_ms = since;
        arb.join(&x, network);
        return &x;
    };
    claim* a = add("a", "crowd", SILENT, 10);
    claim* b = add("b", "crowd", SILENT, 20);
    EXPECT_EQ(arb.places("crowd"), 2u);
    EXPECT_EQ(arb.place_for("owner", false, kNow), a);
    // The oldest silent one shows a milestone: the other is now the oldest that has shown nothing.
    arb.update(a, SHOWN, 30, 0);
    EXPECT_EQ(arb.place_for("owner", false, kNow), b);
    // Kept alive since after it came, a connection does not go before it: only age counts.
    arb.update(a, IDLE, 50, 0);
    EXPECT_EQ(arb.place_for("owner", false, kNow), b);
    // Nor it before a kept-alive one idle since before it came.
    arb.update(a, IDLE, 15, 0);
    EXPECT_EQ(arb.place_for("owner", false, kNow), a);
    // Back at work with a milestone, and shielded: the silent one again.
    arb.update(a, SHOWN, 60, kShielded);
    EXPECT_EQ(arb.place_for("owner", false, kNow), b);
    // Gone, it is counted no more, and its network's memory with it.
    arb.hold(b, 4096);
    EXPECT_EQ(arb.held("crowd"), 4096u);
    arb.leave(b);
    EXPECT_EQ(arb.places("crowd"), 1u);
    EXPECT_EQ(arb.held("crowd"), 0u);
    // What it has begun keeps its place: a newcomer of another network is refused.
    EXPECT_EQ(arb.place_for("owner", false, kNow), nullptr);
    // Its own network holding one against one, a newcomer takes only from its own.
    claim* o = add("o", "owner", SILENT, 70);
    EXPECT_EQ(arb.place_for("owner", false, kNow), o);
    // A network whose last connection leaves is forgotten.
    arb.leave(a);
    arb.leave(o);
    EXPECT_EQ(arb.places("crowd"), 0u);
    EXPECT_EQ(arb.place_for("owner", true, kNow), nullptr);
}

TEST(Arbiter, GroupsAddressesByNetwork) {
    const auto v4 = [](unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
        return std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)};
    };
    const auto v6 = [](std::initializer_list<unsigned char> bytes) {
        std::string key;
        for (unsigned char b : bytes) key += static_cast<char>(b);
        return key;
    };
    struct Case {
        const char* what;
        std::string a, b;
        bool same;
    } cases[] = {
        {"IPv4 hosts of one /24", v4(127, 1, 2, 3), v4(127, 1, 2, 200), true},
        {"IPv4 hosts of two /24s", v4(127, 1, 2, 3), v4(127, 1, 3, 3), false},
        {"IPv6 /64s of one /48", v6({0x20, 1, 0xd, 0xb8, 0, 1, 0, 2}), v6({0x20, 1, 0xd, 0xb8, 0, 1, 0xff, 0xff}),
         true},
        {"IPv6 /64s of two /48s", v6({0x20, 1, 0xd, 0xb8, 0, 1, 0, 2}), v6({0x20, 1, 0xd, 0xb8, 0, 2, 0, 2}), false},
        {"an IPv4 and an IPv6 network never meet", v4(32, 1, 13, 1), v6({32, 1, 13, 0, 0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(arbiter::network_of(c.a) == arbiter::network_of(c.b), c.same);
    }
}

TEST(Arbiter, GivesHandshakeTurnsByArrivalOneNetworkAtATime) {
    struct Case {
        const char* what;
        std::vector<const char*> arrivals;  // networks, in the order the ClientHellos came
        std::vector<int> leave;             // arrivals gone before their turn
        std::vector<int> granted;           // arrivals in the order their turns come
        std::vector<uint64_t> born = {};    // the connections' order of arrival, when not as listed
    } cases[] = {
        {"networks each once: by arrival", {"a", "b", "c"}, {}, {0, 1, 2}},
        {"one network alone: by arrival", {"a", "a", "a"}, {}, {0, 1, 2}},
        {"a crowd of one network takes one turn at a time: a newcomer waits behind one of it only",
         {"crowd", "crowd", "crowd", "crowd", "new"},
         {},
         {0, 4, 1, 2, 3}},
        {"a login flow's four connections beside a crowd of many networks waits one round, not behind "
         "every crowd handshake after it",
         {"c1", "c2", "home", "home", "home", "home", "c1", "c2", "c3"},
         {},
         {0, 1, 2, 8, 6, 7, 3, 4, 5}},
        {"one gone before its turn: the next of its network takes its place in the order",
         {"a", "b", "a", "c"},
         {0},
         {2, 1, 3}},
        {"a network whose only waiter left is out of the order", {"a", "b", "c"}, {1}, {0, 2}},
        {"within a network by the connections' arrival, whichever ClientHello came first",
         {"a", "a", "a"},
         {},
         {1, 2, 0},
         {30, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arbiter arb;
        std::vector<httpd::turn_ticket> tickets(c.arrivals.size());
        std::vector<int> ids(c.arrivals.size());
        for (size_t i = 0; i < c.arrivals.size(); ++i) {
            ids[i] = static_cast<int>(i);
            tickets[i].who = &ids[i];
            tickets[i].arrival = c.born.empty() ? i : c.born[i];
            arb.wait_turn(&tickets[i], c.arrivals[i]);
            EXPECT_TRUE(tickets[i].waiting);
        }
        for (int gone : c.leave) arb.leave_turn(&tickets[static_cast<size_t>(gone)]);
        std::vector<int> granted;
        while (httpd::turn_ticket* t = arb.next_turn()) {
            EXPECT_FALSE(t->waiting);
            granted.push_back(*static_cast<const int*>(t->who));
        }
        EXPECT_EQ(granted, c.granted);
        EXPECT_FALSE(arb.turns_waiting());
    }
}

TEST(Arbiter, KeepsHandshakeTurnsByArrivalAsNewcomersComeBetweenTurns) {
    // 1,500 held ClientHellos, one network each, are waiting; a client that has not logged in
    // comes, then more of the crowd: it waits for those before it only, however much of late
    // its network or the crowd's networks had.
    arbiter arb;
    std::list<httpd::turn_ticket> tickets;
    std::list<std::string> names;
    const auto arrive = [&](const std::string& network) {
        httpd::turn_ticket& t = tickets.emplace_back();
        t.who = names.emplace_back(network).c_str();
        arb.wait_turn(&t, network);
    };
    for (int i = 0; i < 1500; ++i) arrive("crowd " + std::to_string(i));
    // Half of them have had their turn, and come again.
    for (int i = 0; i < 750; ++i) {
        httpd::turn_ticket* t = arb.next_turn();
        ASSERT_NE(t, nullptr);
        arrive(static_cast<const char*>(t->who));
    }
    arrive("home");
    for (int i = 0; i < 500; ++i) arrive("crowd " + std::to_string(i));
    int before = 0;
    for (httpd::turn_ticket* t = arb.next_turn(); t != nullptr; t = arb.next_turn()) {
        if (std::string(static_cast<const char*>(t->who)) == "home") break;
        ++before;
    }
    EXPECT_EQ(before, 750 + 750);
    // Its mirror: the crowd that came after it waits after it.
    EXPECT_TRUE(arb.turns_waiting());
}

// A crowd of many networks holding one connection each (a botnet, or one IPv6 /36 of /48s) beside
// the owner.
std::vector<Conn> thin_crowd(std::vector<Conn> conns, int count, claim::Standing standing, int64_t shielded_until = 0,
                             uint64_t held = 0) {
    static std::list<std::string> names;  // stable texts for the claims' names and networks
    for (int i = 0; i < count; ++i) {
        const std::string& name = names.emplace_back("thin " + std::to_string(i));
        conns.push_back({name.c_str(), name.c_str(), standing, 1000 + i, shielded_until, held});
    }
    return conns;
}

// What the owner holds: `count` connections that proved it, a reply in flight first, then idle ones.
std::vector<Conn> owner_holding(int count, std::vector<Conn> extra = {}) {
    std::vector<Conn> conns;
    for (int i = 0; i < count; ++i)
        conns.push_back({i == 0 ? "owner moving" : "owner idle", "home", i == 0 ? SHOWN : IDLE, 10 + i,
                         i == 0 ? kShielded : 0, 0, true});
    conns.insert(conns.end(), extra.begin(), extra.end());
    return conns;
}

TEST(Arbiter, KeepsTheOwnerLastAndTakesTheLongestStillOfAllNetworksBesideManyOneConnectionNetworks) {
    std::vector<Case> cases;
    for (const int held : {1, 2, 6}) {
        const auto crowd = [&](claim::Standing standing, int64_t shielded = 0) {
            return thin_crowd(owner_holding(held), 200, standing, shielded);
        };
        // Places: a newcomer of a network of its own, or of the owner's network, proved nothing.
        for (const char* network : {"fresh", "home"}) {
            cases.push_back({"an idle crowd: its longest idle goes", crowd(IDLE), "thin 0", network});
            cases.push_back({"a silent crowd: its oldest silent goes", crowd(SILENT), "thin 0", network, true});
            // What the crowd has begun keeps its place as the owner's does: the newcomer is refused.
            cases.push_back(
                {"a moving crowd: none of it, and never the owner's", crowd(SHOWN, kShielded), "", network, true});
        }
        cases.push_back(
            {"with only the owner's connections, a newcomer of a network holding nothing takes its "
             "longest idle one",
             owner_holding(held), held > 1 ? "owner idle" : "", "fresh", true});
    }
    // A slow download of the owner is stalled, not moving: still no anonymous newcomer takes it.
    const Conn download{"owner download", "home", SHOWN, 5, 0, 0, true};
    cases.push_back({"the owner's slow download stays beside an idle crowd", thin_crowd({download}, 100, IDLE),
                     "thin 0", "fresh", true});
    cases.push_back({"the owner's slow download stays beside a moving crowd",
                     thin_crowd({download}, 100, SHOWN, kShielded), "", "fresh", true});
    cases.push_back({"nor does a crowd that stalls take it", thin_crowd({download}, 100, SHOWN), "", "fresh", true});
    cases.push_back(
        {"an idle crowd member goes before a moving one of a network holding more",
         thin_crowd({{"big 1", "big", SHOWN, 1, kShielded}, {"big 2", "big", SHOWN, 2, kShielded}}, 3, IDLE), "thin 0",
         "fresh", true});
    // Clients whose requests wait unread in connections taken in by the same pass: none takes
    // another's place as if it were silent; a crowd holding nearly every place gives way.
    const Conn just_in{"just taken in", "fresh", SILENT, kNow, 0, 0, false, true};
    const Conn home_just_in{"just taken in at home", "home", SILENT, kNow, 0, 0, false, true};
    cases.push_back({"a newcomer beside a moving crowd and one of its network just taken in",
                     with_crowd({just_in}, "big", 100, SHOWN, kShielded), "crowd", "fresh", true});
    cases.push_back({"a newcomer of another network beside a moving thin crowd and one just taken in: refused",
                     thin_crowd({just_in}, 100, SHOWN, kShielded), "", "other", true});
    cases.push_back({"a newcomer of the owner's network beside a moving crowd and one of its own just taken in",
                     with_crowd({home_just_in}, "big", 100, SHOWN, kShielded), "crowd", "home", true});
    cases.push_back({"one just taken in is passed over for a silent one older than it",
                     thin_crowd({just_in, {"silent", "far", SILENT, 500}}, 10, SHOWN, kShielded), "silent", "other",
                     true});
    // Memory: the owner's large form is the last thing given up.
    const Conn form{"owner form", "home", SHOWN, 99, kShielded, 256 << 10, true};
    cases.push_back({"the owner's form asking takes from a dripping crowd",
                     thin_crowd({form}, 200, SHOWN, kShielded, 16 << 10), "thin 199", "", false, "owner form"});
    cases.push_back({"a dripping crowd member asking gives way itself, not the owner's form",
                     thin_crowd({form}, 200, SHOWN, kShielded, 16 << 10), "", "", false, "thin 7"});
    cases.push_back({"a stalled holder anywhere gives way before a moving one",
                     thin_crowd({form, {"stalled", "far", SHOWN, 500, 0, 8192}}, 50, SHOWN, kShielded, 16 << 10),
                     "stalled", "", false, "thin 7"});
    for (const bool kept_older : {false, true})
        cases.push_back({"the holder still for the longest, idle or silent alike, before a stalled one",
                         thin_crowd({form,
                                     {"stalled", "a", SHOWN, 1, 0, 8192},
                                     {"silent", "b", SILENT, 3, 0, 8192},
                                     {"kept", "c", IDLE, kept_older ? 2 : 4, 0, 8192}},
                                    50, SHOWN, kShielded, 16 << 10),
                         kept_older ? "kept" : "silent", "", false, "owner form"});
    cases.push_back(
        {"the owner's own stalled holder before an anonymous moving one",
         thin_crowd({form, {"owner stalled", "home", SHOWN, 3, 0, 8192, true}}, 50, SHOWN, kShielded, 16 << 10),
         "owner stalled", "", false, "owner form"});
    cases.push_back({"of two owner's forms with nothing else held, the one asking gives way",
                     {form, {"owner form 2", "home", SHOWN, 50, kShielded, 64 << 10, true}},
                     "",
                     "",
                     false,
                     "owner form"});
    cases.push_back({"an anonymous asker never takes an owner's stalled holder",
                     {{"owner stalled", "home", SHOWN, 3, 0, 8192, true}, {"asker", "x", SHOWN, 9, kShielded, 4096}},
                     "",
                     "",
                     false,
                     "asker"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(std::to_string(std::ranges::count_if(c.conns, [](const Conn& k) { return k.owner; })) +
                     " of the owner's");
        arbiter arb;
        std::list<claim> claims;
        const claim* chosen = chosen_for(c, arb, claims);
        EXPECT_EQ(name_of(chosen), c.expected);
        if (chosen != nullptr && *c.asking == '\0' && std::string(c.expected) != "owner idle")
            EXPECT_FALSE(chosen->owner);
        for (claim& x : claims) arb.leave(&x);
    }
}

TEST(Arbiter, AnOwnerIsProvedByItsConnectionNeverByItsAddress) {
    arbiter arb;
    std::list<claim> claims;
    const auto add = [&](const char* name, const char* network, claim::Standing standing, int64_t since) {
        claim& x = claims.emplace_back();
        x.who = name;
        arb.join(&x, network);
        arb.update(&x, standing, since, 0);
        return &x;
    };
    claim* browser = add("browser", "home", IDLE, 10);
    claim* crowd = add("crowd", "far", IDLE, 20);
    EXPECT_EQ(arb.place_for("fresh", false, kNow), browser);
    // Its session is proved: its memory and place leave its network's share, and it goes last.
    arb.hold(browser, 4096);
    EXPECT_EQ(arb.held("home"), 4096u);
    EXPECT_TRUE(arb.owner_proven("addr", kNow));
    arb.make_owner(browser);
    EXPECT_EQ(arb.places("home"), 0u);
    EXPECT_EQ(arb.held("home"), 0u);
    EXPECT_EQ(arb.place_for("fresh", false, kNow), crowd);
    // Connections of the owner's address and network that proved nothing (a NAT, a LAN) are
    // anonymous: they go by age like any other, before the owner's, and never hold it up.
    claim* nat_old = add("nat old", "home", SILENT, 5);
    claim* nat_new = add("nat new", "home", SILENT, 50);
    EXPECT_FALSE(nat_old->owner);
    EXPECT_EQ(arb.places("home"), 2u);
    EXPECT_EQ(arb.place_for("fresh", false, kNow), nat_old);
    arb.leave(nat_old);
    EXPECT_EQ(arb.place_for("fresh", false, kNow), crowd);
    arb.leave(crowd);
    EXPECT_EQ(arb.place_for("fresh", false, kNow), nat_new);
    // Only the owner's and one of a network left, at work: a newcomer of that network, or of one
    // holding nothing, is refused; the owner's longest still connection goes last of all, once no
    // anonymous one is left.
    arb.update(nat_new, SHOWN, 60, kShielded);
    EXPECT_EQ(arb.place_for("home", true, kNow), nullptr);
    EXPECT_EQ(arb.place_for("fresh", true, kNow), nullptr);
    arb.leave(nat_new);
    EXPECT_EQ(arb.place_for("fresh", false, kNow), browser);
    // Proved again: the address is known already; it is remembered for an hour, and never ranks.
    EXPECT_FALSE(arb.owner_proven("addr", kNow + 1000));
    EXPECT_TRUE(arb.owner_address("addr", kNow + 1000));
    EXPECT_FALSE(arb.owner_address("other", kNow + 1000));
    EXPECT_FALSE(arb.owner_address("addr", kNow + 1000 + 3601 * 1000));
    arb.leave(browser);
    // A crowd of addresses proved each once keeps a few of them at most.
    for (int i = 0; i < 100; ++i) arb.owner_proven("a" + std::to_string(i), kNow + i);
    EXPECT_TRUE(arb.owner_address("a99", kNow + 100));
    EXPECT_FALSE(arb.owner_address("a0", kNow + 100));
}

// A held handshake turns over to the line: the anonymous one begun longest ago, once past the
// bound; the owner's never, nor one not yet looked at; at a bounded rate. A network whose handshake
// ended begun is remembered for a while, and a crowd of such networks keeps the newest.
TEST(Arbiter, HeldHandshakesTurnOverOldestFirstAtABoundedRateAndTheirNetworksAreRemembered) {
    arbiter arb;
    std::list<claim> claims;
    const auto add = [&](const char* name, const char* network, claim::Standing standing, int64_t since, bool owner,
                         bool fresh) {
        claim& x = claims.emplace_back();
        x.who = name;
        x.owner = owner;
        x.fresh = fresh;
        arb.join(&x, network);
        arb.update(&x, standing, since, 0);
        return &x;
    };
    add("owner's", "home", BEGUN, 100, true, false);
    add("not looked at", "n1", BEGUN, 200, false, true);
    add("silent", "n2", SILENT, 250, false, false);
    claim* held = add("held", "n3", BEGUN, 300, false, false);
    add("newer", "n4", BEGUN, 500, false, false);
    struct Bound {
        int64_t before_ms;
        const char* expected;
    } bounds[] = {{300, ""}, {301, "held"}, {kNow, "held"}};
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.before_ms);
        EXPECT_EQ(name_of(arb.held_begun_before(b.before_ms)), b.expected);
    }
    arb.leave(held);
    EXPECT_EQ(name_of(arb.held_begun_before(kNow)), "newer");

    // A second's worth at once, then one each time a share of a second has passed.
    int allowed = 0;
    for (int i = 0; i < 10; ++i) allowed += arb.turnover_allowed(kNow, 4, false) ? 1 : 0;
    EXPECT_EQ(allowed, 4);
    EXPECT_FALSE(arb.turnover_allowed(kNow + 100, 4, false));
    EXPECT_TRUE(arb.turnover_allowed(kNow + 250, 4, false));
    EXPECT_FALSE(arb.turnover_allowed(kNow + 5000, 0, false));
    EXPECT_FALSE(arb.turnover_allowed(kNow + 5000, 0, true));

    // Newcomers waiting behind (their network's handshakes turned over of late) get their share of
    // the rate, never none and never more; what is left goes to the others, within the one rate.
    {
        arbiter shared;
        struct Ask {
            int64_t at_ms;
            bool behind;
            int asks;
            int allowed;
        } asks[] = {
            {0, true, 10, 4},     // half of a second's 8
            {0, false, 10, 4},    // the rest of them
            {250, true, 10, 1},   // a share of a quarter second's 2
            {250, false, 10, 1},  // and the other
            {1250, false, 1, 1},  // the others' first...
            {1250, true, 10, 4},  // ...does not take the behind ones' share of a second
            {5000, true, 1, 1},   // a share of a rate of one is one now and then
        };
        for (const Ask& a : asks) {
            SCOPED_TRACE(a.at_ms);
            const int rate = a.at_ms == 5000 ? 1 : 8;
            int got = 0;
            for (int i = 0; i < a.asks; ++i) got += shared.turnover_allowed(kNow + a.at_ms, rate, a.behind) ? 1 : 0;
            EXPECT_EQ(got, a.allowed);
        }
    }

    arb.handshake_abandoned("n3", kNow);
    EXPECT_TRUE(arb.abandoned_lately("n3", kNow + arbiter::kAbandonedMs));
    EXPECT_FALSE(arb.abandoned_lately("n3", kNow + arbiter::kAbandonedMs + 1));
    EXPECT_FALSE(arb.abandoned_lately("n4", kNow));
    // Marked again, it counts from the last time.
    arb.handshake_abandoned("n3", kNow + 1000);
    EXPECT_TRUE(arb.abandoned_lately("n3", kNow + arbiter::kAbandonedMs + 1));
    for (size_t i = 0; i <= arbiter::kAbandonedNetworks; ++i)
        arb.handshake_abandoned("c" + std::to_string(i), kNow + 2000);
    EXPECT_TRUE(arb.abandoned_lately("c" + std::to_string(arbiter::kAbandonedNetworks), kNow + 2000));
    EXPECT_FALSE(arb.abandoned_lately("n3", kNow + 2000));
}

TEST(Arbiter, HandshakesGetAsMuchOfAPassAsEstablishedWorkTookAndAllOfAnIdleOne) {
    struct Case {
        int64_t established_us;
        int64_t at_least_us;
    } cases[] = {{0, 1000}, {100, 1000}, {20000, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.established_us);
        EXPECT_GE(arbiter::handshake_slice_us(c.established_us), c.at_least_us);
        // Never more than what is enough for a few handshakes beyond the established work's.
        EXPECT_LE(arbiter::handshake_slice_us(c.established_us), std::max<int64_t>(c.established_us, 10000));
    }
}

}  // namespace
