#include "webui/httpd/arbiter.h"

#include <algorithm>
#include <cmath>

namespace httpd {

namespace {

// What a pass gives to costly handshake steps at least, when established work took less.
constexpr int64_t kMinHandshakeSliceUs = 4000;
// Handshake time of late is forgotten by half every this long.
constexpr double kHalfLifeMs = 1000;

}  // namespace

std::string arbiter::network_of(std::string_view address_key) {
    if (address_key.size() == 4) return "4" + std::string(address_key.substr(0, 3));
    if (address_key.size() == 8) return "6" + std::string(address_key.substr(0, 6));
    return "?" + std::string(address_key);
}

void arbiter::join(claim* c, const std::string& network) {
    // Every node is made before anything is changed: a failure leaves the arbiter as it was.
    std::list<claim*> node;
    node.push_back(c);
    auto found = networks_.find(network);
    if (found == networks_.end()) {
        auto group = std::make_unique<network_group>();
        group->key = network;
        const auto placed = by_places_.insert({0, group.get()}).first;
        try {
            const auto kept = by_held_.insert({0, group.get()}).first;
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
    network_group* n = found->second.get();
    auto& list = n->standing[c->standing];
    auto at = list.end();
    while (at != list.begin() && (*std::prev(at))->since_ms > c->since_ms) --at;
    list.splice(at, node);
    c->pos = std::prev(at);
    c->network = n;
    const size_t old_places = n->places;
    const uint64_t old_held = n->held;
    ++n->places;
    n->held += c->held;
    reorder(n, old_places, old_held);
}

void arbiter::leave(claim* c) {
    network_group* n = c->network;
    if (n == nullptr) return;
    n->standing[c->standing].erase(c->pos);
    c->network = nullptr;
    const size_t old_places = n->places;
    const uint64_t old_held = n->held;
    --n->places;
    n->held -= std::min(n->held, c->held);
    if (n->places == 0) {
        by_places_.erase({old_places, n});
        by_held_.erase({old_held, n});
        networks_.erase(n->key);
        return;
    }
    reorder(n, old_places, old_held);
}

void arbiter::update(claim* c, claim::Standing standing, int64_t since_ms, int64_t shielded_until_ms) {
    c->shielded_until_ms = shielded_until_ms;
    if (c->network == nullptr) {
        c->standing = standing;
        c->since_ms = since_ms;
        return;
    }
    if (standing == c->standing && since_ms == c->since_ms) return;
    auto& from = c->network->standing[c->standing];
    auto& to = c->network->standing[standing];
    c->standing = standing;
    c->since_ms = since_ms;
    // Moved within or between the lists without a new node.
    auto at = to.end();
    while (at != to.begin() && (*std::prev(at) == c || (*std::prev(at))->since_ms > since_ms)) --at;
    to.splice(at, from, c->pos);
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
    // The nodes are moved, not made anew: nothing here can fail.
    if (old_places != n->places) {
        auto node = by_places_.extract({old_places, n});
        node.value().first = n->places;
        by_places_.insert(std::move(node));
    }
    if (old_held != n->held) {
        auto node = by_held_.extract({old_held, n});
        node.value().first = n->held;
        by_held_.insert(std::move(node));
    }
}

claim* arbiter::first_of(const network_group* n, claim::Standing highest, bool shielded_too, int64_t now_ms,
                         const claim* except, bool holders) const {
    const auto eligible = [&](const claim* c) { return c != except && (!holders || c->held > 0); };
    for (int s = claim::IDLE; s <= highest; ++s)
        for (claim* c : n->standing[s])
            if (eligible(c) && (s != claim::SHOWN || c->shielded_until_ms <= now_ms)) return c;
    if (!shielded_too || highest < claim::SHOWN) return nullptr;
    for (claim* c : n->standing[claim::SHOWN])
        if (eligible(c)) return c;
    return nullptr;
}

claim* arbiter::place_for(const std::string& network, bool spoke, int64_t now_ms) const {
    const auto found = networks_.find(network);
    const network_group* mine = found == networks_.end() ? nullptr : found->second.get();
    const size_t mine_places = mine == nullptr ? 0 : mine->places;
    if (!by_places_.empty()) {
        network_group* top = by_places_.rbegin()->second;
        // Under its share: it holds less than the top even once it has the place (or nothing at all).
        if (top != mine && (mine_places == 0 || mine_places + 2 <= top->places))
            return first_of(top, claim::SHOWN, true, now_ms, nullptr, false);
    }
    if (mine == nullptr) return nullptr;
    // At its share: only what ranks below the newcomer, which has shown nothing yet either.
    return first_of(mine, spoke ? claim::SHOWN : claim::SILENT, false, now_ms, nullptr, false);
}

claim* arbiter::memory_for(const claim* asking, int64_t now_ms) const {
    const network_group* own = asking->network;
    if (!by_held_.empty()) {
        const network_group* top = by_held_.rbegin()->second;
        if (top != own && top->held > 0 && (own == nullptr || own->held < top->held))
            if (claim* c = first_of(top, claim::SHOWN, true, now_ms, asking, true)) return c;
    }
    return own == nullptr ? nullptr : first_of(own, claim::SHOWN, true, now_ms, asking, true);
}

double arbiter::decayed(const usage& u, int64_t now_ms) {
    return u.us * std::exp2(-static_cast<double>(std::max<int64_t>(0, now_ms - u.at_ms)) / kHalfLifeMs);
}

void arbiter::spent_on_handshake(const std::string& network, const std::string& address, int64_t us, int64_t now_ms) {
    for (auto* table : {&network_time_, &address_time_}) {
        usage& u = (*table)[table == &network_time_ ? network : address];
        u.us = decayed(u, now_ms) + static_cast<double>(us);
        u.at_ms = now_ms;
    }
    // What is forgotten is dropped now and then, so a flood of addresses leaves nothing behind.
    if (++spends_ % 4096 == 0)
        for (auto* table : {&network_time_, &address_time_})
            std::erase_if(*table, [now_ms](const auto& entry) { return decayed(entry.second, now_ms) < 1; });
}

std::tuple<double, double, int64_t> arbiter::turn_key(const std::string& network, const std::string& address,
                                                      int64_t born_ms, int64_t now_ms) const {
    const auto of = [now_ms](const std::unordered_map<std::string, usage>& table, const std::string& key) {
        const auto found = table.find(key);
        return found == table.end() ? 0.0 : decayed(found->second, now_ms);
    };
    return {of(network_time_, network), of(address_time_, address), born_ms};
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
