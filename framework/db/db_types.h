// Shared vocabulary of the record-set layer: data-set states, data events, field types and kinds,
// record-fetch modes, bookmark flags and the option sets used by TDataSet, its fields and links.
// Plain values; usable from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/alignment.h"
#include "framework/core/flag_set.h"

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

// Events a record set sends to its data sources and, through them, to the data links.
enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TDataAction { daFail, daAbort, daRetry };

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd
};

// BLOB subtypes share ftBlob..ftTypedBinary plus the Oracle LOB kinds.
inline bool IsBlobFieldType(TFieldType t) {
  return (t >= ftBlob && t <= ftTypedBinary) || t == ftOraBlob || t == ftOraClob;
}

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TFlagSet<TFilterOption>;
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TFlagSet<TLocateOption>;
enum TResyncModeElem { rmExact, rmCenter };
using TResyncMode = TFlagSet<TResyncModeElem>;
enum TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden };
using TProviderFlags = TFlagSet<TProviderFlag>;
enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TFlagSet<TFieldAttribute>;

// Bookmarks are opaque byte strings of the record set's BookmarkSize.
using TBookmark = std::string;
// Record buffers are raw memory whose layout belongs to the descendant record set.
using TRecordBuffer = char*;

const char* DataSetStateName(TDataSetState state);
const char* DataEventName(TDataEvent event);
const char* FieldTypeName(TFieldType type);
