// The uninstaller program travels inside setupstub.exe as a raw data resource.
#pragma once

// Resource type RCDATA, this numeric name.
#define UNINSTALLER_RESOURCE_ID 100
