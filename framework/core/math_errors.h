// Arithmetic exceptions of the framework (integer and floating-point faults raised by Variant and
// Currency arithmetic). Values; safe to throw from any thread.
#pragma once

#include "framework/core/exceptions.h"

FRAMEWORK_EXCEPTION(EMathError, Exception);
FRAMEWORK_EXCEPTION(EZeroDivide, EMathError);
FRAMEWORK_EXCEPTION(EOverflow, EMathError);
FRAMEWORK_EXCEPTION(EInvalidOp, EMathError);
