#pragma once
// Class ids of the controls, dialogs and their panes (1000-2999). The push
// button's and the control's own ids live with CControl in the framework.
// Panes that other parts of the program build are numbered here too, so
// that the panel look can recognise them before they exist.

enum : short {
  kClassCCheckBox = 1002,
  kClassCRadioControl = 1003,
  kClassCRadioGroupPane = 1004,
  kClassC7IconButton = 1005,
  kClassCicl8Icon = 1006,
  kClassCPopupPane = 1007,
  kClassCBroadcastPop = 1008,
  kClassCLinePane = 1009,
  kClassCTimeBasePane = 1010,
  kClassCDecimalText = 1011,
  kClassCCurrencyText = 1012,

  kClassCDepthBorder = 1020,
  kClassCDip = 1021,
  kClassCAdornBorder = 1022,

  kClassCDialog = 1030,
  kClassCDialogDirector = 1031,
  kClassCDialogText = 1032,
  kClassCIntegerText = 1033,
  kClassCDialogTextFix = 1034,
  kClassCTitlePane = 1035,
  kClassCTextPane = 1036,
  kClassCSingleCharFld = 1037,
  kClassCTEMPLFarm = 1038,
  kClassCDLOGExtra = 1039,
  kClassCDLOGExtraDir = 1040,
  kClassCGapScrollPane = 1048,

  kClassCSlider = 1060,
  kClassCDateSlider = 1061,
  kClassCPageSwitcher = 1062,
  kClassCTimeBaseMgr = 1063,
};
