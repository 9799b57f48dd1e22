// The security flags' file and the password logic (the stored form, the first-time path, the
// administrator code, the change).

#include <map>

#include "settings/password.h"
#include "settings/security.h"
#include "tests/settings/settings_fixture.h"

using namespace settings;
using settingstest::LeImage;

namespace {

class SecurityTest : public settingstest::PasswordStoreTest {};

TEST_F(SecurityTest, FlagsFileHoldsTheTwentyFlagsInTheirOrder) {
    Security().siteSelect = 1;
    ASSERT_EQ(WriteSecuFlags(), 0);
    LeImage expected(80);
    expected.I16(64, 1);
    EXPECT_EQ(Bytes(kSecurityFile), expected.bytes());

    // Each flag at offset 4 x (number - 1), read back whole.
    LeImage image(80);
    const std::pair<int, std::int32_t SecurityFlags::*> places[] = {
        {0, &SecurityFlags::collectData}, {4, &SecurityFlags::connect}, {15, &SecurityFlags::screenSwitch},
        {19, &SecurityFlags::systemSettings}};
    for (const auto& [index, field] : places) image.I16(4 * index, 1);
    Write(kSecurityFile, image.bytes());
    Security() = SecurityFlags{};
    ASSERT_EQ(ReadSecuFlags(), 0);
    for (const auto& [index, field] : places) EXPECT_EQ(Security().*field, 1) << index;
    EXPECT_EQ(Security().siteSelect, 0);
    EXPECT_EQ(EncodeSecurityFlags(Security()), image.bytes());
}

TEST_F(SecurityTest, AShortFileKeepsTheWholeFlagsAndClearsTheRest) {
    LeImage image(80);
    for (int i = 0; i < 20; ++i) image.I16(4 * i, 1);
    // Five whole flags and half of the sixth.
    Write(kSecurityFile, image.bytes().substr(0, 22));
    Security().systemSettings = 1;
    ASSERT_EQ(ReadSecuFlags(), 0);
    EXPECT_EQ(Security().collectData, 1);
    EXPECT_EQ(Security().connect, 1);
    EXPECT_EQ(Security().maintenance, 0);
    EXPECT_EQ(Security().systemSettings, 0);
    EXPECT_NE(ErrorLog().find("secuflag.ini"), std::string::npos);
}

TEST_F(SecurityTest, NoFileLeavesEverythingFreeAndLogsNothing) {
    EXPECT_EQ(ReadSecuFlags(), -1);
    EXPECT_EQ(EncodeSecurityFlags(Security()), std::string(80, '\0'));
    EXPECT_EQ(ErrorLog(), "");
    // The gate: a set flag locks until released.
    EXPECT_TRUE(CheckSecurityByName("connect"));
    Security().connect = 1;
    EXPECT_FALSE(CheckSecurityByName("connect"));
    SetSecurityReleased(true);
    EXPECT_TRUE(CheckSecurityByName("connect"));
}

TEST_F(SecurityTest, StoredFormIsASaltedHashThatOnlyTheRightPasswordMatches) {
    const std::string a = HashPassword("secret1");
    const std::string b = HashPassword("secret1");
    EXPECT_EQ(a.rfind("$argon2id$", 0), 0u) << a;
    EXPECT_NE(a, b);  // salted: the same password never gives the same text
    EXPECT_EQ(a.find("secret1"), std::string::npos);
    EXPECT_TRUE(VerifyPassword(a, "secret1"));
    EXPECT_TRUE(VerifyPassword(b, "secret1"));
    EXPECT_FALSE(VerifyPassword(a, "secret2"));
    EXPECT_FALSE(VerifyPassword(a, ""));
    EXPECT_FALSE(VerifyPassword("not a hash", "secret1"));
    EXPECT_EQ(HashPassword(""), "");
}

TEST_F(SecurityTest, FirstPasswordIsTypedTwiceThenStored) {
    PasswordEntry dlg;
    EXPECT_EQ(dlg.Submit(""), PasswordOutcome::Empty);
    EXPECT_EQ(dlg.Submit("abc"), PasswordOutcome::ConfirmNext);
    EXPECT_TRUE(dlg.confirming());
    EXPECT_STREQ(dlg.prompt(), kPasswordConfirmPrompt);
    EXPECT_EQ(dlg.Submit("abd"), PasswordOutcome::Mismatch);
    EXPECT_FALSE(dlg.confirming());
    EXPECT_STREQ(dlg.prompt(), kPasswordPrompt);
    EXPECT_FALSE(PasswordStored());
    // Cancel in the confirmation state starts again; outside it closes.
    EXPECT_EQ(dlg.Submit("abc"), PasswordOutcome::ConfirmNext);
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_FALSE(dlg.confirming());
    EXPECT_EQ(dlg.Submit("abc"), PasswordOutcome::ConfirmNext);
    EXPECT_EQ(dlg.Submit("abc"), PasswordOutcome::Accept);
    ASSERT_TRUE(PasswordStored());
    EXPECT_TRUE(CheckStoredPassword("abc"));
    EXPECT_EQ(profile[kPasswordEntry].find("abc"), std::string::npos);

    PasswordEntry next;
    EXPECT_EQ(next.Submit("abd"), PasswordOutcome::Wrong);
    EXPECT_EQ(next.Submit("abc"), PasswordOutcome::Accept);
    EXPECT_TRUE(next.Cancel());
}

TEST_F(SecurityTest, AFirstPasswordThatCannotBeStoredIsNotAccepted) {
    writable = false;
    PasswordEntry dlg;
    EXPECT_EQ(dlg.Submit("abc"), PasswordOutcome::ConfirmNext);
    EXPECT_EQ(dlg.Submit("abc"), PasswordOutcome::StoreFailed);
    EXPECT_FALSE(PasswordStored());
}

TEST_F(SecurityTest, AdministratorCodeOnlyWhenConfigured) {
    ASSERT_TRUE(StorePassword("user"));
    PasswordEntry dlg;
    // No built-in code: nothing but the password opens.
    for (const char* guess : {"admin", "0000", "ADMIN"}) EXPECT_EQ(dlg.Submit(guess), PasswordOutcome::Wrong) << guess;
    ASSERT_TRUE(StoreAdminCode("svc-9"));
    EXPECT_EQ(dlg.Submit("svc-9"), PasswordOutcome::Accept);
    EXPECT_EQ(dlg.Submit("user"), PasswordOutcome::Accept);
    ASSERT_TRUE(StoreAdminCode(""));
    EXPECT_EQ(dlg.Submit("svc-9"), PasswordOutcome::Wrong);
}

TEST_F(SecurityTest, ChangeVerifiesTheCurrentAndConfirmsTheNew) {
    ASSERT_TRUE(StorePassword("old"));
    const struct {
        const char *current, *fresh, *confirm;
        PasswordChangeResult result;
    } cases[] = {
        {"wrong", "new", "new", PasswordChangeResult::WrongCurrent},
        {"", "new", "new", PasswordChangeResult::WrongCurrent},
        {"old", "", "", PasswordChangeResult::Empty},
        {"old", "new", "nex", PasswordChangeResult::Mismatch},
        {"old", "new", "new", PasswordChangeResult::Changed},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangePassword(c.current, c.fresh, c.confirm), c.result) << c.current << "/" << c.fresh;
    EXPECT_TRUE(CheckStoredPassword("new"));
    EXPECT_FALSE(CheckStoredPassword("old"));
    writable = false;
    EXPECT_EQ(ChangePassword("new", "newer", "newer"), PasswordChangeResult::StoreFailed);
    EXPECT_TRUE(CheckStoredPassword("new"));
}

TEST_F(SecurityTest, TheAdministratorCodeResetsAForgottenPassword) {
    ASSERT_TRUE(StorePassword("forgotten"));
    ASSERT_TRUE(StoreAdminCode("svc-9"));
    EXPECT_EQ(ChangePassword("svc-9", "fresh", "fresh"), PasswordChangeResult::Changed);
    EXPECT_TRUE(CheckStoredPassword("fresh"));
    EXPECT_FALSE(CheckStoredPassword("forgotten"));
    // The code itself is no password.
    EXPECT_FALSE(CheckStoredPassword("svc-9"));
    ASSERT_TRUE(StoreAdminCode(""));
    EXPECT_EQ(ChangePassword("svc-9", "other", "other"), PasswordChangeResult::WrongCurrent);
}

}  // namespace
