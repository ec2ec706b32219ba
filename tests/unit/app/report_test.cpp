// The switch report in its three layouts, byte for byte, and what happens
// when it cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "doc_fixture.h"
#include "monitor/startup.h"
#include "tests/common/languages.h"
#include "tools/reportwriter.h"

namespace fwtest {
namespace {

// Reads a reference file from the folder named by FW_TEST_DATA, so each layout is compared with a
// whole stored file.
std::string Expected(const std::string& name) {
  return ReadFile(std::string(FW_TEST_DATA) + "/" + name);
}

class Report : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // The document's file name, Plant.zcf, is printed in the heading of the text layout.
    doc->SetPathName(dir.file("Plant.zcf"));
  }
  void Fill() {
    doc->AddNewConfig("Plant");
    doc->AddNewConfig("Yard");
    const int north = AddSwitch("North", "01:02:03", "QV-5KP-1");
    doc->SetSwitchConfigName(north, "Plant");
    CSwitchEntry modbus;
    modbus.CopyFrom(Switch(north));
    modbus.SetIP("10.0.0.1");
    modbus.SetModbusEnable(1);
    modbus.SetModbusAddress(17);
    doc->SetSwitchModbus(north, modbus);
    AddSwitch("Say \"Hi\"", "AB:CD:EF", "QV-9KP-1");
    const int gone = AddSwitch("Gone", "11:11:11");
    // Queued before the delete so that a question DeleteSwitch puts is answered yes and does not
    // block the test.
    messages->QueueAnswer(IDYES);
    doc->DeleteSwitch(gone);
    const int muehle = AddSwitch("Mühle", "00:00:0A", "MW-6KP-1");
    doc->SetSwitchConfigName(muehle, "Yard");
    CSwitchEntry ip;
    ip.CopyFrom(Switch(muehle));
    ip.SetIP("192.168.100.200");
    doc->SetSwitchModbus(muehle, ip);
  }
};

TEST_F(Report, ThreeLayoutsByteForByte) {
  Fill();
  const CReportWriter writer(*doc);
  // A fixed date string keeps the output equal to the stored files; a date from Today() would
  // change from day to day.
  EXPECT_EQ(writer.Build(CReportWriter::kCsv, "01/02/2024"), Expected("report.csv"));
  EXPECT_EQ(writer.Build(CReportWriter::kTabDelimited, "01/02/2024"), Expected("report_tab.txt"));
  EXPECT_EQ(writer.Build(CReportWriter::kText, "01/02/2024"), Expected("report_text.txt"));
  const std::string path = dir.file("out.csv");
  std::string error;
  // Write must put on disk exactly the bytes Build returns for the same layout and date.
  ASSERT_TRUE(writer.Write(path, CReportWriter::kCsv, "01/02/2024", &error)) << error;
  EXPECT_EQ(ReadFile(path), Expected("report.csv"));
}

TEST_F(Report, AProjectWithoutSwitchesHasItsHeadingsOnly) {
  const CReportWriter writer(*doc);
  EXPECT_EQ(writer.Build(CReportWriter::kCsv, "d"),
            "Switch Name,Type,MAC Address,Configuration,IP Address,Modbus Address\n");
  EXPECT_EQ(writer.Build(CReportWriter::kText, "d"),
            "Ring Switch Configurations      Plant.zcf     d\n\n"
            "Switch Name Type MAC Address Configuration IP Address Modbus Address\n");
  EXPECT_EQ(CReportWriter::Extension(CReportWriter::kCsv), ".csv");
  EXPECT_EQ(CReportWriter::Extension(CReportWriter::kTabDelimited), ".txt");
  // Today() gives ten characters, the length of a date such as "01/02/2024".
  EXPECT_EQ(CReportWriter::Today().size(), 10u);
}

TEST_F(Report, WriteFailuresAreReportedAndLeaveNoHalfReport) {
  Fill();
  const CReportWriter writer(*doc);
  std::string error;
  const std::string missing = dir.file("no/such/folder.csv");
  EXPECT_FALSE(writer.Write(missing, CReportWriter::kCsv, "d", &error));
  // rfind with start 0 returning 0 means the error text begins with this prefix, whatever follows
  // it.
  EXPECT_EQ(error.rfind("The report could not be written to " + missing, 0), 0u) << error;
  // A device is no report: it is refused and left as it is.
  error.clear();
  EXPECT_FALSE(writer.Write("/dev/full", CReportWriter::kText, "d", &error));
  EXPECT_NE(error.find("/dev/full is a device"), std::string::npos) << error;
  // After the refusal, /dev/full must still be a character device rather than a regular file put
  // in its place.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A file that nobody may write stays as it is, for its owner and for root,
// whichever writer saves it, and the writer says why.
TEST_F(Report, NoWriterReplacesAFileNobodyMayWrite) {
  ScopedResources texts;
  const std::string path = dir.file("locked.ini");
  fw::CProfile settings;  // last in the table: its error is kept
  std::string error;
  const std::string denied = std::strerror(EACCES);
  // Each writer is paired with the text its error must contain: saving the document reports
  // "read-only", and the others report the system text for EACCES.
  const std::pair<std::function<bool()>, std::string> writers[] = {
      {[&] { return CReportWriter(*doc).Write(path, CReportWriter::kCsv, "d", &error); }, denied},
      {[&] { return !fw::SelectMonitorLanguage(path, fw::ProgramFolder(), nullptr, &error); },
       denied},
      {[&] { return doc->OnSaveDocument(path); }, "read-only"},
      {[&] { return settings.OpenFile(path) && settings.WriteProfileInt("a", "b", 1); }, denied}};
  for (const auto& [write, reason] : writers) {
    WriteFile(path, "[fenwardle]\n");
    // Every round makes a new file and sets mode 0444, so each writer faces the same locked file.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    error.clear();
    messages->clear();
    EXPECT_FALSE(write()) << reason;
    EXPECT_EQ(ReadFile(path), "[fenwardle]\n");
    // A reason may come back in error, in the profile's last_error or as the first message text,
    // so all three are joined and searched together.
    const std::string told = error + settings.last_error() + (Texts().empty() ? "" : Texts()[0]);
    EXPECT_NE(told.find(reason), std::string::npos) << told;
    // Removing the file lets the next round's WriteFile create it afresh instead of meeting the
    // read-only copy.
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
}

}  // namespace
}  // namespace fwtest
