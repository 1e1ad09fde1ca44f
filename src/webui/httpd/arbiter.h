// The one arbiter over what the server is short of: connection places, request memory and the
// time of TLS handshakes. One stated policy for each, instead of counts that refuse a newcomer:
//  - The owner first. A connection that proved the owner (a live session, a login, the one-time
//    secret) and, for a while, every connection of its address rank above every anonymous one: an
//    anonymous newcomer never takes their place, memory or handshake turn.
//  - Then the oldest idle, across all networks: at the cap a newcomer takes the longest idle
//    kept-alive connection anywhere, then the oldest silent one (a TLS handshake not yet done
//    counts as silent; one taken in and not yet looked at does not, as its request may be in);
//    memory is taken from an idle, a silent, then a stalled holder anywhere.
//  - Shares by network decide only among moving connections. Clients are grouped by network
//    (IPv4 /24, IPv6 /48, whose hosts each have a /64). A newcomer (or a request asking for
//    memory) whose network holds less than the network holding the most takes from that one; one
//    at or over its share takes only from its own network, and only what ranks below it. Among
//    networks holding as much, the newest gives way: never an order of addresses in memory.
//  - Progress is what the protocol did, never a byte: a whole request head, a body's or a reply's
//    minimum bytes in a window, the end of a handshake.
//  - Within a network: a connection kept alive between requests goes first (the longest idle),
//    then one that has shown nothing (the oldest), then the one longest without a milestone; a
//    reply in flight, a body coming at its minimum rate and a request being worked on go last.
//  - Handshake time goes first to the owner, then to the network, then to the address, that had
//    the least of it of late, the oldest connection among equals; handshakes get at least as much
//    of a pass as the work of established connections took in it, and all of a pass without such.
// The arbiter keeps the connections in that order as they change, so a choice at a cap takes a
// few steps rather than a walk over all of them. It knows connections only as claims: it is a
// policy without sockets, tested by tables.
#pragma once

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
        SILENT,  // no milestone since it was accepted
        SHOWN,   // a milestone came
    };
    const void* who = nullptr;
    // Proved the owner, or came from an address that did: ranks above every anonymous claim.
    bool owner = false;
    Standing standing = SILENT;
    int64_t since_ms = 0;           // idle since, accepted, or its last milestone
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
    std::list<claim*> standing[3];  // each ordered by since_ms
};

class arbiter {
public:
    // The network of an address key (4 bytes of IPv4, 8 of an IPv6 /64): its /24, its /48.
    static std::string network_of(std::string_view address_key);

    // A connection takes a place in its network, or among the owner's when it is marked so (may
    // throw std::bad_alloc; then it holds none).
    void join(claim* c, const std::string& network);
    // It proved the owner: from now on it ranks above every anonymous claim.
    void make_owner(claim* c);
    void leave(claim* c);
    // Its standing, the time it counts from and how long it is shielded, as they are now.
    void update(claim* c, claim::Standing standing, int64_t since_ms, int64_t shielded_until_ms);
    void hold(claim* c, uint64_t held);

    // At the cap of places: the one that gives way to a newcomer of `network` (`owner`: of an
    // address that proved the owner; `spoke`: its first bytes are in), or nullptr when the
    // newcomer is refused.
    claim* place_for(const std::string& network, bool owner, bool spoke, int64_t now_ms) const;
    // Memory is short: the one that gives up what it holds for `asking`, or nullptr when no other
    // may (the one asking gives way itself).
    claim* memory_for(const claim* asking, int64_t now_ms) const;

    // Handshake time: `us` spent on a handshake of the network and address.
    void spent_on_handshake(const std::string& network, const std::string& address, int64_t us, int64_t now_ms);
    // Smaller runs first: the owner's, then the network's and the address's time of late, then
    // the connection's age.
    std::tuple<bool, double, double, int64_t> turn_key(bool owner, const std::string& network,
                                                       const std::string& address, int64_t born_ms,
                                                       int64_t now_ms) const;
    // The same order as turn_key's at any one time, in values that stay put as time passes (what
    // was spent is forgotten at one rate everywhere): waiting handshakes stay sorted from one pass
    // to the next, and only a spend of their network or address moves them.
    using turn_rank_t = std::tuple<bool, double, double, int64_t>;
    turn_rank_t turn_rank(bool owner, const std::string& network, const std::string& address, int64_t born_ms) const;

    // The client at `address` proved the owner: its connections rank as the owner's for an hour
    // after its last proof. True when the address was not known as the owner's (may throw
    // std::bad_alloc).
    bool owner_proven(const std::string& address, int64_t now_ms);
    bool owner_address(const std::string& address, int64_t now_ms) const;
    // Microseconds a pass may give to costly handshake steps after its established work took
    // `established_us`.
    static int64_t handshake_slice_us(int64_t established_us);

    size_t places(const std::string& network) const;
    uint64_t held(const std::string& network) const;

private:
    struct usage {
        double us = 0;  // decays by half every second
        int64_t at_ms = 0;
    };
    static double decayed(const usage& u, int64_t now_ms);
    static double ranked(const usage& u);
    void reorder(network_group* n, size_t old_places, uint64_t old_held);
    // A claim's place and memory leave `n`; an anonymous network left empty is forgotten.
    void release(network_group* n, const claim* c);
    // The first in `lists` (one per standing) that may give way, up to `highest`; stalled before
    // moving ones, and these only when `shielded_too`.
    static claim* first_of(const std::list<claim*> (&lists)[3], claim::Standing highest, bool shielded_too,
                           int64_t now_ms, const claim* except, bool holders);
    claim* by_share(const std::string& network, bool spoke, int64_t now_ms) const;

    std::unordered_map<std::string, std::unique_ptr<network_group>> networks_;
    // Keyed by (count, serial): the network pointer never decides between two.
    std::set<std::tuple<size_t, uint64_t, network_group*>> by_places_;
    std::set<std::tuple<uint64_t, uint64_t, network_group*>> by_held_;
    uint64_t serials_ = 0;
    // The owner's claims, out of every share.
    network_group owners_;
    // Every anonymous claim by standing, each ordered by since_ms.
    std::list<claim*> all_[3];
    struct owner_mark {
        std::string address;
        int64_t at_ms;
    };
    std::vector<owner_mark> owner_addresses_;
    std::unordered_map<std::string, usage> network_time_, address_time_;
    size_t spends_ = 0;
};

}  // namespace httpd
