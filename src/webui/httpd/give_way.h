// Who gives way when the server is short of something: connections (in all or of one address),
// TLS handshakes under way (in all or of one address) or request memory. One order for every
// shortage, so that no rule ends what another one protects:
//  1. A connection that has shown nothing (no byte came within the grace period after it was
//     accepted) goes before any that has.
//  2. Among equals there, the address that holds the most of what is short gives way first, so a
//     crowd pays before the single client beside it.
//  3. Within that address by what the connection is doing: a handshake or a request head under
//     way (the oldest first), a request body (the one that has brought the least, then the longest
//     without progress), a connection kept for the next request (the oldest), a reply the client
//     does not take (the one that has delivered the least), a request being worked on.
// Within the grace a connection that has shown nothing yet gives way only to a newcomer from an
// address that, with the newcomer, still holds fewer than the connection's own: a crowd that comes
// back at once stays young for ever, yet its place is no better than the newcomer's; one of a
// crowd, or of a burst from one host, never ends its equals so, unless the newcomer has spoken
// already (its first bytes are in) and the connection is of its own address: nothing else tells
// an owner from a crowd on its address. Such connections go after the silent ones and before all
// others.
// At a handshake cap only handshakes that have shown nothing give way; when every one is getting
// somewhere the newcomer is refused instead.
// Memory is shared out first by address (one beyond its share gives up its own, which the caller
// asks for); within the budget of all it is taken back where it is wasted most: the bytes held
// times the time without progress, whatever the stage, so a body stopped short of its end goes
// before a form that is coming in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace httpd {

enum class Shortage { connections, handshakes, memory };

// A connection as the choice sees it.
struct contender {
    enum Stage : unsigned char { HANDSHAKE, HEAD, BODY, IDLE, REPLY, WORKING };
    const void* who = nullptr;
    std::string_view address;  // the key the address is counted by
    Stage stage = IDLE;
    bool silent = false;     // nothing came within the grace period after the accept
    bool unheard = false;    // nothing has come yet (silent too once the grace is over)
    int64_t since_ms = 0;    // start of the stage, or the last progress of a body
    int64_t stalled_ms = 0;  // time without progress
    uint64_t held = 0;       // request memory it holds
    uint64_t moved = 0;      // bytes the request moved: the body brought, or the reply taken
};

// The one that gives way, or nullptr. `address`, when not empty, limits the choice to that
// address's own (it is beyond its share). `newcomer`, when not empty, is the address of the client
// asking for the place, and `newcomer_spoke` whether its first bytes are in. What an address
// holds is counted among `all`: its connections, its handshakes, or its request memory, by the
// shortage.
const contender* give_way(Shortage shortage, const std::vector<contender>& all, std::string_view address = {},
                          std::string_view newcomer = {}, bool newcomer_spoke = false);

}  // namespace httpd
