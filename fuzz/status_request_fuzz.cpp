// Requests to the status server come from the network: any text gets one of the answers, and
// with a cookie in the record only a request that carries that cookie gets the progress.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "common/ShmStatus.h"
#include "common/tinybind.h"
#include "run/StatusServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz_support::quiet_log(), true);
    (void)quiet;
    auto record = std::make_unique<StatusRecord>();
    std::memset(record.get(), 0, sizeof(StatusRecord));
    std::strcpy(record->cookie, "k3y");
    TiXmlDocument request;
    tinybind::parse_text(request, fuzz_support::text_of(data, size));
    const std::string answer = answer_for_record(request, *record, true);
    const TiXmlElement* root = request.Error() ? nullptr : request.RootElement();
    const char* cookie = root ? root->Attribute("cookie") : nullptr;
    const bool allowed = cookie && std::string(cookie) == "k3y";
    if ((answer.rfind("<progress", 0) == 0) != allowed) __builtin_trap();
    if (!allowed && answer.rfind("<error text=", 0) != 0) __builtin_trap();
    return 0;
}
