/*
 * Runs the shared Create Outline command with Quenrix's threshold-and-closing raster chain as its
 * picture clean-up.
 */
#include "editions/quenrix/create_outline_rt.h"

#include "editions/quenrix/trace_raster_chain.h"
#include "plugin/command_handlers.h"

void OnCreateOutlineRt(CVGAppPlugin& plugin) { CreateOutlineWithChain(plugin, ThresholdAndClosingChain); }
