// TSequenceField: a record set's key field filled from a sequence — when a new record starts
// (amOnNewRecord), when it is posted (amOnPost), or by the server in the insert (amOnServer, the
// record then re-read). In use when both Field and Sequence are named. Owned by its record set;
// main thread only.
#pragma once

#include <string>

#include "framework/core/object.h"

enum TSequenceApplyMoment { amOnNewRecord, amOnPost, amOnServer };

class TSequenceField : public TPersistent {
 public:
  TSequenceField() = default;
  TSequenceField(const TSequenceField&) = delete;
  TSequenceField& operator=(const TSequenceField&) = delete;
  std::string ClassName() const override { return "TSequenceField"; }

  const std::string& Field() const { return field_; }
  void SetField(const std::string& Value) { field_ = Value; }
  const std::string& Sequence() const { return sequence_; }
  void SetSequence(const std::string& Value) { sequence_ = Value; }
  TSequenceApplyMoment ApplyMoment() const { return apply_moment_; }
  void SetApplyMoment(TSequenceApplyMoment Value) { apply_moment_ = Value; }
  bool InUse() const;

  void Assign(const TPersistent* Source) override;

 private:
  std::string field_;
  std::string sequence_;
  TSequenceApplyMoment apply_moment_ = amOnPost;
};
