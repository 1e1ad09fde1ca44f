// Reading the fields of a posted form whole: a value longer than its field allows is refused with
// a message naming the field, never cut.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct shttpd_request;

class FormFields {
public:
    // The URL-encoded body of a request (name=value pairs joined by "&").
    FormFields(const char* body, std::size_t length);
    explicit FormFields(const std::string& body);
    // The body of the posted request.
    static FormFields of(const shttpd_request* request);

    // The decoded value of the field, or none when the form does not carry it. Names are compared
    // without regard to letter case; the first field of the name counts.
    std::optional<std::string> find(const std::string& name) const;
    // The value (empty when absent), refused with an error when it is longer than max_length bytes.
    std::string get(const std::string& name, std::size_t max_length) const;
    bool has(const std::string& name) const { return find(name).has_value(); }

private:
    std::string body;
};

// The error that refuses an overlong value of the named field.
[[noreturn]] void refuse_overlong_value(const std::string& name, std::size_t length, std::size_t max_length);
