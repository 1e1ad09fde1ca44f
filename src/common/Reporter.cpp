#include "common/Reporter.h"

Reporter::Reporter(int code_, const std::string& message_, const char* errorClass_)
    : code(code_), message(message_), errorClass(errorClass_ != nullptr ? errorClass_ : "") {}

Reporter::~Reporter() = default;
