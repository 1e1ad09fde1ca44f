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

// The tiers of each choice, tried in order: the first connection a row gives is the one that gives
// way. Each row is one line of the policy in arbiter.h.
namespace {

using From = arbiter::From;
using Still = arbiter::Still;
using Shown = arbiter::Shown;
using When = arbiter::When;

// clang-format off

// A place for a newcomer at the cap.
constexpr arbiter::tier kPlaceForNewcomer[] = {
    // from             the still ones, by their last byte   then of those showing   when
    {From::ANONYMOUS,   Still::SILENT_OR_KEPT_BEFORE_BEGUN,   Shown::NONE,            When::ALWAYS},
    {From::MOST_PLACES, Still::NONE,                          Shown::UP_TO_MOVING,    When::BEYOND_A_BROWSER},
    {From::OWN_NETWORK, Still::NONE,                          Shown::STALLED,         When::SPOKE},
    {From::OWNERS,      Still::SILENT_OR_KEPT,                Shown::NONE,            When::ALONE},
};

// A place for a newcomer that proved the owner before it held one (a resumed TLS session).
constexpr arbiter::tier kPlaceForOwner[] = {
    {From::ANONYMOUS,   Still::SILENT_KEPT_OR_BEGUN,          Shown::NONE,            When::ALWAYS},
    {From::MOST_PLACES, Still::NONE,                          Shown::UP_TO_MOVING,    When::BEYOND_A_BROWSER},
    {From::OWNERS,      Still::SILENT_OR_KEPT,                Shown::NONE,            When::ALWAYS},
};

// Descriptors ran out: newcomers wait in the backlog.
constexpr arbiter::tier kDescriptorsOut[] = {
    {From::ANONYMOUS,   Still::SILENT_OR_KEPT_BEFORE_BEGUN,   Shown::NONE,            When::ALWAYS},
};

// Memory for a request of the owner's (holders only, never the one asking).
constexpr arbiter::tier kMemoryForOwner[] = {
    {From::ANONYMOUS,   Still::SILENT_OR_KEPT,                Shown::STALLED,         When::ALWAYS},
    {From::OWNERS,      Still::SILENT_OR_KEPT,                Shown::STALLED,         When::ALWAYS},
    {From::MOST_MEMORY, Still::NONE,                          Shown::UP_TO_WORKED_ON, When::ALWAYS},
};

// Memory for an anonymous request (holders only, never the one asking).
constexpr arbiter::tier kMemoryForAnonymous[] = {
    {From::ANONYMOUS,   Still::SILENT_OR_KEPT,                Shown::STALLED,         When::ALWAYS},
    {From::MOST_MEMORY, Still::NONE,                          Shown::UP_TO_MOVING,    When::ALWAYS},
    {From::OWN_NETWORK, Still::NONE,                          Shown::UP_TO_MOVING,    When::ALWAYS},
};

// clang-format on

}  // namespace

arbiter::source arbiter::source_of(From from, const asker& a) const {
    switch (from) {
        case From::ANONYMOUS:
            return {all_, anonymous_places()};
        case From::OWNERS:
            return {owners_.standing, owners_.places};
        case From::OWN_NETWORK:
            return a.network == nullptr ? source{} : source{a.network->standing, a.network->places};
        case From::MOST_PLACES: {
            if (by_places_.empty()) return {};
            const network_group* top = std::get<2>(*by_places_.rbegin());
            // Only for one under its share: it holds less than the top even once it has the place.
            if (top == a.network || (a.network != nullptr && a.network->places + 2 > top->places)) return {};
            return {top->standing, top->places};
        }
        case From::MOST_MEMORY: {
            if (by_held_.empty()) return {};
            const network_group* top = std::get<2>(*by_held_.rbegin());
            if (top->held == 0) return {};
            // One in a share takes from another network only while its own holds less.
            if (a.network != nullptr && (top == a.network || a.network->held >= top->held)) return {};
            return {top->standing, top->places};
        }
    }
    return {};
}

int64_t arbiter::oldest_kept_ms() const {
    return all_[claim::IDLE].empty() ? INT64_MAX : all_[claim::IDLE].front()->since_ms;
}

int64_t arbiter::oldest_begun_ms() const {
    for (const claim* c : all_[claim::BEGUN])
        if (!c->fresh) return c->since_ms;
    return INT64_MAX;
}

claim* arbiter::held_begun_before(int64_t before_ms) const {
    for (claim* c : all_[claim::BEGUN]) {
        if (c->since_ms >= before_ms) break;
        if (!c->fresh) return c;
    }
    return nullptr;
}

bool arbiter::token_bucket::ready(int64_t now_ms, double per_second) {
    const double since = at_ms == INT64_MIN ? 1000.0 : static_cast<double>(now_ms - at_ms);
    // One at least, however low the rate: a share of a small rate still turns over now and then.
    tokens = std::min(std::max(1.0, per_second), tokens + since * per_second / 1000.0);
    at_ms = now_ms;
    return tokens >= 1;
}

bool arbiter::turnover_allowed(int64_t now_ms, int per_second, bool behind) {
    if (per_second <= 0) return false;
    const bool any = turnovers_.ready(now_ms, per_second);
    const bool share = !behind || behind_turnovers_.ready(now_ms, per_second * kBehindTurnoverShare);
    if (!any || !share) return false;
    turnovers_.tokens -= 1;
    if (behind) behind_turnovers_.tokens -= 1;
    return true;
}

void arbiter::handshake_abandoned(const std::string& network, int64_t now_ms) {
    while (!abandoned_order_.empty() &&
           (abandoned_order_.size() >= kAbandonedNetworks || now_ms - abandoned_order_.front().second > kAbandonedMs)) {
        const auto& [key, at] = abandoned_order_.front();
        const auto found = abandoned_.find(key);
        if (found != abandoned_.end() && found->second == at) abandoned_.erase(found);
        abandoned_order_.pop_front();
    }
    abandoned_order_.emplace_back(network, now_ms);
    try {
        abandoned_[network] = now_ms;
    } catch (...) {
        abandoned_order_.pop_back();
        throw;
    }
}

bool arbiter::abandoned_lately(const std::string& network, int64_t now_ms) const {
    const auto found = abandoned_.find(network);
    return found != abandoned_.end() && now_ms - found->second <= kAbandonedMs;
}

claim* arbiter::still_of(const std::list<claim*>* lists, Still still, const asker& a, bool* kept_waiting) const {
    if (still == Still::NONE) return nullptr;
    const auto first = [&](claim::Standing standing) -> claim* {
        for (claim* c : lists[standing])
            if (a.may_take(c)) return c;
        return nullptr;
    };
    // Kept alive, silent or begun alike: only the time of its last byte counts (on a tie, in that
    // order). The lists are ordered by it: the first that may go of each is its stillest.
    claim* chosen = first(claim::IDLE);
    if (chosen != nullptr && still == Still::SILENT_OR_KEPT_BEFORE_BEGUN) {
        if (chosen->since_ms >= oldest_begun_ms()) {
            chosen = nullptr;
        } else if (chosen->since_ms >= a.kept_before_ms) {
            *kept_waiting = true;
            chosen = nullptr;
        }
    }
    const auto older = [&](claim* c) {
        if (c != nullptr && (chosen == nullptr || c->since_ms < chosen->since_ms)) chosen = c;
    };
    older(first(claim::SILENT));
    if (still == Still::SILENT_KEPT_OR_BEGUN) older(first(claim::BEGUN));
    return chosen;
}

claim* arbiter::shown_of(const std::list<claim*>& shown, Shown reach, const asker& a, int64_t now_ms) {
    // The stalled, then the moving, then those being worked on, each by its last milestone.
    const auto first = [&](auto fits) -> claim* {
        for (claim* c : shown)
            if (a.may_take(c) && fits(c->shielded_until_ms)) return c;
        return nullptr;
    };
    if (reach == Shown::NONE) return nullptr;
    if (claim* c = first([&](int64_t until) { return until <= now_ms; })) return c;
    if (reach == Shown::STALLED) return nullptr;
    if (claim* c = first([&](int64_t until) { return until > now_ms && until != claim::kWorkedOn; })) return c;
    if (reach == Shown::UP_TO_MOVING) return nullptr;
    return first([](int64_t until) { return until == claim::kWorkedOn; });
}

template <size_t N>
claim* arbiter::choose(const tier (&tiers)[N], const asker& a, int64_t now_ms) const {
    for (const tier& t : tiers) {
        if (t.when == When::SPOKE && !a.spoke) continue;
        if (t.when == When::ALONE && (a.network != nullptr || anonymous_places() > 0)) continue;
        const source from = source_of(t.from, a);
        if (from.lists == nullptr) continue;
        if (t.when == When::BEYOND_A_BROWSER && from.places <= kBrowserConnections) continue;
        bool kept_waiting = false;
        if (claim* c = still_of(from.lists, t.still, a, &kept_waiting)) return c;
        // A kept-alive one short of its minimum idle time still goes before any showing something
        // (a reply its client reads slowly) or the owner's: the newcomer waits for it, for as long
        // as that minimum at most.
        if (kept_waiting && a.waits_for_kept) return nullptr;
        if (claim* c = shown_of(from.lists[claim::SHOWN], t.shown, a, now_ms)) return c;
    }
    return nullptr;
}

size_t arbiter::anonymous_places() const {
    size_t count = 0;
    for (const auto& list : all_) count += list.size();
    return count;
}

namespace {

// Kept-alive ones idle since this time stay; without a minimum, none by its idle time.
int64_t kept_before(int64_t now_ms, int64_t kept_idle_ms) {
    return kept_idle_ms > 0 ? now_ms - kept_idle_ms : INT64_MAX;
}

}  // namespace

const network_group* arbiter::group_of(const std::string& network) const {
    const auto found = networks_.find(network);
    return found == networks_.end() ? nullptr : found->second.get();
}

claim* arbiter::place_for(const std::string& network, bool spoke, int64_t now_ms, int64_t kept_idle_ms,
                          int64_t came_ms) const {
    const int64_t kept = kept_before(now_ms, kept_idle_ms);
    return choose(kPlaceForNewcomer, {group_of(network), nullptr, spoke, false, kept, came_ms > kept}, now_ms);
}

claim* arbiter::place_for_owner(int64_t now_ms) const {
    // As a newcomer of a network that holds nothing: under its share of every network.
    return choose(kPlaceForOwner, {nullptr, nullptr, true, false, INT64_MAX, false}, now_ms);
}

claim* arbiter::descriptor_for(int64_t now_ms, int64_t kept_idle_ms) const {
    return choose(kDescriptorsOut, {nullptr, nullptr, false, false, kept_before(now_ms, kept_idle_ms), false}, now_ms);
}

claim* arbiter::memory_for(const claim* asking, int64_t now_ms) const {
    // The owner's claims are in no share.
    if (asking->network == &owners_)
        return choose(kMemoryForOwner, {nullptr, asking, false, true, INT64_MAX, false}, now_ms);
    return choose(kMemoryForAnonymous, {asking->network, asking, false, true, INT64_MAX, false}, now_ms);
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
