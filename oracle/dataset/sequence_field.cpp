/*
 * Implements the in-use test, which needs a nonblank field and sequence name, and Assign, which
 * copies all three settings.
 */
#include "oracle/dataset/sequence_field.h"

#include "framework/core/string_utils.h"

bool TSequenceField::InUse() const { return !Trim(field_).empty() && !Trim(sequence_).empty(); }

void TSequenceField::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TSequenceField*>(Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  field_ = other->field_;
  sequence_ = other->sequence_;
  apply_moment_ = other->apply_moment_;
}
