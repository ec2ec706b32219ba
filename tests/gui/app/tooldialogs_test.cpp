// Copy configuration between the open project and files, and output to file,
// as real dialogs on the project document.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "gui_helpers.h"
#include "platform/gui/controls.h"
#include "platform/gui/help.h"
#include "platform/gui/services.h"
#include "tests/unit/app/doc_fixture.h"
#include "tools/copycfgdlg.h"
#include "tools/outputfiledlg.h"

namespace fwtest {
namespace {

namespace fs = std::filesystem;

// Runs a dialog; `act` runs once it is up and ends it.
int RunDialog(CDialog& dlg, const std::function<void()>& act) {
  // A zero-length single-shot timer fires only once DoModal's event loop is running, so `act`
  // finds the dialog shown and its controls made. The timer lives in this frame, which lasts until
  // DoModal returns.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    act();
    // If `act` left the dialog open, it is ended with a value that is neither IDOK nor IDCANCEL.
    // DoModal then cannot block the test, and a caller can tell this forced end from a real one.
    if (!dlg.ended()) dlg.EndDialog(-5);
  });
  timer.start(0);
  // DoModal returns the value given to EndDialog, for example IDCANCEL after Escape or a press of
  // IDCANCEL.
  return static_cast<int>(dlg.DoModal());
}

// Sends the WM_COMMAND a button click would send: the control id in the low word and BN_CLICKED in
// the high word. The dialog's handler runs before this returns, whether or not the button has
// focus.
void Press(CDialog& dlg, int id) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Loads a project file from disk into a fresh store and returns its configuration names in store
// order. A failed load is recorded by the EXPECT, but the names the store holds are still
// returned.
std::vector<std::string> ConfigNames(const std::string& path) {
  CSwitchConfigStore store(0);
  CSwitchList switches;
  EXPECT_EQ(fw::LoadProjectFile(path, store, switches), fw::kProjectOk);
  std::vector<std::string> names;
  store.AppendNames(names);
  return names;
}

// SetUp saves Plant, plant2 and Yard to project.zcf, then adds Unsaved to the document only, so
// tests can tell memory from disk. other.zcf holds only Hall. The byte snapshots taken afterwards
// let tests prove that a file was left untouched.
class ToolDialogs : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // File prompts are answered from the scripted service, which hands out queued answers in order
    // and records each request. TearDown clears it again.
    fw::SetFileDialogService(&dialogs);
    project = dir.file("project.zcf");
    doc->AddNewConfig("Plant");
    doc->AddNewConfig("plant2");
    doc->AddNewConfig("Yard");
    // The document is saved before its path is set, so its path names a file that already holds
    // the three saved configurations.
    ASSERT_TRUE(doc->DoSave(project));
    doc->SetPathName(project);
    // A change that only the open document has.
    doc->AddNewConfig("Unsaved");
    other = dir.file("other.zcf");
    CSwitchConfigStore store(0);
    CSwitchList switches;
    CSwitchConfig hall;
    hall.SetName("Hall");
    // Add returns a negative index when it fails.
    ASSERT_GE(store.Add(hall), 0);
    ASSERT_EQ(fw::SaveProjectFile(other, store, switches), 0);
    otherBefore = ReadFile(other);
    projectBefore = ReadFile(project);
    Clean();
  }
  void TearDown() override {
    fw::SetFileDialogService(nullptr);
    Drain();
    DocTest::TearDown();
  }
  // Assumes control 1033 is a combo box.
  CComboBox& Configs(CDialog& dlg) { return *dynamic_cast<CComboBox*>(dlg.GetDlgItem(1033)); }
  std::vector<std::string> Listed(CDialog& dlg) {
    std::vector<std::string> out;
    for (int i = 0; i < Configs(dlg).GetCount(); ++i) out.push_back(Configs(dlg).GetLBText(i));
    return out;
  }
  // SetCurSel on its own does not send CBN_SELCHANGE, so the notification is sent by hand. It is
  // what makes the dialog refresh the suggested name in control 1002.
  void Select(CDialog& dlg, const std::string& title) {
    CComboBox& c = Configs(dlg);
    c.SetCurSel(c.FindStringExact(-1, title));
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1033, CBN_SELCHANGE), 0);
  }

  // Each test queues answers before pressing a button that prompts. Afterwards it reads requests()
  // to check what was asked.
  fw::CScriptedFileDialogService dialogs;
  std::string project, other, otherBefore, projectBefore;
};

TEST_F(ToolDialogs, CopyWithinTheOpenProjectChangesTheDocumentNotTheFile) {
  // The dialog opens with the document's selected configuration chosen in its list.
  doc->SetSelectedConfigIndex(2);  // Yard
  CCopyCfgDlg dlg(nullptr, doc.get());
  const int ended = RunDialog(dlg, [&] {
    EXPECT_EQ(dlg.GetWindowText(), "Copy Configuration");
    EXPECT_EQ(dlg.GetDlgItemText(1040), "Copy Now");
    // Unsaved was added last yet is listed before Yard, so the list is sorted by name, not kept in
    // store order.
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"Plant", "plant2", "Unsaved", "Yard"}));
    EXPECT_EQ(Configs(dlg).GetLBText(Configs(dlg).GetCurSel()), "Yard");
    // The suggestion is the selected name with a digit appended: Yard becomes Yard2.
    EXPECT_EQ(dlg.GetDlgItemText(1002), "Yard2");
    // Plant, with plant2 there already, becomes Plant3.
    Select(dlg, "Plant");
    EXPECT_EQ(dlg.GetDlgItemText(1002), "Plant3");
    // Enter in the name copies, and the dialog stays for the next copy.
    Activate(dlg.widget());
    dlg.GetDlgItem(1002)->widget()->setFocus();
    QTest::keyClick(dlg.widget()->windowHandle(), Qt::Key_Return);
    // Drain runs the events the key queued, so the copy and its message box are done before
    // ended() is read.
    Drain();
    EXPECT_FALSE(dlg.ended());
    QTest::keyClick(dlg.widget()->windowHandle(), Qt::Key_Escape);
  });
  EXPECT_EQ(ended, IDCANCEL);
  // The copy went into the open document: Plant3 exists and the document is modified, yet
  // project.zcf on disk is byte for byte as before.
  EXPECT_GE(doc->GetStore().FindIndexByName("Plant3"), 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadFile(project), projectBefore);
  // Exactly one message was shown, the success report from the copy started by Enter.
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->messages()[0].text, "Copy completed, no errors found.");
  EXPECT_EQ(messages->messages()[0].caption, "Copy Completed");
}

TEST_F(ToolDialogs, CopyFromTheProjectIntoAFileAndBack) {
  CCopyCfgDlg dlg(nullptr, doc.get());
  RunDialog(dlg, [&] {
    // The answer is queued before the press, so the destination prompt picks other.zcf.
    dialogs.QueueAnswer(other);
    Press(dlg, 1038);  // destination
    Select(dlg, "Unsaved");
    // Unsaved2 is suggested although other.zcf has no Unsaved. The suggestion appends a digit even
    // when the name is free, as SuggestName with an empty set shows below.
    EXPECT_EQ(dlg.GetDlgItemText(1002), "Unsaved2");
    Press(dlg, 1040);
    // The other way: the file is the source now, the project the destination.
    dialogs.QueueAnswer(other);
    Press(dlg, 1035);
    // Unsaved2 now follows Hall in other.zcf, which proves the first copy was written to the file.
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"Hall", "Unsaved2"}));
    dialogs.QueueAnswer(project);
    // With the project path as destination the open document receives the copy, so Hall2 appears
    // in memory while project.zcf stays unchanged.
    Press(dlg, 1038);
    Select(dlg, "Hall");
    Press(dlg, 1040);
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(ConfigNames(other), (std::vector<std::string>{"Hall", "Unsaved2"}));
  EXPECT_GE(doc->GetStore().FindIndexByName("Hall2"), 0);
  EXPECT_EQ(ReadFile(project), projectBefore);
  // The last source and destination are kept in the profile under Settings, so the next dialog
  // starts with them.
  EXPECT_EQ(profile.GetProfileString("Settings", "copy cfg last src"), other);
  EXPECT_EQ(profile.GetProfileString("Settings", "copy cfg last dest"), project);
  // Three prompts were made, in order: destination (a save prompt), source (an open prompt with
  // the zcf filter), then destination again.
  ASSERT_EQ(dialogs.requests().size(), 3u);
  EXPECT_FALSE(dialogs.requests()[0].open);
  EXPECT_TRUE(dialogs.requests()[1].open);
  EXPECT_EQ(dialogs.requests()[1].defaultExt, "zcf");
  EXPECT_EQ(dialogs.requests()[1].fileName, "*.zcf");
}

TEST_F(ToolDialogs, CopyFromFileToFile) {
  const std::string third = dir.file("third.zcf");
  // Seeding the profile makes the dialog start with other.zcf as source and third.zcf, which does
  // not exist yet, as destination. Its list therefore shows only Hall.
  profile.WriteProfileString("Settings", "copy cfg last src", other);
  profile.WriteProfileString("Settings", "copy cfg last dest", third);
  CCopyCfgDlg dlg(nullptr, doc.get());
  RunDialog(dlg, [&] {
    EXPECT_EQ(Listed(dlg), std::vector<std::string>{"Hall"});
    EXPECT_EQ(dlg.GetDlgItemText(1002), "Hall2");
    dlg.SetDlgItemText(1002, "Hall");  // a new file may take the same name
    Press(dlg, 1040);
    Press(dlg, IDCANCEL);
  });
  // third.zcf is created with just Hall, other.zcf is untouched, and the document stays unmodified
  // because neither end is the open project.
  EXPECT_EQ(ConfigNames(third), std::vector<std::string>{"Hall"});
  EXPECT_EQ(ReadFile(other), otherBefore);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(ToolDialogs, TheNewNameIsNormalisedBeforeItIsChecked) {
  CCopyCfgDlg dlg(nullptr, doc.get());
  RunDialog(dlg, [&] {
    Select(dlg, "Plant");
    // Only spaces and commas: after normalising, the name is empty. This gives just the request
    // for a name, with no invalid-character notice.
    dlg.SetDlgItemText(1002, " , ,");
    Press(dlg, 1040);
    // YARD clashes with Yard, so the check ignores letter case.
    dlg.SetDlgItemText(1002, "YARD");
    Press(dlg, 1040);
    // Only cutting makes it equal to a name in use.
    doc->AddNewConfig(std::string(32, 'q'));
    dlg.SetDlgItemText(1002, std::string(32, 'Q') + "more");
    Press(dlg, 1040);
    // The notice names only the comma, the tab is dropped without comment, and the copy still goes
    // ahead as Newone. That is why this one press yields the last two messages.
    dlg.SetDlgItemText(1002, "New,\tone");
    Press(dlg, 1040);
    Press(dlg, IDCANCEL);
  });
  std::vector<std::string> texts = Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Please enter a new name for the configuration.",
                       "The new configuration name is already in use - please select another name.",
                       "The new configuration name is already in use - please select another name.",
                       "Invalid character(s) found: ,", "Copy completed, no errors found."}));
  EXPECT_GE(doc->GetStore().FindIndexByName("Newone"), 0);
}

TEST_F(ToolDialogs, TheOpenProjectIsRecognisedByItsFileNotByItsSpelling) {
  // Another spelling of the same file: the open document is the source.
  profile.WriteProfileString("Settings", "copy cfg last src", dir.path() + "/./project.zcf");
  // A file whose name differs only in letter case is another file.
  const std::string upper = dir.file("PROJECT.zcf");
  fs::copy_file(project, upper);
  profile.WriteProfileString("Settings", "copy cfg last dest", upper);
  CCopyCfgDlg dlg(nullptr, doc.get());
  RunDialog(dlg, [&] {
    // Although spelled with "/./", the source is taken as the open document, so its list includes
    // the unsaved configuration.
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"Plant", "plant2", "Unsaved", "Yard"}));
    Select(dlg, "Unsaved");
    // The destination is the file on disk: it has no "Unsaved" yet.
    EXPECT_EQ(dlg.GetDlgItemText(1002), "Unsaved2");
    dlg.SetDlgItemText(1002, "Unsaved");
    Press(dlg, 1040);
    Press(dlg, IDCANCEL);
  });
  // The copy is appended to PROJECT.zcf on disk, and the open document is unmodified.
  EXPECT_EQ(ConfigNames(upper), (std::vector<std::string>{"Plant", "plant2", "Yard", "Unsaved"}));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(fw::SameFilePath(project, dir.path() + "/sub/../project.zcf"));
  EXPECT_FALSE(fw::SameFilePath(project, upper));
  // Two empty paths count as the same, but an empty path matches no real one.
  EXPECT_TRUE(fw::SameFilePath("", ""));
  EXPECT_FALSE(fw::SameFilePath(project, ""));
}

TEST_F(ToolDialogs, CopyRefusesWhatIsMissingOrNoFile) {
  const std::string fifo = dir.file("f.zcf");
  // mkfifo creates a named pipe under a .zcf name, so a file by that name exists but is not a
  // regular file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  CCopyCfgDlg dlg(nullptr, doc.get());
  fw::ScopedHelpService help;
  RunDialog(dlg, [&] {
    // The dialog's members are changed directly to empty each field in turn. The three presses
    // show the checks run in order: source, destination, then a chosen configuration.
    dlg.m_strSource.clear();
    Press(dlg, 1040);
    dlg.m_strSource = other;
    dlg.m_strDestination.clear();
    Press(dlg, 1040);
    dlg.m_strDestination = project;
    Configs(dlg).ResetContent();
    Press(dlg, 1040);
    Press(dlg, 1039);
    // A FIFO nobody writes to as the source: an empty list, and why, at once.
    dialogs.QueueAnswer(fifo);
    Press(dlg, 1035);
    EXPECT_EQ(Configs(dlg).GetCount(), 0);
    Press(dlg, IDCANCEL);
  });
  // Each refusal shows one message, and the FIFO source is reported at once instead of blocking on
  // the pipe.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Please select a source project file.",
                                               "Please select a destination project file.",
                                               "Please select a configuration to copy.",
                                               fifo + " is a named pipe, not a regular file."}));
  EXPECT_EQ(help->requests(), std::vector<unsigned>{0x20000 + 144});
  // The suggestion keeps to 31 characters: 31 a's lose one a to make room for the 2, giving 30 a's
  // plus 2. An empty name gives an empty suggestion.
  EXPECT_EQ(CCopyCfgDlg::SuggestName(std::string(31, 'a'), {}), std::string(30, 'a') + "2");
  EXPECT_EQ(CCopyCfgDlg::SuggestName("", {}), "");
}

// ---------------------------------------------------------------- output to file

TEST_F(ToolDialogs, OutputToFileAddsTheExtensionOfTheLayout) {
  // AddSwitch is given a name and a MAC address, which appear in the report row below.
  AddSwitch("North", "01:02:03");
  COutputFileDlg dlg(nullptr, doc.get());
  // The date is fixed so the report's heading line can be compared exactly.
  dlg.m_strDate = "01/02/2024";
  const int r = RunDialog(dlg, [&] {
    EXPECT_EQ(dlg.GetDlgItemText(1102), "File type:");
    auto* types = dynamic_cast<CComboBox*>(dlg.GetDlgItem(1003));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->GetCount(), 3);
    EXPECT_EQ(types->GetLBText(1), "Tab Delimited File");
    // Choosing the tab-delimited type before the prompt decides the *.txt filter the prompt gets
    // and the extension the report is written with.
    types->SetCurSel(1);
    dialogs.QueueAnswer(dir.file("report.csv"));
    Press(dlg, 295);
    // The extension the user typed is stripped from the stored destination. The type's own
    // extension is added when writing, so no .csv file appears.
    EXPECT_EQ(dlg.m_strDestination, dir.file("report"));
    Press(dlg, IDOK);
  });
  EXPECT_EQ(r, IDOK);
  ASSERT_EQ(dialogs.requests().size(), 1u);
  const fw::FileDialogRequest& req = dialogs.requests()[0];
  EXPECT_FALSE(req.open);
  EXPECT_FALSE(req.mustExist);  // a new file can be chosen
  EXPECT_EQ(req.title, "Select Destination File");
  EXPECT_EQ(req.fileName, "*.txt");
  EXPECT_EQ(req.initialDir, dir.path());  // where the open project is
  EXPECT_FALSE(fs::exists(dir.file("report.csv")));
  // The report has a heading line with the project file name and date, a blank line, a
  // tab-separated column heading, and one line per switch. A missing configuration is left empty,
  // and missing addresses show as none.
  EXPECT_EQ(ReadFile(dir.file("report.txt")),
            "Ring Switch Configurations      project.zcf     01/02/2024\n\n"
            "Switch Name\tType\tMAC Address\tConfiguration\tIP Address\tModbus Address\n"
            "North\tQV-5KP-1\t01:02:03\t\tnone\tnone\n");
}

TEST_F(ToolDialogs, OutputToFileStaysOpenUntilTheReportIsWritten) {
  COutputFileDlg dlg(nullptr, doc.get());
  fw::ScopedHelpService help;
  const int r = RunDialog(dlg, [&] {
    // OK with no destination shows a message and leaves the dialog open.
    Press(dlg, IDOK);
    EXPECT_FALSE(dlg.ended());
    // The folder does not exist, so writing fails and the dialog stays open. With the type left as
    // it started, the extension added is .csv.
    dlg.m_strDestination = dir.file("missing/report");
    Press(dlg, IDOK);
    EXPECT_FALSE(dlg.ended());
    Press(dlg, 3);
    dlg.m_strDestination = dir.file("report");
    Press(dlg, IDOK);
  });
  EXPECT_EQ(r, IDOK);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Please select a destination file.");
  // rfind with position 0 is a starts-with test, so whatever follows the path in the message is
  // not fixed.
  EXPECT_EQ(
      texts[1].rfind("The report could not be written to " + dir.file("missing/report.csv"), 0), 0u)
      << texts[1];
  EXPECT_TRUE(fs::exists(dir.file("report.csv")));
  EXPECT_EQ(help->requests(), std::vector<unsigned>{0x20000 + 147});
}

TEST_F(ToolDialogs, ALongDestinationIsShownCompacted) {
  COutputFileDlg dlg(nullptr, doc.get());
  const std::string deep = dir.path() + "/a/rather/long/folder/name/that/does/not/fit/report";
  RunDialog(dlg, [&] {
    dialogs.QueueAnswer(deep + ".csv");
    Press(dlg, 295);
    const std::string shown = dlg.GetDlgItemText(294);
    EXPECT_NE(shown, deep);
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    // The shown form is shorter than the path, has an ellipsis, and still ends with the file name.
    EXPECT_EQ(shown.substr(shown.size() - 7), "/report");
    // The next prompt starts beside the file chosen.
    dialogs.QueueAnswer("");
    Press(dlg, 295);
    ASSERT_EQ(dialogs.requests().size(), 2u);
    // The second prompt starts in the folder of the file chosen by the first.
    EXPECT_EQ(dialogs.requests()[1].initialDir, fs::path(deep).parent_path().string());
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(dlg.m_strDestination, deep);
}

}  // namespace
}  // namespace fwtest
