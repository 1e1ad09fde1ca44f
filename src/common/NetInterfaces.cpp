/*
 * Asks the kernel for its IPv4 address list over a throwaway socket, then queries the MAC and
 * netmask of each address that is not loopback. The full entries go into a calloc'ed array, which
 * get_interface_list copies into the caller's compact array and frees. The primary address is the
 * first entry after sorting that compact array, so it depends on names and addresses, not on the
 * kernel's order. Addresses stay in network byte order and are swapped only to be tested or
 * compared.
 */
#include "common/NetInterfaces.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/SystemCmd.h"
#include "common/error.h"

namespace {

error iface_error() { return error(4, 1, 1, 3); }

// Cuts a longer text to size - 1 characters and always terminates it; size must be at least 1.
void copy_text(char* to, size_t size, const char* from) {
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

std::string dotted(std::uint32_t network_order) {
    char text[INET_ADDRSTRLEN] = "";
    in_addr addr{};
    addr.s_addr = network_order;
    ::inet_ntop(AF_INET, &addr, text, sizeof text);
    return text;
}

// The copy avoids reading a sockaddr through a pointer to another type.
std::uint32_t address_of(const sockaddr& sa) {
    sockaddr_in in;
    std::memcpy(&in, &sa, sizeof in);
    return in.sin_addr.s_addr;
}

// Closes the socket and frees the buffers on every way out.
struct QueryState {
    int sock = -1;
    void* requests = nullptr;
    ifaceinfo* entries = nullptr;
    ~QueryState() {
        if (sock >= 0) ::close(sock);
        std::free(requests);
        std::free(entries);
    }
};

char primary_buffer[4098];

}  // namespace

ifaceinfo* get_interfaces(int* count) {
    if (count) *count = 0;
    QueryState state;
    state.sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state.sock < 0) {
        error e = iface_error();
        e << "Can't create socket:" << errno_text(errno);
        throw e;
    }

    // The buffer doubles until the answer leaves room to spare. With exactly two addresses the
    // first answer fills both slots, so a second query with four slots confirms that the list is
    // whole.
    int slots = 2;
    ifconf conf{};
    for (;;) {
        size_t size = static_cast<size_t>(slots) * sizeof(ifreq);
        void* grown = std::realloc(state.requests, size);
        if (grown == nullptr) throw std::bad_alloc();
        state.requests = grown;
        std::memset(state.requests, 0, size);
        conf.ifc_len = static_cast<int>(size);
        conf.ifc_buf = static_cast<char*>(state.requests);
        if (::ioctl(state.sock, SIOCGIFCONF, &conf) < 0) {
            error e = iface_error();
            e << "unable to query SIOCGIFCONF: " << errno_text(errno);
            throw e;
        }
        // A full buffer may have cut the list short.
        if (static_cast<size_t>(conf.ifc_len) < size) break;
        slots *= 2;
    }

    int records = conf.ifc_len / static_cast<int>(sizeof(ifreq));
    // Zeroed memory gives the empty last entry and leaves unset texts empty. The extra element
    // also keeps the request above zero bytes when there are no records.
    state.entries = static_cast<ifaceinfo*>(std::calloc(static_cast<size_t>(records) + 1, sizeof(ifaceinfo)));
    if (state.entries == nullptr) {
        error e = iface_error();
        e << "Can't allocate ifaceinfo buffer from " << records << " elements";
        throw e;
    }

    ifreq* request = static_cast<ifreq*>(state.requests);
    int n = 0;
    for (int i = 0; i < records; ++i) {
        ifreq& r = request[i];
        // Taken before the queries below: they write their answers into the same union inside r,
        // over this address. The name lies outside it and serves each query.
        std::uint32_t address = address_of(r.ifr_addr);
        if ((ntohl(address) >> 24) == 127) continue;
        // Skipped loopback records leave no gap: three records with one loopback fill entries 0
        // and 1.
        ifaceinfo& entry = state.entries[n++];
        copy_text(entry.name, sizeof entry.name, r.ifr_name);
        entry.address = address;
        copy_text(entry.address_text, sizeof entry.address_text, dotted(address).c_str());

        if (std::strchr(entry.name, ':') == nullptr) {
            if (::ioctl(state.sock, SIOCGIFHWADDR, &r) < 0) {
                error e = iface_error();
                e << "Can't get Mac-addr with SIOCGIFHWADDR";
                throw e;
            }
            const auto* mac = reinterpret_cast<const unsigned char*>(r.ifr_hwaddr.sa_data);
            std::snprintf(entry.mac_text, sizeof entry.mac_text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1],
                          mac[2], mac[3], mac[4], mac[5]);
        }
        // Unlike a failed MAC query, a failed netmask query does not end the listing; the address
        // counts as a single host.
        if (::ioctl(state.sock, SIOCGIFNETMASK, &r) < 0) {
            copy_text(entry.netmask_text, sizeof entry.netmask_text, "255.255.255.255");
        } else {
            copy_text(entry.netmask_text, sizeof entry.netmask_text, dotted(address_of(r.ifr_netmask)).c_str());
        }
    }

    if (count) *count = n;
    ifaceinfo* result = state.entries;
    // Ownership passes to the caller; without this the destructor would free the array being
    // returned.
    state.entries = nullptr;
    return result;
}

int get_interface_list(iface_brief* out) {
    int count = 0;
    ifaceinfo* list = get_interfaces(&count);
    if (count > MAX_INTERFACES) count = MAX_INTERFACES;
    for (int i = 0; i < count; ++i) {
        iface_brief& brief = out[i];
        std::memset(&brief, 0, sizeof brief);
        copy_text(brief.name, sizeof brief.name, list[i].name);
        brief.address = list[i].address;
        in_addr mask{};
        // The fallback is all ones, the same in either byte order.
        brief.netmask = ::inet_pton(AF_INET, list[i].netmask_text, &mask) == 1 ? mask.s_addr : 0xFFFFFFFFu;
        copy_text(brief.mac_text, sizeof brief.mac_text, list[i].mac_text);
    }
    std::free(list);
    return count;
}

int compare_interfaces(const iface_brief* a, const iface_brief* b) {
    int by_name = std::strcmp(a->name, b->name);
    if (by_name != 0) return by_name < 0 ? -1 : 1;
    std::uint32_t address_a = ntohl(a->address), address_b = ntohl(b->address);
    if (address_a != address_b) return address_a < address_b ? -1 : 1;
    std::uint32_t mask_a = ntohl(a->netmask), mask_b = ntohl(b->netmask);
    if (mask_a != mask_b) return mask_a < mask_b ? -1 : 1;
    return 0;
}

const char* primary_address_of(iface_brief* list, int count) {
    if (count <= 0) return nullptr;
    std::qsort(list, static_cast<size_t>(count), sizeof(iface_brief), [](const void* a, const void* b) {
        return compare_interfaces(static_cast<const iface_brief*>(a), static_cast<const iface_brief*>(b));
    });
    // Duplicates would not change the first entry; only the order matters here.
    copy_text(primary_buffer, sizeof primary_buffer, dotted(list[0].address).c_str());
    return primary_buffer;
}

const char* get_primary_address() {
    // On the heap, as this many entries take close to a megabyte.
    std::vector<iface_brief> list(MAX_INTERFACES);
    int count = get_interface_list(list.data());
    return primary_address_of(list.data(), count);
}
