/*
 * Feeds property list text to parsePlist and readPlist, then checks the PlistValue tree that comes
 * back and what was logged on the way. wrap puts a body into a whole document, and single digs one
 * value out from under the key v, so a table row holds only the fragment it is about. Unreadable
 * input is expected to give a None value plus a log line, which is why the failure tests open a
 * LogCapture before they parse. Table tests put the row's text into SCOPED_TRACE, so a failure
 * says which row it came from.
 */
#include "engine/services/plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

using Kind = PlistValue::Kind;

// The body goes in as it is, with nothing escaped, so a caller must write & and < as XML needs
// them. It may also be empty, loose text or several values, which the malformed cases depend on.
std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

// The value of <plist><dict><key>v</key>VALUE</dict></plist>.
PlistValue single(const std::string& valueXml) {
  // Returning by value matters: the parsed root is a temporary that dies at the end of this
  // statement, so a reference into it would dangle. A rejected document also comes back as None
  // here, because looking up a key in None gives None.
  return parsePlist(wrap("<dict><key>v</key>" + valueXml + "</dict>"), "single.plist")["v"];
}

// Opens all the tags first and then closes them, so nested(2, "array") is
// <array><array></array></array> and the innermost element is empty.
std::string nested(int depth, const std::string& tag) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<" + tag + ">";
  for (int i = 0; i < depth; ++i) xml += "</" + tag + ">";
  return xml;
}

// One entry for each kind of value, with odd spacing between the elements to show that layout
// whitespace inside a dict is not stray text.
TEST(Plist, ReadsEveryKindOfValue) {
  const PlistValue root = parsePlist(wrap(R"(
    <dict>
      <key>text</key>      <string> a &amp; b </string>
      <key>cdata</key>     <string><![CDATA[<x>]]></string>
      <key>blank</key>     <string>   </string>
      <key>unicode</key>   <string>日本語</string>
      <key>count</key>     <integer>-42</integer>
      <key>ratio</key>     <real>32.5</real>
      <key>yes</key>       <true/>
      <key>no</key>        <false/>
      <key>bytes</key>     <data>SGVsbG8=</data>
      <key>when</key>      <date>2014-05-01T10:00:00Z</date>
      <key>list</key>      <array><integer>1</integer><string>two</string><array/></array>
      <key>inner</key>     <dict><key>deep</key><string>value</string></dict>
    </dict>)"),
                                     "kinds.plist");
  ASSERT_TRUE(root.isDictionary());
  // Counts only the top-level keys: "deep" belongs to the inner dictionary and is not among the
  // 12.
  EXPECT_EQ(root.size(), 12u);
  EXPECT_EQ(root["text"].kind(), Kind::String);
  // Spaces at both ends of a string are part of its value, while the entity &amp; is decoded to a
  // plain &.
  EXPECT_EQ(root["text"].asString(), " a & b ");
  EXPECT_EQ(root["cdata"].asString(), "<x>");
  // A string of nothing but spaces must survive, although XML readers often drop text nodes that
  // hold only whitespace.
  EXPECT_EQ(root["blank"].asString(), "   ");
  EXPECT_EQ(root["unicode"].asString(), "日本語");
  EXPECT_EQ(root["count"].kind(), Kind::Integer);
  EXPECT_EQ(root["count"].asInt(), -42);
  EXPECT_EQ(root["ratio"].kind(), Kind::Real);
  EXPECT_DOUBLE_EQ(root["ratio"].asDouble(), 32.5);
  EXPECT_EQ(root["yes"].kind(), Kind::Boolean);
  EXPECT_TRUE(root["yes"].asBool());
  EXPECT_FALSE(root["no"].asBool());
  EXPECT_EQ(root["bytes"].kind(), Kind::Data);
  // The two iterators come from separate asData() calls, so asData() has to give a reference to
  // the stored bytes. With a returned copy they would belong to different vectors.
  EXPECT_EQ(std::string(root["bytes"].asData().begin(), root["bytes"].asData().end()), "Hello");
  // A date is not converted: it reads back as the text that stood in the file.
  EXPECT_EQ(root["when"].asString(), "2014-05-01T10:00:00Z");
  ASSERT_TRUE(root["list"].isArray());
  ASSERT_EQ(root["list"].size(), 3u);
  EXPECT_EQ(root["list"][0].asInt(), 1);
  EXPECT_EQ(root["list"][1].asString(), "two");
  EXPECT_TRUE(root["list"][2].isArray());
  EXPECT_EQ(root["inner"]["deep"].asString(), "value");
}

// A failed lookup gives a None value that can itself be looked into, so callers may walk a whole
// path and test only the end of it.
TEST(Plist, MissingKeysAndIndicesGiveNoneAtAnyDepth) {
  const PlistValue root =
      parsePlist(wrap("<dict><key>list</key><array><true/></array></dict>"), "m.plist");
  EXPECT_TRUE(root["absent"].isNone());
  EXPECT_FALSE(root.contains("absent"));
  EXPECT_TRUE(root.contains("list"));
  // The list has one element, so index 1 is the first one past its end.
  EXPECT_TRUE(root["list"][1].isNone());
  EXPECT_TRUE(root["list"]["key of an array"].isNone());
  EXPECT_TRUE(root[0].isNone());  // a dictionary has no indices
  // Keys and indices can be mixed on a None value, and each step gives None again.
  EXPECT_TRUE(root["absent"]["deeper"][7]["still"].isNone());
  EXPECT_EQ(root["absent"].asInt(), 0);
  EXPECT_EQ(root["absent"].asString(), "");
}

// The integers count up in file order, so the entry at position i must hold i + 1 whether it is
// reached by position or by key.
TEST(Plist, DictionaryKeepsFileOrderAndLooksUpByKey) {
  const PlistValue root = parsePlist(wrap(R"(<dict>
      <key>zeta</key><integer>1</integer>
      <key>alpha</key><integer>2</integer>
      <key></key><integer>3</integer>
      <key>mid</key><integer>4</integer>
    </dict>)"),
                                     "order.plist");
  // "zeta" before "alpha" rules out sorting, and the empty key is kept as a key like the others.
  EXPECT_EQ(root.keys(), (std::vector<std::string>{"zeta", "alpha", "", "mid"}));
  ASSERT_EQ(root.items().size(), 4u);
  for (size_t i = 0; i < root.keys().size(); ++i) {
    EXPECT_EQ(root.items()[i].asInt(), static_cast<int>(i) + 1);
    EXPECT_EQ(root[root.keys()[i]].asInt(), static_cast<int>(i) + 1);
  }
}

// The second "a" overwrites the 1 with 3 but stays in front of "b". The document is still read,
// and the repeat is only logged, with the file name and the key.
TEST(Plist, DuplicateKeyKeepsFirstPlaceAndLaterValue) {
  LogCapture log;
  const PlistValue root =
      parsePlist(wrap("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                      "<key>a</key><integer>3</integer></dict>"),
                 "dup.plist");
  EXPECT_EQ(root.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(root["a"].asInt(), 3);
  EXPECT_TRUE(log.contains("dup.plist"));
  EXPECT_TRUE(log.contains("duplicate key 'a'"));
}

// An empty element keeps its own kind with size 0. It must not turn into None, since None is how a
// failed read shows itself.
TEST(Plist, EmptyContainersAreValuesNotErrors) {
  struct Case {
    const char* body;
    Kind kind;
  } cases[] = {{"<dict/>", Kind::Dictionary},
               {"<dict></dict>", Kind::Dictionary},
               {"<array/>", Kind::Array},
               {"<string/>", Kind::String},
               {"<data></data>", Kind::Data}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    LogCapture log;
    const PlistValue root = parsePlist(wrap(c.body), "empty.plist");
    EXPECT_EQ(root.kind(), c.kind);
    EXPECT_EQ(root.size(), 0u);
    // A log line here would mean that an empty container was taken for a fault.
    EXPECT_TRUE(log.lines().empty());
  }
}

// Each row breaks one rule of the format, and the result must be None for the whole document, not
// a partly filled tree. In <array><integer>1</integer>junk</array>, for instance, the valid 1 is
// thrown away along with the rest.
TEST(Plist, MalformedTextIsLoggedWithItsNameAndGivesNone) {
  struct Case {
    std::string xml;
    // Part of the message that tells this fault from the others; it need not be the whole line.
    std::string logged;
  } cases[] = {
      {"", "not XML"},
      {"   \n", "not XML"},
      {"just some words", "not XML"},
      {wrap("<dict><key>a</key><string>x</dict>"), "not XML"},
      {"<dict><key>a</key><true/></dict>", "not <plist>"},
      {wrap(""), "holds no value"},
      {wrap("<true/><false/>"), "more than one value"},
      {wrap("loose text"), "stray text"},
      {wrap("<dict><key>a</key></dict>"), "key 'a' has no value"},
      {wrap("<dict><key>a</key><key>b</key><true/></dict>"), "key 'a' has no value"},
      {wrap("<dict><string>no key</string></dict>"), "where a <key> belongs"},
      {wrap("<dict><key>a</key>text<true/></dict>"), "stray text"},
      {wrap("<array><integer>1</integer>junk</array>"), "stray text"},
      {wrap("<array><float>1</float></array>"), "unknown element <float>"},
      {wrap("<integer>12abc</integer>"), "bad integer '12abc'"},
      {wrap("<integer>1.5</integer>"), "bad integer"},
      {wrap("<integer></integer>"), "bad integer"},
      {wrap("<real>fast</real>"), "bad real 'fast'"},
      {wrap("<real/>"), "bad real"},
      {wrap("<data>SGVsbG8*</data>"), "bad base64"},
      {wrap("<data>S</data>"), "bad base64"},
      {wrap("<data>SG=VsbG8=</data>"), "bad base64"},
      {wrap("<string>a<b/>c</string>"), "<b> inside <string>"},
      {wrap("<key>k</key>"), "unknown element <key>"},
      {wrap(nested(kMaxPlistDepth + 1, "array")), "nested deeper than 256"},
      {wrap(nested(200000, "array")), "nested deeper than 256"},
  };
  for (const auto& c : cases) {
    // The row with 200000 nested arrays is about 3 MB of text, 15 characters per level, so the
    // trace is cut to its first 200 characters. That size is still below kMaxPlistBytes, so the
    // row reaches the depth check and is not stopped by the size check.
    SCOPED_TRACE(c.xml.substr(0, 200));
    LogCapture log;
    const PlistValue root = parsePlist(c.xml, "broken.plist");
    EXPECT_TRUE(root.isNone());
    // One line per document, even when the fault lies many levels down and each level has to give
    // up in turn. It is an ASSERT because the next checks read lines()[0].
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'broken.plist' is malformed"), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
  }
}

// The accepted side of the depth limit; the malformed cases hold the rejected side with one level
// more.
TEST(Plist, NestingUpToTheLimitIsRead) {
  PlistValue value = parsePlist(wrap(nested(kMaxPlistDepth, "array")), "deep.plist");
  int depth = 0;
  // Steps into the first element until it is no longer an array. The innermost array is empty, so
  // its [0] is None and ends the loop after that array was counted. The pointers refer into value,
  // which must stay alive and unchanged meanwhile.
  for (const PlistValue* v = &value; v->isArray(); v = &(*v)[0]) ++depth;
  EXPECT_EQ(depth, kMaxPlistDepth);
}

// Four base64 characters make three bytes, and a shorter last group makes fewer: the 7 characters
// of "SGVsbG8" give 3 + 2 = 5 bytes without the closing =. The "AP8=" row begins with a zero byte,
// so the data cannot be handled as a zero-terminated string.
TEST(Plist, DataIgnoresLineBreaksAndMissingPadding) {
  struct Case {
    const char* base64;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"SGVsbG8=", {'H', 'e', 'l', 'l', 'o'}},
      {"SGVs\n\tbG8=\n", {'H', 'e', 'l', 'l', 'o'}},
      {"SGVsbG8", {'H', 'e', 'l', 'l', 'o'}},
      {"SGk=", {'H', 'i'}},
      {"AP8=", {0x00, 0xff}},
      {"+/+/", {0xfb, 0xff, 0xbf}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base64);
    const PlistValue v = single(std::string("<data>") + c.base64 + "</data>");
    EXPECT_EQ(v.kind(), Kind::Data);
    EXPECT_EQ(v.asData(), c.bytes);
  }
}

// A value can be asked for as another type and gives the nearest sensible answer. Strings are read
// up to the first character that is not part of a number, so "12px" is 12 and "abc" is 0.
// Fractions are cut towards zero, so -12.7 becomes -12. Values too large for the type stop at its
// limit, so 3000000000 as an int is kMaxInt. Data, dictionaries and arrays convert to zero, false
// and empty text.
TEST(Plist, ConversionsAreLenient) {
  constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  constexpr int kMinInt = std::numeric_limits<int>::min();
  struct Case {
    std::string xml;
    std::int64_t int64;
    int asInt;
    double real;
    // Words count as well as numbers: "YES" and "true" are true although they read as the number
    // 0.
    bool boolean;
    // A string returns its text untouched, as in " -3 ", whereas numbers are written out afresh:
    // <integer> 0 </integer> gives "0" and 1e30 gives "1e+30".
    std::string text;
  } cases[] = {
      {"<string>12</string>", 12, 12, 12, true, "12"},
      {"<string> -3 </string>", -3, -3, -3, true, " -3 "},
      {"<string>+7</string>", 7, 7, 7, true, "+7"},
      {"<string>12.7</string>", 12, 12, 12.7, true, "12.7"},
      {"<string>-12.7</string>", -12, -12, -12.7, true, "-12.7"},
      {"<string>1e3</string>", 1000, 1000, 1000, true, "1e3"},
      {"<string>12px</string>", 12, 12, 12, true, "12px"},
      {"<string>0</string>", 0, 0, 0, false, "0"},
      {"<string>abc</string>", 0, 0, 0, false, "abc"},
      {"<string>YES</string>", 0, 0, 0, true, "YES"},
      {"<string>true</string>", 0, 0, 0, true, "true"},
      {"<string>false</string>", 0, 0, 0, false, "false"},
      {"<string></string>", 0, 0, 0, false, ""},
      {"<string>99999999999999999999</string>", kMax64, kMaxInt, 1e20, true,
       "99999999999999999999"},
      {"<integer>7</integer>", 7, 7, 7, true, "7"},
      {"<integer> 0 </integer>", 0, 0, 0, false, "0"},
      {"<integer>3000000000</integer>", 3000000000, kMaxInt, 3e9, true, "3000000000"},
      {"<integer>-3000000000</integer>", -3000000000, kMinInt, -3e9, true, "-3000000000"},
      {"<real>2.5</real>", 2, 2, 2.5, true, "2.5"},
      {"<real>-2.5</real>", -2, -2, -2.5, true, "-2.5"},
      {"<real>0.0</real>", 0, 0, 0, false, "0"},
      {"<real>1e30</real>", kMax64, kMaxInt, 1e30, true, "1e+30"},
      {"<real>1e-999</real>", 0, 0, 0, false, "0"},
      {"<true/>", 1, 1, 1, true, "true"},
      {"<false/>", 0, 0, 0, false, "false"},
      {"<data>SGk=</data>", 0, 0, 0, false, ""},
      {"<dict><key>a</key><integer>5</integer></dict>", 0, 0, 0, false, ""},
      {"<array><integer>5</integer></array>", 0, 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const PlistValue v = single(c.xml);
    // None also converts to 0, false and "", so without this check a row of zeros would pass even
    // if its document had been rejected.
    ASSERT_FALSE(v.isNone());
    EXPECT_EQ(v.asInt64(), c.int64);
    EXPECT_EQ(v.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(v.asDouble(), c.real);
    // The largest expected number, 1e30, is within float range, so the cast in the expectation is
    // well defined.
    EXPECT_FLOAT_EQ(v.asFloat(), static_cast<float>(c.real));
    EXPECT_EQ(v.asBool(), c.boolean);
    EXPECT_EQ(v.asString(), c.text);
  }
}

// What lets a reader tell a wrong-typed field from a real 0.
TEST(Plist, HoldsNumberTellsANumberFromAValueThatOnlyReadsAsZero) {
  struct Case {
    const char* xml;
    // True when a number can be read from the front of the value: "12px" counts, "abc" does not,
    // and a boolean does even when it is false.
    bool holdsNumber;
    const char* kindName;
  } cases[] = {
      {"<integer>0</integer>", true, "an integer"},
      {"<real>-2.5</real>", true, "a real"},
      {"<false/>", true, "a boolean"},
      {"<string> -3 </string>", true, "a string"},
      {"<string>12px</string>", true, "a string"},
      {"<string>.5</string>", true, "a string"},
      {"<string>abc</string>", false, "a string"},
      {"<string></string>", false, "a string"},
      {"<data>SGk=</data>", false, "data"},
      {"<dict></dict>", false, "a dictionary"},
      {"<array></array>", false, "an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    const PlistValue v = single(c.xml);
    EXPECT_EQ(v.holdsNumber(), c.holdsNumber);
    EXPECT_STREQ(v.kindName(), c.kindName);
  }
  // A default-constructed value is the None case, which single() cannot deliver through the table
  // because of the kinds of its rows.
  EXPECT_FALSE(PlistValue().holdsNumber());
  EXPECT_STREQ(PlistValue().kindName(), "nothing");
}

// A 239 MB file once took 1.36 GB to read.
TEST(Plist, TextLargerThanTheCapIsLoggedAndReadsAsNone) {
  const std::string head = "<plist version=\"1.0\"><string>";
  const std::string tail = "</string></plist>";
  // The filler makes up the cap plus one after head and tail are taken off, so the text is too
  // long by a single byte. The document is well formed, which leaves its size as the only ground
  // for refusal.
  std::string text = head + std::string(kMaxPlistBytes - head.size() - tail.size() + 1, 'a') + tail;
  ASSERT_EQ(text.size(), kMaxPlistBytes + 1);

  LogCapture log;
  EXPECT_TRUE(parsePlist(text, "huge.plist").isNone());
  EXPECT_EQ(log.count("property list 'huge.plist' has 33554433 bytes, more than 33554432; it reads as empty"), 1);

  FileSystem files;
  // The text is moved away here, so the direct parse above has to come first.
  files.addMemoryFile("huge.plist", std::move(text));
  // The direct parse logged the line once and these two reads add only one more, which gives the 2
  // below.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(readPlist(files, "huge.plist").isNone());
  EXPECT_EQ(log.count("'huge.plist' has 33554433 bytes"), 2);  // once per file system
}

// A number too large for its type is clamped and still counts as read; it does not make the
// document malformed.
TEST(Plist, OutOfRangeNumbersSaturateSafely) {
  {
    LogCapture log;
    // Twenty digits exceed the largest 64-bit integer, which has nineteen. The clamped value must
    // then clamp again on its way to int.
    const PlistValue v = single("<integer>99999999999999999999</integer>");
    EXPECT_EQ(v.asInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(v.asInt(), std::numeric_limits<int>::max());
    EXPECT_TRUE(log.contains("out of range"));
    EXPECT_TRUE(log.contains("single.plist"));
  }
  {
    LogCapture log;
    EXPECT_EQ(single("<integer>-99999999999999999999</integer>").asInt64(),
              std::numeric_limits<std::int64_t>::min());
  }

  // As a double the value may be infinite, but an integer has no infinity, so asInt64() stops at
  // its maximum.
  const PlistValue huge = single("<real>1e999</real>");
  EXPECT_EQ(huge.asDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(huge.asInt64(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(single("<real>-1e999</real>").asDouble(), -std::numeric_limits<double>::infinity());
  // The exponent is itself the largest 64-bit integer, so adding to it while parsing could
  // overflow. It must still come out as infinity.
  EXPECT_EQ(single("<real>1e9223372036854775807</real>").asDouble(),
            std::numeric_limits<double>::infinity());
  // Here the exponent does not even fit 64 bits. With a negative sign the result runs down to
  // zero, not up to infinity.
  EXPECT_EQ(single("<real>0.5e-99999999999999999999</real>").asDouble(), 0.0);
  // Finite but beyond float: must not reach a float cast (undefined behaviour).
  EXPECT_EQ(single("<real>1e300</real>").asFloat(), std::numeric_limits<float>::max());
  EXPECT_EQ(single("<real>-1e300</real>").asFloat(), -std::numeric_limits<float>::max());
  // Every comparison with NaN is false, so a range check alone would let it through to the integer
  // cast, which is undefined. It needs its own path to 0.
  const PlistValue nan = single("<real>nan</real>");
  EXPECT_TRUE(std::isnan(nan.asDouble()));
  EXPECT_EQ(nan.asInt(), 0);
  EXPECT_EQ(single("<string>1e999</string>").asInt(), std::numeric_limits<int>::max());
}

// Unlike the lenient conversions, a point string is taken whole or not at all: one pair of braces,
// two finite numbers and one comma, with whitespace allowed between the parts.
TEST(Plist, PointStrings) {
  struct Good {
    const char* text;
    Point point;
  } good[] = {
      {"{1,2}", {1, 2}},          {"{ 12.5, -3 }", {12.5f, -3}},      {"  {0,0}\n", {0, 0}},
      {"{-1.5e2,+4}", {-150, 4}}, {"{\t.5 ,\t-.25}", {0.5f, -0.25f}},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    const auto p = pointFromString(c.text);
    ASSERT_TRUE(p.has_value());
    // The expected coordinates, such as 12.5 and -0.25, are exact in binary, so no tolerance is
    // needed.
    EXPECT_EQ(*p, c.point);
  }
  // Several of these would get past a plain strtof: it accepts "nan", "inf" and hexadecimal
  // "0x10". "1e50" is a proper number but lies beyond float, whose largest value is about 3.4e38.
  for (const char* bad :
       {"",       "{}",      "{,}",     "{1}",     "{1,}",     "{,2}",    "{1,2",
        "1,2}",   "1,2",     "(1,2)",   "{1,2,3}", "{a,b}",    "{1 2}",   "{1 ,2 3}",
        "{1,2}x", "{{1,2}}", "{nan,1}", "{1,inf}", "{1e50,0}", "{0x10,1}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(pointFromString(bad).has_value());
  }
}

TEST(Plist, PointStringsInsideAFile) {
  const PlistValue root = parsePlist(wrap(R"(<dict>
      <key>anchorpoint</key><string>{0.5, 0.25}</string>
      <key>polygons</key><array><array><string>{-10,4}</string><string>{ 3 , 8 }</string></array></array>
    </dict>)"),
                                     "shapes.plist");
  // An empty optional is unequal to a Point, so a failed parse is caught here without a
  // has_value() check.
  EXPECT_EQ(pointFromString(root["anchorpoint"].asString()), Point(0.5f, 0.25f));
  // Index 0 picks the first polygon and index 1 its second corner, "{ 3 , 8 }".
  EXPECT_EQ(pointFromString(root["polygons"][0][1].asString()), Point(3, 8));
}

// A file that cannot be read may be asked for again and again, so its fault is logged on the first
// read only, while each read still gives None.
TEST(Plist, ReadThroughFileSystemReportsMissingAndMalformedOnce) {
  FileSystem files;
  files.addMemoryFile("MultiLanguage.plist",
                      wrap("<dict><key>circle</key><array><string>圆形</string></array></dict>"));
  files.addMemoryFile("broken.plist", "<plist><dict>");
  LogCapture log;

  const PlistValue good = readPlist(files, "MultiLanguage.plist");
  EXPECT_EQ(good["circle"][0].asString(), "圆形");
  EXPECT_TRUE(log.lines().empty());

  // Three rounds over two bad files make six failed reads, yet only two lines may result, one for
  // each file.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(readPlist(files, "nothing here.plist").isNone());
    EXPECT_TRUE(readPlist(files, "broken.plist").isNone());
  }
  EXPECT_EQ(log.count("'nothing here.plist'"), 1);
  EXPECT_EQ(log.count("not found"), 1);
  EXPECT_EQ(log.count("'broken.plist' is malformed"), 1);
  // The total shows that the good file and the repeated reads added no line of their own.
  EXPECT_EQ(log.lines().size(), 2u);
}

// The overload without a FileSystem argument reads from the director's. That object is shared with
// other tests, so the probe file is taken out again.
TEST(Plist, ReadThroughTheDirectorsFileSystem) {
  FileSystem& files = Director::instance().fileSystem();
  files.addMemoryFile("director_probe.plist",
                      wrap("<dict><key>format</key><string>1</string></dict>"));
  EXPECT_EQ(readPlist("director_probe.plist")["format"].asInt(), 1);
  files.removeMemoryFile("director_probe.plist");
  LogCapture quiet;
  // None after the removal shows that the earlier content is not kept and served again.
  EXPECT_TRUE(readPlist("director_probe.plist").isNone());
}

}  // namespace
}  // namespace engine
