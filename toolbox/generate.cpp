// The Generate button: the dialog's values for the chosen outline type, in inches, handed to
// that type's operation. Each type reads only the controls its operation takes.
#include <exception>
#include <new>

#include "platform/comdef.h"
#include "plugin/failure_report.h"
#include "plugin/vgapp_plugin.h"
#include "plugin/units.h"
#include "toolbox/ex_fun_dlg.h"
#include "toolbox/toolbox_operations.h"

namespace {

double Inches(const ExEdit& edit) { return Millimetres(edit.GetDouble()); }
bool Ticked(const CButton& box) { return box.GetCheck() != 0; }

using Generator = void (*)(ExFunDlg& d, CVGAppPlugin& plugin);

const Generator kGenerators[kOutlineTypeCount] = {
    [](ExFunDlg& d, CVGAppPlugin& p) {
      GenerateStepAndRepeat(p, Ticked(d.autoFillPageCheck), d.xCountEdit.GetInt(), Inches(d.xSpaceEdit),
                            d.yCountEdit.GetInt(), Inches(d.ySpaceEdit));
    },
    [](ExFunDlg& d, CVGAppPlugin& p) {
      GenerateRectangle(p, Inches(d.outlineOffsetEdit), Inches(d.roundedRadiusEdit), Ticked(d.autoFillPageCheck),
                        d.xCountEdit.GetInt(), Inches(d.xSpaceEdit), d.yCountEdit.GetInt(), Inches(d.ySpaceEdit));
    },
    [](ExFunDlg& d, CVGAppPlugin& p) {
      GenerateHorVerLines(p, Inches(d.outlineOffsetEdit), Ticked(d.autoFillPageCheck),
                          d.backAndForthCheck.GetCheck() ? 1.0 : 0.0, d.xCountEdit.GetInt(), Inches(d.xSpaceEdit),
                          d.yCountEdit.GetInt(), Inches(d.ySpaceEdit));
    },
    [](ExFunDlg& d, CVGAppPlugin& p) {
      GenerateLabelLines(p, Inches(d.outlineOffsetEdit), Ticked(d.autoFillPageCheck),
                         d.backAndForthCheck.GetCheck() ? 1.0 : 0.0, d.xCountEdit.GetInt(), Inches(d.xSpaceEdit),
                         d.yCountEdit.GetInt(), Inches(d.ySpaceEdit));
    },
    [](ExFunDlg& d, CVGAppPlugin& p) {
      GenerateEllipse(p, Inches(d.outlineOffsetEdit), Ticked(d.autoFillPageCheck), d.xCountEdit.GetInt(),
                      Inches(d.xSpaceEdit), d.yCountEdit.GetInt(), Inches(d.ySpaceEdit));
    },
    [](ExFunDlg& d, CVGAppPlugin& p) {
      GenerateMobiusStrip(p, Ticked(d.autoFillPageCheck), d.xCountEdit.GetInt(), d.yCountEdit.GetInt(),
                          Inches(d.ySpaceEdit));
    },
};

}  // namespace

void ExFunDlg::OnBnClickedGenerate() {
  const auto index = static_cast<unsigned>(outlineTypeCombo.GetCurSel());  // no item: far out of range
  if (index >= kOutlineTypeCount || !plugin) return;
  RunToolboxOperation(*plugin, u"Generate", [&] { kGenerators[index](*this, *plugin); });
}

void RunToolboxOperation(CVGAppPlugin& plugin, std::u16string_view what, const std::function<void()>& operation) {
  try {
    operation();
  } catch (const _com_error& e) {
    // The operation ended at the failing step; what it made before stays.
    if (e.Error() == E_OUTOFMEMORY) ReportCaughtFailure(plugin.edition.barName, what);
  } catch (const std::bad_alloc&) {
    ReportCaughtFailure(plugin.edition.barName, what);
  } catch (const std::exception&) {
    // Any other error: the same, the dialog stays usable.
  }
}
