/* Resource and control numbers, shared by the .rc files and the code. Plain defines: windres
   reads this file too. The numbers are the program's own and must not change: the window logic,
   the tests and the end-to-end driver address controls by them. Fields that the main window and
   the wizard pages share keep one number (path, size, count, output, folder chooser). */
#ifndef VLIP_RESOURCE_H
#define VLIP_RESOURCE_H

/* Templates */
#define IDD_MESSAGE 1005
#define IDD_MAIN 1006
#define IDD_WIZARD_FILE 1112
#define IDD_WIZARD_METHOD 1113
#define IDD_WIZARD_DESTINATION 1114
#define IDD_WIZARD_OPTIONS 1115

/* Icons; also the control numbers of the icon statics that show them */
#define IDI_PROGRAM 500
#define IDI_HOURGLASS 501
#define IDI_SEGMENT 502

/* Fields shared by the main window and the wizard pages */
#define IDC_PATH_FIELD 1002
#define IDC_OUTPUT_FIELD 1004
#define IDC_SIZE_FIELD 1007
#define IDC_COUNT_FIELD 1012
#define IDC_FOLDER_CHOOSE 1003

/* Main window (1006) */
#define IDC_START 1  /* IDOK */
#define IDC_CANCEL 2 /* IDCANCEL */
#define IDC_HELP_BUTTON 3
#define IDC_INFO 1000
#define IDC_FILE_CHOOSE 1001
#define IDC_DESCRIPTION_FIELD 1005
#define IDC_PRESET_LIST 1006
#define IDC_CHECK 1008
#define IDC_METHOD_LIST 1009
#define IDC_SHOW_WIZARD 1010
#define IDC_SIZE_DISPLAY 1013
#define IDC_ENCRYPT 1014
#define IDC_ENCRYPTION_FIELD 1015
#define IDC_USE_DESCRIPTION 1016
#define IDC_DESTINATION_LIST 1017
#define IDC_ENCRYPTION_GROUP 1018 /* its caption names the cipher */

/* Message and progress window (1005) */
#define IDC_MSG_BUTTON1 1
#define IDC_MSG_BUTTON2 2
#define IDC_MSG_LINE1 850
#define IDC_MSG_LINE2 851
#define IDC_MSG_LINE3 852
#define IDC_MSG_LINE4 853
#define IDC_MSG_RULE 600
#define IDC_MSG_DESCRIPTION 1014
#define IDC_MSG_PROGRESS 1015

/* Wizard page 1, "Select File" (1112) */
#define IDC_WIZ_GREETING 3003
#define IDC_WIZ_FILE_CHOOSE 1001
#define IDC_WIZ_DONT_SHOW 1000

/* Wizard page 2, "Vlip Method" (1113) */
#define IDC_WIZ_PRESET_FIRST 1102 /* 1102 to 1110: presets 0 to 8 */
#define IDC_WIZ_PRESET_LAST 1110
#define IDC_WIZ_CUSTOM 1011
#define IDC_WIZ_DIVIDE 1014

/* Wizard page 3, "Select Destination" (1114) */
#define IDC_WIZ_DESKTOP 1014
#define IDC_WIZ_SAME_FOLDER 1015
#define IDC_WIZ_NAMED_ON_DESKTOP 1016
#define IDC_WIZ_NAMED_IN_SELECTED 1017
#define IDC_WIZ_SELECTED 1018
#define IDC_WIZ_REMOVABLE 1012

/* Wizard page 4, "Options" (1115) */
#define IDC_WIZ_USE_VLIP 1019
#define IDC_WIZ_CREATE_BAT 1020
#define IDC_WIZ_ENCRYPT 1021
#define IDC_WIZ_DESCRIPTION_BOX 1022
#define IDC_WIZ_ENCRYPTION_FIELD 1023
#define IDC_WIZ_DESCRIPTION_FIELD 3002
#define IDC_WIZ_ENCRYPTION_LABEL 3004 /* names the 1.3 cipher when Vlip.ini asks for it */

#endif
