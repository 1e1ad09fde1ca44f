// The libcrypto calls of the program, with the library opened on the first of them. Linked
// normally, OpenSSL's libraries would be loaded and relocated at every start (tens of thousands
// of relocations), also by the many runs that never digest, encode or sign anything. The calls
// keep libcrypto's own names and signatures, so the callers use the ordinary headers.
//
// Without the library every call fails as libcrypto itself reports failure (a null object, 0 or
// -1), so the callers' own checks report it.
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string.h>

#include <stdexcept>

#include "common/LazyLibrary.h"

namespace {
constinit LazyLibrary crypto("libcrypto.so.3", "libssl3");
}  // namespace

extern "C" {

// Digests.
LAZY_FORWARD(crypto, nullptr, EVP_MD_CTX*, EVP_MD_CTX_new, (), ())
LAZY_FORWARD_VOID(crypto, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
LAZY_FORWARD(crypto, 0, int, EVP_MD_CTX_reset, (EVP_MD_CTX * ctx), (ctx))
LAZY_FORWARD(crypto, nullptr, const EVP_MD*, EVP_md5, (), ())
LAZY_FORWARD(crypto, nullptr, const EVP_MD*, EVP_sha1, (), ())
LAZY_FORWARD(crypto, nullptr, const EVP_MD*, EVP_sha224, (), ())
LAZY_FORWARD(crypto, nullptr, const EVP_MD*, EVP_sha256, (), ())
LAZY_FORWARD(crypto, nullptr, const EVP_MD*, EVP_sha384, (), ())
LAZY_FORWARD(crypto, nullptr, const EVP_MD*, EVP_sha512, (), ())
LAZY_FORWARD(crypto, 0, int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl), (ctx, type, impl))
LAZY_FORWARD(crypto, 0, int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt))
LAZY_FORWARD(crypto, 0, int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s), (ctx, md, s))
LAZY_FORWARD(crypto, nullptr, unsigned char*, HMAC,
             (const EVP_MD* evp_md, const void* key, int key_len, const unsigned char* data, size_t data_len,
              unsigned char* md, unsigned int* md_len),
             (evp_md, key, key_len, data, data_len, md, md_len))

// Base64.
LAZY_FORWARD(crypto, nullptr, EVP_ENCODE_CTX*, EVP_ENCODE_CTX_new, (), ())
LAZY_FORWARD_VOID(crypto, EVP_ENCODE_CTX_free, (EVP_ENCODE_CTX * ctx), (ctx))
LAZY_FORWARD_VOID(crypto, EVP_DecodeInit, (EVP_ENCODE_CTX * ctx), (ctx))
LAZY_FORWARD(crypto, -1, int, EVP_DecodeUpdate,
             (EVP_ENCODE_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
             (ctx, out, outl, in, inl))
LAZY_FORWARD(crypto, -1, int, EVP_DecodeFinal, (EVP_ENCODE_CTX * ctx, unsigned char* out, int* outl), (ctx, out, outl))

// libcrypto's encoder cannot fail, so its callers have no check: an empty encoding taken for the
// real one would be a wrong result reported as success.
int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
    static const auto real = reinterpret_cast<decltype(&::EVP_EncodeBlock)>(crypto.find("EVP_EncodeBlock"));
    if (!real)
        throw std::runtime_error(std::string(crypto.name()) + " could not be loaded (package " + crypto.packageName() +
                                 ")");
    return real(t, f, n);
}

// Randomness, comparison and wiping of secrets.
LAZY_FORWARD(crypto, 0, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
// Nothing compares equal without the library: a secret check fails closed.
LAZY_FORWARD(crypto, 1, int, CRYPTO_memcmp, (const void* in_a, const void* in_b, size_t len), (in_a, in_b, len))

// A secret is wiped with or without the library (this also runs in destructors, where nothing
// may throw).
void OPENSSL_cleanse(void* ptr, size_t len) {
    static const auto real = reinterpret_cast<decltype(&::OPENSSL_cleanse)>(crypto.find("OPENSSL_cleanse"));
    if (real) {
        real(ptr, len);
    } else {
        ::explicit_bzero(ptr, len);
    }
}

LAZY_FORWARD_VOID(crypto, ERR_clear_error, (), ())

// Keys and certificates.
LAZY_FORWARD(crypto, nullptr, BIGNUM*, BN_bin2bn, (const unsigned char* s, int len, BIGNUM* ret), (s, len, ret))
LAZY_FORWARD_VOID(crypto, BN_free, (BIGNUM * a), (a))
LAZY_FORWARD(crypto, nullptr, ASN1_INTEGER*, BN_to_ASN1_INTEGER, (const BIGNUM* bn, ASN1_INTEGER* ai), (bn, ai))
LAZY_FORWARD(crypto, nullptr, EVP_PKEY_CTX*, EVP_PKEY_CTX_new_id, (int id, ENGINE* e), (id, e))
LAZY_FORWARD_VOID(crypto, EVP_PKEY_CTX_free, (EVP_PKEY_CTX * ctx), (ctx))
LAZY_FORWARD(crypto, 0, int, EVP_PKEY_CTX_set_rsa_keygen_bits, (EVP_PKEY_CTX * ctx, int bits), (ctx, bits))
LAZY_FORWARD(crypto, 0, int, EVP_PKEY_keygen_init, (EVP_PKEY_CTX * ctx), (ctx))
LAZY_FORWARD(crypto, 0, int, EVP_PKEY_keygen, (EVP_PKEY_CTX * ctx, EVP_PKEY** ppkey), (ctx, ppkey))
LAZY_FORWARD_VOID(crypto, EVP_PKEY_free, (EVP_PKEY * pkey), (pkey))
LAZY_FORWARD(crypto, nullptr, EVP_PKEY*, PEM_read_PrivateKey, (FILE * fp, EVP_PKEY** x, pem_password_cb* cb, void* u),
             (fp, x, cb, u))
LAZY_FORWARD(crypto, 0, int, PEM_write_PrivateKey,
             (FILE * fp, const EVP_PKEY* x, const EVP_CIPHER* enc, const unsigned char* kstr, int klen,
              pem_password_cb* cb, void* u),
             (fp, x, enc, kstr, klen, cb, u))
LAZY_FORWARD(crypto, nullptr, X509*, PEM_read_X509, (FILE * fp, X509** x, pem_password_cb* cb, void* u), (fp, x, cb, u))
LAZY_FORWARD(crypto, 0, int, PEM_write_X509, (FILE * fp, const X509* x), (fp, x))
LAZY_FORWARD(crypto, nullptr, X509*, X509_new, (), ())
LAZY_FORWARD_VOID(crypto, X509_free, (X509 * a), (a))
LAZY_FORWARD(crypto, 0, int, X509_set_version, (X509 * x, long version), (x, version))
LAZY_FORWARD(crypto, nullptr, ASN1_INTEGER*, X509_get_serialNumber, (X509 * x), (x))
LAZY_FORWARD(crypto, nullptr, X509_NAME*, X509_get_subject_name, (const X509* a), (a))
LAZY_FORWARD(crypto, 0, uint32_t, X509_get_extension_flags, (X509 * x), (x))
LAZY_FORWARD(crypto, 0, int, X509_set_issuer_name, (X509 * x, const X509_NAME* name), (x, name))
LAZY_FORWARD(crypto, 0, int, X509_NAME_add_entry_by_txt,
             (X509_NAME * name, const char* field, int type, const unsigned char* bytes, int len, int loc, int set),
             (name, field, type, bytes, len, loc, set))
LAZY_FORWARD(crypto, 0, int, X509_set_pubkey, (X509 * x, EVP_PKEY* pkey), (x, pkey))
LAZY_FORWARD(crypto, nullptr, ASN1_TIME*, X509_getm_notBefore, (const X509* x), (x))
LAZY_FORWARD(crypto, nullptr, ASN1_TIME*, X509_getm_notAfter, (const X509* x), (x))
LAZY_FORWARD(crypto, nullptr, const ASN1_TIME*, X509_get0_notAfter, (const X509* x), (x))
LAZY_FORWARD(crypto, nullptr, ASN1_TIME*, X509_gmtime_adj, (ASN1_TIME * s, long adj), (s, adj))
// 0 is libcrypto's answer when the time cannot be compared.
LAZY_FORWARD(crypto, 0, int, X509_cmp_time, (const ASN1_TIME* s, time_t* t), (s, t))
LAZY_FORWARD(crypto, 0, int, X509_check_private_key, (const X509* x509, const EVP_PKEY* pkey), (x509, pkey))
LAZY_FORWARD_VOID(crypto, X509V3_set_ctx,
                  (X509V3_CTX * ctx, X509* issuer, X509* subject, X509_REQ* req, X509_CRL* crl, int flags),
                  (ctx, issuer, subject, req, crl, flags))
LAZY_FORWARD(crypto, nullptr, X509_EXTENSION*, X509V3_EXT_conf_nid,
             (LHASH_OF(CONF_VALUE) * conf, X509V3_CTX* ctx, int ext_nid, const char* value),
             (conf, ctx, ext_nid, value))
LAZY_FORWARD_VOID(crypto, X509_EXTENSION_free, (X509_EXTENSION * a), (a))
LAZY_FORWARD(crypto, 0, int, X509_add_ext, (X509 * x, X509_EXTENSION* ex, int loc), (x, ex, loc))
LAZY_FORWARD(crypto, 0, int, X509_sign, (X509 * x, EVP_PKEY* pkey, const EVP_MD* md), (x, pkey, md))

}  // extern "C"
