// TObject and TPersistent: the roots of the framework's class tree.
// TObject gives every framework object a class name (for messages and streaming); TPersistent adds
// Assign, the framework's "copy the published state from another object" protocol. Not thread-safe;
// objects belong to the thread that uses them.
#pragma once

#include <string>

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  virtual std::string ClassName() const { return "TObject"; }
};

class TPersistent : public TObject {
 public:
  std::string ClassName() const override { return "TPersistent"; }

  // Copies Source's state into this object. The default asks Source to AssignTo this object and
  // raises EConvertError "Cannot assign a <Source> to a <this>" when neither side knows the other.
  virtual void Assign(const TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest) const;

 private:
  [[noreturn]] void AssignError(const TPersistent* Source) const;
};
