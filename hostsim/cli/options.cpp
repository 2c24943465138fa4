/*
 * Turns the program's argument list into Options and supplies the help text. ParseOptions looks
 * each option name up in a table of handlers that all write into one Options value. The value
 * comes after '=' in the same argument or as the next argument. The dialog options record how many
 * --click options came before them, so each step keeps its place among the clicks. Checks that
 * need the whole line run after the loop, and every problem is thrown as UsageError.
 */
#include "hostsim/cli/options.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace hostsim_cli {

namespace {

// An A4 page at 50 pixels per mm is already a picture of 370 million pixels.
constexpr double kLargestPngScale = 50;

double PngScale(const std::string& v) {
  char* end = nullptr;
  const double scale = std::strtod(v.c_str(), &end);
  // strtod must have read at least one character and the whole string. The negated range test also
  // turns away NaN, and "inf" fails the upper bound, so "12" gives 12 while "12mm", "" and "0"
  // throw.
  if (end == v.c_str() || *end != '\0' || !(scale > 0 && scale <= kLargestPngScale))
    throw UsageError("--png-scale takes pixels per mm above 0 and up to 50, not \"" + v + "\"");
  return scale;
}

}  // namespace

const char* const kUsage =
    R"(Usage: hostsim --root DIR --document FILE [options]

Runs the simulated drawing host: prepares the simulated Windows machine in DIR, loads a
plug-in from the host's Plugins64 folder, opens the document, clicks the plug-in's buttons
and writes the document back as JSON and as a PNG picture of the page.

  --root DIR           the simulated machine's root folder; drive C: is DIR/C. Created when
                       missing; its files (settings, registry, earlier outputs) are kept
  --document FILE      the document to open (JSON, see hostsim/document_json.h)
  --plugin NAME        the plug-in to load: a file name in the host's Plugins64 folder
                       (Velmora.cpg) or a path with a '/'
  --plugins-dir DIR    the built plug-ins, Dastrel.exe and button bitmaps, linked into the
                       host's Plugins64 folder (default: ../Plugins64 beside this program)
  --click ID           click the plug-in's button for command ID (repeatable, in order)
  --save-answer PATH   the Windows path the next save dialog answers (repeatable, in order;
                       a dialog with no answer left is cancelled, and a dialog that must have
                       an existing folder refuses an answer in a missing one, as Windows does)
  --codepage CP        the machine's ANSI code page: 1252 (default) or 936
  --dialog-text ID=TEXT    on the plug-in's open dialog: select all in edit ID, delete it and
                           type TEXT (the edit's filter applies as to a user's typing)
  --dialog-tick ID         tick check box ID (nothing when it is ticked)
  --dialog-choose ID=INDEX choose item INDEX (from 0) of drop-down list ID
  --dialog-click ID        click button ID
  --dialog-png FILE        draw the dialog as it stands (PNG; its template in dialog units)
                           Each --dialog step comes after the --click options before it.
  --registry-value KEY\NAME=TEXT
                       put the string TEXT as value NAME of registry key KEY before the
                       run (repeatable), for example
                       'HKEY_CURRENT_USER\SOFTWARE\Tavro\Tavro\path=C:\Tools\Cutter.exe';
                       the registry is kept in DIR/registry.txt and stays for later runs
  --out-json FILE      write the document after the clicks as JSON
  --out-png FILE       write a picture of the page after the clicks (PNG, 4 pixels per mm)
  --call-log FILE      write every call the plug-in made to the host, one a line
  --png-scale N        the picture's pixels per mm instead of 4 (above 0, up to 50); at
                       12, zbarimg reads the 10 mm job code of a sample sheet's page picture
  --out-pdf FILE       write the document after the clicks as the host publishes it (PDF of
                       the layers that print)
  --help               show this text

Relative output files (--out-*, --call-log, --dialog-png) are in the folder hostsim was
started in, whatever folder a command makes current. Programs the plug-in starts get the
null device as their standard streams.

Exit status: 0 when everything ran, 1 when the document, the plug-in, a click or an
output failed, or when the plug-in reported a command or a dialog button's operation that
stopped on a failure it caught or a save dialog refused an answer (the run still goes to its
end), 2 for a wrong command line.
)";

namespace {

using Kind = Options::DialogStep::Kind;

// "ID" or "ID=VALUE": a control id from 1 to 65535.
Options::DialogStep DialogStepOf(Kind kind, const std::string& argument, const Options& o, bool withValue) {
  // Without '=' the id is the whole argument; "12=abc" splits into id "12" and value "abc".
  // Options that need a value and options that refuse one differ only in whether '=' is present.
  const auto eq = argument.find('=');
  const std::string id = argument.substr(0, eq);
  if (withValue != (eq != std::string::npos)) throw UsageError("a dialog step takes " + std::string(withValue ? "ID=VALUE" : "ID") + ", not \"" + argument + "\"");
  int control = 0;
  for (char c : id) {
    // The bound is tested before each multiply, so control stays below 655360 and the int cannot
    // overflow; a longer run of digits is rejected once it passes 65535.
    if (c < '0' || c > '9' || control > 65535) throw UsageError("not a control id: \"" + id + "\"");
    control = control * 10 + (c - '0');
  }
  // An empty id leaves control at 0 and is rejected here, as is "0" itself.
  if (control < 1 || control > 65535) throw UsageError("not a control id: \"" + id + "\"");
  // afterClicks is the number of --click options parsed so far, which ties the step to its place
  // on the command line.
  Options::DialogStep step{kind, control, withValue ? argument.substr(eq + 1) : std::string(), o.clicks.size()};
  // At most six digits, so the later std::stoi of this value stays within int.
  if (kind == Kind::Choose && (step.value.empty() || step.value.find_first_not_of("0123456789") != std::string::npos ||
                               step.value.size() > 6))
    throw UsageError("not a list index: \"" + step.value + "\"");
  return step;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options o;
  bool haveRoot = false, haveDocument = false;
  // Each handler captures o and the two flags by reference. Repeatable options push onto a vector;
  // the others overwrite, so a repeated single option keeps its last value.
  const std::map<std::string, std::function<void(const std::string&)>> withValue = {
      {"--root", [&](const std::string& v) { o.root = v; haveRoot = true; }},
      {"--document", [&](const std::string& v) { o.document = v; haveDocument = true; }},
      {"--plugin", [&](const std::string& v) { o.plugin = v; }},
      {"--plugins-dir", [&](const std::string& v) { o.pluginsDir = v; }},
      {"--click", [&](const std::string& v) { o.clicks.push_back(v); }},
      {"--save-answer", [&](const std::string& v) { o.saveAnswers.push_back(v); }},
      {"--codepage",
       [&](const std::string& v) {
         // Only these two exact texts are accepted; anything else, even "1252 ", throws.
         if (v == "1252")
           o.codePage = 1252;
         else if (v == "936")
           o.codePage = 936;
         else
           throw UsageError("--codepage takes 1252 or 936, not \"" + v + "\"");
       }},
      {"--dialog-text", [&](const std::string& v) { o.dialogSteps.push_back(DialogStepOf(Kind::Text, v, o, true)); }},
      {"--dialog-tick", [&](const std::string& v) { o.dialogSteps.push_back(DialogStepOf(Kind::Tick, v, o, false)); }},
      {"--dialog-choose", [&](const std::string& v) { o.dialogSteps.push_back(DialogStepOf(Kind::Choose, v, o, true)); }},
      {"--dialog-click", [&](const std::string& v) { o.dialogSteps.push_back(DialogStepOf(Kind::Click, v, o, false)); }},
      {"--dialog-png",
       [&](const std::string& v) { o.dialogSteps.push_back({Kind::Picture, 0, v, o.clicks.size()}); }},
      {"--out-json", [&](const std::string& v) { o.outJson = v; }},
      {"--out-png", [&](const std::string& v) { o.outPng = v; }},
      {"--call-log", [&](const std::string& v) { o.callLog = v; }},
      {"--png-scale", [&](const std::string& v) { o.pngScale = PngScale(v); }},
      {"--out-pdf", [&](const std::string& v) { o.outPdf = v; }},
      {"--registry-value",
       [&](const std::string& v) {
         // The name follows the last backslash before the first '=', so backslashes in TEXT do not
         // count: 'HKEY_CURRENT_USER\SOFTWARE\Tavro\path=C:\Tools\x.exe' gives key
         // HKEY_CURRENT_USER\SOFTWARE\Tavro and name path. A slash at 0 would leave the key empty.
         // The whole text is stored and split again when the value is put into the registry.
         const auto eq = v.find('=');
         const auto slash = v.rfind('\\', eq);
         if (eq == std::string::npos || slash == std::string::npos || slash == 0)
           throw UsageError("--registry-value takes KEY\\NAME=TEXT, not \"" + v + "\"");
         o.registryValues.push_back(v);
       }},
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Help returns at once, before the required options are checked and without looking at later
    // arguments.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    std::string name = a, value;
    bool inlineValue = false;
    // Only an argument starting with "--" is split, at its first '=', so "--root=a=b" gives the
    // value "a=b". Any other text is looked up whole and fails as unknown.
    if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const auto option = withValue.find(name);
    if (option == withValue.end()) throw UsageError("unknown option \"" + a + "\"");
    if (!inlineValue) {
      // The next argument is taken as the value as it stands, even when it begins with "--".
      if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
      value = arguments[++i];
    }
    // An empty value, as in "--root=", is refused for every option.
    if (value.empty()) throw UsageError(name + " needs a value");
    option->second(value);
  }
  // These checks need the whole command line, so they come after the loop.
  if (!haveRoot) throw UsageError("--root is required");
  if (!haveDocument) throw UsageError("--document is required");
  if (!o.clicks.empty() && o.plugin.empty()) throw UsageError("--click needs --plugin");
  if (!o.dialogSteps.empty() && o.plugin.empty()) throw UsageError("the --dialog options need --plugin");
  return o;
}

}  // namespace hostsim_cli
