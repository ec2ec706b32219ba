// Documents and views: hints, command routing, and the save logic with its
// prompt, failures and the files it may and may not remove.
#include "platform/gui/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "gui_helpers.h"
#include "platform/gui/ipaddressctrl.h"
#include "platform/gui/qtmessagesink.h"
#include "platform/gui/services.h"
#include "platform/gui/view.h"
#include "platform/message.h"
#include "tests/common/test_util.h"

namespace {

namespace fs = std::filesystem;

// Writes its one line of text, or fails as told.
class CTextDoc : public CDocument {
 public:
  // Serialize writes this string on store and reads it back on load. DeleteContents clears it, so
  // an empty text shows that the document was emptied.
  std::string text = "content";
  // When this is non-empty, Serialize reports it through the archive and touches no file. The
  // tests use it to drive the failing save and open paths.
  std::string failWith;
  // Counts DeleteContents calls: the refused opens expect 0 and a close expects exactly 1.
  int deletes = 0;
  void Serialize(CArchive& ar) override {
    // The failure check comes before any file access, so a failing save writes nothing of its own.
    // Any file left on disk afterwards was made by the document framework.
    if (!failWith.empty()) {
      ar.Fail(failWith);
      return;
    }
    // Storing truncates the archive's path and writes text with no newline. Loading reads only the
    // first line, so a file holding "a\nb" loads as "a".
    if (ar.IsStoring()) {
      std::ofstream(ar.GetFilePath()) << text;
    } else {
      std::ifstream in(ar.GetFilePath());
      std::getline(in, text);
    }
  }
  void DeleteContents() override {
    ++deletes;
    text.clear();
  }
};

class CLogView : public CView {
 public:
  std::vector<LPARAM> hints;
  std::vector<std::string> commands;
  // The sender and the object are ignored; only the hint is kept, in the order the calls arrive.
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
};

// SetUp installs the scripted dialog service, so any save prompt takes a queued answer and records
// its request. TearDown uninstalls it before draining pending events.
class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { fw::SetFileDialogService(&dialogs); }
  void TearDown() override {
    fw::SetFileDialogService(nullptr);
    fwtest::Drain();
  }
  // Collects the messages the code under test reports; tests read count() and messages() through
  // the arrow operator.
  fw::ScopedMessageSink messages;
  // QueueAnswer sets the path the next file prompt returns, and requests() keeps what each prompt
  // was asked with.
  fw::CScriptedFileDialogService dialogs;
  fw::test::TempDir dir;
};

TEST_F(DocumentTest, UpdatesReachEveryViewButTheSender) {
  CTextDoc doc;
  CLogView a, b;
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&b);  // once only
  ASSERT_EQ(doc.GetViews().size(), 2u);
  EXPECT_EQ(a.GetDocument(), &doc);
  // With a as the sender, only b receives hint 7.
  doc.UpdateAllViews(&a, 7);
  EXPECT_TRUE(a.hints.empty());
  EXPECT_EQ(b.hints, std::vector<LPARAM>{7});
  {
    // gone is destroyed when this block ends while still attached. The count staying 2 shows that
    // its destruction takes it off the document's list.
    CLogView gone;
    doc.AddView(&gone);
  }
  EXPECT_EQ(doc.GetViews().size(), 2u);  // a view that goes leaves the list
  // RemoveView also clears the view's pointer back to its document.
  doc.RemoveView(&a);
  EXPECT_EQ(a.GetDocument(), nullptr);
  doc.UpdateAllViews(nullptr, 8);
  EXPECT_TRUE(a.hints.empty());
  EXPECT_EQ(b.hints, (std::vector<LPARAM>{7, 8}));
  // OnInitialUpdate reaches OnUpdate with hint 0, which is the last hint recorded.
  b.OnInitialUpdate();
  EXPECT_EQ(b.hints.back(), 0);
}

TEST_F(DocumentTest, AViewOffersCommandsToItselfThenToItsDocument) {
  CTextDoc doc;
  CLogView view;
  doc.AddView(&view);
  std::vector<std::string> ran;
  // Both the view and the document handle 100, yet only the view's handler runs, so routing stops
  // at the first handler found. 101 exists only on the document, and 102 exists nowhere, so that
  // call returns false.
  view.SetCommandHandler(100, [&] { ran.push_back("view"); });
  doc.SetCommandHandler(100, [&] { ran.push_back("doc"); });
  doc.SetCommandHandler(101, [&] { ran.push_back("doc 101"); });
  EXPECT_TRUE(view.OnCmdMsg(100, CN_COMMAND, nullptr));
  EXPECT_TRUE(view.OnCmdMsg(101, CN_COMMAND, nullptr));
  EXPECT_FALSE(view.OnCmdMsg(102, CN_COMMAND, nullptr));
  EXPECT_EQ(ran, (std::vector<std::string>{"view", "doc 101"}));
  // No handler was set for ID_FILE_SAVE, yet the update through the view reports it enabled, so
  // the document provides Save itself.
  CCmdUI ui;
  ui.m_nID = ID_FILE_SAVE;
  EXPECT_TRUE(ui.DoUpdate(&view, true));
  EXPECT_TRUE(ui.enabled());
  // Save reaches the document through the view.
  doc.SetPathName(dir.file("a.txt"));
  EXPECT_TRUE(view.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr));
  EXPECT_TRUE(fs::exists(dir.file("a.txt")));
  // Once detached, the view no longer passes commands to its document, so 101 goes unhandled.
  doc.RemoveView(&view);
  EXPECT_FALSE(view.OnCmdMsg(101, CN_COMMAND, nullptr));
}

TEST_F(DocumentTest, DocStringsTitleAndThePromptProposal) {
  CTextDoc doc;
  // The doc string holds newline-separated fields. With this string, GetDocString gives ".txt" for
  // filterExt and returns false for regFileTypeName.
  doc.SetDocStrings("Brisklane\nUntitled\nDoc\nText Files (*.txt)\n.txt\n");
  std::string s;
  EXPECT_TRUE(doc.GetDocString(s, CDocument::filterExt));
  EXPECT_EQ(s, ".txt");
  EXPECT_FALSE(doc.GetDocString(s, CDocument::regFileTypeName));
  // OnNewDocument takes the title "Untitled" from the doc strings.
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetTitle(), "Untitled");
  doc.SetTitle("My plant #2");
  dialogs.QueueAnswer(dir.file("x.txt"));
  // The empty path makes DoSave prompt; the queued answer is the file the user picks.
  ASSERT_TRUE(doc.DoSave(std::string()));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  // The proposed name is the title cut at the '#' with the blank before it dropped, plus the
  // extension: "My plant #2" becomes "My plant.txt". The filter is built from the doc string's
  // filter name and extension, followed by All Files, and the default extension has no dot.
  const fw::FileDialogRequest& r = dialogs.requests()[0];
  EXPECT_EQ(r.fileName, "My plant.txt");  // cut where no file name goes on
  EXPECT_EQ(r.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
  EXPECT_EQ(r.defaultExt, "txt");
  // After the save, the path is the chosen file and the title becomes that file's name.
  EXPECT_EQ(doc.GetPathName(), dir.file("x.txt"));
  EXPECT_EQ(doc.GetTitle(), "x.txt");
}

TEST_F(DocumentTest, AFailedSaveKeepsTheDocumentModifiedAndRemovesOnlyWhatItMade) {
  CTextDoc doc;
  // The flag is set before the save, so the IsModified check afterwards shows that a failed save
  // leaves it set.
  doc.SetModifiedFlag();
  doc.failWith = "disk on fire";
  // A new file chosen in the prompt: nothing is left of it.
  dialogs.QueueAnswer(dir.file("new.txt"));
  // DoSave returns false and removes the file it created. Exactly one message is reported, and it
  // carries both Serialize's reason and the chosen path.
  EXPECT_FALSE(doc.DoSave(std::string()));
  EXPECT_FALSE(fs::exists(dir.file("new.txt")));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_NE(messages->messages()[0].text.find("disk on fire"), std::string::npos);
  EXPECT_NE(messages->messages()[0].text.find(dir.file("new.txt")), std::string::npos);
  // A file that was there before stays, whatever the failed save did to it.
  std::ofstream(dir.file("old.txt")) << "old";
  dialogs.QueueAnswer(dir.file("old.txt"));
  EXPECT_FALSE(doc.DoSave(std::string()));
  EXPECT_TRUE(fs::exists(dir.file("old.txt")));
  // The chosen path is not kept after a failed save; the document stays without a path name.
  EXPECT_EQ(doc.GetPathName(), "");
  // Nor is a link that names no file yet.
  fs::create_symlink("shared/new.txt", dir.file("link.txt"));
  dialogs.QueueAnswer(dir.file("link.txt"));
  EXPECT_FALSE(doc.DoSave(std::string()));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.txt")));
}

// The window the save question belongs to goes while the question is up
// and takes the box with it: no answer is taken as the cautious one.
TEST_F(DocumentTest, AQuestionWhoseWindowWentKeepsTheChanges) {
  // This sink shows real message boxes, so SaveModified raises a modal question parented to the
  // active window. The fixture's own sink is put back straight after SaveModified returns.
  fw::CQtMessageSink boxes;
  fw::SetMessageSink(&boxes);
  CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, "", "Main", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  // main is made the active window so that the question box takes it as parent.
  fwtest::Activate(main.widget());
  bool asked = false;
  // This runs from the event loop of the modal box: it waits for the box, records whether main is
  // its parent, then destroys main, and the box goes with it unanswered.
  QTimer::singleShot(0, [&] {
    fwtest::WaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    asked = box && box->parentWidget() == main.widget();
    (void)main.DestroyWindow();
  });
  CTextDoc doc;
  doc.SetModifiedFlag();
  // false means the close is refused; the changes stay marked.
  const bool closes = doc.SaveModified();
  fw::SetMessageSink(&*messages);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(closes) << "the changes were given up";
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, OpenReadsOrLeavesTheDocumentAlone) {
  CTextDoc doc;
  std::ofstream(dir.file("in.txt")) << "from file";
  doc.text = "mine";
  // mkfifo returns 0 on success. With no writer, a blocking read would wait forever, so the open
  // must refuse the FIFO without reading it.
  ASSERT_EQ(::mkfifo(dir.file("fifo.txt").c_str(), 0600), 0);
  // A missing file and a FIFO are both refused before Serialize runs: text stays "mine" and
  // DeleteContents never runs. The document is cleared only once a regular file can be read.
  EXPECT_FALSE(doc.OnOpenDocument(dir.file("missing.txt")));
  EXPECT_FALSE(doc.OnOpenDocument(dir.file("fifo.txt")));  // nobody writes to it: at once
  EXPECT_EQ(doc.text, "mine");
  EXPECT_EQ(doc.deletes, 0);
  ASSERT_TRUE(doc.OnOpenDocument(dir.file("in.txt")));
  EXPECT_EQ(doc.text, "from file");
  EXPECT_FALSE(doc.IsModified());
  // A document that cannot read the file says why and ends empty.
  messages->clear();
  // Here DeleteContents runs first and Serialize then fails. The text ends empty, the one message
  // carries the reason, and the document is not marked modified.
  doc.failWith = "not a project";
  EXPECT_FALSE(doc.OnOpenDocument(dir.file("in.txt")));
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_NE(messages->messages()[0].text.find("not a project"), std::string::npos);
  EXPECT_EQ(doc.text, "");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, CloseLetsTheViewsGo) {
  CTextDoc doc;
  CLogView v;
  doc.AddView(&v);
  doc.SetModifiedFlag();
  // Closing detaches each view, clears the modified flag, and calls DeleteContents exactly once.
  doc.OnCloseDocument();
  EXPECT_EQ(v.GetDocument(), nullptr);
  EXPECT_TRUE(doc.GetViews().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.deletes, 1);
}

TEST_F(DocumentTest, ReadOnlyFilesAreReadOnlyForEveryone) {
  const std::string path = dir.file("ro.txt");
  std::ofstream(path) << "x";
  EXPECT_FALSE(fw::IsReadOnlyFile(path));
  // Only after write permission is removed does IsReadOnlyFile report true; a file that does not
  // exist is reported as not read-only.
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_TRUE(fw::IsReadOnlyFile(path));
  EXPECT_FALSE(fw::IsReadOnlyFile(dir.file("none.txt")));
  // FolderOfPath drops the last component: a name directly under the root keeps "/", and a bare
  // name gives "".
  EXPECT_EQ(fw::FolderOfPath("/a/b.txt"), "/a");
  EXPECT_EQ(fw::FolderOfPath("/b.txt"), "/");
  EXPECT_EQ(fw::FolderOfPath("b.txt"), "");
}

// ---------------------------------------------------------------- IP address control

class IpAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Create("", "", WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
    // The control is created by its class name as a child of parent, with id 1044.
    ASSERT_TRUE(ip.Create("SysIPAddress32", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 205, 29),
                          &parent, 1044));
    // EN_CHANGE arrives at the parent as WM_COMMAND with the notification code in the high word of
    // wParam; changes counts these.
    parent.SetMessageHandler(WM_COMMAND, [this](WPARAM w, LPARAM) {
      if (HIWORD(w) == EN_CHANGE) ++changes;
      return LRESULT(0);
    });
  }
  void TearDown() override { fwtest::Drain(); }
  // The i-th QLineEdit in findChildren order; the tests use 0 to 3 as the four byte fields from
  // left to right.
  QLineEdit* Field(int i) { return ip.widget()->findChildren<QLineEdit*>().at(i); }

  CWnd parent;
  CIPAddressCtrl ip;
  int changes = 0;
};

TEST_F(IpAddressTest, AddressesInHostOrderAndBlankFields) {
  EXPECT_TRUE(ip.IsBlank());
  // a starts at 1, so reading 0 afterwards shows that a blank control writes 0 and reports 0
  // filled fields.
  std::uint32_t a = 1;
  EXPECT_EQ(ip.GetAddress(a), 0);
  EXPECT_EQ(a, 0u);
  // GetAddress returns the number of non-blank fields. The top byte, 0xC0 = 192, goes in the first
  // field.
  ip.SetAddress(0xC0A80A01);
  EXPECT_EQ(ip.GetAddress(a), 4);
  EXPECT_EQ(a, 0xC0A80A01u);
  EXPECT_EQ(Field(0)->text(), "192");
  EXPECT_EQ(changes, 0);  // the program's changes are quiet
  // Clearing the last field leaves 3 filled fields; the blank one counts as 0, so the low byte
  // 0x01 becomes 0x00.
  Field(3)->clear();
  EXPECT_EQ(ip.GetAddress(a), 3);
  EXPECT_EQ(a, 0xC0A80A00u);
  // The message forms match the member functions: IPM_ISBLANK gives 0 while any field holds text,
  // IPM_SETADDRESS takes the address in lParam, and IPM_GETADDRESS takes a pointer to it.
  EXPECT_EQ(ip.SendMessage(IPM_ISBLANK), 0);
  ip.SendMessage(IPM_CLEARADDRESS);
  EXPECT_TRUE(ip.IsBlank());
  ip.SendMessage(IPM_SETADDRESS, 0, 0x0A000001);
  EXPECT_EQ(ip.SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&a)), 4);
  EXPECT_EQ(a, 0x0A000001u);
}

TEST_F(IpAddressTest, TypingMovesOnAndRefusesWhatIsNoByte) {
  fwtest::Activate(parent.widget());
  Field(0)->setFocus();
  // "10" then '.' moves to field 1. "256" keeps "25" because 256 exceeds a byte; "5" makes the
  // three digits 255, which moves on. "0." moves on again, then "7" is typed. The fields 10, 255,
  // 0, 7 pack as 0x0A, 0xFF, 0x00, 0x07.
  QTest::keyClicks(Field(0), "10");
  QTest::keyClick(Field(0), Qt::Key_Period);
  EXPECT_TRUE(Field(1)->hasFocus());
  QTest::keyClicks(Field(1), "256");  // the 6 does not fit a byte
  EXPECT_EQ(Field(1)->text(), "25");
  QTest::keyClicks(Field(1), "5");
  EXPECT_TRUE(Field(2)->hasFocus());  // three digits move on
  QTest::keyClicks(Field(2), "0.");
  EXPECT_TRUE(Field(3)->hasFocus());
  QTest::keyClicks(Field(3), "7");
  std::uint32_t a = 0;
  EXPECT_EQ(ip.GetAddress(a), 4);
  EXPECT_EQ(a, 0x0AFF0007u);
  // Typing notifies the parent, unlike SetAddress.
  EXPECT_GT(changes, 0);
}

}  // namespace
