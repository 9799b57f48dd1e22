#pragma once
// The list of up to 100 sites "kessit.dat": numbered entries, site codes and the current site;
// selecting, checking, deleting and copying sites. User-interface thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

constexpr int kSites = 100;
constexpr std::size_t kSiteListBytes = 4004;
constexpr std::size_t kOldSiteListBytes = 3502;
constexpr const char* kSiteListFile = "kessit.dat";

struct SiteList {
    std::int16_t version = 500;
    std::int16_t currentSite = 0;
    // "%03d." with the entry's number, then the site name (CP932 bytes).
    std::array<std::string, kSites> names;
    // A valid code (A-Z 0-9 _ -), or 6 blanks while the entry holds no site.
    std::array<std::string, kSites> codes;
};

SiteList& Sites();

// The empty entry text of index i: "%03d." and 20 blanks.
std::string EmptyEntryText(int index);
// Is code the code of an entry that holds no site?
bool IsBlankCode(std::string_view code);

// The 4,004-byte image of the list.
std::string EncodeSiteList(const SiteList& list);
// Fills list from a file image (current or old form). Codes that are not valid site codes
// are dropped (the entry then holds no site) and logged.
void DecodeSiteList(std::string_view image, SiteList& list);

// Defaults, then "kessit.dat" when it exists. currentSite stays as it is when there is no file.
void LoadSiteList();
// Writes the whole list to fileName (program directory). 0 or -1.
int WriteSiteList(const std::string& fileName);

std::string GetCurrentSiteEntry();
// The number 1..100 that an entry text begins with, 0 for any other text.
int EntryNumber(std::string_view entry);

// Makes the entry's site current (writing the list when the file names another site), loads
// it (defaults when that fails), reloads the graph modes and unloads the data file.
// -1 for an entry text that does not begin with a number 1..100 (nothing changes), else 0.
int SelectSite(const std::string& entry);
// Brings code into its stored form; -1 when it is empty, holds a character outside
// A-Z 0-9 _ - or equals another entry's code.
int CheckSiteCode(std::string& code);
// Deletes the current site's file, resets the record and the entry, writes the list. -1 and
// nothing changed when the list or that site file could not be read this run.
int DeleteSiteFile(const std::string& listFile);
// Loads another site's settings into the record in memory; currentSite stays.
void CopySiteSettings(int site);

// The tail of the site commands: OK selects entry and switches the view to the monitor
// pages; Cancel reloads the current site. Either way the list file afterwards names the
// current site.
void FinishSiteChoice(bool ok, const std::string& entry);

}  // namespace settings
