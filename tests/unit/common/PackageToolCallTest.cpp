/*
 * Runs command lines through is_package_tool_command and command_policy and compares the answers
 * with two tables. The first test holds plain commands and also checks that the policy's flags
 * follow the verdict; the second wraps commands in launchers, shells and lists and checks the
 * verdict alone. Nothing is executed: the commands are plain text, so the paths and package names
 * in them need not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/PackageToolCall.h"

namespace {

// Which commands change the package system, and so run as package tool calls; queries, downloads
// and other programs run as ordinary commands that a stop may end.
TEST(PackageToolCall, CommandsThatChangeThePackageSystemArePackageToolCalls) {
    // Neighbouring rows differ by little, to pin down what decides. The two yum_install rows
    // differ in -p against -s and expect opposite answers. An option's value must not be taken for
    // the verb: in the first row, the text after -o comes before install. The empty command
    // expects false.
    const struct {
        const char* command;
        bool packageTool;
    } cases[] = {
        {"DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --purge -o Dpkg::options::=--force-confdef "
         "install -- 'velmo-core'",
         true},
        {"DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --download-only install -- 'velmo-core'", false},
        {"apt-get --assume-yes --reinstall install -- 'velmo-core'", true},
        {"apt-get update", false},
        {"apt-get -s install velmo-core", false},
        {"dpkg --force-confdef --force-confold --configure -a", true},
        {"/usr/bin/dpkg --add-architecture 'i386'", true},
        {"dpkg -i /tmp/x.deb", true},
        {"dpkg -l", false},
        {"dpkg --audit", false},
        {"dpkg --compare-versions 1 lt 2", false},
        {"dpkg-query -W velmo-core", false},
        {"rpm --import '/tmp/gpg.public.key.abc'", true},
        {"rpm -e --allmatches 'gpg-pubkey-1-1'", true},
        {"rpm -U -v /tmp/a.rpm", true},
        {"rpm -qa 'gpg-pubkey*' --queryformat '%{Name}\\n'", false},
        {"rpm -qp --queryformat '%{NAME}' /tmp/a.rpm", false},
        {"rpm --checksig /tmp/a.rpm", false},
        {"yum -y install yum", true},
        {"yum list installed", false},
        {"/opt/vmz/bin/yum_install -e 'base' -p -l '/var/log/x' -i 'velmo-core' --tries=3", true},
        {"/opt/vmz/bin/yum_install -e 'base' -s -l '/var/log/x' -i 'velmo-core' --tries=3", false},
        {"up2date-nox --nosig velmo-core", true},
        {"env LANG=C rpm -i /tmp/a.rpm", true},
        {"zcat 'a.gz' > 'b'", false},
        {"less --version", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // A mismatch prints the command and the loop goes on, so one run shows every wrong row.
        EXPECT_EQ(is_package_tool_command(c.command), c.packageTool) << c.command;
        // The policy must agree with the direct verdict, since both are asked about the same text.
        const CommandPolicy policy = command_policy(c.command);
        EXPECT_EQ(policy.packageTool, c.packageTool) << c.command;
        // A stop waits for a package tool call; it ends any other command run to its end.
        EXPECT_EQ(policy.terminateOnStop, !c.packageTool) << c.command;
        // The flags move together. For "dpkg -l" the row says false, so terminateOnStop is
        // expected true while ownSession and outputToFile are false.
        EXPECT_EQ(policy.ownSession, c.packageTool) << c.command;
        EXPECT_EQ(policy.outputToFile, c.packageTool) << c.command;
    }
}

// What a line executes decides, however it is started: through a variable setting, env, nice,
// timeout, sudo, a shell's -c, after a "cd" or in a list; the words of other programs and quoted
// text do not count.
TEST(PackageToolCall, TheProgramThatIsExecutedDecides) {
    // Launcher options may take values that must be skipped to find the program: in "timeout -s
    // KILL -k 5 60 rpm -U /tmp/a.rpm" the words KILL, 5 and 60 come before rpm. In a list, one
    // changing command is enough, as in the row whose last part is "dpkg --configure -a".
    // Separators inside quotes do not split a line, yet the quoted argument of a shell's -c is
    // itself read as a command. A script file run by sh expects false.
    const struct {
        const char* command;
        bool packageTool;
    } cases[] = {
        {"cd /tmp && dpkg -i 'x.deb'", true},
        {"cd /tmp; dpkg -l", false},
        {"true; rpm -e 'velmo-core'", true},
        {"dpkg -l | grep -q velmo || dpkg --configure -a", true},
        {"sh -c 'dpkg -i /tmp/x.deb'", true},
        {"/bin/sh -ec \"apt-get -y remove velmo-web\"", true},
        {"bash -c 'echo dpkg -i x'", false},
        {"sh -c 'dpkg --audit'", false},
        {"sh /tmp/script.sh", false},
        {"nice -n 10 apt-get -y install velmo-core", true},
        {"nice -5 rpm -qa", false},
        {"ionice -c 3 dpkg -i x.deb", true},
        {"timeout 60 dpkg --configure -a", true},
        {"timeout -s KILL -k 5 60 rpm -U /tmp/a.rpm", true},
        {"timeout 60 rpm -qa", false},
        {"env -i PATH=/usr/bin apt install -y velmo-core", true},
        {"env -u LANG dpkg -l", false},
        {"sudo -u root aptitude install velmo-core", true},
        {"sudo aptitude search velmo", false},
        {"exec nohup dnf -y install velmo-core", true},
        {"LC_ALL=C /usr/bin/dpkg --remove-architecture 'i386'", true},
        {"apt install velmo-core", true},
        {"apt list --installed", false},
        {"aptitude -y safe-upgrade", true},
        {"aptitude -s install velmo-core", false},
        {"dnf -y upgrade", true},
        {"dnf list installed", false},
        {"yum-complete-transaction -y", true},
        {"/usr/sbin/yum-complete-transaction --help", false},
        {"dpkg-reconfigure -f noninteractive tzdata", true},
        {"dpkg-query -W velmo-core 2>/dev/null", false},
        {"apt-cache policy -- 'velmo-core' 2>/dev/null", false},
        {"apt-get -q -y install velmo-core >/tmp/out 2>&1", true},
        {"echo dpkg -i x.deb", false},
        {"grep dpkg /var/log/dpkg.log", false},
        {"echo 'a && dpkg -i x.deb'", false},
        {"echo \"a; rpm -e x\"", false},
        {"/etc/init.d/vmz restart", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_package_tool_command(c.command), c.packageTool) << c.command;
}

}  // namespace
