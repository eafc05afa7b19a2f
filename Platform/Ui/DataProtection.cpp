/*
 * Seals short texts with AES-256-GCM under a random key kept in a file, and opens them again.
 * Sealing gets the folder's key, making one if need be, encrypts into one buffer laid out as
 * nonce, cipher text and tag, and writes it as hexadecimal after the prefix. Opening checks the
 * form first, then reads the key but never makes one. Both leave the caller's output untouched
 * when they fail.
 */
#include "Platform/Ui/DataProtection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <vector>

namespace Platform
{
namespace
{
constexpr const char* kKeyFileName = "user.key";
constexpr size_t kKeyBytes = 32;
// OpenSSL assumes this nonce length for GCM unless told otherwise; neither function below sets
// one, so another value would need that call in both.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// A password is short; anything longer in the profile is not one of ours.
constexpr size_t kMaxPlainBytes = 4096;

using tKey = std::array<unsigned char, kKeyBytes>;

bool ReadExact(int descriptor, unsigned char* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = ::read(descriptor, data + done, size - done);
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    // A longer file is not a key of ours.
    unsigned char extra = 0;
    return ::read(descriptor, &extra, 1) == 0;
}

bool WriteExact(int descriptor, const unsigned char* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t put = ::write(descriptor, data + done, size - done);
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

bool ReadKey(const std::string& path, tKey& key)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool ok = ReadExact(descriptor, key.data(), key.size());
    ::close(descriptor);
    return ok;
}

// The key of the folder, made when there is none; false when there is none and none can be made, or when the
// file is not a key (it is never replaced: texts protected under it would be lost).
bool GetKey(const std::string& folder, bool make, tKey& key)
{
    // An empty folder would turn the path into "/user.key", at the root of the file system.
    if (folder.empty())
        return false;
    const std::string path = folder + "/" + kKeyFileName;
    if (ReadKey(path, key))
        return true;
    if (!make)
        return false;
    ::mkdir(folder.c_str(), 0700);
    // O_EXCL makes this fail when the file exists, so one that ReadKey refused stays as it is.
    // Mode 0600 lets only its owner read it.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    bool ok = RAND_bytes(key.data(), int(key.size())) == 1 && WriteExact(descriptor, key.data(), key.size());
    // A write error may show only at close. The call stands first so that the descriptor is closed
    // even when ok is already false.
    ok = ::close(descriptor) == 0 && ok;
    // A partly written file left behind would be refused by ReadKey and block the making of a key
    // from then on.
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

std::string ToHex(const std::vector<unsigned char>& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Digits come in pairs, high one first: "4f" gives 4 * 16 + 15 = 79. Only small letters are read,
// as ToHex writes them.
bool FromHex(std::string_view text, std::vector<unsigned char>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

struct CipherContext
{
    CipherContext() : context(EVP_CIPHER_CTX_new()) {}
    ~CipherContext() { EVP_CIPHER_CTX_free(context); }
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
    EVP_CIPHER_CTX* context;
};
} // namespace

bool IsProtectedText(std::string_view stored)
{
    return stored.substr(0, kProtectedTextPrefix.size()) == kProtectedTextPrefix;
}

bool ProtectForUser(const std::string& keyFolder, std::string_view plain, std::string& stored)
{
    tKey key{};
    if (plain.size() > kMaxPlainBytes || !GetKey(keyFolder, true, key))
        return false;
    // An 8-byte text takes 12 + 8 + 16 = 36 bytes here, so 72 digits after the prefix.
    std::vector<unsigned char> sealed(kNonceBytes + plain.size() + kTagBytes);
    unsigned char* nonce = sealed.data();
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + plain.size();
    CipherContext cipherContext;
    int length = 0;
    int finalLength = 0;
    // The order is what OpenSSL needs: the nonce is filled before the cipher starts with it, and
    // the tag exists only after the final step. The nonce is drawn anew for each text, since GCM
    // must not meet one twice under the same key.
    const bool ok =
        cipherContext.context != nullptr && RAND_bytes(nonce, int(kNonceBytes)) == 1 &&
        EVP_EncryptInit_ex(cipherContext.context, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
        EVP_EncryptUpdate(cipherContext.context, cipher, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(cipherContext.context, cipher + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipherContext.context, EVP_CTRL_GCM_GET_TAG, int(kTagBytes), tag) == 1;
    if (!ok || size_t(length + finalLength) != plain.size())
        return false;
    stored = std::string(kProtectedTextPrefix) + ToHex(sealed);
    return true;
}

bool UnprotectForUser(const std::string& keyFolder, std::string_view stored, std::string& plain)
{
    if (!IsProtectedText(stored))
        return false;
    std::vector<unsigned char> sealed;
    // Checked before the subtraction below, which would wrap round to a huge size with fewer than
    // 28 bytes.
    if (!FromHex(stored.substr(kProtectedTextPrefix.size()), sealed) || sealed.size() < kNonceBytes + kTagBytes ||
        sealed.size() > kNonceBytes + kMaxPlainBytes + kTagBytes)
        return false;
    tKey key{};
    if (!GetKey(keyFolder, false, key))
        return false;
    const size_t cipherBytes = sealed.size() - kNonceBytes - kTagBytes;
    unsigned char* nonce = sealed.data();
    unsigned char* cipher = nonce + kNonceBytes;
    unsigned char* tag = cipher + cipherBytes;
    // The spare byte keeps the buffer from being empty when the protected text was.
    std::vector<unsigned char> opened(cipherBytes + 1);
    CipherContext cipherContext;
    int length = 0;
    int finalLength = 0;
    // The final step compares the tag, so the tag must be set before it. Until that step succeeds
    // the bytes in opened are unproven, hence the separate buffer.
    const bool ok =
        cipherContext.context != nullptr &&
        EVP_DecryptInit_ex(cipherContext.context, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
        EVP_DecryptUpdate(cipherContext.context, opened.data(), &length, cipher, int(cipherBytes)) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipherContext.context, EVP_CTRL_GCM_SET_TAG, int(kTagBytes), tag) == 1 &&
        EVP_DecryptFinal_ex(cipherContext.context, opened.data() + length, &finalLength) == 1;
    if (!ok || size_t(length + finalLength) != cipherBytes)
        return false;
    plain.assign(reinterpret_cast<const char*>(opened.data()), cipherBytes);
    return true;
}
} // namespace Platform
