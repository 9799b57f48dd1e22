/*
 * Checks, sets and changes the unlock password and the administrator code, whose hashes are read
 * and written through an installed pair of functions. Submit drives the dialog: the administrator
 * code is tried first, then the stored password, and with none stored two equal entries in a row
 * create it. ChangePassword takes all its entries in one call. No hash is cached, so a check reads
 * the store anew, and the plain text is kept only between a first entry and its confirmation.
 */
#include "settings/password.h"

#include <sodium.h>

#include "common/errorlog.h"
#include "platform/guarded.h"

namespace settings {
namespace {

platform::Guarded<PasswordStore>& Store() {
    static platform::Guarded<PasswordStore> store;
    return store;
}

std::string ReadEntry(const char* entry) {
    const PasswordStore s = Store().Get();
    // Without a read function the entry counts as empty, so no password is stored and no entry
    // matches.
    return s.read ? s.read(entry) : std::string();
}

bool WriteEntry(const char* entry, const std::string& value) {
    const PasswordStore s = Store().Get();
    return s.write && s.write(entry, value);
}

bool SodiumReady() {
    // sodium_init gives 1 when the library was already initialised and a negative value on
    // failure; the first result is kept for the run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

void SetPasswordStore(PasswordStore store) { Store().Set(std::move(store)); }

std::string HashPassword(std::string_view password) {
    if (password.empty() || !SodiumReady()) return {};
    char hash[crypto_pwhash_STRBYTES];
    // The salt is random, so the same password hashes to a different string each time; compare
    // with VerifyPassword, not by string equality.
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        common::WriteErrorLog("パスワードのハッシュを作成できません");
        return {};
    }
    return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view entry) {
    // libsodium expects a terminated string that fits in crypto_pwhash_STRBYTES with its zero, so
    // a longer value is turned away first.
    if (entry.empty() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES || !SodiumReady()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), entry.data(), entry.size()) == 0;
}

bool PasswordStored() { return !ReadEntry(kPasswordEntry).empty(); }

bool CheckStoredPassword(std::string_view entry) { return VerifyPassword(ReadEntry(kPasswordEntry), entry); }

bool CheckAdminCode(std::string_view entry) { return VerifyPassword(ReadEntry(kAdminCodeEntry), entry); }

bool StorePassword(std::string_view password) {
    const std::string hash = HashPassword(password);
    return !hash.empty() && WriteEntry(kPasswordEntry, hash);
}

bool StoreAdminCode(std::string_view code) {
    // The empty value stands for no code: VerifyPassword refuses an empty hash, so nothing matches
    // it.
    if (code.empty()) return WriteEntry(kAdminCodeEntry, std::string());
    const std::string hash = HashPassword(code);
    return !hash.empty() && WriteEntry(kAdminCodeEntry, hash);
}

PasswordOutcome PasswordEntry::Submit(const std::string& entry) {
    if (entry.empty()) return PasswordOutcome::Empty;
    if (CheckAdminCode(entry)) return PasswordOutcome::Accept;
    if (PasswordStored()) return CheckStoredPassword(entry) ? PasswordOutcome::Accept : PasswordOutcome::Wrong;
    // No password yet: the first entry is remembered and must be typed again.
    if (!confirming_) {
        confirming_ = true;
        first_ = entry;
        return PasswordOutcome::ConfirmNext;
    }
    const bool same = entry == first_;
    // Both are reset before the outcome is known, so after a mismatch or a failed store the next
    // entry is a first one again.
    confirming_ = false;
    first_.clear();
    if (!same) return PasswordOutcome::Mismatch;
    return StorePassword(entry) ? PasswordOutcome::Accept : PasswordOutcome::StoreFailed;
}

bool PasswordEntry::Cancel() {
    if (!confirming_) return true;
    confirming_ = false;
    first_.clear();
    return false;
}

PasswordChangeResult ChangePassword(std::string_view current, std::string_view newPassword,
                                    std::string_view confirmation) {
    if (PasswordStored() && !CheckStoredPassword(current) && !CheckAdminCode(current))
        return PasswordChangeResult::WrongCurrent;
    if (newPassword.empty()) return PasswordChangeResult::Empty;
    if (newPassword != confirmation) return PasswordChangeResult::Mismatch;
    return StorePassword(newPassword) ? PasswordChangeResult::Changed : PasswordChangeResult::StoreFailed;
}

const char* PasswordChangeText(PasswordChangeResult result) {
    switch (result) {
        case PasswordChangeResult::Changed: return "";
        case PasswordChangeResult::WrongCurrent: return kPasswordWrongText;
        case PasswordChangeResult::Empty: return kPasswordEmptyText;
        case PasswordChangeResult::Mismatch: return kPasswordMismatchText;
        case PasswordChangeResult::StoreFailed: return kPasswordStoreFailedText;
    }
    return "";
}

namespace detail {
void ResetPasswordState() { Store().Set({}); }
}  // namespace detail

}  // namespace settings
