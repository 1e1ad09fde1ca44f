// The PAM calls of the web login, with libpam opened on the first of them: only a password login
// to the web interface needs it, so the other runs need not load libpam and the libraries it
// brings (libaudit, libcap-ng) at their start. The calls keep PAM's own names and signatures, so
// the login uses the ordinary header. A wrapper preloaded in place of PAM (as the tests use) is
// still the one called, as with a linked libpam.
#include <security/pam_appl.h>

#include "common/LazyLibrary.h"

namespace {
constinit LazyLibrary pam("libpam.so.0", "libpam0g");
}  // namespace

extern "C" {

// Without the library no handle is made, which the login reports as PAM failing to start.
LAZY_FORWARD(pam, PAM_ABORT, int, pam_start,
             (const char* service_name, const char* user, const struct pam_conv* pam_conversation, pam_handle_t** pamh),
             (service_name, user, pam_conversation, pamh))
LAZY_FORWARD(pam, PAM_SYSTEM_ERR, int, pam_end, (pam_handle_t * pamh, int pam_status), (pamh, pam_status))
LAZY_FORWARD(pam, PAM_SYSTEM_ERR, int, pam_set_item, (pam_handle_t * pamh, int item_type, const void* item),
             (pamh, item_type, item))
LAZY_FORWARD(pam, PAM_ABORT, int, pam_authenticate, (pam_handle_t * pamh, int flags), (pamh, flags))
LAZY_FORWARD(pam, PAM_ABORT, int, pam_acct_mgmt, (pam_handle_t * pamh, int flags), (pamh, flags))
LAZY_FORWARD(pam, "libpam.so.0 could not be loaded (package libpam0g)", const char*, pam_strerror,
             (pam_handle_t * pamh, int errnum), (pamh, errnum))

}  // extern "C"
