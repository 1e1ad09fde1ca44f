#include "webui/httpd/arbiter.h"

#include <algorithm>

namespace httpd {

namespace {

// What a pass gives to costly handshake steps at least, when established work took less.
constexpr int64_t kMinHandshakeSliceUs = 4000;
// An owner's address is remembered for as long as a session lives unused after its last proof.
constexpr int64_t kOwnerAddressMs = 3600 * 1000;
constexpr size_t kOwnerAddresses = 16;
// The connections a browser opens to one host at once: a network holding no more is one browser
// at work, not a crowd that takes more than its share.
constexpr size_t kBrowserConnections = 6;

}  // namespace

std::string arbiter::network_of(std::string_view address_key) {
    if (address_key.size() == 4) return "4" + std::string(address_key.substr(0, 3));
    if (address_key.size() == 8) return "6" + std::string(address_key.substr(0, 6));
    return "?" + std::string(address_key);
}

namespace {

// Where a claim goes in a list ordered by since_ms (itself, when it is there already, left out):
// most come now, at the back.
std::list<claim*>::iterator place_in(std::list<claim*>& list, const claim* c) {
    auto at = list.end();
    while (at != list.begin() && (*std::prev(at) == c || (*std::prev(at))->since_ms > c->since_ms)) --at;
    return at;
}

}  // namespace

void arbiter::join(claim* c, const std::string& network) {
    // Every node is made before anything is changed: a failure leaves the arbiter as it was.
    std::list<claim*> node, all_node;
    node.push_back(c);
    network_group* n = &owners_;
    if (!c->owner) {
        all_node.push_back(c);
        auto found = networks_.find(network);
        if (found == networks_.end()) {
            auto group = std::make_unique<network_group>();
            group->key = network;
            group->serial = ++serials_;
            const auto placed = by_places_.insert({0, group->serial, group.get()}).first;
            try {
                const auto kept = by_held_.insert({0, group->serial, group.get()}).first;
                try {
                    found = networks_.emplace(network, std::move(group)).first;
                } catch (...) {
                    by_held_.erase(kept);
                    throw;
                }
            } catch (...) {
                by_places_.erase(placed);
                throw;
            }
        }
        n = found->second.get();
        auto& all = all_[c->standing];
        c->all_pos = all_node.begin();
        all.splice(place_in(all, c), all_node);
    }
    auto& list = n->standing[c->standing];
    c->pos = node.begin();
    list.splice(place_in(list, c), node);
    c->network = n;
    const size_t old_places = n->places;
    const uint64_t old_held = n->held;
    ++n->places;
    n->held += c->held;
    reorder(n, old_places, old_held);
}

void arbiter::release(network_group* n, const claim* c) {
    const size_t old_places = n->places;
    const uint64_t old_held = n->held;
    --n->places;
    n->held -= std::min(n->held, c->held);
    if (n == &owners_ || n->places > 0) {
        reorder(n, old_places, old_held);
        return;
    }
    by_places_.erase({old_places, n->serial, n});
    by_held_.erase({old_held, n->serial, n});
    networks_.erase(n->key);
}

void arbiter::leave(claim* c) {
    network_group* n = c->network;
    if (n == nullptr) return;
    n->standing[c->standing].erase(c->pos);
    if (n != &owners_) all_[c->standing].erase(c->all_pos);
    c->network = nullptr;
    release(n, c);
}

void arbiter::make_owner(claim* c) {
    network_group* n = c->network;
    c->owner = true;
    if (n == nullptr || n == &owners_) return;
    // Its nodes are moved or dropped, none made: nothing here can fail.
    all_[c->standing].erase(c->all_pos);
    auto& to = owners_.standing[c->standing];
    to.splice(place_in(to, c), n->standing[c->standing], c->pos);
    c->network = &owners_;
    ++owners_.places;
    owners_.held += c->held;
    release(n, c);
}

void arbiter::update(claim* c, claim::Standing standing, int64_t since_ms, int64_t shielded_until_ms) {
    c->shielded_until_ms = shielded_until_ms;
    network_group* n = c->network;
    if (n == nullptr) {
        c->standing = standing;
        c->since_ms = since_ms;
        return;
    }
    if (standing == c->standing && since_ms == c->since_ms) return;
    auto& from = n->standing[c->standing];
    auto& to = n->standing[standing];
    auto& all_from = all_[c->standing];
    auto& all_to = all_[standing];
    c->standing = standing;
    c->since_ms = since_ms;
    // Moved within or between the lists without a new node.
    to.splice(place_in(to, c), from, c->pos);
    if (n != &owners_) all_to.splice(place_in(all_to, c), all_from, c->all_pos);
}

void arbiter::hold(claim* c, uint64_t held) {
    network_group* n = c->network;
    if (n == nullptr) {
        c->held = held;
        return;
    }
    const uint64_t old_held = n->held;
    n->held = n->held - std::min(n->held, c->held) + held;
    c->held = held;
    reorder(n, n->places, old_held);
}

void arbiter::reorder(network_group* n, size_t old_places, uint64_t old_held) {
    // The owner's claims are in no share.
    if (n == &owners_) return;
    // The nodes are moved, not made anew: nothing here can fail.
    if (old_places != n->places) {
        auto node = by_places_.extract({old_places, n->serial, n});
        std::get<0>(node.value()) = n->places;
        by_places_.insert(std::move(node));
    }
    if (old_held != n->held) {
        auto node = by_held_.extract({old_held, n->serial, n});
        std::get<0>(node.value()) = n->held;
        by_held_.insert(std::move(node));
    }
}

claim* arbiter::stillest(const std::list<claim*> (&lists)[claim::kStandings], const claim* except, bool holders,
                         int64_t idle_before) {
    const auto eligible = [&](const claim* c) { return c != except && !c->fresh && (!holders || c->held > 0); };
    const auto first = [&](const std::list<claim*>& list) -> claim* {
        for (claim* c : list)
            if (eligible(c)) return c;
        return nullptr;
    };
    // Kept alive or silent alike: only the time of its last byte counts.
    claim* idle = first(lists[claim::IDLE]);
    if (idle != nullptr && idle->since_ms >= idle_before) idle = nullptr;
    claim* silent = first(lists[claim::SILENT]);
    if (idle == nullptr) return silent;
    if (silent == nullptr) return idle;
    return silent->since_ms < idle->since_ms ? silent : idle;
}

claim* arbiter::first_of(const std::list<claim*> (&lists)[claim::kStandings], Reach reach, int64_t now_ms,
                         const claim* except, bool holders, int64_t idle_before) {
    if (claim* c = stillest(lists, except, holders, idle_before)) return c;
    if (reach == STILL) return nullptr;
    const auto eligible = [&](const claim* c) { return c != except && !c->fresh && (!holders || c->held > 0); };
    for (claim* c : lists[claim::SHOWN])
        if (eligible(c) && c->shielded_until_ms <= now_ms) return c;
    if (reach == STALLED) return nullptr;
    for (claim* c : lists[claim::SHOWN])
        if (eligible(c) && (reach == WORKED_ON || c->shielded_until_ms != claim::kWorkedOn)) return c;
    return nullptr;
}

claim* arbiter::by_share(const std::string& network, bool spoke, int64_t now_ms, int64_t idle_before) const {
    const auto found = networks_.find(network);
    const network_group* mine = found == networks_.end() ? nullptr : found->second.get();
    const size_t mine_places = mine == nullptr ? 0 : mine->places;
    if (!by_places_.empty()) {
        network_group* top = std::get<2>(*by_places_.rbegin());
        // Under its share: it holds less than the top even once it has the place (or nothing at
        // all). A network that holds no more than one browser opens at once keeps what it works on.
        if (top != mine && (mine_places == 0 || mine_places + 2 <= top->places))
            if (claim* c = first_of(top->standing, top->places > kBrowserConnections ? MOVING : STILL, now_ms, nullptr,
                                    false, idle_before))
                return c;
    }
    if (mine == nullptr) return nullptr;
    // At its share: only what ranks below the newcomer, which has shown nothing yet either.
    return first_of(mine->standing, spoke ? STALLED : STILL, now_ms, nullptr, false, idle_before);
}

namespace {

// The handshake begun longest ago in a list of them (ordered by since_ms).
const claim* oldest_begun(const std::list<claim*>& begun) {
    for (const claim* c : begun)
        if (!c->fresh) return c;
    return nullptr;
}

}  // namespace

claim* arbiter::place_for(const std::string& network, bool spoke, int64_t now_ms) const {
    // A handshake begun keeps its place, and so does a kept-alive connection that asked since the
    // oldest of them began: it is less still than one that is kept.
    const claim* begun = oldest_begun(all_[claim::BEGUN]);
    const int64_t idle_before = begun == nullptr ? INT64_MAX : begun->since_ms;
    // The one that has done nothing for the longest anywhere: never one that shows something while
    // such is left. The fresh are the youngest, at the back: only they are passed over.
    if (claim* c = stillest(all_, nullptr, false, idle_before)) return c;
    if (claim* c = by_share(network, spoke, now_ms, idle_before)) return c;
    // The owner's go last: its longest still one, only for a network that holds no place at all,
    // and only while no anonymous connection holds one (what those have begun is kept, and the
    // owner's are never taken in its stead).
    size_t anonymous = 0;
    for (const auto& list : all_) anonymous += list.size();
    return places(network) == 0 && anonymous == 0 ? stillest(owners_.standing, nullptr, false) : nullptr;
}

claim* arbiter::place_for_owner(int64_t now_ms) const {
    // The anonymous one still for the longest, a handshake begun too: the owner outranks what
    // any anonymous client has begun.
    claim* still = stillest(all_, nullptr, false);
    const claim* begun = oldest_begun(all_[claim::BEGUN]);
    if (begun != nullptr && (still == nullptr || begun->since_ms < still->since_ms)) return const_cast<claim*>(begun);
    if (still != nullptr) return still;
    // Then as a newcomer of a network that holds nothing; last, the owner's own longest still one.
    if (claim* c = by_share(std::string(), true, now_ms)) return c;
    return stillest(owners_.standing, nullptr, false);
}

claim* arbiter::stillest_anonymous() const {
    // As for a newcomer's place: what a client has begun, and a kept-alive one that asked since, stay.
    const claim* begun = oldest_begun(all_[claim::BEGUN]);
    return stillest(all_, nullptr, false, begun == nullptr ? INT64_MAX : begun->since_ms);
}

claim* arbiter::memory_for(const claim* asking, int64_t now_ms) const {
    // The one that has done nothing for the longest, then a stalled holder, anywhere, before any
    // that is moving.
    if (claim* c = first_of(all_, STALLED, now_ms, asking, true)) return c;
    const network_group* own = asking->network;
    const network_group* top = by_held_.empty() ? nullptr : std::get<2>(*by_held_.rbegin());
    if (own == &owners_) {
        // The owner's own that are not moving, then the anonymous network holding the most; the
        // owner's moving forms never: the one asking gives way itself.
        if (claim* c = first_of(owners_.standing, STALLED, now_ms, asking, true)) return c;
        return top == nullptr || top->held == 0 ? nullptr : first_of(top->standing, WORKED_ON, now_ms, asking, true);
    }
    // An anonymous request takes nothing from one being worked on.
    if (top != nullptr && top != own && top->held > 0 && (own == nullptr || own->held < top->held))
        if (claim* c = first_of(top->standing, MOVING, now_ms, asking, true)) return c;
    return own == nullptr ? nullptr : first_of(own->standing, MOVING, now_ms, asking, true);
}

void arbiter::wait_turn(turn_ticket* t, const std::string& network) {
    // Every node is made before anything is changed: a failure leaves the turns as they were.
    std::list<turn_ticket*> node;
    node.push_back(t);
    auto found = lines_.find(network);
    if (found == lines_.end()) {
        std::list<turn_line*> order_node;
        auto line = std::make_unique<turn_line>();
        line->key = network;
        order_node.push_back(line.get());
        found = lines_.emplace(network, std::move(line)).first;
        // A network with nothing waiting comes to the back: it waits for every network before it.
        found->second->pos = order_node.begin();
        turn_order_.splice(turn_order_.end(), order_node);
    }
    turn_line* l = found->second.get();
    // Most come last: the walk from the back is short.
    auto at = l->waiting.end();
    while (at != l->waiting.begin() && (*std::prev(at))->arrival > t->arrival) --at;
    t->pos = node.begin();
    l->waiting.splice(at, node);
    t->line = l;
    t->waiting = true;
}

namespace {

void forget_line(std::unordered_map<std::string, std::unique_ptr<turn_line>>& lines, const turn_line* l) {
    lines.erase(lines.find(l->key));
}

}  // namespace

turn_ticket* arbiter::next_turn() {
    if (turn_order_.empty()) return nullptr;
    turn_line* l = turn_order_.front();
    turn_ticket* t = l->waiting.front();
    l->waiting.pop_front();
    t->waiting = false;
    t->line = nullptr;
    // One turn a network at a time: the rest of its line waits behind every other network.
    if (l->waiting.empty()) {
        turn_order_.pop_front();
        forget_line(lines_, l);
    } else {
        turn_order_.splice(turn_order_.end(), turn_order_, l->pos);
    }
    return t;
}

void arbiter::leave_turn(turn_ticket* t) {
    if (!t->waiting) return;
    turn_line* l = t->line;
    l->waiting.erase(t->pos);
    t->waiting = false;
    t->line = nullptr;
    if (!l->waiting.empty()) return;
    turn_order_.erase(l->pos);
    forget_line(lines_, l);
}

bool arbiter::owner_proven(const std::string& address, int64_t now_ms) {
    for (owner_mark& m : owner_addresses_)
        if (m.address == address) {
            const bool lapsed = now_ms - m.at_ms > kOwnerAddressMs;
            m.at_ms = now_ms;
            return lapsed;
        }
    std::erase_if(owner_addresses_, [now_ms](const owner_mark& m) { return now_ms - m.at_ms > kOwnerAddressMs; });
    // A few browsers' addresses at most: the one proved longest ago is forgotten first.
    if (owner_addresses_.size() >= kOwnerAddresses)
        owner_addresses_.erase(
            std::min_element(owner_addresses_.begin(), owner_addresses_.end(),
                             [](const owner_mark& x, const owner_mark& y) { return x.at_ms < y.at_ms; }));
    owner_addresses_.push_back({address, now_ms});
    return true;
}

bool arbiter::owner_address(const std::string& address, int64_t now_ms) const {
    return std::ranges::any_of(owner_addresses_, [&](const owner_mark& m) {
        return m.address == address && now_ms - m.at_ms <= kOwnerAddressMs;
    });
}

int64_t arbiter::handshake_slice_us(int64_t established_us) { return std::max(kMinHandshakeSliceUs, established_us); }

size_t arbiter::places(const std::string& network) const {
    const auto found = networks_.find(network);
    return found == networks_.end() ? 0 : found->second->places;
}

uint64_t arbiter::held(const std::string& network) const {
    const auto found = networks_.find(network);
    return found == networks_.end() ? 0 : found->second->held;
}

}  // namespace httpd
