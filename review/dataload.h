#pragma once
// What follows the load of a data file: the derived values of every record and the KP
// correction from the file's KP marker file, the open-data-file command and the finishing step
// of the view's start-up load.
//
// The derivation of a loaded file works on its own copy of KpState and of the KP direction:
// a load while the terminal is connected or recording never disturbs the live derivation.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "live/derived.h"
#include "store/kpmarkers.h"
#include "store/recordtable.h"

namespace settings {
struct SiteState;
}

namespace review {

// What the areas above do after a load; each may be empty.
struct DataLoadHooks {
    // The data list starts again at its first page (after the open-data-file command's load).
    std::function<void()> resetDataList;
};
void SetDataLoadHooks(DataLoadHooks hooks);

// Reads a KP marker file into marks and kp.visibilityOffset (when its line 1 carries one).
// kpDirection becomes 1 when mark 1 lies below mark 0, 0 when above; with fewer than two
// marks it stays. 0, or -1 when the file cannot be read (no marks, nothing else changes).
int ReadKpMarkerFile(const std::string& path, store::KpLandmarks& marks, live::KpState& kp, std::int16_t& kpDirection);

// The derived values of every record in index order, exactly as of live records (kp advanced
// one second's distance a record), then the KP correction: landmarks are matched in file order
// by the records' times (each once; a landmark no later record carries stops the matching),
// the KP of a matched record becomes the landmark's, and the KP between two matched landmarks
// is stretched so that it runs from one landmark's KP to the next's. Records before the first
// landmark keep their derived KP; after the last one the last factor goes on. A site without
// a KP channel gets no correction. kp ends as reached at the last record.
void DeriveLoadedRecords(store::RecordVector& records, const settings::SiteState& site,
                         const live::ConversionTables& tables, live::KpState& kp, const store::KpLandmarks& marks);

// The post-processing of the table in use: its marker file (the path with "kp" for its last
// three characters, found without regard to case) read into the landmarks in use, then
// DeriveLoadedRecords with a copy of the live KpState (last distance 0) and of the site with
// the marker file's direction.
void PostProcessData();

// The file-open command: chooses a data file (initial folder the site's data folder, filter
// "*.DAT *.dat"), loads it with the message window shown and post-processes it. 0 loaded, -1
// cancelled or failed ("データファイル読み取り　エラー" for a failed load; nothing for Cancel).
int OpenDataFile();

// Run by the view after its start-up load succeeded: post-processing, the weather marks and,
// with month mode 2, the following month into slot 1 of the month table. flag has no effect.
void FinishDataLoad(int flag);

// Back to the start: no hooks.
void ResetDataLoad();

}  // namespace review
