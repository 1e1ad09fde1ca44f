#include "common/error.h"
#include "common/utils.h"
#include "components/ParamTypes.h"
#include "messages/Messages.h"

namespace {

std::string bool_word(std::string text) {
    to_lower(text);
    if (text == "true" || text == "y" || text == "yes") return "true";
    if (text == "false" || text == "n" || text == "no") return "false";
    return std::string();
}

}  // namespace

bool ParamBool::validate(const std::string& text) {
    if (!bool_word(text).empty()) return true;
    validationDetail = Messages().getMessage("param_bool_words");
    return false;
}

void ParamBool::doSetValue(const std::string& text) {
    const std::string word = bool_word(text);
    if (word.empty()) throw internal_error("ParamBool", 41);
    value = word;
}
