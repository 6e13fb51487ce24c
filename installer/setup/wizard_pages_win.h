// The wizard's pages as tables of controls, built from the script's settings.
#pragma once

#include "installer/setup/script.h"
#include "win32/control_table.h"

#include <vector>

namespace installer {

// The page container's size.
SIZE PageSize(int page);

// The controls of page n, positions relative to the page. The rich-text boxes are not
// in the tables: they sit in frames of their own (RichBoxes).
std::vector<win32::ControlSpec> PageControls(int page, const ScriptSettings& settings);

// The rich-text box of a page (frame ID, box ID, place); none for pages without one.
struct RichBoxPlace {
    int page;
    int frameId;
    int boxId;
    RECT place; // left, top, width, height in page pixels
    bool detectLinks;
};
const std::vector<RichBoxPlace>& RichBoxes();

// The controls outside the pages; the band label's width and whether it and the
// website link exist are decided by the caller.
std::vector<win32::ControlSpec> FrameControls(const ScriptSettings& settings, int bandWidth,
                                              int linkWidth);

} // namespace installer
