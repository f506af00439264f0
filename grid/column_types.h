// The enumerations and option sets of the data grid's columns, titles and reports, and the bits
// that record which column values were assigned. Values; any thread.
#pragma once

#include <string>

#include "framework/core/flag_set.h"

enum TQColumnButtonStyle {
  cbsAuto,
  cbsEllipsis,
  cbsNone,
  cbsDropDown,
  cbsDropDownMenu,
  cbsCalendar,
  cbsCalculator
};

enum TQColumnExpandStyle { cesAuto, cesNone, cesDropDown, cesDropDownMenu };

enum TQPickOption {
  poDropDownList,
  poListItemsOnly,
  poSelectPickText,
  poStoreItemIndex,
  poAcceptPickList,
  poAcceptItemIndex
};
using TQPickOptions = TFlagSet<TQPickOption>;

enum TQListOption {
  loAutoDropDown,
  loSelectNextValue,
  loAllowClearValue,
  loShowToday,
  loShowTodayCircle,
  loShowWeekNumbers,
  loAutoTodayClose
};
using TQListOptions = TFlagSet<TQListOption>;

enum TCheckBoxToggle { ctCustomToggle, ctKeyPressOnly, ctOnCellClick, ctSelectClick };

enum TImageDraw {
  idAlignment,
  idOpposite,
  idCenter,
  idScaled,
  idStretch,
  idTileCell,
  idTileGrid,
  idTileCol,
  idTileRow
};

enum TToolTipsWidth { ttAutoWidth, ttFixedWidth };

enum TDialogOption { doShowColumn, doItemEnabled };
using TDialogOptions = TFlagSet<TDialogOption>;

enum TMarker { tmNone, tmAscend, tmDescend };

enum TTotalType {
  ttNone,
  ttSum,
  ttCount,
  ttMax,
  ttMin,
  ttAverage,
  ttText,
  ttExpression,
  ttGrowExpression
};

// Input-method settings are stored and copied only: the platform has no per-control input method.
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};
using TImeName = std::string;

// Check-box state of a cell: the third state shows a value that is neither text.
enum TQCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };

// A property whose value follows the grid until it is assigned.
enum TQColumnValue {
  cvColor,
  cvWidth,
  cvFont,
  cvAlignment,
  cvReadOnly,
  cvTitleColor,
  cvTitleCaption,
  cvTitleAlignment,
  cvTitleFont,
  cvImeMode,
  cvImeName
};
using TQColumnValues = TFlagSet<TQColumnValue>;

enum TQDBGridColumnsState { csDefault, csCustomized };

constexpr TQPickOptions DefaultQPickOptions{poSelectPickText, poAcceptPickList};
constexpr TQListOptions DefaultQListOptions{loSelectNextValue, loAllowClearValue, loShowToday};
constexpr TDialogOptions DefaultDialogOptions{doShowColumn, doItemEnabled};
