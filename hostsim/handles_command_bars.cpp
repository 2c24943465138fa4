// Command bars and their controls: host state that outlives plug-in loads.
#include "hostsim/handle_base.h"
#include "hostsim/handles.h"

namespace hostsim {

namespace {

// A view of the application's command bars, read anew on every call, so bars added through any
// handle show up here.
class CommandBarsHandle : public ComHandle<HostCommandBars> {
 public:
  using ComHandle::ComHandle;

  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostCommandBars.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(app().commandBars.size());
      return S_OK;
    });
  }
  // Accepts a name (VT_BSTR) or a 1-based number (VT_INT or VT_I4). Any other variant type, such
  // as VT_I2, is rejected.
  HRESULT raw_Item(const VARIANT& index, HostCommandBar** place) override {
    return Get("HostCommandBars.Item", place, [this, &index](auto* result) {
      std::shared_ptr<CommandBar> bar;
      const auto& bars = app().commandBars;
      if (index.vt == VT_BSTR) {
        // The lookup is by name. An unknown name leaves bar null, and that is reported below.
        bar = app().FindCommandBar(BstrText(index.bstrVal));
      } else if (index.vt == VT_INT || index.vt == VT_I4) {
        const LONG i = index.vt == VT_INT ? index.intVal : index.lVal;
        // The index is 1-based: with 3 bars, 1 gives bars[0] and 3 gives bars[2], while 0 and 4
        // leave bar null.
        if (i >= 1 && static_cast<std::size_t>(i) <= bars.size()) bar = bars[static_cast<std::size_t>(i - 1)];
      } else {
        return ReportFailure(E_INVALIDARG, "a bar is named by index or name");
      }
      // A missing name and an out-of-range number end here with the same error.
      if (!bar) return ReportFailure(E_INVALIDARG, "no such command bar");
      *result = NewCommandBar(appPtr(), bar);
      return S_OK;
    }, index);
  }
  HRESULT raw_AddCommandBar(BSTR name, LONG position, VARIANT_BOOL temporary, HostCommandBar** place) override {
    // Only the name shapes the new bar. The position and temporary flag go to Get with the other
    // arguments and are not used otherwise.
    return Get("HostCommandBars.AddCommandBar", place, [=, this](auto* result) {
      *result = NewCommandBar(appPtr(), app().AddCommandBar(std::u16string(BstrText(name))));
      return S_OK;
    }, name, position, temporary);
  }
};

// Holds the bar itself, so it stays valid whatever happens to the bars list.
class CommandBarHandle : public ComHandle<HostCommandBar> {
 public:
  CommandBarHandle(const AppPtr& app, std::shared_ptr<CommandBar> bar) : ComHandle(app), bar_(std::move(bar)) {}

  HRESULT raw_GetName(BSTR* place) override {
    return Get("HostCommandBar.GetName", place, [=, this](auto* result) {
      *result = NewBstr(bar_->name);
      return S_OK;
    });
  }
  HRESULT raw_GetControls(HostControls** place) override {
    return Get("HostCommandBar.GetControls", place, [=, this](auto* result) {
      *result = NewControls(appPtr(), bar_);
      return S_OK;
    });
  }

 private:
  std::shared_ptr<CommandBar> bar_;
};

// Shares the bar's controls vector, so inserts and removals made through one handle are seen by
// every handle on that bar.
class ControlsHandle : public ComHandle<HostControls> {
 public:
  ControlsHandle(const AppPtr& app, std::shared_ptr<CommandBar> bar) : ComHandle(app), bar_(std::move(bar)) {}

  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostControls.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(bar_->controls.size());
      return S_OK;
    });
  }
  HRESULT raw_Item(LONG index, HostControl** place) override {
    return Get("HostControls.Item", place, [=, this](auto* result) {
      if (!InRange(index, bar_->controls.size())) return ReportFailure(E_INVALIDARG, "no such control");
      *result = NewControl(appPtr(), bar_->controls[static_cast<std::size_t>(index - 1)]);
      return S_OK;
    }, index);
  }
  HRESULT raw_Remove(LONG index) override {
    return Run("HostControls.Remove", [=, this] {
      if (!InRange(index, bar_->controls.size())) return ReportFailure(E_INVALIDARG, "no such control");
      // The position is 1-based, so the control at vector index (index - 1) is erased; the
      // controls after it move down by one.
      bar_->controls.erase(bar_->controls.begin() + (index - 1));
      return S_OK;
    }, index);
  }
  HRESULT raw_AddCustomButton(BSTR categoryId, BSTR commandId, LONG index, VARIANT_BOOL temporary,
                              HostControl** place) override {
    return Get("HostControls.AddCustomButton", place, [=, this](auto* result) {
      // The range goes to count + 1 so that the new button can be appended. With 3 controls, index
      // 4 appends, while 0 and 5 fail.
      if (!InRange(index, bar_->controls.size() + 1)) return ReportFailure(E_INVALIDARG, "no such position");
      auto control = std::make_shared<Control>();
      control->categoryId = BstrText(categoryId);
      control->commandId = BstrText(commandId);
      // Inserted before the control now at that position, so the new one takes that 1-based
      // position.
      bar_->controls.insert(bar_->controls.begin() + (index - 1), control);
      *result = NewControl(appPtr(), control);
      return S_OK;
    }, categoryId, commandId, index, temporary);
  }

 private:
  // The index is compared with 1 before the cast, so a negative LONG cannot wrap to a huge size_t
  // and pass.
  static bool InRange(LONG index, std::size_t count) {
    return index >= 1 && static_cast<std::size_t>(index) <= count;
  }
  std::shared_ptr<CommandBar> bar_;
};

class ControlHandle : public ComHandle<HostControl> {
 public:
  ControlHandle(const AppPtr& app, std::shared_ptr<Control> control) : ComHandle(app), control_(std::move(control)) {}

  HRESULT raw_GetCommandId(BSTR* place) override {
    return Get("HostControl.GetCommandId", place, [=, this](auto* result) {
      *result = NewBstr(control_->commandId);
      return S_OK;
    });
  }
  HRESULT raw_SetIconFromFile(BSTR path) override {
    return Run("HostControl.SetIconFromFile", [=, this] {
      // iconFileExists is optional; when it is unset, any path is accepted.
      if (app().iconFileExists && !app().iconFileExists(BstrText(path)))
        return ReportFailure(E_FAIL, "the icon file cannot be read");
      // The path is stored only after the check, so a failed call leaves the old icon in place.
      control_->iconPath = BstrText(path);
      return S_OK;
    }, path);
  }

 private:
  std::shared_ptr<Control> control_;
};

}  // namespace

HostCommandBars* NewCommandBars(const AppPtr& app) { return new CommandBarsHandle(app); }
HostCommandBar* NewCommandBar(const AppPtr& app, std::shared_ptr<CommandBar> bar) {
  return new CommandBarHandle(app, std::move(bar));
}
HostControls* NewControls(const AppPtr& app, std::shared_ptr<CommandBar> bar) {
  return new ControlsHandle(app, std::move(bar));
}
HostControl* NewControl(const AppPtr& app, std::shared_ptr<Control> control) {
  return new ControlHandle(app, std::move(control));
}

}  // namespace hostsim
