#pragma once
// The Vavez Ivavazu dialog made from its resource on a fresh machine, shown, without a plug-in
// object: for tests of its controls alone.
#include <gtest/gtest.h>

#include "plugin/machine_root.h"
#include "platform/dialog_user.h"
#include "platform/winuser.h"
#include "toolbox/ex_fun_dlg.h"
#include "toolbox/resource.h"

class ToolboxDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxSetResourceHandle(ToolboxResourceModule());
    ASSERT_TRUE(dialog_.Create(IDD_SUPER_TOOLBOX));
    AfxSetResourceHandle(nullptr);
    dialog_.ShowWindow(SW_SHOWNORMAL);
  }
  HWND Item(int id) const { return dialog_.GetDlgItem(id); }
  MachineRoot machine_;
  ExFunDlg dialog_;
};
