#pragma once
// libtiff as the plug-ins call it on the simulated machine. libtiff itself is used as it is; only
// the opening by path differs: on Windows TIFFOpen takes "C:\..." in the ANSI code page and the
// system finds the file, here the machine maps the path to its drives first (as fopen_s does).
#include <tiffio.h>

// Null for a path outside the machine's drives, or when libtiff cannot open the file.
TIFF* MachineTiffOpen(const char* ansiPath, const char* mode);

#define TIFFOpen MachineTiffOpen
