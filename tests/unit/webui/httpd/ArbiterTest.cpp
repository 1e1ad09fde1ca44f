// The arbiter's policy over networks, standings and progress: who gives way to a newcomer at the
// cap of places, who gives up memory, whose handshake runs next and how much of a pass it gets.
#include <gtest/gtest.h>

#include <list>
#include <string>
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

// Many connections of one network, all shown and moving: a crowd that holds the most.
std::vector<Conn> with_crowd(std::vector<Conn> conns, const char* network, int count, claim::Standing standing,
                             int64_t shielded_until = 0) {
    for (int i = 0; i < count; ++i) conns.push_back({"crowd", network, standing, 1000 + i, shielded_until, 0});
    return conns;
}

TEST(Arbiter, ChoosesWhoGivesWayByNetworkShareThenStandingThenProgress) {
    const Case cases[] = {
        // A network under its share is never refused: the network holding the most gives way.
        {"a thin crowd of one network: its oldest silent goes, not the owner's six",
         with_crowd({{"owner reply", "owner", SHOWN, 50, kShielded},
                     {"owner idle 1", "owner", IDLE, 10},
                     {"owner idle 2", "owner", IDLE, 20},
                     {"owner head", "owner", SHOWN, 40},
                     {"owner silent", "owner", SILENT, 30},
                     {"owner body", "owner", SHOWN, 60, kShielded}},
                    "crowd", 8, SILENT),
         "crowd", "owner"},
        {"within the network over its share: an idle kept-alive connection first, the longest idle",
         {{"owner", "owner", IDLE, 1},
          {"crowd silent", "crowd", SILENT, 5},
          {"crowd idle new", "crowd", IDLE, 30},
          {"crowd idle old", "crowd", IDLE, 20},
          {"crowd stalled", "crowd", SHOWN, 2}},
         "crowd idle old",
         "owner"},
        {"then one that has shown nothing, the oldest",
         {{"crowd stalled", "crowd", SHOWN, 2},
          {"crowd silent new", "crowd", SILENT, 9},
          {"crowd silent old", "crowd", SILENT, 7}},
         "crowd silent old",
         "owner"},
        {"then the one longest without a milestone",
         {{"crowd recent", "crowd", SHOWN, 90}, {"crowd stalled", "crowd", SHOWN, 40}},
         "crowd stalled",
         "owner"},
        {"replies in flight and bodies at their rate last, though their milestones are older",
         {{"crowd reply", "crowd", SHOWN, 10, kShielded},
          {"crowd body", "crowd", SHOWN, 20, kShielded},
          {"crowd stalled", "crowd", SHOWN, 80}},
         "crowd stalled",
         "owner"},
        {"a shield that ran out shields nothing",
         {{"crowd was moving", "crowd", SHOWN, 10, kNow - 1}, {"crowd stalled", "crowd", SHOWN, 80}},
         "crowd was moving",
         "owner"},
        {"under its share a newcomer takes even a moving one of the network holding the most",
         {{"crowd reply", "crowd", SHOWN, 10, kShielded}, {"crowd body", "crowd", SHOWN, 5, kShielded}},
         "crowd body",
         "owner"},
        {"a network that holds nothing is under its share", {{"one", "crowd", SHOWN, 10, kShielded}}, "one", "owner"},
        {"the network holding the most gives way, not a smaller one",
         {{"small", "b", SILENT, 1}, {"big 1", "c", SHOWN, 5}, {"big 2", "c", SHOWN, 6}, {"big 3", "c", SHOWN, 7}},
         "big 1",
         "owner"},
        // At or over its share a newcomer takes only from its own network, only what ranks below it.
        {"a network not under its share takes from its own",
         {{"other", "crowd", SILENT, 1}, {"other 2", "crowd", SILENT, 2}, {"own silent", "owner", SILENT, 50}},
         "own silent",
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
        {"a silent newcomer still takes an idle kept-alive place",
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
         {{"owner form", "owner", SHOWN, 99, kShielded, 64 << 10},
          {"crowd trickle fresh", "crowd", SHOWN, 95, kShielded, 64 << 10},
          {"crowd trickle", "crowd", SHOWN, 30, kShielded, 64 << 10},
          {"crowd kept", "crowd", IDLE, 1, 0, 0}},
         "crowd trickle",
         "",
         false,
         "owner form"},
        {"a stalled body before a moving one of the network",
         {{"owner form", "owner", SHOWN, 99, kShielded, 4096},
          {"crowd moving", "crowd", SHOWN, 10, kShielded, 1 << 20},
          {"crowd stalled", "crowd", SHOWN, 50, 0, 4096}},
         "crowd stalled",
         "",
         false,
         "owner form"},
        {"a network holding the most takes from its own, never the one asking while another holds",
         {{"crowd asking", "crowd", SHOWN, 99, kShielded, 1 << 20},
          {"crowd old", "crowd", SHOWN, 10, kShielded, 1 << 20},
          {"owner", "owner", SHOWN, 5, 0, 4096}},
         "crowd old",
         "",
         false,
         "crowd asking"},
        {"the one asking gives way itself when no other of its network holds any",
         {{"crowd asking", "crowd", SHOWN, 99, kShielded, 1 << 20}, {"owner", "owner", SHOWN, 5, 0, 4096}},
         "",
         "",
         false,
         "crowd asking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arbiter arb;
        std::list<claim> claims;  // stable addresses
        std::vector<std::string> names;
        claim* asking = nullptr;
        for (const Conn& k : c.conns) {
            claim& x = claims.emplace_back();
            x.who = k.name;
            x.standing = k.standing;
            x.since_ms = k.since_ms;
            arb.join(&x, k.network);
            arb.update(&x, k.standing, k.since_ms, k.shielded_until_ms);
            arb.hold(&x, k.held);
            if (std::string(k.name) == c.asking) asking = &x;
        }
        const claim* chosen =
            asking != nullptr ? arb.memory_for(asking, kNow) : arb.place_for(c.newcomer_network, c.spoke, kNow);
        EXPECT_EQ(chosen == nullptr ? std::string() : std::string(static_cast<const char*>(chosen->who)), c.expected);
        for (claim& x : claims) arb.leave(&x);
        EXPECT_EQ(arb.places("owner") + arb.places("crowd"), 0u);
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
    // A kept-alive connection goes before it.
    arb.update(a, IDLE, 50, 0);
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
    EXPECT_EQ(arb.place_for("owner", false, kNow), a);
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

TEST(Arbiter, GivesHandshakeTurnsToTheNetworkThenTheAddressWithTheLeastTimeOfLate) {
    arbiter arb;
    // A flood network has had much of late; the owner's network nothing.
    for (int i = 0; i < 100; ++i) arb.spent_on_handshake("flood", "f1", 1000, kNow);
    arb.spent_on_handshake("shared", "busy", 5000, kNow);
    struct Turn {
        const char* network;
        const char* address;
        int64_t born_ms;
    };
    struct Case {
        const char* what;
        Turn first, second;  // first runs before second
    } cases[] = {
        {"the owner's network before the flood's, though its connection is younger",
         {"owner", "o", 90},
         {"flood", "f2", 10}},
        {"within one network the address with less of late", {"shared", "quiet", 90}, {"shared", "busy", 10}},
        {"among equals the older connection", {"owner", "o", 10}, {"owner", "o", 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(arb.turn_key(c.first.network, c.first.address, c.first.born_ms, kNow),
                  arb.turn_key(c.second.network, c.second.address, c.second.born_ms, kNow));
    }
    // What was spent is forgotten in time: seconds later the flood's network is even with the rest.
    EXPECT_LT(std::get<0>(arb.turn_key("flood", "f1", 0, kNow + 60000)), 1.0);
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
