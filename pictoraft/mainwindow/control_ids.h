// Control IDs of pictoraft's windows, named after the controls' design names. The
// program and its end-to-end tests share this header: a test finds a control as the
// user sees it, by the name it has in the window design.
#pragma once

namespace pictoraft::control_ids {

// The main window (TForm1). IDs start above the range the system reserves for dialog
// buttons (IDOK ... IDCONTINUE).
enum MainWindow : int {
    Edit1 = 100, // source folder
    Button1,     // choose the source folder
    clBox1,      // source list
    ListBox1,    // work list
    Edit2,       // file name of the focused work-list entry
    GroupBox1,   // preview frame
    Image1,      // preview
    Sel1,        // copy to the work list
    Button2,     // load all
    Button3,     // delete all
    StatusBar1,
};

} // namespace pictoraft::control_ids
