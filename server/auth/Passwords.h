#pragma once
// Passwords: argon2id hashes in libsodium's self-describing string form ($argon2id$v=19$m=...).
// The cost is at least OWASP's minimum for argon2id (19 MiB of memory, 2 passes, 1 lane); a
// weaker setting is refused unless a test asks for it by name. Hashing is bounded: at most
// `maxConcurrent` hashes run at once, so a burst of sign-ins cannot take the memory of the
// machine or every request thread.
//
//   dv::server::PasswordHasher hasher({});
//   std::string stored = hasher.Hash("correct horse");
//   if (hasher.Verify(stored, typed)) ...

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace dv::server {

struct PasswordPolicy {
    static constexpr unsigned long long OWASP_MIN_PASSES = 2;
    static constexpr size_t OWASP_MIN_MEMORY = 19u * 1024u * 1024u;

    unsigned long long passes = OWASP_MIN_PASSES;
    size_t memoryBytes = OWASP_MIN_MEMORY;
    int maxConcurrent = 2;
    // Only for tests and the fuzzer, which would otherwise spend their time hashing.
    bool allowBelowMinimumForTests = false;
};

class PasswordHasher {
public:
    // Throws std::invalid_argument for a cost below the minimum.
    explicit PasswordHasher(const PasswordPolicy& policy);

    std::string Hash(std::string_view password);
    bool Verify(const std::string& stored, std::string_view password);
    // True when `stored` was made with other costs than the current ones.
    bool NeedsRehash(const std::string& stored) const;

private:
    class Slot;
    PasswordPolicy policy_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int running_ = 0;
};

}  // namespace dv::server
