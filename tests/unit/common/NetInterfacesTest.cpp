/*
 * Checks how IPv4 interface addresses are ordered, how the primary one is picked and what the
 * system listing returns. The ordering tests work on hand-built records and need no privileges.
 * The listing tests set up addresses inside a sandbox, return what they saw as text and compare it
 * outside; they are skipped when the sandbox gives no result.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/NamespaceSandbox.h"
#include "common/NetInterfaces.h"

namespace {

iface_brief brief(const char* name, const char* address, const char* netmask = "255.255.255.0") {
    iface_brief b{};
    // The record starts zeroed and the copy leaves out the last byte, so a name too long is cut
    // but still terminated.
    std::strncpy(b.name, name, sizeof b.name - 1);
    ::inet_pton(AF_INET, address, &b.address);
    ::inet_pton(AF_INET, netmask, &b.netmask);
    return b;
}

// The listed entries as "name address netmask mac" lines, and the primary address last.
std::string listing() {
    int count = -1;
    ifaceinfo* list = get_interfaces(&count);
    std::ostringstream os;
    os << "count=" << count << "\n";
    for (int i = 0; i < count; ++i) {
        os << list[i].name << " " << list[i].address_text << " " << list[i].netmask_text << " [" << list[i].mac_text
           << "]\n";
    }
    // The list holds one record more than count, and its empty name marks the end; this line reads
    // that record even when count is 0.
    os << "end=[" << list[count].name << "]\n";
    // The caller owns the list and releases it with free.
    std::free(list);
    const char* primary = get_primary_address();
    os << "primary=" << (primary ? primary : "none") << "\n";
    return os.str();
}

}  // namespace

TEST(NetInterfaces, SortOrderIsNameThenAddressThenNetmask) {
    struct Case {
        iface_brief a, b;
        int sign;
    } cases[] = {
        {brief("eth0", "192.168.1.10"), brief("eth1", "10.0.0.5"), -1},
        {brief("eth0", "10.0.0.5"), brief("eth0", "192.168.1.10"), -1},
        // Addresses compare as numbers, not as bytes in memory.
        {brief("eth0", "10.0.0.255"), brief("eth0", "10.0.1.0"), -1},
        {brief("eth0", "10.0.0.5", "255.0.0.0"), brief("eth0", "10.0.0.5", "255.255.0.0"), -1},
        {brief("eth0", "10.0.0.5"), brief("eth0", "10.0.0.5"), 0},
        {brief("eth0:1", "1.1.1.1"), brief("eth0", "9.9.9.9"), 1},
    };
    for (const auto& c : cases) {
        int forward = compare_interfaces(&c.a, &c.b), backward = compare_interfaces(&c.b, &c.a);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1. Swapping the
        // arguments must flip it, or sorting would depend on the input order.
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.a.name << " " << c.b.name;
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << c.a.name << " " << c.b.name;
    }
}

// The input order must not matter: br0 wins from the last place, ahead of two equal eth0 records.
TEST(NetInterfaces, PrimaryAddressIsTheFirstInSortOrder) {
    struct Case {
        std::vector<iface_brief> list;
        const char* primary;
    } cases[] = {
        {{brief("eth1", "10.0.0.5"), brief("eth0", "192.168.1.10")}, "192.168.1.10"},
        {{brief("eth0", "192.168.1.10"), brief("eth0", "10.0.0.5")}, "10.0.0.5"},
        {{brief("eth0", "10.0.0.5"), brief("eth0", "10.0.0.5"), brief("br0", "172.16.0.1")}, "172.16.0.1"},
        {{brief("venet0:0", "203.0.113.9")}, "203.0.113.9"},
    };
    for (auto& c : cases) {
        const char* got = primary_address_of(c.list.data(), static_cast<int>(c.list.size()));
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, c.primary);
    }
    // An empty list has no primary address, which is reported as null.
    EXPECT_EQ(primary_address_of(nullptr, 0), nullptr);
}

TEST(NetInterfaces, OnlyLoopbackGivesNoAddress) {
    auto result = sandbox::run([] { return listing(); });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    EXPECT_EQ(*result, "count=0\nend=[]\nprimary=none\n");
}

TEST(NetInterfaces, ListsEveryAddressBeyondTheFirstBuffer) {
    // Five labels do not fit the first request of two records; lo keeps its 127 address.
    auto result = sandbox::run([] {
        sandbox::add_address("lo:1", "10.0.0.5", "255.0.0.0");
        sandbox::add_address("lo:0", "192.168.1.10", "255.255.255.0");
        sandbox::add_address("lo:2", "172.16.5.4", "255.255.0.0");
        sandbox::add_address("lo:3", "198.51.100.1", "255.255.255.128");
        sandbox::add_address("lo:4", "203.0.113.77", "255.255.255.255");
        return listing();
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    for (const char* line :
         {"lo:1 10.0.0.5 255.0.0.0 []\n", "lo:0 192.168.1.10 255.255.255.0 []\n", "lo:2 172.16.5.4 255.255.0.0 []\n",
          "lo:3 198.51.100.1 255.255.255.128 []\n", "lo:4 203.0.113.77 255.255.255.255 []\n", "count=5\n", "end=[]\n",
          "primary=192.168.1.10\n"}) {
        EXPECT_NE(result->find(line), std::string::npos) << line << "in:\n" << *result;
    }
    EXPECT_EQ(result->find("127.0.0.1"), std::string::npos) << *result;
}

// Entries with a label such as lo:1 show an empty hardware address in the test above; plain lo
// must show its own, which is all zeros.
TEST(NetInterfaces, AnInterfaceWithoutLabelHasItsHardwareAddress) {
    auto result = sandbox::run([] {
        sandbox::add_address("lo", "10.9.9.9", "255.255.255.0");
        int count = 0;
        ifaceinfo* list = get_interfaces(&count);
        // With any other count the first record is not read, and the word put in its place fails
        // the final comparison.
        std::string line = count == 1 ? std::string(list[0].name) + " " + list[0].mac_text : "count";
        std::free(list);
        // The call takes no size, so the buffer is given room for MAX_INTERFACES records.
        std::vector<iface_brief> briefs(MAX_INTERFACES);
        int n = get_interface_list(briefs.data());
        char mask[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &briefs[0].netmask, mask, sizeof mask);
        return line + "|" + std::to_string(n) + " " + briefs[0].name + " " + mask + " " + briefs[0].mac_text;
    });
    if (!result) GTEST_SKIP() << "needs root for namespaces";
    // The part before the bar comes from get_interfaces, the part after it from
    // get_interface_list; both must agree on name and hardware address.
    EXPECT_EQ(*result, "lo 00:00:00:00:00:00|1 lo 255.255.255.0 00:00:00:00:00:00");
}
