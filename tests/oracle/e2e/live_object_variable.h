// A complex bind variable takes an object given as a number only while that object lives: shared by
// the tests of every kind of object a variable may refer to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "oracle/query/variables.h"
#include "tests/support/error_text.h"

template <class TObjectClass>
void ExpectVariableTakesOnlyALiveObject(
    int DataType, const std::function<std::unique_ptr<TObjectClass>()>& Make) {
  TObject owner;
  TVariables vars(&owner);
  vars.DeclareVariable("v", DataType);
  int64_t number = 0;
  {
    std::unique_ptr<TObjectClass> object = Make();
    vars.SetComplexVariable("v", object.get());
    number = vars.GetVariable("v").AsInt64();
    vars.SetVariable("v", Null());
    vars.SetVariable("v", number);
    EXPECT_EQ(vars.Find("v")->ComplexObject(), object.get());
  }
  EXPECT_EQ(testing_support::ErrorText([&] { vars.SetVariable("v", number); }),
            "Pass LongInt(Object) to complex variable :V");
}
