// The one order in which connections give way when the server is short of connections, TLS
// handshakes or request memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webui/httpd/give_way.h"

namespace {

using httpd::contender;
using httpd::Shortage;

// The tables below fill this by position, so the order of the fields matters: adding or swapping
// one silently changes what the numbers in each row mean. Trailing fields left out keep their
// defaults, which is why most rows stop after since_ms.
struct Conn {
    const char* name;
    // How many rows share an address is itself an input, as the address holding more gives way
    // first. In the handshake shortage only handshakes count towards it: A has two and an idle
    // connection, B has two, and B's silent one from 5 is expected before A's from 10.
    const char* address;
    contender::Stage stage;
    // Outranks the size of the address when connections run short: B's single silent connection
    // goes although A holds two.
    bool silent = false;
    // A point in time, not a duration, so the smaller value is the older connection: of two silent
    // ones from C, the one at 5 goes before the one at 20.
    int64_t since_ms = 0;
    // Weighed before age among bodies and among replies. The body that brought 2 stays although it
    // is the oldest; of the two that brought 0, the one at 40 goes before the one at 50.
    uint64_t moved = 0;  // body brought or reply taken
    // Bytes of request memory. A row with 0 here is never the expected choice in a memory
    // shortage, even when silent and stalled for 9000 ms, since ending it would free nothing.
    uint64_t held = 0;
    // A duration, so larger is staler, unlike since_ms. Multiplied by held it ranks the memory
    // cases: 65536 bytes stalled for 5000 ms outweigh 65536 stalled for 10 ms, and also 262144
    // stalled for 0 ms. When every product is 0, the larger held still has to win.
    int64_t stalled_ms = 0;
    bool unheard = false;  // nothing came yet, within the grace
};

struct Case {
    const char* what;
    // Decides both who may be chosen and how they are ranked: handshakes spare every other stage,
    // while memory disregards the stage and goes by bytes and stalled time.
    Shortage shortage;
    std::vector<Conn> conns;
    // Compared by name alone, so names must differ within a case, or a wrong choice would pass
    // unnoticed.
    const char* expected;  // the name of the one that gives way; "" for none
    // Limits the choice to one address, whatever the others hold. With "A", a body of 4096 bytes
    // stalled for 50 ms is expected although B has 4 MiB stalled for 900 ms.
    const char* only_address = "";
    // Lets a connection still within the grace be ended, provided the newcomer's address holds
    // fewer even with the new one counted. A with 1 becomes 2 against C's 3, so C's oldest goes; B
    // with 2 becomes 3 against C's 2, so none does.
    const char* newcomer = "";    // the address asking for the place
    // Opens the newcomer's own address as well: its oldest connection that has sent nothing
    // yields. Other addresses stay under the rule of counts: A's 1 becomes 2, which is not fewer
    // than B's 2, so none goes.
    bool newcomer_spoke = false;  // its first bytes are in
};

// A crowd address's connection that has sent nothing yet, within the grace.
Conn young(const char* name, const char* address, contender::Stage stage, int64_t since_ms) {
    // silent stays false because the grace has not run out; only unheard marks the connection.
    // Setting both would put it among those that go first without regard to the newcomer.
    Conn c{name, address, stage, false, since_ms};
    c.unheard = true;
    return c;
}

// Short names to keep the rows readable. The order of these lines has no effect; in a connection
// shortage the cases expect heads and bodies to go before idle, idle before a reply, and a reply
// before work.
constexpr auto HS = contender::HANDSHAKE;
constexpr auto HEAD = contender::HEAD;
constexpr auto BODY = contender::BODY;
constexpr auto IDLE = contender::IDLE;
constexpr auto REPLY = contender::REPLY;
constexpr auto WORK = contender::WORKING;

TEST(GiveWay, OneOrderDecidesWhoGivesWayForEveryShortage) {
    // To set a late field, a row must spell out those before it: {"small", "A", BODY, false, 0, 0,
    // 4096, 100} has since_ms 0 and moved 0 in order to reach held 4096 and stalled_ms 100.
    // Likewise a case with a newcomer but no single address passes "" first.
    const Case cases[] = {
        // Connections.
        {"silent before progressing, even from a smaller address",
         Shortage::connections,
         {{"owner idle", "A", IDLE, false, 0},
          {"owner head", "A", HEAD, false, 0},
          {"crowd silent", "B", IDLE, true, 50}},
         "crowd silent"},
        {"silent ones: from the address holding the most, its oldest",
         Shortage::connections,
         {{"b1", "B", HS, true, 10}, {"c1", "C", HS, true, 5}, {"c2", "C", IDLE, true, 20}},
         "c1"},
        {"the crowd's unfinished heads go before the owner's kept-alive connection",
         Shortage::connections,
         {{"owner idle", "A", IDLE, false, 0},
          {"crowd head 1", "B", HEAD, false, 30},
          {"crowd head 2", "B", HEAD, false, 20}},
         "crowd head 2"},
        {"the owner's progressing handshake goes after the crowd's heads",
         Shortage::connections,
         {{"owner handshake", "A", HS, false, 0},
          {"owner idle", "A", IDLE, false, 0},
          {"crowd head", "B", HEAD, false, 40},
          {"crowd head 2", "B", HEAD, false, 50},
          {"crowd head 3", "B", HEAD, false, 60}},
         "crowd head"},
        {"within an address a request under way goes before the connection kept for the next",
         Shortage::connections,
         {{"idle", "A", IDLE, false, 0}, {"head", "A", HEAD, false, 90}},
         "head"},
        {"a body before a kept connection",
         Shortage::connections,
         {{"idle", "A", IDLE, false, 0}, {"body", "A", BODY, false, 90, 4096, 4096}},
         "body"},
        {"of bodies the one that brought the least, then the longest without progress",
         Shortage::connections,
         {{"brought more", "A", BODY, false, 0, 2},
          {"brought none, newer", "A", BODY, false, 50, 0},
          {"brought none", "A", BODY, false, 40, 0}},
         "brought none"},
        {"a kept connection before a blocked reply",
         Shortage::connections,
         {{"reply", "A", REPLY, false, 0}, {"idle", "A", IDLE, false, 90}},
         "idle"},
        {"of blocked replies the one that delivered the least",
         Shortage::connections,
         {{"far", "A", REPLY, false, 0, 200000}, {"near nothing", "A", REPLY, false, 90, 10}},
         "near nothing"},
        {"a request being worked on last",
         Shortage::connections,
         {{"work", "A", WORK, false, 0}, {"reply", "A", REPLY, false, 90, 1 << 20}},
         "reply"},
        {"one address beyond its share gives up one of its own only",
         Shortage::connections,
         {{"other silent", "B", IDLE, true, 0}, {"own idle", "A", IDLE, false, 50}},
         "own idle",
         "A"},
        // Handshakes.
        {"only a silent handshake gives way, from the address with the most handshakes",
         Shortage::handshakes,
         {{"a progressing", "A", HS, false, 0},
          {"a silent", "A", HS, true, 10},
          {"b silent old", "B", HS, true, 5},
          {"b silent", "B", HS, true, 20},
          {"a idle", "A", IDLE, true, 0}},
         "b silent old"},
        {"every handshake getting somewhere: none gives way, the newcomer is refused",
         Shortage::handshakes,
         {{"waiting for its turn", "A", HS, false, 0}, {"answered", "B", HS, false, 5}, {"kept", "C", IDLE, true, 0}},
         ""},
        // A crowd that comes back at once is always within the grace.
        {"a young crowd's handshake gives way to a newcomer of an address holding fewer, from the address "
         "holding the most",
         Shortage::handshakes,
         {{"owner", "A", HS, false, 0},
          young("b1", "B", HS, 10),
          young("c1", "C", HS, 30),
          young("c2", "C", HS, 20),
          young("c3", "C", HS, 40)},
         "c2",
         "",
         "A"},
        {"a silent handshake still goes first",
         Shortage::handshakes,
         {young("c1", "C", HS, 10), young("c2", "C", HS, 20), young("c3", "C", HS, 30), {"b1", "B", HS, true, 50}},
         "b1",
         "",
         "A"},
        {"one of the crowd ends none of its equals within the grace",
         Shortage::handshakes,
         {young("b1", "B", HS, 10), young("b2", "B", HS, 20), young("c1", "C", HS, 30), young("c2", "C", HS, 40)},
         "",
         "",
         "B"},
        {"a burst from one host ends none of its own within the grace",
         Shortage::handshakes,
         {young("a1", "A", HS, 10), young("a2", "A", HS, 20), young("a3", "A", HS, 30)},
         "",
         "A",
         "A"},
        {"a newcomer whose first bytes are in takes the place of its own address's oldest that has sent nothing",
         Shortage::handshakes,
         {{"a answered", "A", HS, false, 5}, young("a1", "A", HS, 20), young("a2", "A", HS, 10)},
         "a2",
         "A",
         "A",
         true},
        {"yet of another address only when its own holds fewer even with it",
         Shortage::handshakes,
         {{"a answered", "A", HS, false, 5}, young("b1", "B", HS, 10), young("b2", "B", HS, 20)},
         "",
         "",
         "A",
         true},
        {"a handshake that has shown something never gives way to the newcomer",
         Shortage::handshakes,
         {{"b1", "B", HS, false, 10}, {"b2", "B", HS, false, 20}, {"b3", "B", HS, false, 30}},
         "",
         "",
         "A",
         true},
        {"at the connection cap a young crowd's connection goes before its progressing heads",
         Shortage::connections,
         {{"owner idle", "A", IDLE, false, 0},
          {"crowd head", "B", HEAD, false, 10},
          young("crowd young", "B", HS, 20),
          {"crowd head 2", "B", HEAD, false, 30}},
         "crowd young",
         "",
         "A"},
        // Memory: by bytes held times the time without progress.
        {"a crowd body stopped short of its end before the owner's form coming in, however far each is",
         Shortage::memory,
         {{"owner form", "A", BODY, false, 0, 16, 256 << 10, 0},
          {"crowd nearly done", "B", BODY, false, 0, 1 << 20, 64 << 10, 5000},
          {"crowd moving", "C", BODY, false, 0, 1 << 20, 64 << 10, 10}},
         "crowd nearly done"},
        {"among as stale ones, the one holding the most",
         Shortage::memory,
         {{"small", "A", BODY, false, 0, 0, 4096, 100}, {"large", "B", BODY, false, 0, 0, 65536, 100}},
         "large"},
        {"with nothing stalled yet, the one holding the most",
         Shortage::memory,
         {{"small", "A", BODY, false, 0, 0, 4096, 0}, {"large", "B", BODY, false, 0, 0, 65536, 0}},
         "large"},
        {"memory is taken back whatever the stage",
         Shortage::memory,
         {{"fresh body", "A", BODY, false, 0, 0, 8192, 1}, {"stale head", "A", HEAD, false, 0, 0, 8192, 900}},
         "stale head"},
        {"an address beyond its memory share gives up its own",
         Shortage::memory,
         {{"crowd", "B", BODY, false, 0, 0, 1 << 22, 900},
          {"own stale", "A", BODY, false, 0, 0, 4096, 50},
          {"own fresh", "A", BODY, false, 0, 0, 4096, 1}},
         "own stale",
         "A"},
        {"what holds nothing gives nothing back",
         Shortage::memory,
         {{"kept", "A", IDLE, true, 0, 0, 0, 9000}, {"body", "B", BODY, false, 0, 0, 4096, 1}},
         "body"},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure message, as the expectation in the loop is on
        // the same source line for each case.
        SCOPED_TRACE(c.what);
        // Built anew for each case so that no connection counts towards the next one's addresses,
        // and kept outside the inner loop so that it still lives when the chosen contender is
        // read.
        std::vector<contender> all;
        for (const Conn& k : c.conns) {
            contender x;
            x.who = k.name;
            x.address = k.address;
            x.stage = k.stage;
            x.silent = k.silent;
            x.since_ms = k.since_ms;
            x.held = k.held;
            x.moved = k.moved;
            x.stalled_ms = k.stalled_ms;
            // A silent connection has sent nothing either, so rows that set only silent must still
            // reach give_way with both flags, without each having to spell out unheard.
            x.unheard = k.unheard || k.silent;
            all.push_back(x);
        }
        const contender* chosen = httpd::give_way(c.shortage, all, c.only_address, c.newcomer, c.newcomer_spoke);
        // The null check comes first because none giving way is a valid result, reported as an
        // empty name. who is cast back to the const char* it was set from, and wrapping it in a
        // string compares the text rather than the pointers. EXPECT_EQ lets the remaining cases
        // run after a mismatch.
        EXPECT_EQ(chosen == nullptr ? std::string() : std::string(static_cast<const char*>(chosen->who)), c.expected);
    }
}

}  // namespace
