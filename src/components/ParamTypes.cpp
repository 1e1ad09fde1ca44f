/*
 * Checks the text given for a setting and, when it refuses it, puts a readable reason in
 * validationDetail; only an enum without choices gives none. The string, password, integer and
 * email checks also turn a thrown error into a refusal. Limits are kept as the texts of the
 * setting's definition, where an empty text means no limit, and are converted when a check needs
 * them. The helpers at the top share the common work: message texts, length tests, whole-text
 * matching and the reason for a refused number. ParamPath also changes what is stored.
 */
#include "components/ParamTypes.h"

#include <boost/format.hpp>
#include <cstdint>
#include <exception>
#include <sstream>

#include "common/Log.h"
#include "common/Regexp.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "messages/Messages.h"

namespace {

std::string message(const char* key) {
    // Built at the first lookup and kept for the rest of the process, so later refusals do not pay
    // for its set-up again.
    static Messages msgs;
    return msgs.getMessage(key);
}

// The matcher treats "^" and "$" as line anchors; a value that spans lines never counts as one
// whole name, number or path.
bool matches_whole(const char* pattern, const std::string& text) {
    // Tested before the pattern, because "^[0-9]+$" would find a matching line in "12\nabc" and
    // let the rest in with it.
    if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos) return false;
    return Regexp(pattern).match(text.c_str());
}

// Lengths compare unsigned, so a negative limit acts as a very large one.
bool length_below(const std::string& text, const std::string& limit) {
    // An empty limit means none and is tested first, so string_to_int never sees it. The size is
    // in bytes: with the limit "5", "abcd" is below (4 < 5) and "abcde" is not, and a two-byte
    // UTF-8 letter counts as 2.
    return !limit.empty() && text.size() < static_cast<std::uint32_t>(string_to_int(limit));
}

// The limit itself is allowed: with "8", a text of 8 bytes passes and one of 9 is above.
bool length_above(const std::string& text, const std::string& limit) {
    return !limit.empty() && text.size() > static_cast<std::uint32_t>(string_to_int(limit));
}

// Reads a number as an input stream does: from the start after white space, 0 when none.
float read_float(const std::string& text, bool& ok) {
    std::istringstream in(text);
    float number = 0;
    in >> number;
    // A number too large for a float, such as 1e50, sets the fail bit just as a text without
    // digits does, so ok tells a real 0 from a failed read.
    ok = !in.fail();
    return number;
}

std::string formatted(const char* key, const std::string& first) { return (boost::format(message(key)) % first).str(); }

// boost::format throws when the arguments and the placeholders differ in number, so a text used
// here must take exactly two.
std::string formatted(const char* key, const std::string& first, const std::string& second) {
    return (boost::format(message(key)) % first % second).str();
}

// The reason a number is refused names the span the setting accepts, as its definition writes it.
std::string number_detail(const std::string& min, const std::string& max, const char* range, const char* atLeast,
                          const char* atMost, const char* plain) {
    // The case with both limits comes first, or a range would be reported by its lower end only.
    // With min "1" and max "10" the range text gets both; with min alone the atLeast text gets
    // "1"; with neither, the plain text is used without arguments.
    if (!min.empty() && !max.empty()) return formatted(range, min, max);
    if (!min.empty()) return formatted(atLeast, min);
    if (!max.empty()) return formatted(atMost, max);
    return message(plain);
}

// A label is one letter or digit, optionally followed by up to 61 letters, digits or hyphens and a
// closing letter or digit: 1 + 61 + 1 = 63 characters at most, with no hyphen at either end. At
// least one more label after a dot is required, so "example.com" passes and "localhost" does not.
const char* const DOMAIN_PATTERN =
    "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9]){0,1}(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9]){0,1}){1,}$";

// Steps shared by domain and host names.
bool plausible_name(const std::string& text) {
    // The pattern limits each label but not how many there are, so the total length needs its own
    // test.
    if (text.size() > 255) return false;
    if (text == "localhost.rev") return false;
    // Names in the reverse lookup zone have the shape of a domain and would pass the pattern, so
    // the suffix refuses them.
    return !ends_with(text, ".in-addr.arpa");
}

// Whether the path has a root directory; "//name" (a network name) has none.
bool has_root_directory(const std::string& text) {
    if (text.empty() || text[0] != '/') return false;
    if (text == "//") return false;
    // "//host" is refused because no slash follows the name. "//host/dir" has one from index 3 on
    // and passes, as does "///dir", whose third character is a slash.
    if (text.size() >= 4 && text[1] == '/' && text[2] != '/' && text.find('/', 3) == std::string::npos) return false;
    return true;
}

}  // namespace

ParamString::ParamString(checked_pointer<QzComponent> component, const std::string& id, const std::string& minLen,
                         const std::string& maxLen, const std::string& regex)
    : Param(component, id), minLength(minLen), maxLength(maxLen), pattern(regex) {}

// Lengths are tested before the pattern, and the first failure gives the reason. An error raised
// while a limit is converted or the pattern is run falls through to the "not matching" text, so
// such a definition refuses the value instead of passing it.
bool ParamString::validate(const std::string& text) {
    try {
        if (length_below(text, minLength)) {
            validationDetail = formatted("param_string_too_short", minLength);
            return false;
        }
        if (length_above(text, maxLength)) {
            validationDetail = formatted("param_string_too_long", maxLength);
            return false;
        }
        if (pattern.empty() || Regexp(pattern.c_str()).match(text.c_str())) return true;
    } catch (const error&) {
    }
    validationDetail = message("param_string_not_matching");
    return false;
}

ParamPassword::ParamPassword(checked_pointer<QzComponent> component, const std::string& id, const std::string& minLen,
                             const std::string& maxLen, const std::string& regex, const std::string& login)
    : Param(component, id), minLength(minLen), maxLength(maxLen), pattern(regex), validateWithLogin(login) {}

bool ParamPassword::validate(const std::string& text) {
    // Cleared first, so that an accepted password does not carry the reason of an earlier refusal.
    validationDetail.clear();
    try {
        // Empty text gets here only when a minimum other than 0 is set; without one it goes on to
        // the pattern.
        if (length_below(text, minLength)) {
            // Nothing typed is a missing password, not a short one: the front ends say the same.
            validationDetail = text.empty() ? message("err_passwd_empty")
                                            : (boost::format(message("param_password_too_short")) % minLength).str();
            return false;
        }
        if (length_above(text, maxLength)) {
            validationDetail = (boost::format(message("param_password_too_long")) % maxLength).str();
            return false;
        }
        if (pattern.empty()) return true;
        if (!Regexp(pattern.c_str()).match(text.c_str())) {
            validationDetail = message("param_password_contains_invalid_characters");
            return false;
        }
        return true;
    } catch (const error&) {
    } catch (const std::exception&) {
    }
    // Reached only through the catches, since every path inside the try returns.
    validationDetail = message("param_password_validation_failed");
    return false;
}

ParamInteger::ParamInteger(checked_pointer<QzComponent> component, const std::string& id, const std::string& minText,
                           const std::string& maxText)
    : Param(component, id), min(minText), max(maxText) {}

// Both limits are inclusive. Empty text is let past the digit test and judged by the value
// string_to_int gives for it.
bool ParamInteger::validate(const std::string& text) {
    try {
        // The whole text is one number: "1-2" is no integer, even though its start reads as 1.
        if (text.empty() || matches_whole("^[-+]?[0-9]+$", text)) {
            const int number = string_to_int(text);
            if ((min.empty() || number >= string_to_int(min)) && (max.empty() || number <= string_to_int(max)))
                return true;
        }
    } catch (const error&) {
    }
    // One exit serves every refusal: a wrong shape, a number outside the limits, or an error
    // thrown while one of them is read.
    validationDetail = number_detail(min, max, "param_integer_range", "param_integer_min", "param_integer_max",
                                     "param_integer_not_number");
    return false;
}

ParamFloat::ParamFloat(checked_pointer<QzComponent> component, const std::string& id, const std::string& minText,
                       const std::string& maxText)
    : Param(component, id), min(minText), max(maxText) {}

bool ParamFloat::validate(const std::string& text) {
    // A digit is needed before or after the point: "5.", ".5" and "1e3" pass, while "." and empty
    // text do not.
    bool ok = matches_whole("^[-+]?(\\d+(\\.\\d*)?|\\d*\\.\\d+)([eE][-+]?\\d+)?$", text);
    // Beyond single precision reads as a failure.
    const float number = ok ? read_float(text, ok) : 0;
    if (!ok) {
        validationDetail = message("err_not_float_number");
        return false;
    }
    // The limits go through the same conversion to float as the value, so "0.1" passes with the
    // minimum "0.1" although 0.1 has no exact binary form.
    bool boundOk = false;
    if ((min.empty() || read_float(min, boundOk) <= number) && (max.empty() || number <= read_float(max, boundOk)))
        return true;
    validationDetail =
        number_detail(min, max, "param_float_range", "param_float_min", "param_float_max", "err_not_float_number");
    return false;
}

ParamPath::ParamPath(checked_pointer<QzComponent> component, const std::string& id, bool exists)
    : Param(component, id), mustExist(exists) {}

// The first failing test gives the reason. A path that does not exist yet passes unless mustExist
// is set, but an existing one must be a directory.
bool ParamPath::validate(const std::string& text) {
    static const char* const pattern = "^/[[:alnum:]_[:blank:]()\\\\/-]+$";
    validationDetail.clear();
    if (!has_root_directory(text)) {
        validationDetail = message("param_path_not_full");
        return false;
    }
    if (fileops::exists(text) && !fileops::is_directory(text)) {
        validationDetail = message("param_path_not_directory");
        return false;
    }
    if (!matches_whole(pattern, text)) {
        validationDetail = message("param_path_contains_invalid_characters");
        Log::Line(3) << "DEBUG: The regular expression " << pattern << " did not match the pattern " << text;
        return false;
    }
    if (mustExist && !fileops::exists(text)) {
        validationDetail = message("param_path_not_exists");
        return false;
    }
    return true;
}

// Drops all trailing slashes so that a directory is stored in one spelling: "/var/www//" becomes
// "/var/www". A text made of slashes only becomes empty.
void ParamPath::doSetValue(const std::string& text) {
    std::string path = text;
    while (!path.empty() && path.back() == '/') path.pop_back();
    value = path;
}

bool ParamUrl::validate(const std::string& text) {
    if (Regexp("\\w+://.+/.*").match(text.c_str())) return true;
    validationDetail = message("err_not_url");
    return false;
}

bool ParamEmail::validate(const std::string& text) {
    try {
        // Exactly one "@" with something on both sides: "a@b" passes, "@b" and "a@b@c" do not. The
        // right side is not held to DOMAIN_PATTERN.
        if (matches_whole("^([^\\@]+){1}\\@([^\\@]+){1}$", text)) return true;
    } catch (const error&) {
    }
    validationDetail = message("err_not_email");
    return false;
}

bool ParamDomain::validate(const std::string& text) {
    if (plausible_name(text) && matches_whole(DOMAIN_PATTERN, text)) return true;
    validationDetail = message("err_not_domain");
    return false;
}

// A name needs a dot here as well, because it shares DOMAIN_PATTERN with ParamDomain: "myhost"
// alone is refused.
bool ParamHostname::validate(const std::string& text) {
    // An address alone, without ":port" or anything else around it.
    if (plausible_name(text) &&
        (matches_whole(DOMAIN_PATTERN, text) || matches_whole("^\\d+\\.\\d+\\.\\d+\\.\\d+$", text)))
        return true;
    validationDetail = message("err_not_hostname");
    return false;
}

// Compares the text with the ids only. The ids passed on the way are collected, so after a miss
// the reason lists them all, as in "a, b". With no choices every text is refused and
// validationDetail stays as it was.
bool ParamEnum::validate(const std::string& text) {
    std::string accepted;
    for (const auto& [id, name] : choices) {
        if (id == text) return true;
        accepted += (accepted.empty() ? "" : ", ") + id;
    }
    if (!accepted.empty()) validationDetail = formatted("param_enum_choices", accepted);
    return false;
}
