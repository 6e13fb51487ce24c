// Command IDs of the viewer's pop-up menu (PopupMenu2), named after the items' design
// names. The viewer and its end-to-end tests share this header.
#pragma once

namespace pictoraft::viewer_ids {

enum PopupMenu2 : int {
    Resize1 = 500, // "Resize to window"
    Sharpen1,
    Rotateright1,
    Rotateleft1,
    Replace1, // "Replace original"
    Reload1,  // "Reload original"
    Fullsize1,
    Close1,
};

} // namespace pictoraft::viewer_ids
