// The owner's proofs bound to TLS session lineages: a connection that proved the owner binds its
// proof to the lineage its session tickets carry, and a later handshake that resumes one of those
// sessions finds the proof again, as long as the proof still stands.
#include <algorithm>
#include <cstring>

#include "webui/httpd/connection.h"

namespace httpd {

namespace {

// Proofs bound at once: a browser's connections over the life of a web session, a few browsers.
constexpr size_t kBoundProofs = 256;

}  // namespace

uint64_t lineage_in(SSL_SESSION* session) {
    void* data = nullptr;
    size_t len = 0;
    uint64_t lineage = 0;
    if (session != nullptr && SSL_SESSION_get0_ticket_appdata(session, &data, &len) == 1 && len == sizeof lineage)
        std::memcpy(&lineage, data, sizeof lineage);
    return lineage;
}

uint64_t lineage_of(connection* c) {
    if (c->lineage != 0) return c->lineage;
    SSL* ssl = c->rem.chan.ssl;
    // A resumed session goes on in the lineage of the one it resumed: the ticket it came with (or
    // the session kept by its id) carries it, and only this server could have made that.
    if (ssl != nullptr && SSL_session_reused(ssl) == 1) c->lineage = lineage_in(SSL_get_session(ssl));
    while (c->lineage == 0) c->lineage = ++c->ctx->proofs.lineages;
    return c->lineage;
}

void bind_proof(shttpd_ctx* ctx, uint64_t lineage, std::string_view proof) {
    proof_table& t = ctx->proofs;
    std::lock_guard<std::mutex> lock(t.lock);
    // Out of memory the proof is not carried on: the browser's next handshakes rank as anyone's.
    try {
        const auto found = std::ranges::find(t.entries, lineage, &proof_table::bound::lineage);
        if (found != t.entries.end()) t.entries.erase(found);
        if (t.entries.size() >= kBoundProofs) t.entries.erase(t.entries.begin());
        t.entries.push_back({lineage, std::string(proof)});
    } catch (const std::bad_alloc&) {
    }
}

std::optional<std::string> standing_proof(shttpd_ctx* ctx, uint64_t lineage) {
    proof_table& t = ctx->proofs;
    std::string proof;
    shttpd_proof_check_t check = nullptr;
    void* data = nullptr;
    {
        std::lock_guard<std::mutex> lock(t.lock);
        const auto found = std::ranges::find(t.entries, lineage, &proof_table::bound::lineage);
        if (found == t.entries.end()) return std::nullopt;
        proof = found->proof;
        check = t.check;
        data = t.check_data;
    }
    // Asked now, not remembered: a proof whose web session has ended proves nothing.
    if (check != nullptr && check(proof, data)) return proof;
    std::lock_guard<std::mutex> lock(t.lock);
    std::erase_if(t.entries, [&](const proof_table::bound& b) { return b.lineage == lineage && b.proof == proof; });
    return std::nullopt;
}

std::optional<std::string> proof_in_cookies(shttpd_ctx* ctx, std::string_view cookie_header) {
    proof_table& t = ctx->proofs;
    shttpd_proofs_in_cookies_t in_cookies = nullptr;
    shttpd_proof_check_t check = nullptr;
    void* data = nullptr;
    {
        std::lock_guard<std::mutex> lock(t.lock);
        in_cookies = t.in_cookies;
        check = t.check;
        data = t.check_data;
    }
    if (check == nullptr || in_cookies == nullptr) return std::nullopt;
    // Other applications of the host send cookies of the same name too: each value is asked, now.
    for (std::string& proof : in_cookies(std::string(cookie_header).c_str()))
        if (check(proof, data)) return std::move(proof);
    return std::nullopt;
}

void owner_proven(connection* c, std::string_view proof) {
    worker* w = c->owner;
    // Only this connection proved the owner: others of its address prove nothing by it.
    try {
        w->arb.owner_proven(c->address_key, w->now_ms);
    } catch (const std::bad_alloc&) {
        // The address is not remembered: its next connections are only not read first.
    }
    w->arb.make_owner(&c->place);
    // Its TLS session lineage carries the proof to the browser's next handshakes.
    if (!proof.empty() && c->rem.cls == &io_ssl && c->rem.chan.ssl != nullptr) bind_proof(c->ctx, lineage_of(c), proof);
}

}  // namespace httpd

using namespace httpd;

void shttpd_owner_proven(shttpd_request* arg, std::string_view proof) {
    if (arg == nullptr || arg->conn == nullptr) return;
    try {
        owner_proven(static_cast<connection*>(arg->conn), proof);
    } catch (const std::bad_alloc&) {
        // The proof is not carried to the browser's next handshakes; this connection ranks as the owner's.
    }
}

void shttpd_set_proof_check(shttpd_ctx* ctx, shttpd_proof_check_t check, void* data,
                            shttpd_proofs_in_cookies_t in_cookies) {
    std::lock_guard<std::mutex> lock(ctx->proofs.lock);
    ctx->proofs.check = check;
    ctx->proofs.check_data = data;
    ctx->proofs.in_cookies = in_cookies;
}
