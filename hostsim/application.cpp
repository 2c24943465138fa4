/*
 * Simulates the host application: it owns the open documents, their activation order, the
 * selection, command bars, registered commands and advised event sinks, and reports state changes
 * to the sinks through Invoke. AddDocument builds a document with one page and one layer,
 * activates it and sends the opened event. CloseDocument marks the document's tree deleted, drops
 * its shapes from the selection and falls back to the most recently activated document that
 * remains. The selection is one shared list handed out as snapshots: an edit copies the list while
 * a snapshot shares it, removals leave null holes counted by live_, and readers close those holes
 * lazily.
 */
#include "hostsim/application.h"

#include <algorithm>

#include "host/plugin.h"

namespace hostsim {

std::shared_ptr<Application> Application::Create() { return std::shared_ptr<Application>(new Application()); }

// Handles keep the application alive, so none is left here; only the sinks' references remain.
Application::~Application() {
  // Releases the reference that Advise took for each sink still advised.
  for (auto& s : sinks_) s.sink->Release();
}

std::shared_ptr<Document> Application::AddDocument(double width, double height, double originX, double originY) {
  auto doc = std::make_shared<Document>(this, originX, originY);
  doc->AddPage(width, height)->AddLayer(u"Layer 1");
  documents_.push_back(doc);
  // Activation comes before the event, so a sink already sees the new document as active.
  Activate(doc);
  SendEvent(host_events::kDocumentOpened);
  return doc;
}

std::shared_ptr<Document> Application::OpenDocument(double pageWidth, double pageHeight) {
  // Putting the origin at minus half the size centres the page on zero: a 200 by 100 page gets
  // origin (-100, -50).
  return AddDocument(pageWidth, pageHeight, -pageWidth / 2, -pageHeight / 2);
}

std::shared_ptr<Document> Application::CreateDocument(double pageWidth, double pageHeight) {
  return AddDocument(pageWidth, pageHeight, 0.0, 0.0);
}

void Application::Activate(const std::shared_ptr<Document>& document) {
  active_ = document;
  // Erasing any earlier entry keeps each document in the order once, with the most recently
  // activated last.
  std::erase_if(activationOrder_, [&](const std::weak_ptr<Document>& w) { return w.lock() == document; });
  activationOrder_.push_back(document);
}

void Application::ActivateDocument(const std::shared_ptr<Document>& document) {
  // No event is sent for a document that is already active or has been closed.
  if (document == active_ || document->closed) return;
  Activate(document);
  SendEvent(host_events::kDocumentActivated);
}

void Application::ActivatePage(const std::shared_ptr<Page>& page) {
  Document* doc = page->document;
  if (doc->activePage == page) return;
  doc->activePage = page;
  SendEvent(host_events::kPageActivated);
}

void Application::CloseDocument(const std::shared_ptr<Document>& document) {
  if (document->closed) return;
  document->closed = true;
  for (auto& p : document->pages) {
    p->deleted = true;
    for (auto& l : p->layers) {
      l->deleted = true;
      for (auto& s : l->shapes)
        if (s->MarkDeleted()) LeaveSelection(*s);
    }
  }
  std::erase(documents_, document);
  // Expired entries go as well, so the last entry left, if any, names a document that was alive a
  // moment ago.
  std::erase_if(activationOrder_, [&](const std::weak_ptr<Document>& w) {
    auto d = w.lock();
    return !d || d == document;
  });
  if (active_ == document) active_ = activationOrder_.empty() ? nullptr : activationOrder_.back().lock();
  SendEvent(host_events::kDocumentClosed);
}

std::vector<std::shared_ptr<Shape>>& Application::EditSelection() {
  // Copy-on-write: while a snapshot shares the list, the edit goes to a private copy and the
  // snapshot stays unchanged.
  if (selection_.use_count() > 1) selection_ = std::make_shared<std::vector<std::shared_ptr<Shape>>>(*selection_);
  return *selection_;
}

const std::vector<std::shared_ptr<Shape>>& Application::selection() const {
  // A count of live entries below the list size means removals left null holes, and they are
  // compacted before the list is returned.
  if (live_.live() != selection_->size()) CloseSelectionHoles();
  return *selection_;
}

const std::shared_ptr<Shape>& Application::SelectedAt(std::size_t i) const {
  // Without compacting, the index goes through live_.Nth while holes remain.
  return (*selection_)[live_.live() == selection_->size() ? i : live_.Nth(i)];
}

std::shared_ptr<const std::vector<std::shared_ptr<Shape>>> Application::SelectionSnapshot() const {
  // Called only to compact, so the snapshot holds no holes; holding it raises the use count, so
  // the next edit copies.
  selection();
  return selection_;
}

// A list with holes is never shared: a change copies a shared list before it makes one.
void Application::CloseSelectionHoles() const {
  auto& list = *selection_;
  std::erase_if(list, [](const std::shared_ptr<Shape>& s) { return !s; });
  // Slots are renumbered so that each shape's selectionSlot again equals its position.
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->selectionSlot = i;
  live_.Reset(list.size());
}

// Every new shape becomes the sole selection: an unshared list is reused instead of made anew.
void Application::Select(const std::shared_ptr<Shape>& shape) {
  // A shared list cannot be cleared in place, so SetSelection builds a new one.
  if (selection_.use_count() > 1) {
    SetSelection({shape});
    return;
  }
  std::shared_ptr<Shape> chosen = shape;  // `shape` may be an entry of the list cleared here
  auto& list = *selection_;
  for (const auto& s : list)
    if (s) s->selected = false;
  list.clear();
  chosen->selected = true;
  chosen->selectionSlot = 0;
  list.push_back(std::move(chosen));
  live_.Reset(1);
}

void Application::AddToSelection(const std::shared_ptr<Shape>& shape) {
  if (shape->selected) return;
  shape->selected = true;
  auto& list = EditSelection();
  // The slot is the index the shape is appended at.
  shape->selectionSlot = list.size();
  list.push_back(shape);
  live_.Append();
}

void Application::RemoveFromSelection(Shape* shape) {
  if (!shape->selected) return;
  shape->selected = false;
  auto& list = EditSelection();
  // The entry may be what keeps the shape alive: it goes last.
  const std::shared_ptr<Shape> taken = std::move(list[shape->selectionSlot]);
  // The entry stays as a null hole rather than being erased, so later slots stay valid: removing B
  // from [A, B, C] leaves [A, null, C] and C keeps slot 2.
  live_.Free(shape->selectionSlot);
  // Once nothing is live, the holes are dropped at once.
  if (live_.live() == 0) {
    list.clear();
    live_.Reset(0);
  }
}

void Application::RemoveFromSelection(const std::vector<std::shared_ptr<Shape>>& shapes) {
  for (const auto& s : shapes) RemoveFromSelection(s.get());
}

void Application::SetSelection(std::vector<std::shared_ptr<Shape>> shapes) {
  // Clearing the old flags first means the selected check below only catches repeats within the
  // given list: [A, B, A] becomes [A, B] with slots 0 and 1.
  for (const auto& s : *selection_)
    if (s) s->selected = false;
  // The given list becomes the selection, each shape once; a snapshot that shares the old list
  // keeps it.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    Shape& s = *shapes[i];
    if (s.selected) continue;
    s.selected = true;
    s.selectionSlot = kept;
    if (kept != i) shapes[kept] = std::move(shapes[i]);
    ++kept;
  }
  shapes.resize(kept);
  if (selection_.use_count() > 1)
    selection_ = std::make_shared<std::vector<std::shared_ptr<Shape>>>(std::move(shapes));
  else
    *selection_ = std::move(shapes);
  live_.Reset(selection_->size());
}

void Application::LeaveSelection(Shape& shape) {
  RemoveFromSelection(&shape);
  // Recurses, so members of a shape leave the selection along with it.
  for (const auto& m : shape.members()) LeaveSelection(*m);
}

void Application::SetBatchMode(bool on) {
  batchMode_ = on;
  // Every call is recorded, even one that repeats the current mode.
  batchHistory_.push_back(on);
}

std::shared_ptr<CommandBar> Application::AddCommandBar(std::u16string name) {
  auto bar = std::make_shared<CommandBar>();
  bar->name = std::move(name);
  commandBars.push_back(bar);
  return bar;
}

std::shared_ptr<CommandBar> Application::FindCommandBar(std::u16string_view name) const {
  for (const auto& b : commandBars)
    if (b->name == name) return b;
  return nullptr;
}

void Application::RegisterCommand(RegisteredCommand command) {
  // Registering an id again replaces its entry, so each id appears once.
  UnregisterCommand(command.id);
  commands.push_back(std::move(command));
}

void Application::UnregisterCommand(std::u16string_view id) {
  std::erase_if(commands, [&](const RegisteredCommand& c) { return c.id == id; });
}

const RegisteredCommand* Application::FindCommand(std::u16string_view id) const {
  for (const auto& c : commands)
    if (c.id == id) return &c;
  return nullptr;
}

LONG Application::Advise(IDispatch* sink) {
  sink->AddRef();
  // Cookies count up from nextCookie_; the reference taken above is held until Unadvise or
  // destruction.
  sinks_.push_back({nextCookie_, sink});
  return nextCookie_++;
}

bool Application::Unadvise(LONG cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->cookie != cookie) continue;
    IDispatch* sink = it->sink;
    // The entry goes before Release, so sinks_ never points at a sink that this release may
    // destroy.
    sinks_.erase(it);
    sink->Release();
    return true;
  }
  return false;
}

HRESULT Application::SendEvent(DISPID event, std::vector<VARIANT> arguments) {
  // A sink may unadvise itself (or others) while it runs: call a held copy of the list.
  std::vector<IDispatch*> targets;
  for (const auto& s : sinks_) {
    // The extra reference keeps each sink alive through its call, even if it is unadvised
    // meanwhile.
    s.sink->AddRef();
    targets.push_back(s.sink);
  }
  HRESULT first = S_OK;
  for (IDispatch* sink : targets) {
    DISPPARAMS params;
    params.rgvarg = arguments.empty() ? nullptr : arguments.data();
    params.cArgs = static_cast<UINT>(arguments.size());
    VARIANT result;
    const HRESULT hr = sink->Invoke(event, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
    // Every sink is still called; only the first failure is returned.
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    sink->Release();
  }
  return first;
}

}  // namespace hostsim
