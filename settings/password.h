#pragma once
// The password that unlocks the protected commands, and the optional administrator code. Both
// are kept only as salted Argon2id hashes (libsodium's crypto_pwhash_str strings) in the
// application profile, section "init": entry "data3" the password, entry "admin" the
// administrator code (no built-in value; missing or empty means none). The profile belongs to
// the shell, which installs the store at start-up; without one nothing is stored.
//
// PasswordEntry is the logic of the password dialog, PasswordChange that of the change command.

#include <functional>
#include <string>
#include <string_view>

namespace settings {

constexpr const char* kPasswordSection = "init";
constexpr const char* kPasswordEntry = "data3";
constexpr const char* kAdminCodeEntry = "admin";

// The dialog's texts (string table ids in brackets).
constexpr const char* kPasswordWrongText = "ﾊﾟｽﾜｰﾄﾞが正しくありません。";            // 112
constexpr const char* kPasswordConfirmPrompt = "確認のためﾊﾟｽﾜｰﾄﾞを再入力してください。";  // 113
constexpr const char* kPasswordPrompt =
    "このﾌﾟﾛｸﾞﾗﾑはﾊﾟｽﾜｰﾄﾞによって保護されています。 続行するためにはﾊﾟｽﾜｰﾄﾞを入力してください。";  // 115
constexpr const char* kPasswordMismatchText = "入力されたﾊﾟｽﾜｰﾄﾞは正しくありません。";  // 116
constexpr const char* kPasswordEmptyText = "ﾊﾟｽﾜｰﾄﾞを入力してください。";
constexpr const char* kPasswordStoreFailedText = "ﾊﾟｽﾜｰﾄﾞを保存できません。";
constexpr int kPasswordMaxLength = 80;

struct PasswordStore {
    // The stored value of an entry of section "init" ("" when there is none).
    std::function<std::string(const char* entry)> read;
    // Stores the value; false when the profile could not be written.
    std::function<bool(const char* entry, const std::string& value)> write;
};
void SetPasswordStore(PasswordStore store);

// The hash string of a password ("" for an empty one, or when hashing failed).
std::string HashPassword(std::string_view password);
// True when entry is the password of hash; false for an empty entry or a value that is no hash.
bool VerifyPassword(const std::string& hash, std::string_view entry);

bool PasswordStored();
bool CheckStoredPassword(std::string_view entry);
bool CheckAdminCode(std::string_view entry);
// Stores the hash of a new password; false for an empty one or when it could not be stored.
bool StorePassword(std::string_view password);
// Sets (or with "" removes) the administrator code.
bool StoreAdminCode(std::string_view code);

// What the password dialog does after an OK.
enum class PasswordOutcome {
    Accept,        // close with OK
    Wrong,         // a password is stored and the entry is not it: kPasswordWrongText, stay
    ConfirmNext,   // first password: remembered, the field is cleared, kPasswordConfirmPrompt shows
    Mismatch,      // the confirmation differed: kPasswordMismatchText, start again
    Empty,         // an empty entry: kPasswordEmptyText, stay
    StoreFailed,   // the first password could not be stored: kPasswordStoreFailedText, stay
};

class PasswordEntry {
public:
    PasswordOutcome Submit(const std::string& entry);
    // Cancel: true when the dialog closes; in the confirmation state it only starts again.
    bool Cancel();
    bool confirming() const { return confirming_; }
    const char* prompt() const { return confirming_ ? kPasswordConfirmPrompt : kPasswordPrompt; }

private:
    bool confirming_ = false;
    std::string first_;
};

// The change command: the current password (or the administrator code) unless none is stored
// yet, the new one twice.
enum class PasswordChangeResult { Changed, WrongCurrent, Empty, Mismatch, StoreFailed };
PasswordChangeResult ChangePassword(std::string_view current, std::string_view newPassword,
                                    std::string_view confirmation);
// The message shown for a result other than Changed.
const char* PasswordChangeText(PasswordChangeResult result);

namespace detail {
void ResetPasswordState();
}

}  // namespace settings
