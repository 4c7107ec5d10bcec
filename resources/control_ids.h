// Template ids and the ids of every named control.
#pragma once

// Templates.
constexpr int MAIN_DIALOG = 101;
// Template ids run consecutively from 101 to 105, one per dialog or page.
constexpr int STRESS_PAGE = 102;
constexpr int DISPLACEMENT_PAGE = 103;
constexpr int REACTION_PAGE = 104;
constexpr int PROGRESS_DIALOG = 105;

// Shared by the unnamed statics and group boxes.
constexpr int UNNAMED_CONTROL = -1;

// MAIN_DIALOG.
constexpr int EXIT_BUTTON = 30001;
// Apart from the value 2, every named control id in this header differs from every other, so an id
// alone tells which control it is in any template.
constexpr int BEGIN_BUTTON = 1021;
constexpr int WORKING_DIRECTORY_TEXT = 1034;
constexpr int PROBLEM_TITLE_TEXT = 1022;
constexpr int TIME_STEP_TEXT = 1059;
constexpr int SAVE_BUTTON = 1028;
constexpr int SAVE_DISPLACEMENT_CHECK = 1032;
constexpr int SAVE_STRESS_CHECK = 1033;
constexpr int VIEW_BUTTON = 1045;
constexpr int SAVE_REACTION_CHECK = 1040;
constexpr int RESULT_TABS = 1006;
constexpr int SAVE_LANGUAGE_COMBO = 1011;
// CANCEL_BUTTON and PROGRESS_CANCEL_BUTTON both use 2; they sit in different templates, so a
// lookup within one dialog is unambiguous.
constexpr int CANCEL_BUTTON = 2;

// STRESS_PAGE.
constexpr int MIN_STRESS_VALUE = 1029;
// The minimum and maximum controls come in pairs: 1029 and 1030 for the values, 1044 and 1043 for
// their times.
constexpr int MAX_STRESS_VALUE = 1030;
constexpr int ELEMENT_LIST = 1031;
constexpr int EXTREME_ELEMENTS_LIST = 1038;
constexpr int STRESS_UNIT_TEXT = 1041;
constexpr int MAX_STRESS_TIMES = 1043;
constexpr int MIN_STRESS_TIMES = 1044;
constexpr int END_NODES_TEXT = 1052;
constexpr int STRESS_TIME_UNIT_TEXT = 1051;
constexpr int STRESS_EXTREME_COMBO = 1009;

// DISPLACEMENT_PAGE.
constexpr int NODE_CAPTION = 1013;
constexpr int DISPLACEMENT_VALUES = 1024;
constexpr int NODE_LIST = 1027;
constexpr int DIRECTION_CAPTION = 1015;
constexpr int EXTREME_NODES_LIST = 1036;
constexpr int NODES_CAPTION = 1016;
constexpr int DISPLACEMENT_UNIT_TEXT = 1039;
constexpr int DISPLACEMENT_TIMES = 1042;
constexpr int TIME_CAPTION = 1018;
constexpr int VALUE_ROW_LABELS = 1054;
constexpr int DISPLACEMENT_TIME_UNIT_TEXT = 1046;
constexpr int DISPLACEMENT_CAPTION = 1014;
constexpr int TIME_ROW_LABELS = 1057;
constexpr int DIRECTION_COMBO = 1008;

// REACTION_PAGE.
constexpr int SUPPORT_LIST = 1055;
constexpr int REACTION_TIME = 1048;
constexpr int REACTION_TIME_UNIT_TEXT = 1047;
constexpr int REACTION_UNIT_TEXT = 1058;
constexpr int REACTION_VALUES = 1061;
constexpr int REACTION_ROW_LABELS = 1062;
constexpr int EXTREMUM_COMBO = 1010;

// PROGRESS_DIALOG.
constexpr int PROGRESS_OK_BUTTON = 1;
constexpr int PROGRESS_CANCEL_BUTTON = 2;
// The progress dialog's buttons take 1 and 2, apart from the 1000-range ids of the other controls.
constexpr int PROGRESS_BAR = 1007;
