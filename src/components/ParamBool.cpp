/*
 * Reduces the accepted spellings of a yes/no answer to the stored words "true" and "false", so
 * "Yes" is kept as "true"; an empty word marks a refused text.
 */
#include "common/error.h"
#include "common/utils.h"
#include "components/ParamTypes.h"
#include "messages/Messages.h"

std::string ParamBool::truth_word(std::string text) {
    to_lower(text);
    if (text == "true" || text == "y" || text == "yes") return "true";
    if (text == "false" || text == "n" || text == "no") return "false";
    return std::string();
}

bool ParamBool::validate(const std::string& text) {
    if (!truth_word(text).empty()) return true;
    validationDetail = Messages().getMessage("param_bool_words");
    return false;
}

void ParamBool::doSetValue(const std::string& text) {
    const std::string word = truth_word(text);
    // validate refuses the same texts, so only a caller that skipped it gets here.
    if (word.empty()) throw internal_error("ParamBool", 41);
    value = word;
}
