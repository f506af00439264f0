/*
 * Holds the process-wide TFormatSettings, built with defaults on first call.
 */
#include "framework/core/format_settings.h"

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}
