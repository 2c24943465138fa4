#include "hostsim/cli/machine_setup.h"

#include <stdexcept>
#include <system_error>

#include "platform/machine.h"
#include "platform/replacement_file.h"
#include "platform/utf8.h"

namespace hostsim_cli {

namespace fs = std::filesystem;

namespace {
[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& ec) {
  throw std::runtime_error(what + " " + path.string() + ": " + ec.message());
}

fs::path MustMap(std::u16string_view windowsPath) {
  auto native = machine::ToNative(windowsPath);
  if (!native)
    throw std::runtime_error("the host's folder " + Utf16ToUtf8(windowsPath).value_or("?") +
                             " does not map into the machine's root");
  return *native;
}
}  // namespace

fs::path PrepareMachine(const fs::path& root, const std::u16string& programPath, const fs::path& pluginsDir) {
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) Fail("cannot create the root folder", root, ec);
  machine::SetRoot(fs::absolute(root));

  const fs::path documents = MustMap(u"C:\\Users\\Public\\Documents");
  fs::create_directories(documents, ec);
  if (ec) Fail("cannot create", documents, ec);

  const fs::path plugins = MustMap(programPath + u"Plugins64");
  fs::create_directories(plugins, ec);
  if (ec) Fail("cannot create", plugins, ec);
  if (!fs::is_directory(pluginsDir, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    Fail("no plug-ins folder", pluginsDir, ec);
  }
  for (const auto& entry : fs::directory_iterator(pluginsDir, ec)) {
    if (!entry.is_regular_file()) continue;
    const fs::path link = plugins / entry.path().filename();
    // Linked, not copied: a rebuilt plug-in is picked up without preparing the root again.
    const fs::path product = fs::absolute(entry.path());
    // Another run on this root may be loading from the folder now: what is right stays, and the
    // rest is replaced by a rename, so that no file is ever missing there.
    std::error_code notALink;
    if (fs::read_symlink(link, notALink) == product) continue;
    try {
      ReplaceWithLink(link, product);
    } catch (const std::system_error& e) {
      Fail("cannot replace", link, e.code());
    }
  }
  if (ec) Fail("cannot list", pluginsDir, ec);
  return plugins;
}

FileStamps StampFiles(const fs::path& root) {
  FileStamps stamps;
  std::error_code ec;
  const fs::path namedObjects = machine::NamedObjectsFolder();
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // The files the machine's mutexes lock are the machine's, not the run's output.
    if (it->path() == namedObjects) {
      it.disable_recursion_pending();
      continue;
    }
    // Plugins64 holds links to the build's products; they are not the run's output.
    std::error_code linkError;
    if (it->is_symlink(linkError)) continue;
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto size = it->file_size(fileError);
    const auto time = it->last_write_time(fileError);
    if (!fileError) stamps[it->path()] = {size, time};
  }
  return stamps;
}

std::vector<fs::path> ChangedFiles(const FileStamps& before, const FileStamps& after) {
  std::vector<fs::path> changed;
  for (const auto& [path, stamp] : after) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != stamp) changed.push_back(path);
  }
  return changed;
}

}  // namespace hostsim_cli
