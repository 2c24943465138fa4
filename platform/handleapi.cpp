/*
 * Closes a handle by offering it first to the snapshot table, then to the mutex table.
 */
#include "platform/handleapi.h"

#include "platform/machine_state.h"
#include "platform/winerror.h"

BOOL CloseHandle(HANDLE handle) {
  if (machine::detail::CloseSnapshot(handle) || machine::detail::CloseMutex(handle)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
