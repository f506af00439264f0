/*
 * These tests check the TPersistent Assign protocol. A subclass copies from sources it knows and
 * hands any other source, including null, to the base Assign, which throws EConvertError naming
 * both classes.
 */
#include "framework/core/object.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"

namespace {

class TPoint : public TPersistent {
 public:
  int x = 0;
  std::string ClassName() const override { return "TPoint"; }
  void Assign(const TPersistent* Source) override {
    if (auto p = dynamic_cast<const TPoint*>(Source)) {
      x = p->x;
      return;
    }
    // Passing unknown sources on to the base is what makes foreign classes and null fail.
    TPersistent::Assign(Source);
  }
};

class TOther : public TPersistent {
 public:
  std::string ClassName() const override { return "TOther"; }
};

TEST(Persistent, AssignCopiesKnownClassAndRejectsOthers) {
  TPoint a, b;
  b.x = 7;
  a.Assign(&b);
  EXPECT_EQ(a.x, 7);

  TOther other;
  try {
    a.Assign(&other);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TOther to a TPoint");
  }
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

}  // namespace
