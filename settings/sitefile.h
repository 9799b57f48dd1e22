#pragma once
// The one site record in memory, published so that worker threads always see a whole record,
// and its site file: load, save, defaults and the checks on another site's file.
//
// Readers on any thread take a snapshot with CurrentSite() and keep it as long as they need;
// the user-interface thread is the only writer (PublishSite, ModifySite and the operations
// below), and every write replaces the snapshot whole.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "settings/siterecord.h"

namespace settings {

struct SiteState {
    SiteRecord record;
    ElementRoles roles;
};

// The record in memory with its roles (never null).
std::shared_ptr<const SiteState> CurrentSite();
// A copy of the record to edit.
SiteRecord SiteCopy();
void PublishSite(const SiteRecord& record, const ElementRoles& roles);
// Copies the record, lets edit change it and publishes the result (roles unchanged).
void ModifySite(const std::function<void(SiteRecord&)>& edit);

// The defaults, the default layouts and roles of the record in memory.
void SetDefaultSiteSettings();
void SetDefaultLayouts();

// Loads the site file of SiteList.currentSite: 0 loaded, -1 not (no code, no file: nothing
// changes; a file too short for its settings: the record takes the defaults).
int LoadSiteFile();
// Reads the site file of site index into rec without touching the record in memory:
// 0 loaded, -1 no code or no file (or one that cannot be read, which is reported and kept from
// being replaced), -2 too short. rec starts from DefaultSiteRecord().
int ReadSiteFile(int site, SiteRecord& rec);
// Writes the site file and then the current site's name and code into its list entry and the
// site list to listFile. 0, or -1: an invalid code, a list or site file that could not be read
// this run, or a failed write; the list file and the entry then stay as they were.
int SaveSiteFile(const std::string& listFile);

// The name under which the site file "name" exists in the program directory: found without
// regard to case (a code an older list held in lower case), else name itself.
std::string SiteFileOnDisk(const std::string& name);
// Deletes the files of the program directory named like name in another case (except one
// that could not be read this run).
void RemoveOtherCaseVariants(const std::string& name);

// -1 when the site (index 0..99, or -32767 for the record in memory) uses the old terminal
// dialect with any of channels 13 to 28, or when its file cannot be loaded; else 0. Another
// site is examined on a copy: the record in memory stays as it is.
int HasExtendedChannels(int site);

// The same lookups on the record in memory.
std::string GetDataDirectory();
std::int16_t GetGraphChannel(int slot);
std::int16_t GetMonitorChannel(int page, int panel);

}  // namespace settings
