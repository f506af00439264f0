/*
 * Assign hands off to Source->AssignTo, whose default calls AssignError on the destination, so
 * without an override EConvertError names both classes; a null Source reads "nil".
 */
#include "framework/core/object.h"

#include "framework/core/exceptions.h"

void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
  std::string source_name = Source ? Source->ClassName() : "nil";
  throw EConvertError("Cannot assign a " + source_name + " to a " + ClassName());
}
