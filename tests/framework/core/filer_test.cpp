/*
 * Tests the binary property filer through a component that defines two named byte blocks. TWriter
 * writes each block whose has-data flag is set as a length-prefixed name, a four-byte count and
 * the bytes, and closes the stream with a zero end marker. TReader reads the blocks back, handing
 * each matching reader a stream limited to that block. The tests check the exact layout, round
 * trips, truncated and damaged input, and a reader that overreads.
 */
#include "framework/core/filer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/component.h"

namespace {

// Holds two byte blocks the way the record set stores its variables and QBE definitions.
class THolder : public TComponent {
 public:
  explicit THolder(const std::string& AName) : TComponent(nullptr) { SetName(AName); }
  std::string Variables;
  std::string QBE;
  bool GreedyReader = false;  // reads more than its block holds

  // The last argument decides whether the block is written, so an empty string is left out of the
  // stream.
  void DefineProperties(TFiler* Filer) override {
    Filer->DefineBinaryProperty("Variables.Data", Reader(Variables), Writer(Variables),
                                !Variables.empty());
    Filer->DefineBinaryProperty("QBEDefinition.QBEFieldDefs", Reader(QBE), Writer(QBE),
                                !QBE.empty());
  }

 private:
  TStreamProc Reader(std::string& Target) {
    return [this, &Target](TStream& s) {
      // s.Size() is the block's length; asking for one byte more checks that the block's stream
      // refuses reads past its end.
      Target.assign(static_cast<size_t>(s.Size() + (GreedyReader ? 1 : 0)), '\0');
      s.ReadBuffer(Target.data(), static_cast<std::int64_t>(Target.size()));
    };
  }
  static TStreamProc Writer(const std::string& Source) {
    // Source is captured by reference, so the holder must outlive the returned procedure.
    return [&Source](TStream& s) { s.WriteBuffer(Source.data(), Source.size()); };
  }
};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

std::string Stored(THolder& holder) {
  TStringStream out;
  TWriter(out).WriteProperties(&holder);
  return out.DataString();
}

TEST(Filer, WritesOnlyBlocksWithDataInTheDocumentedLayout) {
  THolder holder("Query");
  holder.QBE = Bytes({1, 2, 3});
  // 26 is the name's length; then come a count of 3 stored low byte first, the three data bytes
  // and the 0 end marker.
  std::string expected =
      Bytes({26}) + "QBEDefinition.QBEFieldDefs" + Bytes({3, 0, 0, 0, 1, 2, 3, 0});
  EXPECT_EQ(Stored(holder), expected);

  THolder empty("Empty");
  // With no data, only the end marker is stored.
  EXPECT_EQ(Stored(empty), Bytes({0}));
}

TEST(Filer, RoundTripRestoresEveryBlockAndStopsAtTheEndMarker) {
  THolder source("Query");
  // 70004 bytes exceed 65535, so the count needs its full four bytes, and the zero bytes show the
  // data is not handled as text.
  source.Variables =
      std::string("\x03\0\0\0", 4) + std::string(70000, 'v');  // > 64 KiB, with zeros
  source.QBE = "qbe";
  TStringStream stream(Stored(source) + "trailing form data");

  THolder target("Copy");
  TReader(stream).ReadProperties(&target);
  EXPECT_EQ(target.Variables, source.Variables);
  EXPECT_EQ(target.QBE, source.QBE);
  // Reading stops at the end marker and leaves the bytes after it in the stream.
  EXPECT_EQ(stream.ReadString(100), "trailing form data");
}

TEST(Filer, EveryTruncationOfAValidStreamIsAReadError) {
  THolder source("Query");
  source.Variables = "abc";
  source.QBE = "de";
  const std::string full = Stored(source);
  // Every shorter prefix, even the empty one, must fail, because the end marker itself is
  // required.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    TStringStream stream(full.substr(0, n));
    THolder target("T");
    EXPECT_THROW(TReader(stream).ReadProperties(&target), EReadError);
  }
}

struct DamageCase {
  const char* what;
  std::string data;
  const char* message;
};

TEST(Filer, DamagedStreamsAreRejectedWithAClearMessage) {
  // 14 is the length of "Variables.Data".
  const std::string name = Bytes({14}) + "Variables.Data";
  // The count with all bits set reads as negative, the second count is larger than the bytes that
  // follow, the third name is not defined by the component, and the last case gives one name
  // twice.
  const DamageCase cases[] = {
      {"negative count", name + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0}), "Invalid stream format"},
      {"count beyond the data", name + Bytes({0x10, 0, 0, 0x7F, 'a', 0}), "Invalid stream format"},
      {"unknown name", Bytes({4}) + "Nope" + Bytes({0, 0, 0, 0, 0}),
       "Property Nope does not exist"},
      {"stored twice", name + Bytes({1, 0, 0, 0, 'x'}) + name + Bytes({1, 0, 0, 0, 'y', 0}),
       "Property Variables.Data stored twice"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    TStringStream stream(c.data);
    THolder target("T");
    try {
      TReader(stream).ReadProperties(&target);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(Filer, ReaderCannotReadPastItsOwnBlock) {
  THolder source("Query");
  source.Variables = "abc";
  source.QBE = "next block";
  TStringStream stream(Stored(source));
  THolder target("Target");
  target.GreedyReader = true;
  try {
    TReader(stream).ReadProperties(&target);
    FAIL() << "no exception";
  } catch (const EReadError& e) {
    // The stream error is wrapped with the component's name and the property's name.
    EXPECT_EQ(e.Message(), "Error reading Target.Variables.Data: Stream read error");
  }
}

}  // namespace
