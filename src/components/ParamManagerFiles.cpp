// The options file that keeps the user's values for the next run, and the per-product export
// files that the products' own scripts read during the installation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/Log.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/utils.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QzComponent.h"
#include "driver/OptionErrors.h"
#include "inventory/Build.h"

namespace {

const char* const OPTIONS_FILE = ".setwright/options.ini";

// Restores the previous umask when the save ends, also by an exception.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : previous(::umask(mask)) {}
    ~UmaskGuard() { ::umask(previous); }

private:
    mode_t previous;
};

error write_error(const std::string& path, int code) {
    return error(4, 1, 1, 2) << options_detail::formatted("err_file_create", path) << ": " << errno_text(code);
}

// A new file beside the final path, mode 0600; -1 with errno set on failure.
int make_temp_beside(const std::string& path, std::string& tempPath) {
    std::string pattern = path + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) tempPath = pattern;
    return fd;
}

// Closes, fsyncs and renames the temporary file into place; failures raise error.
void commit_temp(int fd, const std::string& tempPath, const std::string& path) {
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        throw write_error(path, code);
    }
    if (::close(fd) != 0) throw write_error(path, errno);
    if (::rename(tempPath.c_str(), path.c_str()) != 0) throw write_error(path, errno);
}

// Product id to the kept lines of each section of an existing options file.
std::map<std::string, std::vector<std::string>> read_sections(const std::string& path) {
    std::map<std::string, std::vector<std::string>> sections;
    if (!fileops::exists(path)) return sections;
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in.is_open()) throw error(4, 1, 1, 2) << options_detail::formatted("err_fileread2", path, errno_text(errno));
    std::string line;
    std::vector<std::string>* current = nullptr;
    while (std::getline(in, line)) {
        const std::string trimmed = trim_copy(line);
        if (trimmed.empty()) continue;
        if (trimmed[0] == '[' && trimmed.find(']') != std::string::npos) {
            // As the options reader reads a header: blanks inside the brackets do not count.
            std::string id;
            for (char c : trimmed.substr(1, trimmed.find(']') - 1))
                if (!std::isspace(static_cast<unsigned char>(c))) id += c;
            current = &sections[id];
            continue;
        }
        if (current) current->push_back(line);
    }
    return sections;
}

}  // namespace

void ParamManager::ParamFileSaver::visit(std::shared_ptr<Param> param) {
    if (dynamic_cast<ParamStatic*>(param.get()) || dynamic_cast<ParamHidden*>(param.get())) return;
    if (!param->isSet()) return;
    // Secrets stay out of the file: secure and detectable settings, and passwords of any behaviour.
    if (param->getBehaviour() != Param::BEHAVIOUR_REGULAR || dynamic_cast<ParamPassword*>(param.get())) return;
    const std::string product = param->getComponents().front()->getProductId();
    if (product.empty()) {
        Log::Line(0) << "ERROR: ParamManager: param " << param->getId() << " without product ID";
        return;
    }
    sections[product].push_back(param);
}

void ParamManager::ParamFileSaver::write(std::ostream& out) const {
    for (const auto& [product, params] : sections) {
        out << "[" << product << "]\n";
        for (const std::shared_ptr<Param>& param : params)
            out << param->getId() << "=" << escape_c_string(param->getValue()) << "\n";
        out << "\n\n\n";
    }
}

void ParamManager::save() {
    const std::string home = get_home_dir();
    UmaskGuard umaskGuard(077);
    const std::string path = home + "/" + OPTIONS_FILE;
    const std::string directory = path_dirname(path);
    if (fileops::exists(directory) && !fileops::is_directory(directory)) {
        Log::Line(0) << "ERROR: path " << directory << " exists, but it is not directory";
        return;
    }
    if (!fileops::exists(directory)) fileops::create_directory(directory);
    saveTo(path);
}

void ParamManager::saveTo(const std::string& path) {
    ParamFileSaver saver;
    accept(saver, nullptr, true);

    // A product that has settings the user could set in this run gets its section from this run
    // alone; the others keep theirs, so that a listing or an update of installed components does
    // not forget what an earlier installation saved.
    std::set<std::string> touched;
    for (const std::shared_ptr<Param>& param : params) {
        if (param->isInactive() || param->is_readonly()) continue;
        touched.insert(param->getComponents().front()->getProductId());
    }
    std::map<std::string, std::string> sections;
    for (const auto& [product, lines] : read_sections(path)) {
        if (product.empty() || touched.count(product)) continue;
        std::string text = "[" + product + "]\n";
        for (const std::string& line : lines) text += line + "\n";
        sections[product] = text + "\n\n\n";
    }
    if (saver.empty()) {
        Log::Line(3) << "ParamManager::ParamFileSaver::~ParamFileSaver: nothing to dump";
    } else {
        for (const auto& [product, params] : saver.sections) {
            ParamFileSaver one;
            one.sections[product] = params;
            std::ostringstream text;
            one.write(text);
            sections[product] = text.str();
        }
    }
    std::string content;
    for (const auto& [product, text] : sections) content += text;

    std::string tempPath;
    const int fd = make_temp_beside(path, tempPath);
    if (fd < 0) {
        const int code = errno;
        Log::Line(0) << "ERROR: " << options_detail::formatted("err_file_create", OPTIONS_FILE);
        throw write_error(path, code);
    }
    if (!fileops::write_all(fd, content.data(), content.size())) {
        const int code = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        throw write_error(path, code);
    }
    try {
        commit_temp(fd, tempPath, path);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
}

ParamManager::ParamFileExport::file_t::file_t(const std::string& product, const std::string& target)
    : productId(product), path(target) {
    if (!path.empty() && fileops::exists(path) && fileops::is_directory(path)) {
        Log::Line(0) << "ERROR: can't rewrite non-regular file " << path;
    } else if (!path.empty()) {
        // A path that cannot be opened (no parent directory) loses its lines without a word.
        fd = make_temp_beside(path, tempPath);
    }
    Log::Line(3) << "DEBUG: ParamManager::ParamFileExport::file_t::file_t create "
                 << (fd >= 0 ? tempPath : std::string("(discarded)"));
}

ParamManager::ParamFileExport::file_t::~file_t() {
    Log::Line(3) << "ParamManager::ParamFileExport::file_t::~file_t: o = "
                 << (tempPath.empty() ? std::string("(discarded)") : tempPath);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(tempPath.c_str());
    }
}

void ParamManager::ParamFileExport::file_t::write(const std::string& line) {
    if (fd < 0 || failed) return;
    if (!fileops::write_all(fd, line.data(), line.size())) {
        failed = true;
        failure = errno;
    }
}

bool ParamManager::ParamFileExport::file_t::finish() {
    if (fd < 0) return false;
    const int held = fd;
    fd = -1;
    try {
        if (failed) {
            ::close(held);
            throw write_error(path, failure);
        }
        commit_temp(held, tempPath, path);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    return true;
}

void ParamManager::ParamFileExport::visit(std::shared_ptr<Param> param) {
    if (!param->isSet()) return;
    std::set<std::string> handled;
    for (const auto& component : param->getComponents()) {
        const std::string product = component->getProductId();
        if (!handled.insert(product).second) continue;
        std::shared_ptr<file_t> file;
        for (const auto& open : files)
            if (open->productId == product) file = open;
        if (!file) {
            file = std::make_shared<file_t>(product, component->build->parametersFile);
            files.push_back(file);
        }
        const std::string quoted = escape_c_string(param->getValue());
        Log::Line(3) << "DEBUG: export to file param " << param->getId() << "=" << param->shownValue(quoted);
        Log::Line(3) << " file " << file->path;
        file->write(param->getId() + "=" + quoted + "\n");
    }
}

void ParamManager::exportToFiles() {
    ParamFileExport exporter;
    accept(exporter, nullptr, true);
    exportedFiles.clear();
    for (const auto& file : exporter.files) {
        if (file->finish()) exportedFiles.push_back(file->path);
    }
}
