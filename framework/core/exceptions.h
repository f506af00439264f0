// The framework's exception hierarchy. Every error of the system is an Exception (or a descendant)
// carrying a message text; layers above add their own classes (EDatabaseError, EOracleError, …).
// Values: copyable, safe to throw from any thread.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  ~Exception() override = default;

  const std::string& Message() const noexcept { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }

  // Name of the exception class, as the default handler and tests see it.
  virtual const char* ClassName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

#define FRAMEWORK_EXCEPTION(Name, Base)                                     \
  class Name : public Base {                                                \
   public:                                                                  \
    using Base::Base;                                                       \
    const char* ClassName() const noexcept override { return #Name; }       \
  }

FRAMEWORK_EXCEPTION(EConvertError, Exception);
FRAMEWORK_EXCEPTION(EVariantError, Exception);
FRAMEWORK_EXCEPTION(EOutOfMemory, Exception);
FRAMEWORK_EXCEPTION(EListError, Exception);
FRAMEWORK_EXCEPTION(EStringListError, Exception);
FRAMEWORK_EXCEPTION(EComponentError, Exception);
FRAMEWORK_EXCEPTION(EInvalidOperation, Exception);
FRAMEWORK_EXCEPTION(EInvalidArgument, Exception);
FRAMEWORK_EXCEPTION(EAbort, Exception);
FRAMEWORK_EXCEPTION(EStreamError, Exception);
FRAMEWORK_EXCEPTION(EReadError, EStreamError);
FRAMEWORK_EXCEPTION(EWriteError, EStreamError);
FRAMEWORK_EXCEPTION(EFOpenError, EStreamError);
FRAMEWORK_EXCEPTION(EFCreateError, EStreamError);
FRAMEWORK_EXCEPTION(EIniFileException, Exception);
FRAMEWORK_EXCEPTION(ERegistryException, Exception);

// The "silent" exception: unwinds without a message being shown.
[[noreturn]] inline void Abort() { throw EAbort("Operation aborted"); }
