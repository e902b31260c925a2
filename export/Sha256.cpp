// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Sha256.h"

#include "IoError.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace kesto {

// Computes SHA-256 digests piece by piece through OpenSSL's EVP calls. The constructor starts a
// context, add feeds it bytes in as many pieces as the caller likes, and hex finishes it, so hex
// comes last and once. sha256Hex runs that sequence over bytes in memory; sha256OfFile runs it
// over a file read in blocks, so a large file is not held whole.
struct Sha256::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : m_context(std::make_unique<Context>()) {
    if (!m_context->context || EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    EVP_DigestUpdate(m_context->context, bytes.data(), bytes.size());
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context->context, digest, &length);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += Digits[digest[i] >> 4];
        text += Digits[digest[i] & 0x0F];
    }
    return text;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 digest;
    digest.add(bytes);
    return digest.hex();
}

FileDigest sha256OfFile(const std::string& path) {
    // With O_NOFOLLOW a path whose last part is a symbolic link fails to open and ends in the
    // throw below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw IoError::fromErrno(errno);
    FileDigest result;
    Sha256 digest;
    std::vector<char> block(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Kept before close, which may set errno itself.
            const int readErrno = errno;
            ::close(fd);
            throw IoError::fromErrno(readErrno);
        }
        if (got == 0)
            break;
        digest.add(std::string_view(block.data(), static_cast<std::size_t>(got)));
        // Counted from the reads, so the size is that of the bytes hashed.
        result.bytes += static_cast<std::uint64_t>(got);
    }
    ::close(fd);
    result.sha256 = digest.hex();
    return result;
}

} // namespace kesto
