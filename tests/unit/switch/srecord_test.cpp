/*
 * Checks the S-record parser, the file reader and the file-name checks run before a firmware load.
 * ParseSRecords turns text into SRecord entries for S1 and S2 data records, numbering lines from
 * 1, and reports one refusal naming the line or the file. ReadSRecordFile reads the text from disk
 * first. SRecordBlockBytes and SRecordBlockPosition turn each record into the load block and
 * position sent to the switch. The FirmwareChecks test covers how a file's base name yields its
 * port word, and whether that word and its version fit a model code and revision.
 */
#include "switch/srecord.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "switch/firmware_checks.h"
#include "tests/common/test_util.h"

namespace fw {
namespace {

using fw::test::SRecordLine;

// An S9 end record with a 16-bit address, used to close the test texts.
const std::string kEnd = "S9030000FC\n";

TEST(SRecord, ReadsS1AndS2DataAndSkipsHeaderAndEndRecords) {
  const std::string text = "S00600004844521B\r\n" + SRecordLine(1, 0x1234, {1, 2, 3}) + "\r\n" +
                           SRecordLine(2, 0xABCDEF, {0xFF}) + "\n" + SRecordLine(5, 2, {}) + "\n" +
                           SRecordLine(9, 0, {}) + "\n\n";
  std::vector<SRecord> recs;
  std::string error;
  ASSERT_TRUE(ParseSRecords(text, "ring.s19", &recs, &error)) << error;
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].address, 0x1234u);
  EXPECT_EQ(recs[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(recs[0].line, 2);
  EXPECT_EQ(recs[1].type, 2);
  EXPECT_EQ(recs[1].address, 0xABCDEFu);
  // The block is a 0, the three address bytes, the data length 1, then the data.
  EXPECT_EQ(SRecordBlockBytes(recs[1]), (std::vector<std::uint8_t>{0, 0xAB, 0xCD, 0xEF, 1, 0xFF}));
}

TEST(SRecord, AcceptsLowerCaseAndTrailingBlanks) {
  std::string line = SRecordLine(1, 0x10, {0xAB});
  for (auto& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<SRecord> recs;
  std::string error;
  // Leading spaces, trailing blanks and a tab before CRLF are allowed, and hex digits may be lower
  // case.
  ASSERT_TRUE(ParseSRecords("  " + line + " \t\r\n" + kEnd, "ring.s19", &recs, &error)) << error;
  EXPECT_EQ(recs[0].data[0], 0xAB);
}

TEST(SRecord, RefusesBadLinesNamingTheLine) {
  const std::string good = SRecordLine(1, 0, {1}) + "\n";
  const std::string invalid = "is not a valid S-record.",
                    count = "has a byte count that does not match its length.",
                    wide = "uses 32-bit addresses (S3 or S7), which the switch cannot load.";
  const std::pair<std::string, std::string> cases[] = {
      {"hello", invalid},
      {"S1", invalid},
      {"S104000G00", invalid},
      {"S10400000", invalid},  // odd digits
      {"S105000001FA", count},
      {"S1020000", count},
      {"S1040000010A", "has a wrong checksum."},
      {SRecordLine(3, 0, {1}), wide},
      {SRecordLine(7, 0, {}), wide},
      {"S4030000FC", "has an unknown record type."},
  };
  for (const auto& [bad, expect] : cases) {
    std::vector<SRecord> recs;
    std::string error;
    EXPECT_FALSE(ParseSRecords(good + bad + "\n" + good + kEnd, "ring.s19", &recs, &error)) << bad;
    EXPECT_EQ(error, "Line 2 of the firmware file " + expect) << bad;
  }
}

TEST(SRecord, LimitsDataToWhatOneLoadBlockCarries) {
  std::vector<SRecord> recs;
  std::string error;
  EXPECT_TRUE(ParseSRecords(SRecordLine(2, 0, std::vector<std::uint8_t>(62, 7)) + "\n" + kEnd,
                            "ring.s19", &recs, &error))
      << error;
  // 62 data bytes plus the 5 leading block bytes give 67.
  EXPECT_EQ(SRecordBlockBytes(recs[0]).size(), 67u);
  // 63 bytes would run past the frame the switch accepts; the longest record
  // the syntax allows (255 bytes) is refused the same way.
  for (std::size_t n : {63, 252}) {
    EXPECT_FALSE(
        ParseSRecords(SRecordLine(1, 0, std::vector<std::uint8_t>(n, 7)), "", &recs, &error));
    // With an empty file name, the error still names the line.
    EXPECT_EQ(error, "Line 1 of the firmware file holds more than 62 data bytes.");
    error.clear();
  }
}

TEST(SRecord, RefusalsAddToTheCallersTextOrGoNowhere) {
  std::vector<SRecord> recs;
  // With a null error pointer, a refusal still returns false, with no text written.
  EXPECT_FALSE(ParseSRecords("S1", "", &recs, nullptr));
  EXPECT_FALSE(ReadSRecordFile("/nonexistent/ring.s19", &recs, nullptr));
  std::string error = "Loading ring.s19";
  EXPECT_FALSE(ParseSRecords("", "", &recs, &error));
  // Existing text is kept, and the refusal follows it after a newline.
  EXPECT_EQ(error, "Loading ring.s19\nThe firmware file holds no data records.");
}

TEST(SRecord, FileWithoutDataRecordsIsRefused) {
  std::vector<SRecord> recs;
  std::string error;
  EXPECT_FALSE(ParseSRecords("S00600004844521B\nS9030000FC\n", "", &recs, &error));
  EXPECT_EQ(error, "The firmware file holds no data records.");
}

TEST(SRecord, FileCutShortOrMiscountedIsRefusedNamingTheFile) {
  const std::string data = SRecordLine(1, 0, {1}) + "\n" + SRecordLine(1, 1, {2}) + "\n";
  const std::string file = "The firmware file /fw/ring.s19 ",
                    early = file + "ends too early: its end record is missing.";
  const std::pair<std::string, std::string> cases[] = {
      {data, early},
      {data + SRecordLine(5, 2, {}) + "\n", early},
      {data + SRecordLine(5, 3, {}) + "\n" + kEnd,
       file + "counts 3 data records, but it holds 2: lines are missing or added."},
      {data + SRecordLine(6, 2, {}) + "\n" + SRecordLine(8, 0, {}) + "\n\n", ""},  // accepted
      {data + kEnd + SRecordLine(1, 2, {3}),
       "Line 4 of the firmware file comes after its end record."},
  };
  for (const auto& [text, expect] : cases) {
    std::vector<SRecord> recs;
    std::string error;
    EXPECT_EQ(ParseSRecords(text, "/fw/ring.s19", &recs, &error), expect.empty()) << text;
    EXPECT_EQ(error, expect) << text;
  }
}

TEST(SRecord, BlockPositions) {
  // Index 0 is position 1, the last index is 2 and any other is 0; with a single record, the
  // first-block position wins.
  EXPECT_EQ(SRecordBlockPosition(0, 1), 1);  // a single record is the first block
  EXPECT_EQ(SRecordBlockPosition(0, 3), 1);
  EXPECT_EQ(SRecordBlockPosition(1, 3), 0);
  EXPECT_EQ(SRecordBlockPosition(2, 3), 2);
}

TEST(SRecord, ReadsFileAndReportsMissingOne) {
  const auto path = std::filesystem::temp_directory_path() / "ops_srecord_test.s19";
  {
    std::ofstream f(path, std::ios::binary);
    f << SRecordLine(1, 0x100, {9, 8}) << "\r\n" << SRecordLine(9, 0, {}) << "\r\n";
  }
  std::vector<SRecord> recs;
  std::string error;
  EXPECT_TRUE(ReadSRecordFile(path.string(), &recs, &error)) << error;
  EXPECT_EQ(recs.size(), 1u);
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadSRecordFile(path.string(), &recs, &error));
  // rfind from position 0 checks that the error begins with this prefix.
  EXPECT_EQ(error.rfind("Unable to read the firmware file: ", 0), 0u) << error;
  // A FIFO is refused at once, named, as what it is.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  error.clear();
  EXPECT_FALSE(ReadSRecordFile(path.string(), &recs, &error));
  std::filesystem::remove(path);
  EXPECT_EQ(error, "Unable to read the firmware file: " + path.string() +
                       " is a named pipe, not a regular file.");
}

TEST(FirmwareChecks, FileNameWordsModelsAndRevisions) {
  // Folders never decide: only the file's own name counts.
  EXPECT_EQ(FirmwareFileBaseName("/fw/9_port_images/ring_gig.s19"), "ring_gig.s19");
  EXPECT_EQ(FirmwareFileBaseName("C:\\5_port\\ring.s19"), "ring.s19");
  EXPECT_EQ(FirmwarePortWord(FirmwareFileBaseName("/x/9_port/ring.s19")), "");
  EXPECT_EQ(FirmwarePortWord("ring_9_port_v02.s19"), "9_port");
  // A name holding both gig and 5_port gives 5_port as its port word.
  EXPECT_EQ(FirmwarePortWord("gig_5_port.s19"), "5_port");  // tested in order
  EXPECT_EQ(SwitchModelCode("QV-9KX-xx"), "9KX");
  EXPECT_EQ(SwitchModelCode("Managed"), "");
  EXPECT_TRUE(FirmwareFitsModel("gig", "9KX"));
  EXPECT_FALSE(FirmwareFitsModel("gig", "9KP"));
  EXPECT_TRUE(FirmwareFitsModel("9_port", "9KP"));
  EXPECT_FALSE(FirmwareFitsModel("5_port", "6KP"));
  // Revision "0201" fits a v02 file but not a v01; "0103" does not fit v02; an empty revision fits
  // a name that has no version.
  EXPECT_TRUE(FirmwareFitsRevision("0201", "ring_9_port_v02.s19"));
  EXPECT_FALSE(FirmwareFitsRevision("0201", "ring_9_port_v01.s19"));
  EXPECT_FALSE(FirmwareFitsRevision("0103", "ring_9_port_v02.s19"));
  EXPECT_TRUE(FirmwareFitsRevision("", "ring_gig.s19"));
}

}  // namespace
}  // namespace fw
