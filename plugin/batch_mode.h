#pragma once
// The batch-mode bracket of a drawing step: batch mode on at the start; Finish switches it off
// and refreshes the host, in that order. A step left by a host failure (or any other way
// without Finish) still switches batch mode off, and the error goes on to the dispatch.
#include "host/host.h"

class BatchModeBracket {
 public:
  explicit BatchModeBracket(HostApplication& application);
  BatchModeBracket(const BatchModeBracket&) = delete;
  BatchModeBracket& operator=(const BatchModeBracket&) = delete;
  ~BatchModeBracket();

  // SetBatchMode(0), then HostApplication::Refresh and HostWindow::RefreshWindow.
  void Finish();

 private:
  HostApplicationPtr application_;
  bool on_ = false;
};
