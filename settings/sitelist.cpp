/*
 * Keeps the single in-memory site list and converts it to and from its fixed-size file image.
 * Loading resets the list to defaults and decodes the file over them; selecting, deleting and
 * cancelling change it or the site record and write the whole image back when needed. The site to
 * load is handed over through currentSite, not as an argument, so that index has to be set before
 * LoadSiteFile runs. g_fileCurrentSite follows a write only when it succeeds, so a difference
 * between the two indexes marks a choice that is not on disk.
 */
#include "settings/sitelist.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "common/errorlog.h"
#include "common/messages.h"
#include "platform/binimage.h"
#include "platform/cp932.h"
#include "settings/hooks.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/state.h"
#include "settings/syssettings.h"

namespace settings {
namespace {

// The current form has a version word, the current site and 100 names of 32 bytes, so its codes
// begin at 4 + 3200 = 3204. The old form has no version word, which moves both tables down by 2.
constexpr std::size_t kNamesAt = 4;
constexpr std::size_t kCodesAt = 3204;
constexpr std::size_t kOldNamesAt = 2;
constexpr std::size_t kOldCodesAt = 3202;
const std::string kBlankCode(6, ' ');

// The currentSite that "kessit.dat" holds as far as this run knows, so a choice the user
// makes is written even when an edit in between wrote the list with another site current.
int g_fileCurrentSite = 0;

std::string CheckedCode(const std::string& stored, int index) {
    // Tested first because NormalizeSiteCode rejects blanks too; otherwise each entry without a
    // site would be logged as an invalid code.
    if (IsBlankCode(stored)) return kBlankCode;
    std::optional<std::string> code = NormalizeSiteCode(stored);
    if (code) return *code;
    char buf[64];
    std::snprintf(buf, sizeof buf, "kessit.dat 観測地点コード不正 %03d", index + 1);
    common::WriteErrorLog(buf);
    return kBlankCode;
}

// Leaves currentSite alone: LoadSiteList relies on that to keep the selection when there is no
// file, and a full reset has to zero it separately.
void SetDefaults(SiteList& list) {
    list.version = 500;
    for (int i = 0; i < kSites; ++i) {
        list.names[i] = EmptyEntryText(i);
        list.codes[i] = kBlankCode;
    }
}

}  // namespace

SiteList& Sites() {
    static SiteList list = [] {
        SiteList l;
        SetDefaults(l);
        return l;
    }();
    return list;
}

std::string EmptyEntryText(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d.", index + 1);
    return std::string(buf) + std::string(20, ' ');
}

bool IsBlankCode(std::string_view code) { return code.find_first_not_of(' ') == std::string_view::npos; }

std::string EncodeSiteList(const SiteList& list) {
    platform::BinWriter w(kSiteListBytes);
    w.PutI16(0, list.version);
    w.PutI16(2, list.currentSite);
    for (int i = 0; i < kSites; ++i) {
        w.PutBytes(kNamesAt + 32 * i, 32, platform::Cp932Cut(list.names[i], 31));
        w.PutBytes(kCodesAt + 8 * i, 8, platform::Cp932Cut(list.codes[i], 7));
    }
    return w.ImageString();
}

void DecodeSiteList(std::string_view image, SiteList& list) {
    platform::BinReader r(image);
    // An old file starts with its current site, and a valid index of 0 to 99 cannot equal 500. A
    // first word of 12 therefore means the old form with site index 12.
    const bool old = r.I16(0) != 500;
    std::int16_t current = old ? r.I16(0) : r.I16(2);
    const std::size_t namesAt = old ? kOldNamesAt : kNamesAt;
    const std::size_t codesAt = old ? kOldCodesAt : kCodesAt;
    const std::size_t codeWidth = old ? 3 : 8;
    const std::size_t codeLen = old ? 3 : 6;
    // A short file fills only its leading fields.
    if (image.size() >= (old ? 2u : 4u)) list.currentSite = (current >= 0 && current < kSites) ? current : 0;
    // A field counts only when it lies wholly inside the image; otherwise the list keeps its
    // value. A current-form image of 3,300 bytes yields all 100 names but only (3300 - 3204) / 8 =
    // 12 codes.
    for (int i = 0; i < kSites; ++i) {
        const std::size_t n = namesAt + 32 * i;
        if (n + 32 <= image.size()) list.names[i] = std::string(platform::Cp932Cut(r.CString(n, 32), 31));
        const std::size_t c = codesAt + codeWidth * i;
        if (c + codeWidth <= image.size())
            list.codes[i] = CheckedCode(std::string(platform::Cp932Cut(r.CString(c, codeWidth), codeLen)), i);
    }
    // EncodeSiteList writes this word in front of the current layout; any other value would make
    // the next load read the file as the old form.
    list.version = 500;
}

void LoadSiteList() {
    SiteList& list = Sites();
    SetDefaults(list);
    g_fileCurrentSite = list.currentSite;
    std::string image;
    ReadBinaryFile(kSiteListFile, image, static_cast<std::int16_t>(kSiteListBytes), 1);
    if (image.size() < 2) return;
    DecodeSiteList(image, list);
    g_fileCurrentSite = list.currentSite;
}

int WriteSiteList(const std::string& fileName) {
    SiteList& list = Sites();
    if (WriteBinaryFile(fileName, EncodeSiteList(list), static_cast<std::int16_t>(kSiteListBytes), 1, 0) != 0) {
        common::WriteErrorLog("kessit.dat 書込エラー");
        return -1;
    }
    g_fileCurrentSite = list.currentSite;
    return 0;
}

std::string GetCurrentSiteEntry() {
    const SiteList& list = Sites();
    return list.names[list.currentSite];
}

// Looks at three digits only: "007." gives 7, while "000" and "101" are outside the range and give
// 0.
int EntryNumber(std::string_view entry) {
    if (entry.size() < 3) return 0;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (entry[i] < '0' || entry[i] > '9') return 0;
        n = n * 10 + (entry[i] - '0');
    }
    return (n >= 1 && n <= kSites) ? n : 0;
}

int SelectSite(const std::string& entry) {
    const int number = EntryNumber(entry);
    if (number == 0) {
        common::WriteErrorLog("観測地点の選択: 番号のない項目");
        return -1;
    }
    SiteList& list = Sites();
    const int n = number - 1;
    // Both comparisons are needed. If writing index 4 failed earlier, currentSite is 4 while the
    // file still names another site, and choosing entry "005." again must retry the write.
    if (n != list.currentSite || n != g_fileCurrentSite) {
        list.currentSite = static_cast<std::int16_t>(n);
        WriteSiteList(kSiteListFile);  // logged on failure; the selection still takes effect
    }
    if (LoadSiteFile() != 0) SetDefaultSiteSettings();
    CallHook(Hooks().loadGraphModes);
    CallHook(Hooks().unloadDataFile);
    return 0;
}

int CheckSiteCode(std::string& code) {
    std::optional<std::string> stored = NormalizeSiteCode(code);
    if (!stored) {
        // Keep the blank-free, upper-cased text for the dialog to show.
        std::string s;
        for (char c : code.substr(0, std::min<std::size_t>(6, code.size())))
            if (c != ' ') s += c;
        code = platform::Cp932ToUpperAscii(s);
        return -1;
    }
    code = *stored;
    // The current entry is skipped so that its own unchanged code passes. Entries without a site
    // hold blanks, which a normalized code cannot equal.
    const SiteList& list = Sites();
    for (int i = 0; i < kSites; ++i)
        if (i != list.currentSite && list.codes[i] == code) return -1;
    return 0;
}

int DeleteSiteFile(const std::string& listFile) {
    SiteList& list = Sites();
    const int site = list.currentSite;
    // Taken before the entry is blanked below, since the code is the only link to the file. A
    // blank code gives no name, and no file is then removed.
    const std::optional<std::string> name = SiteFileName(list.codes[site]);
    const std::string onDisk = name ? SiteFileOnDisk(*name) : std::string();
    // A list or site file that could not be read keeps the user's real contents: neither is
    // touched.
    if (IsProtectedSettingsFile(listFile) || (name && IsProtectedSettingsFile(onDisk))) {
        common::WriteErrorLog("観測地点削除: 読込エラーのファイルがあるため削除しません");
        return -1;
    }
    if (name) {
        const std::string path = common::ProgramPath(onDisk);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) common::WriteErrorLog("観測地点ファイル削除エラー " + onDisk);
        // No copy in another case may bring the deleted site back.
        RemoveOtherCaseVariants(*name);
    }
    SetDefaultSiteSettings();
    list.names[site] = EmptyEntryText(site);
    list.codes[site] = kBlankCode;
    return WriteSiteList(listFile);
}

// Lends currentSite to the other site while LoadSiteFile runs, then puts it back. The list is not
// written, so the record in memory may belong to another site than currentSite says until the next
// load.
void CopySiteSettings(int site) {
    if (site < 0 || site >= kSites) return;
    SiteList& list = Sites();
    const std::int16_t remembered = list.currentSite;
    list.currentSite = static_cast<std::int16_t>(site);
    if (LoadSiteFile() != 0) SetDefaultSiteSettings();
    list.currentSite = remembered;
}

void FinishSiteChoice(bool ok, const std::string& entry) {
    const SettingsHooks& hooks = Hooks();
    if (ok && SelectSite(entry) == 0) {
        CallHook(hooks.requestInfoBarRefresh);
        CallHook(hooks.requestFullRedraw);
        CallHook(hooks.showMonitorPages);
    } else {
        // Reloading discards settings that CopySiteSettings may have brought in. An OK whose entry
        // has no valid number ends here too.
        if (LoadSiteFile() != 0) SetDefaultSiteSettings();
        if (Sites().currentSite != g_fileCurrentSite) WriteSiteList(kSiteListFile);
        CallHook(hooks.requestFullRedraw);
    }
    // The choice holds for this run either way; the user learns that the next start will not
    // remember it.
    if (Sites().currentSite != g_fileCurrentSite) common::err_disp("観測地点リスト(kessit.dat)を保存できません。");
}

namespace detail {
void ResetSiteListState() {
    SiteList& list = Sites();
    SetDefaults(list);
    list.currentSite = 0;
    g_fileCurrentSite = 0;
}
}  // namespace detail

}  // namespace settings
