#pragma once
// The simulated host program: open documents, the selection, command bars, registered commands,
// event sinks, batch mode and redraw counters, and the call log. Tests build and read documents
// through this C++ surface; plug-ins reach the same entities through the host interfaces
// (MakeApplicationHandle in hostsim/handles.h).
//
// Events sent to the sinks on state changes: 1 after a document opens (or is created), 7 after one
// closes, 8 after another document becomes active, 15 after the active page changes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/call_log.h"
#include "hostsim/document.h"
#include "hostsim/live_slots.h"
#include "platform/variant.h"

namespace hostsim {

struct Control {
  std::u16string commandId;
  std::u16string categoryId;
  std::u16string iconPath;  // as given to SetIconFromFile
};

struct CommandBar {
  std::u16string name;
  std::vector<std::shared_ptr<Control>> controls;
};

struct RegisteredCommand {
  std::u16string id;
  std::u16string caption;
  std::u16string tooltip;
};

class Application {
 public:
  static std::shared_ptr<Application> Create();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Documents. OpenDocument gives a document with one page, a layer "Layer 1" and the origin at the
  // page's lower-left corner, so interface and page coordinates agree; CreateDocument is what the
  // host interface makes: one page, one empty layer, the origin at the page centre. Both become the
  // active document.
  std::shared_ptr<Document> OpenDocument(double pageWidth, double pageHeight);
  std::shared_ptr<Document> CreateDocument(double pageWidth, double pageHeight);
  void ActivateDocument(const std::shared_ptr<Document>& document);
  void ActivatePage(const std::shared_ptr<Page>& page);
  // The document active before it becomes active again.
  void CloseDocument(const std::shared_ptr<Document>& document);
  const std::vector<std::shared_ptr<Document>>& documents() const { return documents_; }
  std::shared_ptr<Document> activeDocument() const { return active_; }

  // Selection, in selection order; deleted shapes leave it. Each shape knows whether it is selected
  // and its entry in the list, so adding, removing and deleting shapes never searches the
  // selection: a shape that leaves it leaves a hole, and the next read of the whole list closes
  // the holes in one pass. Counting and reading one entry need no such pass.
  const std::vector<std::shared_ptr<Shape>>& selection() const;
  std::size_t SelectionCount() const { return live_.live(); }
  const std::shared_ptr<Shape>& SelectedAt(std::size_t i) const;  // i < SelectionCount()
  // The selection as it is now, shared rather than copied: a change to the selection later makes
  // a list of its own, so this one stays as it was.
  std::shared_ptr<const std::vector<std::shared_ptr<Shape>>> SelectionSnapshot() const;
  void Select(const std::shared_ptr<Shape>& shape);  // the sole selection
  void AddToSelection(const std::shared_ptr<Shape>& shape);  // appended, no duplicate
  void RemoveFromSelection(Shape* shape);
  void RemoveFromSelection(const std::vector<std::shared_ptr<Shape>>& shapes);
  void SetSelection(std::vector<std::shared_ptr<Shape>> shapes);
  void ClearSelection() { SetSelection({}); }
  // The shape and, for a group, its members, taken out of the selection where they are in it.
  void LeaveSelection(Shape& shape);

  // Batch mode and redraws.
  bool batchMode() const { return batchMode_; }
  const std::vector<bool>& batchModeHistory() const { return batchHistory_; }
  void SetBatchMode(bool on);
  long refreshes = 0;

  std::u16string programPath = u"C:\\Program Files\\Tavro Host\\";  // ends in a backslash
  LONG mainWindowHandle = 0x00010010;

  // Command bars and commands: host state that outlives plug-in loads.
  std::vector<std::shared_ptr<CommandBar>> commandBars;
  std::shared_ptr<CommandBar> AddCommandBar(std::u16string name);
  std::shared_ptr<CommandBar> FindCommandBar(std::u16string_view name) const;
  std::vector<RegisteredCommand> commands;
  void RegisterCommand(RegisteredCommand command);  // replaces one of the same id
  void UnregisterCommand(std::u16string_view id);
  const RegisteredCommand* FindCommand(std::u16string_view id) const;
  // SetIconFromFile fails for a file missing on disk when this maps the path (null: always succeeds).
  std::function<bool(std::u16string_view windowsPath)> iconFileExists;

  // Event sinks by cookie (from 1).
  LONG Advise(IDispatch* sink);
  bool Unadvise(LONG cookie);
  std::size_t sinkCount() const { return sinks_.size(); }
  // Invokes every sink with the event and arguments (rgvarg order: last argument first); a sink
  // that unadvises during the broadcast is still called this time. Returns the first failure.
  HRESULT SendEvent(DISPID event, std::vector<VARIANT> arguments = {});

  // Every PDF written by HostDocument::PublishToPdf, in order.
  struct PublishedPdf {
    std::uint64_t documentId;
    std::u16string path;  // the Windows path it was written to
  };
  std::vector<PublishedPdf> publishedPdfs;

  CallLog calls;
  // Test support: called with the file each bitmap export has just written.
  std::function<void(const std::filesystem::path& file)> exportWritten;

 private:
  Application() = default;
  std::shared_ptr<Document> AddDocument(double width, double height, double originX, double originY);
  void Activate(const std::shared_ptr<Document>& document);

  std::vector<std::shared_ptr<Document>> documents_;
  std::shared_ptr<Document> active_;
  std::vector<std::weak_ptr<Document>> activationOrder_;  // most recent last
  // The list a snapshot may share; changed in place only while nothing else holds it. A null
  // entry is a hole.
  std::vector<std::shared_ptr<Shape>>& EditSelection();
  void CloseSelectionHoles() const;
  mutable std::shared_ptr<std::vector<std::shared_ptr<Shape>>> selection_ =
      std::make_shared<std::vector<std::shared_ptr<Shape>>>();
  mutable LiveSlots live_;
  bool batchMode_ = false;
  std::vector<bool> batchHistory_;
  struct Sink {
    LONG cookie;
    IDispatch* sink;
  };
  std::vector<Sink> sinks_;
  LONG nextCookie_ = 1;
};

}  // namespace hostsim
