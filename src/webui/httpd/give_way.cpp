#include "webui/httpd/give_way.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace httpd {

namespace {

// Smaller gives way first, within one address and one silence.
auto stage_key(const contender& c) {
    switch (c.stage) {
        case contender::HANDSHAKE:
        case contender::HEAD:
            return std::make_tuple(0, uint64_t{0}, c.since_ms);
        case contender::BODY:
            return std::make_tuple(1, c.moved, c.since_ms);
        case contender::IDLE:
            return std::make_tuple(2, uint64_t{0}, c.since_ms);
        case contender::REPLY:
            return std::make_tuple(3, c.moved, c.since_ms);
        default:
            return std::make_tuple(4, uint64_t{0}, c.since_ms);
    }
}

// Memory wasted: held for nothing in the meantime (a millisecond at least, so that what holds more
// still counts for more when nothing has stalled yet).
double waste(const contender& c) {
    return static_cast<double>(c.held) * static_cast<double>(std::max<int64_t>(c.stalled_ms, 1));
}

}  // namespace

const contender* give_way(Shortage shortage, const std::vector<contender>& all, std::string_view address,
                          std::string_view newcomer, bool newcomer_spoke) {
    const contender* chosen = nullptr;
    if (shortage == Shortage::memory) {
        for (const contender& c : all)
            if (c.held > 0 && (address.empty() || c.address == address) &&
                (chosen == nullptr || waste(c) > waste(*chosen)))
                chosen = &c;
        return chosen;
    }
    std::map<std::string_view, uint64_t> holds;
    for (const contender& c : all)
        if (shortage == Shortage::connections || c.stage == contender::HANDSHAKE) ++holds[c.address];
    const uint64_t newcomer_holds = newcomer.empty() ? 0 : holds[newcomer];
    // Not silent yet, but its place goes to a newcomer whose address holds fewer even with it, or
    // to one of its own address that has already spoken.
    const auto yields_young = [&](const contender& c) {
        return !newcomer.empty() && !c.silent && c.unheard &&
               (newcomer_holds + 1 < holds[c.address] || (newcomer_spoke && c.address == newcomer));
    };
    const auto key = [&](const contender& c) {
        return std::make_tuple(c.silent ? 0 : yields_young(c) ? 1 : 2, UINT64_MAX - holds[c.address], stage_key(c));
    };
    for (const contender& c : all) {
        if (!address.empty() && c.address != address) continue;
        if (shortage == Shortage::handshakes && (c.stage != contender::HANDSHAKE || !(c.silent || yields_young(c))))
            continue;
        if (chosen == nullptr || key(c) < key(*chosen)) chosen = &c;
    }
    return chosen;
}

}  // namespace httpd
