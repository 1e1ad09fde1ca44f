/*
 * Keeps an XML ledger of product versions, their patches and the follow-up each still owes, with a
 * one-line text summary beside it. The first instance() call loads the ledger, later calls change
 * the list in memory and set dirty, and flush() writes it out when dirty is set. Most changes stay
 * in memory until then, so a caller ends with flush(), as record() does itself. Both files are
 * written whole under a temporary name and renamed into place. A summary that cannot be written is
 * only logged, while a failed write or rename of the ledger raises an error.
 */
#include "run/MUInstalledDB.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <cerrno>
#include <cstring>
#include <map>

#include "common/Log.h"
#include "common/OpenWork.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"
#include "messages/CatalogText.h"
#include "run/MUPatch.h"

namespace pt = boost::posix_time;

const char* const MUInstalledDB::SUMMARY_PATH = "/var/quorvatel/installed-patches";

namespace {

std::unique_ptr<MUInstalledDB> the_db;

error save_error() { return error(4, 2, 2, 2); }

// A unique file beside the target, for writing it whole before it is renamed over the target.
std::string make_temp(const std::string& dir, const char* prefix) {
    // mkstemp replaces the six X in place, so temp ends up holding the real name: "summaryXXXXXX"
    // becomes something like "summaryk3Zq9a".
    std::string temp = dir + "/" + prefix + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Log::Line(3) << "DEBUG: mkstemp with template '" << temp << "' failed.";
        const int err = errno;
        error e = save_error();
        e << "Can't generate unique file name with mkstemp: " << errno_text(err);
        throw e;
    }
    // Only the name is handed on, and the callers open the file again by it. The file stays on
    // disk until they rename or unlink it.
    if (::close(fd) != 0) {
        const int err = errno;
        error e = save_error();
        e << "Can't close descriptor of tmp file: " << errno_text(err);
        ::unlink(temp.c_str());
        throw e;
    }
    return temp;
}

void sync_file(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A rename swaps the whole file in one step but works only within one file system, which is why
// make_temp() uses the target's own directory. The sync comes first, since a crash could otherwise
// leave the target's name on contents that never reached the disk.
void rename_over(const std::string& temp, const std::string& target) {
    sync_file(temp);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Taken first, because building the error and unlinking may both overwrite errno.
        const int err = errno;
        error e = save_error();
        e << "Can't overwrite " << target << ": " << errno_text(err);
        ::unlink(temp.c_str());
        throw e;
    }
}

// Errors end here in the log, so save_db_to_file() goes on to write the ledger.
void write_summary(const std::string& text) {
    const std::string dir = path_dirname(MUInstalledDB::SUMMARY_PATH);
    try {
        if (!fileops::exists(dir)) fileops::create_directory(dir);
        const std::string temp = make_temp(dir, "summary");
        int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC);
        // The chain stops at the first step that fails, and errno is saved before close() can
        // change it.
        const bool written = fd >= 0 && fileops::write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        if (!written) {
            ::unlink(temp.c_str());
            error e = save_error();
            e << "Can't write " << temp << ": " << errno_text(saved);
            throw e;
        }
        // Readable by the panel, as the file it replaces was.
        ::chmod(temp.c_str(), 0644);
        rename_over(temp, MUInstalledDB::SUMMARY_PATH);
    } catch (error& e) {
        Log::Line(0) << "Unable to save installed patches summary: " << e.getText();
    } catch (std::exception& e) {
        Log::Line(0) << "Unable to save installed patches summary: " << e.what();
    }
}

// The follow-up owed, as the file holds it: the words in the order the step takes them.
std::string owed_text(unsigned owed) {
    // 1 gives "post-patch", 2 gives "restart" and 3 gives "post-patch restart", with the space
    // added only between two words.
    std::string text;
    if (owed & MUInstalledDB::OWED_POST_PATCH) text = "post-patch";
    if (owed & MUInstalledDB::OWED_RESTART) text += std::string(text.empty() ? "" : " ") + "restart";
    return text;
}

// A word the file does not know owes nothing: the entry's patches stay as recorded.
unsigned owed_from_text(const std::string& text) {
    unsigned owed = 0;
    std::string::size_type start = 0;
    // For "post-patch restart" the first word ends at 10 and the second runs from 11 to 18, the
    // end of the text; start then becomes 19 and the loop stops. A doubled space yields an empty
    // word, which matches nothing.
    while (start < text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (word == "post-patch") owed |= MUInstalledDB::OWED_POST_PATCH;
        if (word == "restart") owed |= MUInstalledDB::OWED_RESTART;
        start = end + 1;
    }
    return owed;
}

}  // namespace

MUInstalledDB& MUInstalledDB::instance() {
    if (!the_db) {
        // Stored in the_db only after the load has succeeded: if it throws, the_db stays null and
        // the next call tries again.
        auto db = std::make_unique<MUInstalledDB>();
        db->load_db_from_file(path());
        the_db = std::move(db);
    }
    return *the_db;
}

std::string MUInstalledDB::path() { return get_home_dir() + "/.setwright/microupdates.xml"; }

void MUInstalledDB::load_db_from_file(const std::string& file) {
    // It may hold owed marks of an earlier version: trusted as the ledger is, or not used at all.
    std::string text;
    const std::string reason = read_owed_work_file(file, text);
    // Going on with an empty list instead would let a later save replace the file and lose its
    // entries.
    if (!reason.empty()) throw error(4, 1, 1, 1) << catalog_text("err_owed_work_file_untrusted", file, reason);
    if (text.empty()) return;
    TiXmlDocument doc;
    tinybind::parse_text(doc, text);
    TiXmlElement* top = doc.RootElement();
    if (top == nullptr) throw tinybind::err(doc.ErrorId(), doc.ErrorDesc());
    if (top->ValueStr() != "patches") throw tinybind::err(1, "Root element name not match");
    tinybind::Element root(top);
    for (tinybind::child_iterator p(root, "product"); p; ++p) {
        tinybind::Element product(*p);
        pt::ptime at;
        try {
            at = pt::from_iso_string(tinybind::get_optional_attribute(product, "installed-at"));
        } catch (std::exception&) {
            // One damaged entry must not make every later run fail to load the rest.
            Log::Line(1) << "Warning: skipping installed-patch entry with unreadable date"
                         << tinybind::get_position_text(product) << " in " << file;
            // This passes over the product's patches too, and the next save writes the file
            // without the entry.
            continue;
        }
        // Elements repeating an id and version share one entry: the first date stays, the owed
        // marks are joined and the patches are appended in file order.
        product_t& entry = prod(tinybind::get_optional_attribute(product, "id"),
                                tinybind::get_optional_attribute(product, "version"), at);
        entry.owed |= owed_from_text(tinybind::get_optional_attribute(product, "owed"));
        for (tinybind::child_iterator c(product, "patch"); c; ++c) {
            tinybind::Element patch(*c);
            pt::ptime patchAt;
            try {
                patchAt = pt::from_iso_string(tinybind::get_optional_attribute(patch, "installed-at"));
            } catch (std::exception&) {
                Log::Line(1) << "Warning: skipping installed patch with unreadable date"
                             << tinybind::get_position_text(patch) << " in " << file;
                continue;
            }
            Version version(tinybind::get_optional_attribute(patch, "version"));
            entry.patches.push_back(patch_t{version, tinybind::get_optional_attribute(patch, "timestamp"), patchAt});
        }
    }
    // Loading counts as no change, so flush() writes nothing until a later call alters the list.
    dirty = false;
}

// Versions are compared as text here, so two spellings of one version are two entries.
MUInstalledDB::products_t::iterator MUInstalledDB::find(const std::string& id, const std::string& version) {
    for (auto it = products.begin(); it != products.end(); ++it)
        if (it->id == id && it->version == version) return it;
    return products.end();
}

const MUInstalledDB::product_t* MUInstalledDB::findConst(const std::string& id, const std::string& version) const {
    for (const auto& p : products)
        if (p.id == id && p.version == version) return &p;
    return nullptr;
}

// Finds or creates the entry without setting dirty; addProduct() and setInstalled() do that
// themselves. The reference stays valid when more products are added, because std::list does not
// move its elements.
MUInstalledDB::product_t& MUInstalledDB::prod(const std::string& id, const std::string& version,
                                              std::optional<pt::ptime> installedAt) {
    auto it = find(id, version);
    if (it != products.end()) return *it;
    Log::Line(3) << "MUInstalledDB::prod new entry";
    products.push_back(product_t{id, version, installedAt ? *installedAt : pt::second_clock::local_time(), {}});
    return products.back();
}

// An existing entry keeps its date, patches and owed marks, and the call then causes no write.
void MUInstalledDB::addProduct(const std::string& id, const std::string& version) {
    if (find(id, version) != products.end()) return;
    prod(id, version);
    dirty = true;
}

void MUInstalledDB::setInstalled(const MUPatch& patch) {
    Log::Line(3) << "MUInstalledDB::setInstalled: append " << patch.getName();
    product_t& entry = prod(patch.getProductId(), patch.getProductVersion());
    entry.patches.push_back(patch_t{patch.getVersion(), patch.getTimestamp(), pt::second_clock::local_time()});
    // Leaves each product only its last appended patch, also where the file held several: 3, 4 and
    // then 5 leaves 5. From then on isInstalled() is false for 4, while isInstalledOrSuperseded()
    // is still true.
    for (auto& p : products)
        while (p.patches.size() > 1) p.patches.pop_front();
    dirty = true;
}

void MUInstalledDB::record(const std::vector<Release>& releases) {
    for (const Release& release : releases) {
        if (release.productId.empty()) continue;
        // Its patches went with a removed release, and a later installation of it gets them again.
        if (release.removed)
            removeProduct(release.productId, release.version);
        else
            addProduct(release.productId, release.version);
    }
    // One write covers the whole batch.
    flush();
}

void MUInstalledDB::removeProduct(const std::string& id, const std::string& version) {
    auto it = find(id, version);
    if (it == products.end()) return;
    Log::Line(3) << "MUInstalledDB::removeProduct " << id << "-" << version;
    products.erase(it);
    dirty = true;
    // Without this mark, removing the last entry would write nothing, and the next load would
    // bring the product back.
    removed = true;
}

unsigned MUInstalledDB::owed(const std::string& id, const std::string& version) const {
    const product_t* p = findConst(id, version);
    return p ? p->owed : 0;
}

// Replaces the whole mask, so a caller adding a bit must pass the bits already owed as well. An
// equal value leaves dirty alone and spares a write.
void MUInstalledDB::setOwed(const std::string& id, const std::string& version, unsigned value) {
    auto it = find(id, version);
    if (it == products.end() || it->owed == value) return;
    it->owed = value;
    dirty = true;
}

bool MUInstalledDB::anyOwed(unsigned value) const {
    for (const auto& p : products)
        if (p.owed & value) return true;
    return false;
}

void MUInstalledDB::clearOwed(unsigned value) {
    for (auto& p : products) {
        if (!(p.owed & value)) continue;
        // Takes off only the given bits: an entry owing 3 and cleared of 1 still owes 2.
        p.owed &= ~value;
        dirty = true;
    }
}

// The pointer leads into the entry's own list, so it must not be kept across setInstalled() or
// removeProduct(), which may erase that element.
const MUInstalledDB::patch_t* MUInstalledDB::lastPatch(const std::string& id, const std::string& version) const {
    const product_t* p = findConst(id, version);
    if (!p || p->patches.empty()) return nullptr;
    return &p->patches.back();
}

// A missing entry gives not_a_date_time, which the caller must test for.
pt::ptime MUInstalledDB::productInstalledAt(const std::string& id, const std::string& version) const {
    const product_t* p = findConst(id, version);
    return p ? p->installedAt : pt::ptime(pt::not_a_date_time);
}

// With patch 5 recorded, 4 and 5 give true and 6 gives false. The caller must keep the patch
// alive, since the locked pointer is used at once.
bool MUInstalledDB::isInstalledOrSuperseded(const std::weak_ptr<MUPatch>& weak) const {
    auto patch = weak.lock();
    const product_t* p = findConst(patch->getProductId(), patch->getProductVersion());
    if (!p) return false;
    for (const auto& recorded : p->patches)
        if (recorded.version > patch->getVersion() || recorded.version == patch->getVersion()) return true;
    return false;
}

bool MUInstalledDB::isInstalled(const std::weak_ptr<MUPatch>& weak) const {
    auto patch = weak.lock();
    const product_t* p = findConst(patch->getProductId(), patch->getProductVersion());
    if (!p) return false;
    for (const auto& recorded : p->patches)
        if (recorded.version == patch->getVersion()) return true;
    return false;
}

void MUInstalledDB::flush() {
    Log::Line(3) << "MUInstalledDB::flush entry";
    if (!dirty) return;
    save_db_to_file(path());
    // Not reached when the save throws, so a later flush() tries again.
    dirty = false;
}

void MUInstalledDB::save_db_to_file(const std::string& target) {
    Log::Line(3) << "MUInstalledDB::save_db_to_file entry";
    if (products.empty() && !removed) return;
    const std::string dir = path_dirname(target);
    if (fileops::exists(dir)) {
        if (!fileops::is_directory(dir)) {
            Log::Line(0) << "ERROR: path " << dir << " exists, but it is not directory";
            return;
        }
    } else {
        fileops::create_directory(dir);
    }

    // Only the greatest version of each id is written: with 17.0 and 18.0 the loop below skips
    // 17.0, its patches and owed marks included, though it stays in memory. Versions are compared
    // as Version because text order would put 9.0 above 18.0.
    std::map<std::string, std::string> greatest;
    for (const auto& p : products) {
        auto it = greatest.find(p.id);
        if (it == greatest.end())
            greatest[p.id] = p.version;
        else if (Version(p.version) > Version(it->second))
            it->second = p.version;
    }

    TiXmlDocument doc;
    // Linked nodes belong to the document, which frees them, so nothing is deleted by hand.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* root = new TiXmlElement("patches");
    doc.LinkEndChild(root);
    std::string summary;
    for (const auto& p : products) {
        if (greatest[p.id] != p.version) continue;
        auto* product = new TiXmlElement("product");
        product->SetAttribute("id", p.id);
        product->SetAttribute("version", p.version);
        product->SetAttribute("installed-at", pt::to_iso_string(p.installedAt));
        if (p.owed != 0) product->SetAttribute("owed", owed_text(p.owed));
        for (const auto& patch : p.patches) {
            auto* element = new TiXmlElement("patch");
            element->SetAttribute("version", patch.version.asStringNoRelease());
            element->SetAttribute("timestamp", patch.timestamp);
            element->SetAttribute("installed-at", pt::to_iso_string(patch.installedAt));
            product->LinkEndChild(element);
            // Only recorded patches add to the summary: a product without any is in the ledger but
            // not in this text.
            if (!summary.empty()) summary += " ";
            summary += p.id + "-" + p.version + "-" + patch.version.asStringNoRelease();
        }
        root->LinkEndChild(product);
    }

    write_summary(summary);

    const std::string temp = make_temp(dir, "mudb");
    if (!doc.SaveFile(temp)) {
        ::unlink(temp.c_str());
        error e = save_error();
        e << "Can't store installed patches DB to XML file " << temp;
        throw e;
    }
    rename_over(temp, target);
    // Cleared after the rename, so a save that throws keeps the mark for the next attempt.
    removed = false;
}
