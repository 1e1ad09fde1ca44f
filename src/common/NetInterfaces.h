// IPv4 addresses of the network interfaces (kernel interface-configuration requests) and the
// primary one, which names the server when it has no usable host name.
#pragma once

#include <cstdint>

// One listed address of one interface; an alias ("eth0:1") has no MAC text.
struct ifaceinfo {
    char name[32];
    std::uint32_t address;  // network byte order
    char address_text[40];
    char netmask_text[40];  // 255.255.255.255 when the netmask cannot be read
    char mac_text[32];
};

// The compact form that callers keep in their own arrays.
struct iface_brief {
    char name[16];
    std::uint32_t address;  // network byte order
    std::uint32_t netmask;  // network byte order
    char mac_text[32];
};

// Most entries that get_interface_list fills.
constexpr int MAX_INTERFACES = 16384;

// The non-loopback IPv4 addresses in the kernel's order: a calloc'ed array of count + 1 entries
// whose last entry has an empty name; the caller frees it. Raises error on failure.
ifaceinfo* get_interfaces(int* count);
// Fills out (room for MAX_INTERFACES entries) and returns the number of entries.
int get_interface_list(iface_brief* out);
// Sort order for qsort: by name, then address, then netmask (host byte order).
int compare_interfaces(const iface_brief* a, const iface_brief* b);
// Sorts the entries, drops duplicates and returns the first one's address as text, or null
// when there is none; the text lives in one process-wide buffer that the next call overwrites.
const char* primary_address_of(iface_brief* list, int count);
// The dotted text of the primary address, or null when the server has none.
const char* get_primary_address();
