#include "server/auth/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace dv::server {

// Waits for one of the hashing places and gives it back at the end of the scope.
class PasswordHasher::Slot {
public:
    explicit Slot(PasswordHasher& h) : h_(h) {
        std::unique_lock lock(h_.mutex_);
        h_.freed_.wait(lock, [&] { return h_.running_ < h_.policy_.maxConcurrent; });
        ++h_.running_;
    }
    ~Slot() {
        {
            std::lock_guard lock(h_.mutex_);
            --h_.running_;
        }
        h_.freed_.notify_one();
    }

private:
    PasswordHasher& h_;
};

PasswordHasher::PasswordHasher(const PasswordPolicy& policy) : policy_(policy) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    if (!policy_.allowBelowMinimumForTests &&
        (policy_.passes < PasswordPolicy::OWASP_MIN_PASSES || policy_.memoryBytes < PasswordPolicy::OWASP_MIN_MEMORY))
        throw std::invalid_argument("password hashing below argon2id's minimum of 19 MiB and 2 passes");
    if (policy_.passes < crypto_pwhash_OPSLIMIT_MIN) policy_.passes = crypto_pwhash_OPSLIMIT_MIN;
    if (policy_.memoryBytes < crypto_pwhash_MEMLIMIT_MIN) policy_.memoryBytes = crypto_pwhash_MEMLIMIT_MIN;
    if (policy_.maxConcurrent < 1) policy_.maxConcurrent = 1;
}

std::string PasswordHasher::Hash(std::string_view password) {
    Slot slot(*this);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), policy_.passes, policy_.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::Verify(const std::string& stored, std::string_view password) {
    Slot slot(*this);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::NeedsRehash(const std::string& stored) const {
    return crypto_pwhash_str_needs_rehash(stored.c_str(), policy_.passes, policy_.memoryBytes) != 0;
}

}  // namespace dv::server
