// The command line, in both syntaxes (long options, or a command word first): any argument list
// is read into options or refused with an error (the command syntax's own option errors too). Once read, the list as
// the banner, the error report and restarts show it (secrets masked) no longer carries the proxy password or a secret
// component setting: read again, it gives other values for them.
// Input: the arguments, separated by NUL bytes.
#include <boost/program_options/errors.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/SecretArguments.h"
#include "common/error.h"
#include "driver/Options.h"

namespace {

using Settings = std::map<std::string, std::map<std::string, std::string>>;

struct Parsed {
    bool ok = false;
    std::string proxyPassword;
    Settings settings;
};

Parsed parse(const std::vector<std::string>& arguments) {
    // getopt_long reorders the vector it is given, so each reading gets its own.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Options::resetForTests();
    Parsed result;
    try {
        Options options(static_cast<int>(copies.size()), argv.data());
        result.ok = true;
        result.proxyPassword = options.proxy.password;
        result.settings = options.componentSettings;
    } catch (const error&) {
    } catch (const boost::program_options::error&) {
        // The command syntax's refusals, which the driver reports as option parsing errors.
    }
    return result;
}

bool carries(const std::string& secret, const std::string& other) {
    return !secret.empty() && secret != MASKED_SECRET && secret == other;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = [] {
        fuzz_support::quiet_log();
        // Help pages go nowhere; the rc file is looked up in an empty private directory first.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
        ::setenv("XDG_CONFIG_HOME", fuzz_support::scratch_dir().c_str(), 1);
        return true;
    }();
    (void)setUp;

    std::vector<std::string> arguments = fuzz_support::split(fuzz_support::text_of(data, size), '\0');
    if (arguments.size() > 64) return 0;
    arguments.insert(arguments.begin(), "installer");

    const Parsed first = parse(arguments);
    if (!first.ok) return 0;

    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::vector<std::string> masked = mask_secret_arguments(static_cast<int>(copies.size()), argv.data());
    const Parsed again = parse(masked);
    if (!again.ok) return 0;

    if (carries(first.proxyPassword, again.proxyPassword))
        fuzz_support::fail("the masked command line still carries the proxy password", "", first.proxyPassword);
    for (const auto& [product, settings] : first.settings) {
        for (const auto& [name, value] : settings) {
            if (!is_secret_setting_name(name)) continue;
            const auto p = again.settings.find(product);
            if (p == again.settings.end()) continue;
            const auto s = p->second.find(name);
            if (s != p->second.end() && carries(value, s->second))
                fuzz_support::fail("the masked command line still carries a secret setting", name, value);
        }
    }
    return 0;
}
