// The uninstaller program travels inside setupstub.exe as a raw data resource: its
// size (4 bytes, little-endian), then the program as one zlib stream, which halves
// what every installer download pays for it (pack_uninstaller.py).
#pragma once

// Resource type RCDATA, this numeric name.
#define UNINSTALLER_RESOURCE_ID 100
