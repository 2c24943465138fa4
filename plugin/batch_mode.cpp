#include "plugin/batch_mode.h"

BatchModeBracket::BatchModeBracket(HostApplication& application) : application_(&application) {
  application_->SetBatchMode(1);  // the host's flag setters take 1 for on
  on_ = true;
}

BatchModeBracket::~BatchModeBracket() {
  // Unwinding: the status is of no use here, the first failure is the one that counts.
  if (on_) application_->raw_SetBatchMode(0);
}

void BatchModeBracket::Finish() {
  application_->SetBatchMode(0);
  on_ = false;
  application_->Refresh();
  application_->GetActiveWindow()->RefreshWindow();
}
