// The option sets of the data grid and the small enumerations its events carry. Values; any
// thread. Options and OptionsEx are stored as one 32-bit word each (bit n = value n).
#pragma once

#include <cstdint>

#include "framework/core/flag_set.h"

// Each enumerator's value is its bit in the stored 32-bit word. This enumeration has 32 values,
// bits 0 to 31, so it fills the word exactly. Reordering, inserting or removing a value changes
// what every stored word means.
enum TQDBGridOption {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect,
  dgExtendedSelect,
  dgInternalSelect,
  dgRowResize,
  dgRowScroll,
  dgHotButtons,
  dgTitleButtons,
  dgTitleHeaders,
  dgTitleWidthOff,
  dgAllowDeleteOff,
  dgAllowInsertOff,
  dgAutoUnselectOff,
  dgIndicatorMarkOff,
  dgMarkerAutoAlign,
  dgMarkerAutoSwitch,
  dgMarkerAutoToggle,
  dgMarkerAscendOnly,
  dgForceSequence,
  dgThumbTracking,
  dgRightMoving
};
using TQDBGridOptions = TFlagSet<TQDBGridOption>;

// The bits of the second stored word follow this order. The 27 values take bits 0 to 26, so only
// appending keeps existing words readable.
enum TQDBGridOptionEx {
  dgBlankRow,
  dgTotalHeader,
  dgTotalValues,
  dgTotalFields,
  dgTotalFooter,
  dgTotalColLines,
  dgTotalHeaderBox,
  dgTotalValuesBox,
  dgTotalFieldsBox,
  dgTotalFooterBox,
  dgTotalDataBoxOnly,
  dgLoadCurrentOrder,
  dgAutoUpdateOrder,
  dgAutoAscendOrder,
  dgAutoUpdateSequence,
  dgDelayUpdateSequence,
  dgAutoUpdateTotals,
  dgDelayUpdateTotals,
  dgCalcInvisibleRows,
  dgCalcWholeDataSet,
  dgCalcSelectedRows,
  dgDelaySelectedRows,
  dgTotalHeaderSelected,
  dgTotalValuesSelected,
  dgTotalFooterSelected,
  dgSelectedAutoHidden,
  dgClickSelectOff
};
using TQDBGridOptionsEx = TFlagSet<TQDBGridOptionEx>;

// The defaults, as the words the stored form carries.
constexpr std::uint32_t DefaultQDBGridOptionsWord = 0x0A1FECFD;
// Both defaults are read with the same bit-per-enumerator layout as the enumerations above.
constexpr std::uint32_t DefaultQDBGridOptionsExWord = 0x023BE3C0;

// Resize and hint options are flag sets like the grid options.
enum TQResizeOption { roColumnResize, roOptimalWidth, roDefaultWidth, roColumnMoving };
using TQResizeOptions = TFlagSet<TQResizeOption>;

enum TQHintOption {
  hoTitleHints,
  hoShowTitleHints,
  hoEditorHints,
  hoShowEditorHints,
  hoShowToolTips,
  hoKeepShowToolTips,
  hoAlwaysShowToolTips,
  hoDataHints,
  hoShowDataHints,
  hoAllowForGraphics,
  hoTotalHints,
  hoShowTotalHints,
  hoShowTotalToolTips
};
using TQHintOptions = TFlagSet<TQHintOption>;

// Plain enumerations with no flag-set alias: an event carries one of these values at a time.
enum THintCell { hcTitle, hcHeader, hcFiller, hcEditor, hcData, hcIndicator, hcTotal };
enum TTextKind { tkEdit, tkDisplay, tkReport };
enum TSelectAction { saUnselect, saSelect, saClear, saDelete, saRefresh };
