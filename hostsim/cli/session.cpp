#include "hostsim/cli/session.h"

#include <iomanip>
#include <new>
#include <sstream>
#include <system_error>
#include <vector>

#include "hostsim/application.h"
#include "hostsim/cli/heap_pages.h"
#include "hostsim/cli/machine_setup.h"
#include "hostsim/cli/memory_reserve.h"
#include "hostsim/document_json.h"
#include "hostsim/loader.h"
#include "hostsim/dialog_render.h"
#include "hostsim/page_render.h"
#include "platform/afxwin.h"
#include "hostsim/pdf_publish.h"
#include "platform/codepage.h"
#include "platform/machine.h"
#include "platform/replacement_file.h"
#include "platform/utf8.h"
#include "platform/winuser.h"

namespace hostsim_cli {

namespace fs = std::filesystem;
using hostsim::Application;

namespace {

// A run ends at the first fault; the message is printed and the status is 1.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text).value_or("?"); }

std::string WindowsName(const fs::path& native) {
  auto windows = machine::ToWindows(native);
  return windows ? Utf8(*windows) : native.string();
}

Fault CannotWrite(const fs::path& file, const std::system_error& e) {
  return Fault("cannot write " + file.string() + ": " + e.code().message());
}

// Whole or not at all, never through a link (platform/replacement_file.h).
void WriteWholeFile(const fs::path& file, const std::string& text) {
  try {
    ReplacementFile out(file);
    out.Write(text.data(), text.size());
    out.Commit();
  } catch (const std::system_error& e) {
    throw CannotWrite(file, e);
  }
}

// Each output's folder takes a new file now, before the first click: one found missing or
// read-only at the end would leave the machine changed by the clicks and the output unwritten.
void CheckOutputFolders(const Options& o) {
  std::vector<fs::path> outputs{o.outJson, o.outPng, o.outPdf, o.callLog};
  for (const auto& step : o.dialogSteps)
    if (step.kind == Options::DialogStep::Kind::Picture) outputs.emplace_back(step.value);
  for (const auto& file : outputs) {
    if (file.empty()) continue;
    try {
      const ReplacementFile probe(file);
    } catch (const std::system_error& e) {
      throw CannotWrite(file, e);
    }
  }
}

std::string Millimetres(double inches) {
  std::ostringstream s;
  s << std::setprecision(6) << inches * hostsim::kMillimetresPerInch;
  return s.str();
}

std::size_t CountShapes(const hostsim::Page& page) {
  std::size_t n = 0;
  for (const auto& l : page.layers) n += l->shapes.size();
  return n;
}

const hostsim::Control* FindControl(const Application& app, std::u16string_view commandId) {
  for (const auto& bar : app.commandBars)
    for (const auto& control : bar->controls)
      if (control->commandId == commandId) return control.get();
  return nullptr;
}

std::string Caption(const Application& app, std::u16string_view commandId) {
  const auto* command = app.FindCommand(commandId);
  return command ? "\"" + Utf8(command->caption) + "\"" : "(not registered)";
}

void PrintBars(const Application& app, hostsim::PluginLoader& loader, std::ostream& out) {
  if (app.commandBars.empty()) out << "no command bars\n";
  for (const auto& bar : app.commandBars) {
    out << "command bar \"" << Utf8(bar->name) << "\": " << bar->controls.size() << " buttons\n";
    for (const auto& control : bar->controls) {
      const bool enabled = loader.loaded() && loader.QueryEnabled(control->commandId) != VARIANT_FALSE;
      out << "  " << std::left << std::setw(20) << Utf8(control->commandId) << " " << std::setw(22)
          << Caption(app, control->commandId) << " " << (enabled ? "enabled " : "disabled");
      if (!control->iconPath.empty()) {
        const auto native = machine::ToNative(control->iconPath);
        const bool present = native && fs::exists(*native);
        out << "  " << Utf8(control->iconPath) << (present ? "" : " (missing)");
      }
      out << "\n";
    }
  }
}

// What the plug-in told the debugger since `toldBefore` texts, printed; true when it told nothing.
bool PrintReports(std::size_t toldBefore, std::ostream& out) {
  const auto& told = machine::DebugOutput();
  for (std::size_t i = toldBefore; i < told.size(); ++i) out << "  the plug-in reported: " << Utf8(told[i]) << "\n";
  return told.size() == toldBefore;
}

// Returns false when the plug-in told the debugger that the command stopped on a failure it
// caught: the host hears success either way, so this is the only sign of it.
bool Click(const Application& app, hostsim::PluginLoader& loader, const std::string& id, std::ostream& out) {
  const std::u16string commandId = Utf8ToUtf16(id);
  // A disabled button cannot be pressed.
  if (loader.QueryEnabled(commandId) == VARIANT_FALSE) throw Fault("the button for command " + id + " is disabled");
  out << "click " << id << " " << Caption(app, commandId) << "\n";
  const std::size_t toldBefore = machine::DebugOutput().size();
  const HRESULT status = loader.Click(commandId);
  if (FAILED(status)) {
    std::ostringstream hex;
    hex << std::hex << std::uppercase << static_cast<unsigned long>(status) % 0x100000000ul;
    out << "  the plug-in answered the click with 0x" << hex.str() << "\n";
  }
  return PrintReports(toldBefore, out);
}

// Returns a fault for every save answer that a dialog refused.
std::vector<std::string> PrintMachineRecords(std::size_t answersQueued, std::ostream& out) {
  std::vector<std::string> refused;
  std::size_t answersTaken = 0;
  for (std::size_t i = 0; i < machine::SaveDialogs().size(); ++i) {
    const machine::SaveDialogRecord& dialog = machine::SaveDialogs()[i];
    out << "save dialog " << i + 1 << " (proposed \"" << Utf8(dialog.initialFileName) << "\"): ";
    if (!dialog.answer) {
      out << "cancelled\n";
      continue;
    }
    const std::string answer = "the save answer " + std::to_string(++answersTaken);
    if (dialog.refusal.empty()) {
      out << "answered with " << answer << "\n";
      continue;
    }
    const std::string why = answer + " \"" + Utf8(*dialog.answer) + "\": " + Utf8(dialog.refusal);
    out << "refused " << why << "; the command saw a cancel\n";
    refused.push_back("the save dialog refused " + why);
  }
  if (answersQueued > answersTaken)
    out << "warning: " << answersQueued - answersTaken << " save answers were not used\n";
  for (const auto& box : machine::MessageBoxes())
    out << "message box \"" << Utf8(box.caption) << "\": " << Utf8(box.text) << "\n";
  for (const auto& run : machine::ShellExecutes())
    out << "program run (\"" << run.verb << "\"): " << run.file << " " << run.parameters
        << (run.pid ? "" : " (not started)") << "\n";
  for (const auto& posted : machine::PostedMessages()) {
    const auto name = machine::RegisteredMessageName(posted.message);
    out << "window message " << posted.message << (name ? " \"" + Utf8(*name) + "\"" : std::string())
        << " posted to " << (posted.window == HWND_BROADCAST ? "all top-level windows" : "one window")
        << " (" << posted.wParam << ", " << posted.lParam << ")\n";
  }
  return refused;
}

void PrintPublishedPdfs(const Application& app, const hostsim::Document& opened, std::ostream& out) {
  for (const auto& pdf : app.publishedPdfs)
    out << "published PDF " << Utf8(pdf.path) << " from "
        << (pdf.documentId == opened.id ? "the document" : "document " + std::to_string(pdf.documentId)) << "\n";
}

void PutRegistryValues(const std::vector<std::string>& values) {
  for (const auto& v : values) {
    const auto eq = v.find('=');
    const auto slash = v.rfind('\\', eq);
    const std::u16string key = Utf8ToUtf16(v.substr(0, slash));
    const std::u16string name = Utf8ToUtf16(v.substr(slash + 1, eq - slash - 1));
    if (!machine::SetRegistryString(key, name, Utf8ToUtf16(v.substr(eq + 1))))
      throw Fault("cannot put the registry value " + v);
  }
}

void WriteCallLog(const Application& app, const fs::path& file) {
  std::ostringstream text;
  app.calls.Write(text);
  WriteWholeFile(file, text.str());
}

// The steps due after `clicks` clicks, on the first dialog the plug-in has open. A dialog button
// whose operation the plug-in reported as stopped is added to `stopped`.
void RunDialogSteps(const Options& o, std::size_t clicks, std::string& stopped, std::ostream& out) {
  using Kind = Options::DialogStep::Kind;
  for (const auto& step : o.dialogSteps) {
    if (step.afterClicks != clicks) continue;
    const std::vector<HWND> dialogs = machine::DialogWindows();
    if (dialogs.empty()) throw Fault("no dialog is open for the --dialog steps");
    const HWND dialog = dialogs.front();
    if (step.kind == Kind::Picture) {
      try {
        hostsim::WriteDialogPng(*machine::ViewDialog(dialog), step.value);
      } catch (const hostsim::PageRenderError& e) {
        throw Fault(e.what());
      }
      out << "dialog drawn to " << step.value << "\n";
      continue;
    }
    const HWND control = GetDlgItem(dialog, step.control);
    const std::string id = std::to_string(step.control);
    if (!control) throw Fault("the dialog has no control " + id);
    bool done = false;
    switch (step.kind) {
      case Kind::Text:
        done = machine::ReplaceText(control, Utf8ToUtf16(step.value));
        out << "dialog: typed \"" << step.value << "\" into " << id << "\n";
        break;
      case Kind::Tick:
        done = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED || machine::Click(control);
        out << "dialog: ticked " << id << "\n";
        break;
      case Kind::Choose:
        done = machine::ChooseListItem(control, std::stoi(step.value));
        out << "dialog: chose item " << step.value << " of " << id << "\n";
        break;
      case Kind::Click: {
        const std::size_t toldBefore = machine::DebugOutput().size();
        done = machine::Click(control);
        out << "dialog: clicked " << id << "\n";
        if (!PrintReports(toldBefore, out)) stopped += (stopped.empty() ? "dialog button " : ", dialog button ") + id;
        break;
      }
      case Kind::Picture:
        break;
    }
    if (!done) throw Fault("the dialog's control " + id + " takes no input (disabled, hidden or of another kind)");
  }
}

int RunOn(const Options& o, const fs::path& programDir, const std::shared_ptr<Application>& app,
          hostsim::DocumentContent&& content, std::ostream& out) {
  const fs::path pluginsDir = o.pluginsDir.empty() ? programDir / ".." / "Plugins64" : o.pluginsDir;
  fs::path plugins;
  try {
    plugins = PrepareMachine(o.root, app->programPath, pluginsDir);
  } catch (const std::runtime_error& e) {
    throw Fault(e.what());
  }
  CheckOutputFolders(o);
  PutRegistryValues(o.registryValues);
  if (!SetAnsiCodePage(o.codePage)) throw Fault("the machine cannot use code page " + std::to_string(o.codePage));
  app->iconFileExists = [](std::u16string_view windowsPath) {
    const auto native = machine::ToNative(windowsPath);
    return native && fs::exists(*native);
  };
  out << "machine root " << machine::Root().string() << " (C: is " << (machine::Root() / "C").string()
      << "), ANSI code page " << GetACP() << "\n";
  out << "program folder " << Utf8(app->programPath) << ", Plugins64 linked from "
      << fs::weakly_canonical(pluginsDir).string() << "\n";

  const FileStamps before = StampFiles(machine::Root());
  for (const auto& answer : o.saveAnswers) machine::QueueSaveDialogAnswer(Utf8ToUtf16(answer));

  hostsim::PluginLoader loader(app);
  if (!o.plugin.empty()) {
    const fs::path module = o.plugin.find('/') == std::string::npos ? plugins / o.plugin : fs::path(o.plugin);
    if (!loader.Load(module.string())) throw Fault(loader.error());
    out << "loaded " << o.plugin << "\n";
  }

  auto document = hostsim::OpenDocumentContent(*app, std::move(content));
  const hostsim::Page& page = *document->activePage;
  out << "opened " << o.document.string() << ": page " << Millimetres(page.width) << " x "
      << Millimetres(page.height) << " mm, " << page.layers.size() << " layers, " << CountShapes(page)
      << " shapes\n";
  if (loader.loaded()) PrintBars(*app, loader, out);

  // All of them before the first runs, so that a mistyped one finds the machine unchanged.
  for (const auto& id : o.clicks)
    if (!FindControl(*app, Utf8ToUtf16(id))) throw Fault("no button for command " + id + " on the command bars");

  std::string stopped;  // the commands that stopped on a caught failure
  RunDialogSteps(o, 0, stopped, out);
  for (std::size_t i = 0; i < o.clicks.size(); ++i) {
    if (!Click(*app, loader, o.clicks[i], out)) stopped += (stopped.empty() ? "" : ", ") + o.clicks[i];
    RunDialogSteps(o, i + 1, stopped, out);
  }

  if (loader.loaded()) {
    const ULONG left = loader.Unload();
    out << "unloaded " << o.plugin << "\n";
    if (left != 0) out << "warning: " << loader.error() << "\n";
  }
  // Found on the way; the run still goes to its end.
  std::vector<std::string> faults = PrintMachineRecords(o.saveAnswers.size(), out);
  PrintPublishedPdfs(*app, *document, out);

  const auto changed = ChangedFiles(before, StampFiles(machine::Root()));
  out << (changed.empty() ? "no files written under the root\n" : "files written under the root:\n");
  for (const auto& file : changed) out << "  " << WindowsName(file) << "  (" << file.string() << ")\n";

  if (document->closed) throw Fault("the document was closed; nothing to write");
  const hostsim::Page& finalPage = *document->activePage;
  out << "page now: " << finalPage.layers.size() << " layers, " << CountShapes(finalPage) << " shapes\n";
  if (!o.outJson.empty()) {
    std::string json;
    try {
      // Enough to unwind the JSON of the page's shapes (a few of the library's values for each).
      const MemoryReserve reserve(64 * CountShapes(finalPage) + (1 << 20));
      json = hostsim::WriteDocumentJson(*document, o.outJson.parent_path());
    } catch (const std::bad_alloc&) {
      throw Fault("cannot write " + o.outJson.string() + ": not enough memory for the document's JSON");
    }
    WriteWholeFile(o.outJson, json);
    out << "wrote " << o.outJson.string() << "\n";
  }
  if (!o.outPng.empty()) {
    try {
      hostsim::WritePagePng(finalPage, o.outPng, o.pngScale);
    } catch (const hostsim::PageRenderError& e) {
      throw Fault(e.what());
    }
    out << "wrote " << o.outPng.string() << "\n";
  }
  if (!o.outPdf.empty()) {
    try {
      hostsim::WriteDocumentPdf(*document, o.outPdf);
    } catch (const hostsim::PdfPublishError& e) {
      throw Fault(e.what());
    }
    out << "wrote " << o.outPdf.string() << "\n";
  }
  if (!stopped.empty()) faults.push_back("a failure inside the plug-in stopped " + stopped);
  if (faults.empty()) return 0;
  std::string all = faults.front();
  for (std::size_t i = 1; i < faults.size(); ++i) all += "\nhostsim: " + faults[i];
  throw Fault(all);
}

// The paths used after the clicks, fixed now: a command may change the current folder (Send Extra
// does), and relative paths mean the folder hostsim was started in.
Options WithOutputsResolved(Options o) {
  for (fs::path* path : {&o.outJson, &o.outPng, &o.outPdf, &o.callLog})
    if (!path->empty()) *path = fs::absolute(*path);
  for (auto& step : o.dialogSteps)
    if (step.kind == Options::DialogStep::Kind::Picture) step.value = fs::absolute(step.value).string();
  return o;
}

int Run(const Options& o, const fs::path& programDir, std::ostream& out) {
  // The document is read in full before anything else happens, so a broken file changes nothing.
  hostsim::DocumentContent content;
  // A run's heap peaks below twice its document: the text is read a piece at a time and never
  // held, and the plot text goes to its file in chunks, but the shapes (about 0.85 times the
  // file) stay beside the plug-in's paths (0.9) at the end of a Save Plt File. Three times leaves
  // room for what the heap's order of use scatters; pages never touched cost nothing resident.
  std::error_code sizeUnknown;
  const std::uintmax_t size = fs::file_size(o.document, sizeUnknown);
  if (!sizeUnknown) GrowHeapOnHugePages(3 * size);
  try {
    // Read a piece at a time: a sheet of thousands of labels is tens of megabytes.
    hostsim::DocumentFile file(o.document);
    content = hostsim::ParseDocumentJson(file, o.document.parent_path());
  } catch (const hostsim::DocumentFormatError& e) {
    throw Fault(o.document.string() + ": " + e.what());
  } catch (const std::system_error& e) {  // the file's own faults
    throw Fault("cannot read the document " + o.document.string() + ": " + e.code().message());
  }

  auto app = Application::Create();
  app->calls.SetRecording(!o.callLog.empty());
  int status = 0;
  try {
    status = RunOn(o, programDir, app, std::move(content), out);
  } catch (...) {
    // The log of a failed run is worth most; the first fault is the one to report.
    if (!o.callLog.empty()) {
      try {
        WriteCallLog(*app, o.callLog);
      } catch (const Fault&) {
      }
    }
    throw;
  }
  if (!o.callLog.empty()) {
    WriteCallLog(*app, o.callLog);
    out << "wrote " << o.callLog.string() << " (" << app->calls.records().size() << " host calls)\n";
  }
  return status;
}

}  // namespace

int RunSession(const Options& options, const fs::path& programDir, std::ostream& out, std::ostream& err) {
  try {
    return Run(WithOutputsResolved(options), programDir, out);
  } catch (const std::exception& e) {
    out.flush();
    err << "hostsim: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace hostsim_cli
