#pragma once
// The host steps the mark commands share. Every step reaches its layer anew from the application
// by name (document, active page, layers, FindLayer); only the start layer is held from one step
// to the next. Host failures raise _com_error.
#include "host/host.h"
#include "plugin/batch_mode.h"
#include "plugin/cmyk_color.h"

// The bracket of a drawing step: batch mode on, then the page's active layer taken and held.
// Finish activates that layer again, switches batch mode off and redraws. Left early by a
// failure, the step still switches batch mode off.
class StartLayerBracket {
 public:
  explicit StartLayerBracket(HostApplication& application);
  StartLayerBracket(const StartLayerBracket&) = delete;
  StartLayerBracket& operator=(const StartLayerBracket&) = delete;

  void Finish();
  // For a step that removed its start layer: batch mode off and the redraw, the page's active
  // layer left as it is.
  void FinishOnActiveLayer();
  // Null on a page without an active layer (Finish then fails with E_POINTER).
  const HostLayerPtr& startLayer() const { return startLayer_; }

 private:
  BatchModeBracket batchMode_;
  HostLayerPtr startLayer_;
};

// The active page of the active document; a null document or page raises E_POINTER.
HostPagePtr ActivePage(HostApplication& application);
// The active page's layer of that name, or null.
HostLayerPtr FindPageLayer(HostApplication& application, const _bstr_t& name);
// Makes the layer ready to be drawn afresh: a missing layer is created; an existing one is made
// editable and loses all its shapes.
void PrepareLayer(HostApplication& application, const _bstr_t& name);
// The layer's print flag, then its edit flag.
void SetLayerFlags(HostApplication& application, const _bstr_t& name, bool printable, bool editable);
// No outline, filled with the colour: how marks and segment numbers look.
void PaintSolid(HostShape& shape, const CmykColor& color);
// An outline of that width and colour, no fill: how assist lines and line marks look.
void PaintStroke(HostShape& shape, double width, const CmykColor& color);
// A 1 mm line at the origin on the layer, deleted at once: the host then shows the start layer's
// state and nothing stays selected.
void TouchLayer(HostLayer& layer);
