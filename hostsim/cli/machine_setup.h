#pragma once
// The simulated machine as the host program finds it: drive C: under the root folder, the public
// documents folder, and the host's program folder whose Plugins64 holds the built plug-ins,
// Dastrel.exe and the button bitmaps.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hostsim_cli {

// Sets the machine's root (created when missing) and links every file of `pluginsDir` into
// "<programPath>Plugins64\": a link that is right is left alone, anything else an earlier run left
// there is replaced by a rename, so that a run on the same root at the same time never finds a
// file missing. Returns the native path of that Plugins64 folder. Throws std::runtime_error
// naming the folder or file that failed.
std::filesystem::path PrepareMachine(const std::filesystem::path& root, const std::u16string& programPath,
                                     const std::filesystem::path& pluginsDir);

// The regular files below the root, with their size and change time, to tell what a run wrote;
// not the machine's own files of its named objects.
using FileStamps = std::map<std::filesystem::path, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
FileStamps StampFiles(const std::filesystem::path& root);
// Files new or changed since `before`, in path order.
std::vector<std::filesystem::path> ChangedFiles(const FileStamps& before, const FileStamps& after);

}  // namespace hostsim_cli
