/*
 * Collects the lines of a failure and turns them, with four classification numbers, into the text
 * and the final report. Lines are added as the error travels up and printed from back to front, so
 * the outermost context comes first.
 */
#include "common/error.h"

#include "common/utils.h"
#include "messages/Messages.h"

// Starts with one empty line because operator<< writes to lines.back(), which needs a line to
// exist.
error::error() { lines.emplace_back(); }

error::error(int c, int r, int s, int p) : e_class(c), e_rep(r), e_sys(s), e_supp(p) { lines.emplace_back(); }

error::~error() = default;

// The first nonzero value wins: (4, 1, 0, 2) filled with (3, 2, 1, 3) becomes (4, 1, 1, 2).
void error::fill(int c, int r, int s, int p) {
    if (e_class == 0) e_class = c;
    if (e_rep == 0) e_rep = r;
    if (e_sys == 0) e_sys = s;
    if (e_supp == 0) e_supp = p;
}

error& error::append(int c, int r, int s, int p) {
    lines.emplace_back();
    fill(c, r, s, p);
    return *this;
}

error& error::prepend(int c, int r, int s, int p) {
    lines.emplace_front();
    fill(c, r, s, p);
    return *this;
}

error& error::appendLine() {
    lines.emplace_back();
    return *this;
}

std::string error::getText() const {
    std::string text;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        text += *it;
        text += "\n";
    }
    // A failure may quote a source's URL with the password of its credentials.
    return mask_url_passwords(text);
}

const char* error::getClassName() const {
    switch (e_class) {
        case 1:
            return "repository";
        case 2:
            return "user";
        case 3:
            return "internal";
        case 4:
            return "system";
        case 5:
            return "dependencies";
        case 6:
            return "packages";
        default:
            return "e_class broken";
    }
}

std::string error::getReport() const {
    static Messages msgs;
    std::string report = getText();
    // A user error is reported without advice about the system or support.
    if (e_class == 2) return report;
    static const char* const sysKeys[] = {"error_sys_stable", "error_sys_unsure", "error_sys_broken"};
    static const char* const suppKeys[] = {"error_supp_none", "error_supp_maybe", "error_supp_need"};
    // The range check guards the array index. No line break is added first because getText ends
    // each line with one.
    if (e_sys >= 1 && e_sys <= 3) report += msgs.getMessage(sysKeys[e_sys - 1]);
    if (e_rep == 2) report += "\n" + msgs.getMessage("error_rep_again");
    if (e_supp >= 1 && e_supp <= 3) report += "\n" + msgs.getMessage(suppKeys[e_supp - 1]);
    return report;
}

error internal_error(const char* file, int line) {
    std::string name(file ? file : "");
    std::string::size_type slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // With these values getReport adds error_sys_stable and error_supp_need.
    error e(3, 1, 1, 3);
    e << "An internal error occured in set-wright, rev." << program_revision() << " " << name << ", line " << line
      << ".";
    return e;
}
