#pragma once
// The bracket every toolbox operation runs in: batch mode on and the active layer remembered at
// the start; Finish activates that layer again, switches batch mode off and redraws. When a
// failure ends the operation early the layer is activated again and batch mode goes off all the
// same, so the dialog's next click finds the document as a user left it.
#include "marks/drawing_steps.h"

class ToolboxStep {
 public:
  explicit ToolboxStep(HostApplication& app) : bracket_(app) {}
  ToolboxStep(const ToolboxStep&) = delete;
  ToolboxStep& operator=(const ToolboxStep&) = delete;
  ~ToolboxStep() {
    if (!finished_ && bracket_.startLayer()) bracket_.startLayer()->raw_Activate();
  }
  void Finish() {
    bracket_.Finish();
    finished_ = true;
  }

 private:
  StartLayerBracket bracket_;
  bool finished_ = false;
};
