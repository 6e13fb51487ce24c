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
    Panel1,     // logo panel
    Image2,     // logo (double-click: readme)
    Label4,     // version text beside the logo
    sizes,      // frame of the size choice
    sizesItem0, // "320"; the seven items follow in order
    sizesItem1,
    sizesItem2,
    sizesItem3,
    sizesItem4,
    sizesItem5,
    sizesItem6, // the free size, next to SpinEdit1
    SpinEdit1,  // free size
    SpinEdit1Arrows,
    SharpBox,
    Titlebefore,
    Button11, // check for update
    Button7,  // send to the e-mail client
    Label3,   // active threads
    ProgressBar1,
    Label1, // "Max thread count"
    thrdmax,
    thrdmaxArrows,
    Label5, // "Resampling filters"
    Filters,
    Button4,             // clear list
    Button5,             // resize list
    Button9,             // add titles
    Button6,             // open folder
    Label2,              // "File name change text"
    Button8,             // rename
    Button10,            // title font
    JvNetscapeSplitter1, // side panel's splitter bar
    Panel2,              // side panel
    GroupBox2,           // holding folder group
    GroupBox3,           // FTP group
    MetadataLabel,       // "Photo details"
    Metadata,            // which photo details results keep: none, safe, all
};

// The holding-folder group (GroupBox2) in the side panel; children of Panel2.
enum HoldingFolder : int {
    Label6 = 500, // "Select folder"
    Edit3,        // the holding folder
    Button12,     // choose the holding folder
    Button13,     // copy the work list to the holding folder
    Button19,     // copy the holding folder's pictures to the work folder
    Button14,     // open the holding folder
};

// Items of the work list's pop-up menu (PopupMenu1), in menu order.
enum PopupMenu1 : int {
    Rotateright1 = 400,
    Rotateleft1,
    Removeimages1,
    Addtitle1,
    Deletefiles1,
    Resize1,
};

// The FTP group (inside GroupBox3): its controls sit on a panel of their own, FtpPanel.
enum FtpGroup : int {
    FtpPanel = 600,
    Label11,   // "Profile ID"
    ComboBox1, // profile box
    Button16,  // save profile
    Button18,  // delete profile
    Label9,    // "FTP Server name"
    eServer,
    Label8, // "User name"
    eUser,
    Label10, // "User password"
    Pwd,
    Label7, // "Image folder"
    eFolder,
    Button15, // connect / disconnect
    Button17, // upload
    Label12,  // "Folder image files"
    ListBox2, // server list
    ftpbar,
    cbEncrypted,  // "Encrypted (TLS)"
    cbActiveMode, // "Active mode"
};

// Items of the server list's pop-up menu (PopupMenu2), in menu order.
enum PopupMenu2 : int {
    Deletefiles2 = 650,
    Downloadfiles1, // the sub-menu
    Holdingfolder1, // download into the work folder (tag 0)
    Newfolder1,     // download into a chosen folder (tag 1)
    Disconnect1,
};

} // namespace pictoraft::control_ids
