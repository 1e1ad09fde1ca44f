/* Preloaded into a test process: libcrypto's HMAC fails as it does when its digest cannot be had,
   and every other call reaches the real library. */
#include <stddef.h>

unsigned char* HMAC(const void* md, const void* key, int key_len, const unsigned char* data, size_t data_len,
                    unsigned char* out, unsigned int* out_len) {
    (void)md;
    (void)key;
    (void)key_len;
    (void)data;
    (void)data_len;
    (void)out;
    (void)out_len;
    return NULL;
}
