// The one arbiter over what the server is short of: connection places, request memory, descriptors
// and the turns of TLS handshakes. It knows connections only as claims: a policy without sockets,
// tested by tables.
//
// Who a connection is:
//  - The owner is a proof carried by a connection: one that itself brought a live session, a login
//    or the one-time secret, or resumed the TLS session of such a one while that proof's session
//    lives. An address proves nothing (a NAT or a LAN shares it): every other connection is
//    anonymous, whatever address it comes from. The owner's are in no network's share.
//  - Clients are grouped by network: IPv4 /24, IPv6 /48 (whose hosts each have a /64). Among
//    networks holding as much, the newest gives way: never an order of addresses in memory.
//
// What it is doing, its standing:
//  - still: kept alive between requests, silent (nothing asked yet, or a handshake done and no
//    request) or holding a head not yet whole, each by the time of its last byte: what came of a
//    head proves nothing until it is whole. One taken in and not yet looked at is passed over (its
//    request may be in).
//  - begun: a TLS handshake whose ClientHello is in, waiting for its turn or signed and waiting
//    for the client.
//  - showing something, by its last milestone (what the protocol did, never a byte: a whole head,
//    a body's or a reply's minimum bytes in a window, the end of a handshake): stalled, moving (a
//    reply in flight, a body at its minimum rate) or worked on (its request at work in a page, a
//    program or a file).
//
// Each choice is a table of tiers (arbiter.cpp) tried in order, one row per line below; within a
// tier the still go first, by the age of their last byte, then those showing something in the order
// stalled, moving, worked on, each by its last milestone. When no tier gives one, none gives way.
//  - A place for a newcomer at the cap (else it is refused, as at nginx's cap):
//     1. any anonymous still one, but a kept-alive one that asked since the oldest handshake begun
//        or within its minimum idle time: what a client has begun never ends for a newer arrival,
//        which would wait behind it, nor does what asked after it, nor a browser that keeps asking;
//        one held back by its minimum alone would have gone first, and still does: none of the
//        tiers below is tried until the newcomer has waited for as long as that minimum;
//     2. from the network holding the most places, when the newcomer's holds less even once it has
//        the place and that one holds more than a browser opens at once: a stalled one, then a
//        moving one; a request worked on never;
//     3. when its first bytes are in: a stalled one of its own network;
//     4. when its network holds nothing and no anonymous connection holds a place: the owner's
//        still one. The owner's go last.
//  - A place for a newcomer that proved the owner before it held one (a resumed TLS session, or a
//    plain head whole in line with the live session's cookie):
//     1. any anonymous still one or handshake begun, by its last byte: the owner outranks what an
//        anonymous client has begun;
//     2. as 2 above, its network holding nothing;
//     3. the owner's own still one.
//  - Descriptors out (newcomers wait in the backlog): 1 of a newcomer's place alone.
//  - Newcomers waiting in line beyond the cap: an anonymous handshake answered a while ago and not
//    finished gives its place to the first of them whose hello (or request) is in, the oldest
//    first, at a bounded rate; its network's next newcomers wait behind the others' for a while
//    and take held places at a share of that rate only, in the order they came, so that a crowd
//    turns over once at full rate rather than for ever, and a newcomer sharing its network still
//    comes in as it would through a backlog whose held handshakes time out.
//  - Memory for a request of the owner's (only holders, never the one asking, who otherwise gives
//    way itself):
//     1. any anonymous still one, then stalled one;
//     2. the owner's own still one, then stalled one; its moving forms never;
//     3. from the anonymous network holding the most memory: a stalled, moving, then worked-on one.
//  - Memory for an anonymous request:
//     1. any anonymous still one, then stalled one;
//     2. from the network holding the most memory, when it is not its own and its own holds less:
//        a stalled, then moving one; a request worked on never;
//     3. from its own network: a stalled, then moving one.
//    (A head not yet whole of a connection that proved nothing asks for no memory but the budget's
//    free room: it waits for that, as a newcomer waits for a place.)
//
// Handshake turns by arrival: each network has a line of the handshakes whose ClientHello is in
// and that need a signature (a resumed one needs none and waits for no turn), in the order their
// connections came, and the networks take turns one at a time in the order they came to the front,
// so a network's crowd waits behind itself and never pushes a newcomer of another network behind
// it. Handshakes get at least as much of a pass as the work of established connections took in it,
// and all of a pass without such.
//
// The arbiter keeps the connections in those orders as they change, so a choice at a cap takes a
// few steps rather than a walk over all of them.
#pragma once

#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace httpd {

struct network_group;

// A connection as the arbiter sees it; it lives in the connection and is kept by its worker.
struct claim {
    enum Standing : unsigned char {
        IDLE,    // kept alive between requests
        SILENT,  // nothing asked: no milestone yet, a handshake done and no request, or a head not yet whole
        SHOWN,   // a milestone came
        BEGUN,   // a TLS handshake whose ClientHello is in: its place is kept against newcomers
    };
    static constexpr int kStandings = 4;
    // A shield without end: its request is being worked on (a page, a program, a file).
    static constexpr int64_t kWorkedOn = INT64_MAX;
    const void* who = nullptr;
    // This connection itself proved the owner: it goes last.
    bool owner = false;
    Standing standing = SILENT;
    int64_t since_ms = 0;           // its last byte while idle or silent; else its last milestone
    int64_t shielded_until_ms = 0;  // moving (a reply in flight, a body at its rate): last until then
    uint64_t held = 0;              // request memory it holds
    // Taken in and not yet looked at: whether it has spoken is not known yet (a request may wait
    // in its socket), so it is not taken as a silent one.
    bool fresh = false;
    // The arbiter's.
    network_group* network = nullptr;
    std::list<claim*>::iterator pos;
    std::list<claim*>::iterator all_pos;  // in the arbiter's lists of all anonymous claims
};

struct network_group {
    std::string key;
    uint64_t serial = 0;  // order of arrival: among networks holding as much, the newest gives way
    size_t places = 0;
    uint64_t held = 0;
    std::list<claim*> standing[claim::kStandings];  // each ordered by since_ms
};

struct turn_line;

// A TLS handshake whose ClientHello is in, waiting for its costly step; it lives in the connection.
struct turn_ticket {
    const void* who = nullptr;
    uint64_t arrival = 0;  // order of the connections' arrival: a network's line keeps it
    bool waiting = false;
    // The arbiter's.
    turn_line* line = nullptr;
    std::list<turn_ticket*>::iterator pos;
};

// One network's waiting handshakes, in the order their connections came.
struct turn_line {
    std::string key;
    std::list<turn_ticket*> waiting;
    std::list<turn_line*>::iterator pos;  // in the arbiter's order of networks
};

class arbiter {
public:
    // The network of an address key (4 bytes of IPv4, 8 of an IPv6 /64): its /24, its /48.
    static std::string network_of(std::string_view address_key);

    // A connection takes a place in its network, or among the owner's when it proved the owner
    // (may throw std::bad_alloc; then it holds none).
    void join(claim* c, const std::string& network);
    // It proved the owner: from now on it goes last.
    void make_owner(claim* c);
    void leave(claim* c);
    // Its standing, the time it counts from and how long it is shielded, as they are now.
    void update(claim* c, claim::Standing standing, int64_t since_ms, int64_t shielded_until_ms);
    void hold(claim* c, uint64_t held);

    // One row of a choice's table: whose connections, which still ones, how far among those that
    // show something, and when the row applies.
    enum class From : unsigned char {
        ANONYMOUS,    // any anonymous connection
        MOST_PLACES,  // the network holding the most places, for a newcomer under its share
        MOST_MEMORY,  // the network holding the most memory (for one in a share: not its own, and
                      // only while its own holds less)
        OWN_NETWORK,  // the newcomer's or the one asking's own network
        OWNERS,       // the owner's
    };
    enum class Still : unsigned char {
        NONE,
        SILENT_OR_KEPT,               // silent (or a head not yet whole) or kept alive
        SILENT_OR_KEPT_BEFORE_BEGUN,  // the same, a kept-alive one only when idle since before the oldest
                                      // handshake begun and for the choice's minimum
        SILENT_KEPT_OR_BEGUN,         // and handshakes begun
    };
    enum class Shown : unsigned char { NONE, STALLED, UP_TO_MOVING, UP_TO_WORKED_ON };
    enum class When : unsigned char {
        ALWAYS,
        BEYOND_A_BROWSER,  // its network holds more places than a browser opens at once
        SPOKE,             // the newcomer's first bytes are in
        ALONE,             // the newcomer's network holds nothing, and no anonymous one holds a place
    };
    struct tier {
        From from;
        Still still;
        Shown shown;
        When when;
    };

    // At the cap of places: the one that gives way to a newcomer of `network` (`spoke`: its first
    // bytes are in), or nullptr when the newcomer is refused. A kept-alive one gives way only once
    // it has been idle for `kept_idle_ms`; until then the newcomer (come at `came_ms`, INT64_MAX:
    // just now) waits for it rather than end one showing something, for as long as that at most.
    claim* place_for(const std::string& network, bool spoke, int64_t now_ms, int64_t kept_idle_ms = 0,
                     int64_t came_ms = INT64_MAX) const;
    // The same for a newcomer that proved the owner before it held a place (a resumed TLS session
    // of a proven one).
    claim* place_for_owner(int64_t now_ms) const;
    // Descriptors ran out: the one that gives its own up to the newcomers waiting, or nullptr; a
    // kept-alive one only once it has been idle for `kept_idle_ms`.
    claim* descriptor_for(int64_t now_ms = 0, int64_t kept_idle_ms = 0) const;
    // Memory is short: the one that gives up what it holds for `asking`, or nullptr when no other
    // may (the one asking gives way itself).
    claim* memory_for(const claim* asking, int64_t now_ms) const;

    // A handshake of `network` waits for its turn (may throw std::bad_alloc; then it does not).
    void wait_turn(turn_ticket* t, const std::string& network);
    // The handshake whose turn it is, out of its line: the first of the network at the front, which
    // then goes to the back behind every other network waiting. nullptr when none waits.
    turn_ticket* next_turn();
    // Gone before its turn.
    void leave_turn(turn_ticket* t);
    bool turns_waiting() const { return !turn_order_.empty(); }

    // The client at `address` proved the owner. Its address is remembered for an hour after its
    // last proof, only so that its new connections are heard first: it ranks nothing. True when
    // the address was not known (may throw std::bad_alloc).
    bool owner_proven(const std::string& address, int64_t now_ms);
    bool owner_address(const std::string& address, int64_t now_ms) const;
    // Held handshakes turn over to the line: an anonymous handshake begun before `before_ms` (its
    // hello signed and the client's answer not come) is the first to give its place to one waiting
    // in line; nullptr when none is that old.
    claim* held_begun_before(int64_t before_ms) const;
    // The last byte of the anonymous kept-alive connection idle for the longest; INT64_MAX without one.
    int64_t oldest_kept_ms() const;
    // Each turnover costs the newcomer's signature: at most `per_second` a second, and of those at
    // most kBehindTurnoverShare for newcomers waiting behind (their network's handshakes ended
    // begun of late), so that such a network's crowd turns over at a bounded rate and its other
    // newcomers still get a place in the order they came.
    bool turnover_allowed(int64_t now_ms, int per_second, bool behind);
    static constexpr double kBehindTurnoverShare = 0.5;
    // An anonymous handshake of `network` ended begun (its hello whole, its handshake never
    // finished): for a while that network's newcomers wait in line behind everyone else's and take
    // a held handshake's place only at a share of the rate, so that a crowd whose handshakes turn
    // over comes back behind the newcomers it kept out. Bounded: the oldest marks go first.
    void handshake_abandoned(const std::string& network, int64_t now_ms);
    bool abandoned_lately(const std::string& network, int64_t now_ms) const;
    static constexpr int64_t kAbandonedMs = 60000;
    static constexpr size_t kAbandonedNetworks = 16384;

    // Microseconds a pass may give to costly handshake steps after its established work took
    // `established_us`.
    static int64_t handshake_slice_us(int64_t established_us);

    size_t places(const std::string& network) const;
    uint64_t held(const std::string& network) const;

private:
    void reorder(network_group* n, size_t old_places, uint64_t old_held);
    // A claim's place and memory leave `n`; an anonymous network left empty is forgotten.
    void release(network_group* n, const claim* c);
    // Who a choice is made for: a newcomer, or a request asking for memory.
    struct asker {
        const network_group* network;  // its share's network; nullptr when it holds nothing or is the owner's
        const claim* self;             // the one asking: never its own giver
        bool spoke;                    // a newcomer whose first bytes are in
        bool holders;                  // memory: only those that hold some
        int64_t kept_before_ms;        // a kept-alive one whose last byte came since stays
        bool waits_for_kept;           // while one stays so, none of the later tiers gives way
        bool may_take(const claim* c) const { return c != self && !c->fresh && (!holders || c->held > 0); }
    };
    // The claims a row takes from, by standing, and how many places they hold.
    struct source {
        const std::list<claim*>* lists = nullptr;
        size_t places = 0;
    };
    // The first that the table's rows give, in order.
    template <size_t N>
    claim* choose(const tier (&tiers)[N], const asker& a, int64_t now_ms) const;
    source source_of(From from, const asker& a) const;
    // `kept_waiting`: set when a kept-alive one would have gone but for its minimum idle time.
    claim* still_of(const std::list<claim*>* lists, Still still, const asker& a, bool* kept_waiting) const;
    static claim* shown_of(const std::list<claim*>& shown, Shown reach, const asker& a, int64_t now_ms);
    // When the oldest anonymous handshake begun began; INT64_MAX without one.
    int64_t oldest_begun_ms() const;
    size_t anonymous_places() const;
    const network_group* group_of(const std::string& network) const;

    std::unordered_map<std::string, std::unique_ptr<network_group>> networks_;
    // Keyed by (count, serial): the network pointer never decides between two.
    std::set<std::tuple<size_t, uint64_t, network_group*>> by_places_;
    std::set<std::tuple<uint64_t, uint64_t, network_group*>> by_held_;
    uint64_t serials_ = 0;
    // The owner's claims, out of every share.
    network_group owners_;
    // Every anonymous claim by standing, each ordered by since_ms.
    std::list<claim*> all_[claim::kStandings];
    struct owner_mark {
        std::string address;
        int64_t at_ms;
    };
    std::vector<owner_mark> owner_addresses_;
    // Networks whose handshakes ended begun, when last; and the same in the order they were marked.
    std::unordered_map<std::string, int64_t> abandoned_;
    std::list<std::pair<std::string, int64_t>> abandoned_order_;
    // Turnovers of a second at most at once, then at their rate.
    struct token_bucket {
        double tokens = 0;
        int64_t at_ms = INT64_MIN;
        bool ready(int64_t now_ms, double per_second);
    };
    token_bucket turnovers_;
    token_bucket behind_turnovers_;
    // The networks with handshakes waiting, the one whose turn is next first.
    std::unordered_map<std::string, std::unique_ptr<turn_line>> lines_;
    std::list<turn_line*> turn_order_;
};

}  // namespace httpd
