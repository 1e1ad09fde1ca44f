// The one arbiter over what the server is short of: connection places, request memory and the
// turns of TLS handshakes. One stated policy for each, instead of counts that refuse a newcomer:
//  - The owner is a proof carried by a connection: one that itself brought a live session, a login
//    or the one-time secret, or resumed the TLS session of such a one while that proof's session
//    lives, ranks as the owner's and goes last. An address proves nothing (a NAT
//    or a LAN shares it): every other connection is anonymous, whatever address it comes from.
//  - One drain rule: when places or memory run out, the anonymous connection that has done nothing
//    for the longest goes first, anywhere: kept alive between requests, silent or holding a head
//    not yet whole alike, by the time of its last byte (one taken in and not yet looked at is
//    passed over, as its request may be in). No kind of connection outranks age. (A head not yet
//    whole of a connection that proved nothing asks for no memory but the budget's free room: it
//    waits for it, as a newcomer waits for a place.)
//  - Shares by network decide only among connections that show something. Clients are grouped by
//    network (IPv4 /24, IPv6 /48, whose hosts each have a /64). A newcomer (or a request asking for
//    memory) whose network holds less than the network holding the most takes from that one; one
//    at or over its share takes only from its own network, and only what ranks below it. Among
//    networks holding as much, the newest gives way: never an order of addresses in memory.
//  - Progress is what the protocol did, never a byte: a whole request head, a body's or a reply's
//    minimum bytes in a window, the end of a handshake. Within a network the one longest without a
//    milestone goes first; a reply in flight, a body coming at its minimum rate and a request being
//    worked on go last. A head not yet whole has shown nothing: it counts by its last byte.
//  - What a client has begun keeps its place: a TLS handshake whose ClientHello is in (waiting for
//    its turn, or signed and waiting for the client) never gives way to a newer arrival, which
//    would wait behind it, nor does a kept-alive connection that asked since; a request being
//    worked on never gives way to a newcomer, nor does anything a network holding no more than one
//    browser opens at once shows for a newcomer's share; the owner's still ones give way only once
//    no anonymous connection is left. When none may, the newcomer is refused, as at nginx's cap; a
//    proven owner's newcomer alone takes the stillest of them, a handshake begun too.
//  - Handshake turns by arrival: each network has a line of the handshakes whose ClientHello is in
//    and that need a signature (a resumed one needs none and waits for no turn), in the order their
//    connections came, and the networks take turns one at a time in the order
//    they came to the front, so a network's crowd waits behind itself and never pushes a newcomer
//    of another network behind it.
//    Handshakes get at least as much of a pass as the work of established connections took in it,
//    and all of a pass without such.
// The arbiter keeps the connections in that order as they change, so a choice at a cap takes a
// few steps rather than a walk over all of them. It knows connections only as claims: it is a
// policy without sockets, tested by tables.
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
        SILENT,  // nothing asked: no milestone yet, or a handshake done and no request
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

    // At the cap of places: the one that gives way to a newcomer of `network` (`spoke`: its first
    // bytes are in), or nullptr when the newcomer is refused.
    claim* place_for(const std::string& network, bool spoke, int64_t now_ms) const;
    // The same for a newcomer that proved the owner before it held a place (a resumed TLS session
    // of a proven one): the anonymous connection still for the longest, handshakes begun too.
    claim* place_for_owner(int64_t now_ms) const;
    // The anonymous connection that has done nothing for the longest (idle, silent or holding an
    // unfinished head alike) as for a newcomer's place, or nullptr: the first to go when
    // descriptors run out.
    claim* stillest_anonymous() const;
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
    // Microseconds a pass may give to costly handshake steps after its established work took
    // `established_us`.
    static int64_t handshake_slice_us(int64_t established_us);

    size_t places(const std::string& network) const;
    uint64_t held(const std::string& network) const;

private:
    void reorder(network_group* n, size_t old_places, uint64_t old_held);
    // A claim's place and memory leave `n`; an anonymous network left empty is forgotten.
    void release(network_group* n, const claim* c);
    // How far a choice reaches among the connections that show something: none of them, the
    // stalled, the moving too, or also a request being worked on.
    enum Reach : unsigned char { STILL, STALLED, MOVING, WORKED_ON };
    // The first in `lists` (one per standing) that may give way: the one that has done nothing for
    // the longest (idle or silent alike, by age), then, as far as `reach` goes, a stalled one, a
    // moving one and one being worked on. A handshake begun never.
    static claim* first_of(const std::list<claim*> (&lists)[claim::kStandings], Reach reach, int64_t now_ms,
                           const claim* except, bool holders, int64_t idle_before = INT64_MAX);
    // The one that has done nothing for the longest in `lists`, idle (only since before
    // `idle_before`) or silent.
    static claim* stillest(const std::list<claim*> (&lists)[claim::kStandings], const claim* except, bool holders,
                           int64_t idle_before = INT64_MAX);
    claim* by_share(const std::string& network, bool spoke, int64_t now_ms, int64_t idle_before = INT64_MAX) const;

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
    // The networks with handshakes waiting, the one whose turn is next first.
    std::unordered_map<std::string, std::unique_ptr<turn_line>> lines_;
    std::list<turn_line*> turn_order_;
};

}  // namespace httpd
