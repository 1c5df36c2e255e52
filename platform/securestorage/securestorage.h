/* Secure storage of the set: files the platform keeps for the applications (credentials, pass
 * phrases). Paths are names inside the store; "/Customer/x" names the store's "Customer/x".
 *
 * The store is the directory named by YVK_SECURE_STORAGE_DIR, by default the device's
 * "/config/secure". A path that would lead out of it (through "..", or a symbolic link that
 * points elsewhere) names no file. */
#ifndef YVK_SECURESTORAGE_H
#define YVK_SECURESTORAGE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Length in bytes of the stored file; 0 when there is none. */
int DDI_Get_SecureFileLength(const char* path);

/* Reads up to length bytes of the stored file into buffer: the number read, or -1. */
int DDI_Read_SecureFile(const char* path, void* buffer, int length);

#ifdef __cplusplus
}
#endif

#endif
