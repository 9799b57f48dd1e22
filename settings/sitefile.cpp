#include "settings/sitefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <vector>

#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/guarded.h"
#include "settings/hooks.h"
#include "settings/sitelist.h"
#include "settings/syssettings.h"

namespace settings {
namespace {

platform::Guarded<std::shared_ptr<const SiteState>>& Live() {
    static platform::Guarded<std::shared_ptr<const SiteState>> live(
        std::make_shared<const SiteState>(SiteState{DefaultSiteRecord(), ElementRoles{}}));
    return live;
}

void LogSite(const char* what, int site) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s %03d", what, site + 1);
    common::WriteErrorLog(buf);
}

}  // namespace

std::string SiteFileOnDisk(const std::string& name) {
    const std::optional<std::string> found = platform::FindFileNoCase(common::ProgramDir(), name);
    if (!found) return name;
    const std::size_t slash = found->rfind('/');
    return slash == std::string::npos ? *found : found->substr(slash + 1);
}

void RemoveOtherCaseVariants(const std::string& name) {
    const std::string folder = common::ProgramDir();
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    std::vector<std::string> others;
    while (dirent* e = ::readdir(d))
        if (::strcasecmp(e->d_name, name.c_str()) == 0 && name != e->d_name) others.push_back(e->d_name);
    ::closedir(d);
    for (const std::string& other : others)
        if (!IsProtectedSettingsFile(other) && ::unlink(common::ProgramPath(other).c_str()) != 0 && errno != ENOENT)
            common::WriteErrorLog("観測地点ファイル削除エラー " + other);
}

std::shared_ptr<const SiteState> CurrentSite() { return Live().Get(); }

SiteRecord SiteCopy() { return CurrentSite()->record; }

void PublishSite(const SiteRecord& record, const ElementRoles& roles) {
    Live().Set(std::make_shared<const SiteState>(SiteState{record, roles}));
}

void ModifySite(const std::function<void(SiteRecord&)>& edit) {
    std::shared_ptr<const SiteState> now = CurrentSite();
    SiteRecord rec = now->record;
    edit(rec);
    PublishSite(rec, now->roles);
}

void SetDefaultSiteSettings() {
    SiteRecord rec = SiteCopy();
    ApplySiteDefaults(rec);
    PublishSite(rec, ElementRoles{});
}

void SetDefaultLayouts() {
    ModifySite([](SiteRecord& rec) { ApplyDefaultLayouts(rec.settings); });
}

int ReadSiteFile(int site, SiteRecord& rec) {
    if (site < 0 || site >= kSites) return -1;
    std::optional<std::string> name = SiteFileName(Sites().codes[site]);
    if (!name) return -1;
    std::string image;
    // Bytes beyond the current layout's size are ignored.
    if (ReadSettingsFile(SiteFileOnDisk(*name), kSiteFileBytes, image) != 0) return -1;
    // Start from a fresh default record, so nothing the file lacks comes from another site.
    rec = DefaultSiteRecord();
    if (DecodeSiteFile(image, rec) == SiteLoadResult::TooShort) return -2;
    // The code names the file on the next save: keep only a valid one, else the list's.
    std::optional<std::string> code = NormalizeSiteCode(rec.settings.siteCode);
    rec.settings.siteCode = code ? *code : *NormalizeSiteCode(Sites().codes[site]);
    rec.settings.kpDirection = 0;
    return 0;
}

int LoadSiteFile() {
    SiteRecord rec;
    const int site = Sites().currentSite;
    const int r = ReadSiteFile(site, rec);
    if (r == -2) {
        LogSite("観測地点ファイル長さ不足", site);
        SetDefaultSiteSettings();
        return -1;
    }
    if (r != 0) return -1;
    PublishSite(rec, BuildElementRoles(rec));
    LoadSnowChannel();
    CallHook(Hooks().loadAlarmLimits);
    return 0;
}

int SaveSiteFile(const std::string& listFile) {
    SiteList& list = Sites();
    const int site = list.currentSite;
    if (site < 0 || site >= kSites) return -1;
    SiteRecord rec = SiteCopy();
    std::optional<std::string> code = NormalizeSiteCode(rec.settings.siteCode);
    if (!code) {
        LogSite("観測地点コード不正", site);
        return -1;
    }
    if (*code != rec.settings.siteCode) ModifySite([&](SiteRecord& r) { r.settings.siteCode = *code; });
    rec.settings.siteCode = *code;

    // A list that could not be read at start-up is not replaced, and a site file written now
    // might belong to one of its real entries; nor is a site file that could not be read.
    if (IsProtectedSettingsFile(listFile) || IsProtectedSettingsFile(SiteFileOnDisk(*code + "_site.dat"))) {
        LogSite("観測地点リスト読込エラーのため保存しません", site);
        return -1;
    }
    // The site file first: the list names the new code only once the file holding it exists,
    // so a failed save leaves the list and its entry as they were.
    const std::string fileName = *code + "_site.dat";
    const bool newFile = !platform::FindFileNoCase(common::ProgramDir(), fileName);
    if (WriteSettingsFile(fileName, EncodeSiteFile(rec)) != 0) {
        LogSite("観測地点ファイル書込エラー", site);
        return -1;
    }
    const std::string oldName = list.names[site];
    const std::string oldCode = list.codes[site];
    // The entry takes the name as the site file holds it, so the two never disagree.
    list.names[site] = EmptyEntryText(site).substr(0, 4) + std::string(platform::Cp932Cut(rec.header.name, 20));
    list.codes[site] = *code;
    if (WriteSiteList(listFile) != 0) {
        list.names[site] = oldName;
        list.codes[site] = oldCode;
        // A file made for a code that no list names would only wait there to be taken for
        // another site's.
        if (newFile && ::unlink(common::ProgramPath(fileName).c_str()) != 0)
            LogSite("観測地点ファイル削除エラー", site);
        return -1;
    }
    // A file an older list named in lower case is now the one just written.
    RemoveOtherCaseVariants(*code + "_site.dat");
    return 0;
}

int HasExtendedChannels(int site) {
    if (site == -32767) return ExtendedChannelsUsed(CurrentSite()->record);
    SiteRecord other;
    if (ReadSiteFile(site, other) != 0) return -1;
    return ExtendedChannelsUsed(other);
}

std::string GetDataDirectory() { return GetDataDirectory(CurrentSite()->record); }
std::int16_t GetGraphChannel(int slot) { return GetGraphChannel(CurrentSite()->record, slot); }
std::int16_t GetMonitorChannel(int page, int panel) { return GetMonitorChannel(CurrentSite()->record, page, panel); }

}  // namespace settings
